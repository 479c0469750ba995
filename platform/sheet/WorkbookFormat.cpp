/*
 * Turns a WorkbookData into the stored byte block and back. Encoding builds the body first,
 * because the header in front of it holds its length. Decoding checks the header, cuts out the
 * body and lets one Reader run through it once, so every field must be read in the same order and
 * width in which EncodeWorkbook writes it. Bad input ends in a SheetError, so a caller gets a
 * whole WorkbookData or none.
 */
#include "platform/sheet/WorkbookFormat.h"

#include "platform/sheet/Limits.h"
#include "platform/sheet/NumberFormat.h"
#include "platform/sheet/SheetError.h"
#include "platform/sheet/SheetName.h"

#include <QSet>
#include <QStringDecoder>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace vsheet {

namespace {

constexpr char Magic[4] = {'V', 'W', 'B', 'K'};
constexpr qsizetype HeaderSize = 4 + 2 + 4;

// These bits are part of the stored format, so their values must not change. The decoder refuses a
// flag byte with a bit it does not know, such as 8.
constexpr quint8 SheetProtected = 1;
constexpr quint8 SheetShowsFormulas = 2;
constexpr quint8 SheetHasPrintArea = 4;
constexpr quint8 CellBold = 1;
constexpr quint8 CellItalic = 2;
constexpr quint8 CellLocked = 4;
// Row, column, kind, empty number format, alignment, flags, two colours.
constexpr qsizetype MinCellSize = 4 + 2 + 1 + 1 + 1 + 1 + 4 + 4;
// Name length, flags, cell count.
constexpr qsizetype MinSheetSize = 2 + 1 + 4;

// The stored numbers are fixed here, apart from CellKind, so reordering that enum cannot change
// the format.
enum class StoredKind : quint8 { FormatOnly = 0, Number = 1, Text = 2, Formula = 3 };

[[noreturn]] void Damaged()
{
    throw SheetError(QStringLiteral("The workbook data is damaged."));
}
[[noreturn]] void TooLarge()
{
    throw SheetError(QStringLiteral("The workbook is too large."));
}

class Writer {
public:
    // The array must outlive the Writer. Bytes go after what it already holds, which lets the
    // header fields follow the magic.
    explicit Writer(QByteArray& out) : m_out(out) {}

    // T sets the number of bytes written, so callers cast to the stored width: quint16(3) becomes
    // 03 00.
    template <typename T>
    void Put(T value)
    {
        const T little = qToLittleEndian(value);
        m_out.append(reinterpret_cast<const char*>(&little), sizeof little);
    }
    void F64(double value)
    {
        quint64 bits;
        std::memcpy(&bits, &value, sizeof bits);
        Put(bits);
    }
    // The prefix counts UTF-8 bytes, not characters: "é" gets length 2. The length is cast without
    // a check, so the bytes of the text must fit the Length type.
    template <typename Length>
    void Str(const QString& text)
    {
        const QByteArray bytes = text.toUtf8();
        Put(Length(bytes.size()));
        m_out.append(bytes);
    }

private:
    QByteArray& m_out;
};

class Reader {
public:
    explicit Reader(QByteArrayView data) : m_data(data) {}

    qsizetype Remaining() const { return m_data.size() - m_pos; }
    // Takes a qint64 so that callers can pass a count times a size without overflow.
    void Need(qint64 bytes) const
    {
        if (bytes < 0 || bytes > Remaining())
            Damaged();
    }

    template <typename T>
    T Get()
    {
        Need(sizeof(T));
        T value;
        // A field can start at any address, so it is copied out rather than read through a cast
        // pointer.
        std::memcpy(&value, m_data.data() + m_pos, sizeof value);
        m_pos += sizeof value;
        return qFromLittleEndian(value);
    }
    double F64()
    {
        const quint64 bits = Get<quint64>();
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    template <typename Length>
    QString Str(qint64 maxBytes)
    {
        const qint64 length = Get<Length>();
        if (length > maxBytes)
            Damaged();
        Need(length);
        // Stateless makes a sequence cut off at the end an error. ConvertInitialBom keeps a
        // leading U+FEFF, which the decoder would otherwise drop from the text.
        QStringDecoder decoder(QStringDecoder::Utf8,
                               QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        QString text = decoder(m_data.sliced(m_pos, length));
        // The decoding happens in the conversion to QString above, so the error state means
        // something only after it.
        if (decoder.hasError())
            Damaged();
        m_pos += length;
        return text;
    }

private:
    QByteArrayView m_data;
    qsizetype m_pos = 0;
};

CellRef ReadCellRef(Reader& reader)
{
    const quint32 row = reader.Get<quint32>();
    const quint16 col = reader.Get<quint16>();
    // A row over the limit becomes 0 before the cast, so 0xFFFFFFFF cannot turn into a negative
    // int; this counts on IsValid refusing row 0. Every u16 column fits an int as it is.
    const CellRef cell{row > quint32(limits::MaxRows) ? 0 : int(row), int(col)};
    if (!cell.IsValid())
        Damaged();
    return cell;
}

CellContent ReadContent(Reader& reader)
{
    // A byte that is no StoredKind, such as 4, matches no case and ends in the Damaged call after
    // the switch.
    switch (StoredKind(reader.Get<quint8>())) {
    case StoredKind::FormatOnly: return CellContent();
    case StoredKind::Number: {
        const double number = reader.F64();
        if (!std::isfinite(number))
            Damaged();
        return CellContent::OfNumber(number);
    }
    case StoredKind::Text: {
        // A UTF-16 unit takes at most three bytes in UTF-8, so this byte limit refuses no text of
        // allowed length. The exact limit is checked after decoding.
        const QString text = reader.Str<quint32>(qint64(limits::MaxTextLength) * 3);
        if (text.isEmpty() || text.size() > limits::MaxTextLength)
            Damaged();
        return CellContent::OfText(text);
    }
    case StoredKind::Formula: {
        const QString formula = reader.Str<quint16>(qint64(limits::MaxFormulaLength) * 3);
        try {
            return CellContent::OfFormula(formula);
        } catch (const SheetError&) {
            Damaged();
        }
    }
    }
    Damaged();
}

CellFormat ReadFormat(Reader& reader)
{
    CellFormat format;
    const auto numberFormat = NumberFormat::Parse(reader.Str<quint8>(limits::MaxNumberFormatLength));
    if (!numberFormat)
        Damaged();
    format.numberFormat = numberFormat->Pattern();
    const quint8 alignment = reader.Get<quint8>();
    // Right is taken as the highest Alignment; an enumerator added after it would be refused until
    // this check follows.
    if (alignment > quint8(Alignment::Right))
        Damaged();
    format.alignment = Alignment(alignment);
    const quint8 flags = reader.Get<quint8>();
    if (flags & ~(CellBold | CellItalic | CellLocked))
        Damaged();
    format.font.bold = flags & CellBold;
    format.font.italic = flags & CellItalic;
    format.locked = flags & CellLocked;
    format.font.colour = reader.Get<quint32>();
    format.background = reader.Get<quint32>();
    if (format.font.colour > 0xFFFFFF || format.background > 0xFFFFFF)
        Damaged();
    return format;
}

WorkbookData DecodeVersion1(Reader& reader)
{
    WorkbookData workbook;
    const quint16 sheetCount = reader.Get<quint16>();
    if (sheetCount == 0)
        Damaged();
    if (sheetCount > limits::MaxSheets)
        TooLarge();
    // A count must be backed by bytes before memory is reserved for it: ten sheets need at least
    // 70 bytes.
    reader.Need(qint64(sheetCount) * MinSheetSize);
    workbook.sheets.reserve(sheetCount);
    QSet<QString> names;
    qint64 totalCells = 0;
    for (int s = 0; s < sheetCount; ++s) {
        SheetData sheet;
        sheet.name = reader.Str<quint16>(qint64(limits::MaxSheetNameLength) * 3);
        // Names are compared case-folded, so "Data" and "DATA" in one workbook are refused.
        if (!IsValidSheetName(sheet.name) || names.contains(sheet.name.toCaseFolded()))
            Damaged();
        names.insert(sheet.name.toCaseFolded());
        const quint8 flags = reader.Get<quint8>();
        if (flags & ~(SheetProtected | SheetShowsFormulas | SheetHasPrintArea))
            Damaged();
        sheet.isProtected = flags & SheetProtected;
        sheet.showFormulas = flags & SheetShowsFormulas;
        if (flags & SheetHasPrintArea) {
            const CellRef first = ReadCellRef(reader);
            const CellRef last = ReadCellRef(reader);
            if (first.row > last.row || first.col > last.col)
                Damaged();
            sheet.printArea = Range(first, last);
        }
        const quint32 cellCount = reader.Get<quint32>();
        // The limit holds for all sheets together, so the sum runs on from sheet to sheet.
        totalCells += cellCount;
        if (totalCells > limits::MaxCells)
            TooLarge();
        reader.Need(qint64(cellCount) * MinCellSize);
        sheet.cells.reserve(cellCount);
        for (quint32 i = 0; i < cellCount; ++i) {
            CellData cell;
            cell.cell = ReadCellRef(reader);
            // Comparing with the previous cell alone is enough, since a strictly rising order
            // leaves no room for a duplicate anywhere in the sheet.
            if (!sheet.cells.empty() && !(sheet.cells.back().cell < cell.cell))
                Damaged(); // out of order or twice
            cell.content = ReadContent(reader);
            cell.format = ReadFormat(reader);
            sheet.cells.push_back(std::move(cell));
        }
        workbook.sheets.push_back(std::move(sheet));
    }
    return workbook;
}

} // namespace

// Expects cells in rising order and valid, distinct sheet names; it does not check them, but
// DecodeWorkbook refuses a block without them.
QByteArray EncodeWorkbook(const WorkbookData& workbook)
{
    QByteArray body;
    Writer w(body);
    w.Put(quint16(workbook.sheets.size()));
    for (const SheetData& sheet : workbook.sheets) {
        w.Str<quint16>(sheet.name);
        w.Put(quint8((sheet.isProtected ? SheetProtected : 0) | (sheet.showFormulas ? SheetShowsFormulas : 0) |
                     (sheet.printArea ? SheetHasPrintArea : 0)));
        if (sheet.printArea) {
            for (const CellRef& corner : {sheet.printArea->first, sheet.printArea->last}) {
                w.Put(quint32(corner.row));
                w.Put(quint16(corner.col));
            }
        }
        w.Put(quint32(sheet.cells.size()));
        for (const CellData& cell : sheet.cells) {
            w.Put(quint32(cell.cell.row));
            w.Put(quint16(cell.cell.col));
            switch (cell.content.kind) {
            case CellKind::Empty: w.Put(quint8(StoredKind::FormatOnly)); break;
            case CellKind::Number:
                w.Put(quint8(StoredKind::Number));
                w.F64(cell.content.number);
                break;
            case CellKind::Text:
                w.Put(quint8(StoredKind::Text));
                w.Str<quint32>(cell.content.text);
                break;
            case CellKind::Formula:
                w.Put(quint8(StoredKind::Formula));
                // A cell of kind Formula must hold a formula object, as it is dereferenced
                // unchecked.
                w.Str<quint16>(cell.content.formula->ToString());
                break;
            }
            const CellFormat& f = cell.format;
            // General is stored as an empty string, a single length byte, which is the case
            // MinCellSize counts.
            w.Str<quint8>(f.numberFormat == NumberFormat::General ? QString() : f.numberFormat);
            w.Put(quint8(f.alignment));
            w.Put(
                quint8((f.font.bold ? CellBold : 0) | (f.font.italic ? CellItalic : 0) | (f.locked ? CellLocked : 0)));
            w.Put(quint32(f.font.colour));
            w.Put(quint32(f.background));
        }
    }
    // The header is counted too, because DecodeWorkbook holds the whole block against the same
    // limit.
    if (HeaderSize + body.size() > limits::MaxBlockSize)
        throw SheetError(QStringLiteral("The workbook is too large to be saved."));
    QByteArray block;
    block.reserve(HeaderSize + body.size());
    block.append(Magic, sizeof Magic);
    Writer header(block);
    header.Put(WorkbookFormatVersion);
    header.Put(quint32(body.size()));
    block.append(body);
    return block;
}

WorkbookData DecodeWorkbook(QByteArrayView block)
{
    if (block.size() > limits::MaxBlockSize)
        TooLarge();
    if (block.size() < HeaderSize || std::memcmp(block.data(), Magic, sizeof Magic) != 0)
        throw SheetError(QStringLiteral("The data is not a workbook."));
    Reader header(block.sliced(sizeof Magic, HeaderSize - qsizetype(sizeof Magic)));
    const quint16 version = header.Get<quint16>();
    const quint32 bodyLength = header.Get<quint32>();
    if (version == 0)
        Damaged();
    // Tested before the body is looked at, since a later version may lay it out differently.
    if (version > WorkbookFormatVersion)
        throw SheetError(QStringLiteral("The workbook was saved by a newer version of the program."));
    if (qint64(bodyLength) > block.size() - HeaderSize)
        Damaged();
    // With a body of 90 bytes in a block of 128, the bytes from 100 to 127 must be zero.
    const QByteArrayView padding = block.sliced(HeaderSize + bodyLength);
    if (std::any_of(padding.begin(), padding.end(), [](char c) { return c != 0; }))
        Damaged();
    Reader body(block.sliced(HeaderSize, bodyLength));
    // Only version 1 gets this far while WorkbookFormatVersion is 1; raising it calls for a choice
    // by version here.
    WorkbookData workbook = DecodeVersion1(body);
    // Bytes left inside the stated body mean that its length and its content disagree, even though
    // each field could be read.
    if (body.Remaining() != 0)
        Damaged();
    return workbook;
}

} // namespace vsheet
