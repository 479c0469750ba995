/*
 * Turns a Document into one run of little-endian bytes and back, and moves those bytes to and from
 * a file. WriteArchive puts the fields through a Writer and ReadArchive takes them from a Reader
 * in the same order; no field names or tags are stored, so the order of the calls is the format.
 * The reader's position moves only over bytes it has checked are there. A failed check throws
 * FormatError, which LoadArchive throws again with the file's name in front.
 */
#include "platform/report/Archive.h"

#include "platform/os/AtomicFile.h"
#include "platform/report/FormatError.h"

#include <QDir>
#include <QFile>
#include <QtEndian>

namespace vrep {

namespace {

const QByteArray ArchiveMagic = "VRAF";
const QByteArray EndMark = "END.";

// Numbers go out at a fixed width and byte strings behind their length, so the reader finds the
// next field without separators. Raw adds no length: it is for marks whose size both sides know.
class Writer {
public:
    void U8(quint8 v) { m_out.append(static_cast<char>(v)); }
    void U32(quint32 v)
    {
        char bytes[4];
        qToLittleEndian(v, bytes);
        m_out.append(bytes, 4);
    }
    void I32(qint32 v) { U32(static_cast<quint32>(v)); }
    void Bool(bool v) { U8(v ? 1 : 0); }
    void Bytes(const QByteArray& v)
    {
        U32(static_cast<quint32>(v.size()));
        m_out.append(v);
    }
    // The length counts UTF-8 bytes, not characters: "é" is stored as the length 2 and two bytes.
    void Text(const QString& v) { Bytes(v.toUtf8()); }
    void Raw(const QByteArray& v) { m_out.append(v); }
    QByteArray Result() const { return m_out; }

private:
    QByteArray m_out;
};

class Reader {
public:
    explicit Reader(const QByteArray& in) : m_in(in) {}
    qsizetype Left() const { return m_in.size() - m_at; }
    // Compares with the bytes left instead of adding to the position, so a huge length cannot
    // overflow a sum.
    void Need(qsizetype bytes) const
    {
        if (bytes < 0 || bytes > Left())
            Damaged(QStringLiteral("cut short"));
    }
    quint8 U8()
    {
        Need(1);
        return static_cast<quint8>(m_in[m_at++]);
    }
    quint32 U32()
    {
        Need(4);
        const quint32 v = qFromLittleEndian<quint32>(m_in.constData() + m_at);
        m_at += 4;
        return v;
    }
    qint32 I32() { return static_cast<qint32>(U32()); }
    bool Bool()
    {
        const quint8 v = U8();
        // The writer stores 0 or 1, so any other value means damage or a reader out of step with
        // the fields.
        if (v > 1)
            Damaged(QStringLiteral("a flag out of range"));
        return v == 1;
    }
    QByteArray Bytes()
    {
        const quint32 size = U32();
        // Must come before mid, which would quietly return a shorter array for a length past the
        // end.
        Need(static_cast<qsizetype>(size));
        const QByteArray v = m_in.mid(m_at, size);
        m_at += size;
        return v;
    }
    QString Text() { return QString::fromUtf8(Bytes()); }
    QByteArray Raw(qsizetype size)
    {
        Need(size);
        const QByteArray v = m_in.mid(m_at, size);
        m_at += size;
        return v;
    }
    // A count of items that take at least itemBytes each: never more than the bytes left allow.
    int Count(int cap, qsizetype itemBytes)
    {
        const quint32 count = U32();
        // With 670 bytes left, 10 commands of at least 67 bytes are accepted; 11 would need 737
        // and are refused before anything is allocated for them.
        if (count > static_cast<quint32>(cap) || static_cast<qint64>(count) * itemBytes > Left())
            Damaged(QStringLiteral("a count out of range"));
        return static_cast<int>(count);
    }
    // Does not return, so the code after a failed check needs no else branch.
    [[noreturn]] static void Damaged(const QString& why)
    {
        throw FormatError(QStringLiteral("The report archive is damaged (%1).").arg(why));
    }

private:
    // Borrowed, not copied: the byte array must outlive the reader.
    const QByteArray& m_in;
    // Stays between 0 and the size of m_in, as each advance follows a Need for the same number of
    // bytes.
    qsizetype m_at = 0;
};

// A command whose texts and image are empty, in WriteCommand's order: 67 bytes, each string
// counting 4 for its length. It must follow changes to WriteCommand; a sum too large would refuse
// good archives full of small commands.
constexpr qsizetype MinCommandBytes = 1 + 4 + 4 + 16 + 4 + 4 + 1 + 4 + 4 + 4 + 1 + 4 + 4 + 4 + 4 + 4;
// Number, copy, width, height and the command count: 20 bytes for a page without commands.
constexpr qsizetype MinPageBytes = 4 * 4 + 4;

// Positions and sizes are thousandths of a millimetre: 100 m is beyond any paper, and sums and
// differences of a few of them (a rectangle's far edge, the printable area) stay within an int.
constexpr int MaxCoordinate = 100'000'000;

// Negative values pass, down to minus 100 m; ReadArchive asks more of page sizes.
int Coordinate(Reader& r)
{
    const int value = r.I32();
    if (value < -MaxCoordinate || value > MaxCoordinate)
        Reader::Damaged(QStringLiteral("a position or size out of range"));
    return value;
}

// Must match ReadSetup field by field. A changed order or field is a changed format, which readers
// can tell only by ArchiveVersion.
void WriteSetup(Writer& w, const PageSetup& s)
{
    w.Text(s.paperName);
    w.I32(s.paperWidth);
    w.I32(s.paperHeight);
    w.I32(s.marginLeft);
    w.I32(s.marginTop);
    w.I32(s.marginRight);
    w.I32(s.marginBottom);
    w.Text(s.printerName);
    w.Text(s.binName);
    w.I32(s.copies);
    w.Bool(s.collation);
    w.Text(s.documentName);
}

PageSetup ReadSetup(Reader& r)
{
    PageSetup s;
    s.paperName = r.Text();
    s.paperWidth = Coordinate(r);
    s.paperHeight = Coordinate(r);
    s.marginLeft = Coordinate(r);
    s.marginTop = Coordinate(r);
    s.marginRight = Coordinate(r);
    s.marginBottom = Coordinate(r);
    s.printerName = r.Text();
    s.binName = r.Text();
    s.copies = r.I32();
    s.collation = r.Bool();
    s.documentName = r.Text();
    return s;
}

void WriteCommand(Writer& w, const DrawCommand& c)
{
    w.U8(static_cast<quint8>(c.kind));
    w.Text(c.component);
    w.I32(c.band);
    w.I32(c.rect.x());
    w.I32(c.rect.y());
    // Size rather than far corner, as QRect's right() is left + width - 1.
    w.I32(c.rect.width());
    w.I32(c.rect.height());
    w.Text(c.font.family);
    w.I32(c.font.size);
    // One bit a style: bold and underline without italic give 1 + 4 = 5.
    w.U8(static_cast<quint8>((c.font.bold ? 1 : 0) | (c.font.italic ? 2 : 0) | (c.font.underline ? 4 : 0)));
    w.U32(c.color);
    w.U32(c.fill);
    w.I32(c.penWidth);
    w.U8(static_cast<quint8>(c.alignment));
    w.Text(c.text);
    w.Bytes(c.image);
    w.I32(c.start);
    w.I32(c.end);
    w.I32(c.sliceTop);
}

DrawCommand ReadCommand(Reader& r)
{
    DrawCommand c;
    const quint8 kind = r.U8();
    // Tested before the cast, so an unknown number never becomes a Kind.
    if (kind >= DrawCommand::KindCount)
        Reader::Damaged(QStringLiteral("an unknown drawing"));
    c.kind = static_cast<DrawCommand::Kind>(kind);
    c.component = r.Text();
    c.band = r.I32();
    // Read into locals because C++ leaves the order of evaluating arguments open: four calls
    // inside QRect(...) could take the fields in another order.
    const int x = Coordinate(r);
    const int y = Coordinate(r);
    const int width = Coordinate(r);
    const int height = Coordinate(r);
    c.rect = QRect(x, y, width, height);
    c.font.family = r.Text();
    c.font.size = r.I32();
    const quint8 style = r.U8();
    if (style > 7)
        Reader::Damaged(QStringLiteral("a font style out of range"));
    c.font.bold = style & 1;
    c.font.italic = style & 2;
    c.font.underline = style & 4;
    c.color = r.U32();
    c.fill = r.U32();
    c.penWidth = r.I32();
    const quint8 alignment = r.U8();
    if (alignment > static_cast<quint8>(Alignment::Right))
        Reader::Damaged(QStringLiteral("an alignment out of range"));
    c.alignment = static_cast<Alignment>(alignment);
    c.text = r.Text();
    c.image = r.Bytes();
    c.start = r.I32();
    c.end = r.I32();
    c.sliceTop = r.I32();
    return c;
}

} // namespace

QByteArray WriteArchive(const Document& document)
{
    Writer w;
    w.Raw(ArchiveMagic);
    // Low byte first: version 1 is stored as 1, 0.
    w.U8(static_cast<quint8>(ArchiveVersion & 0xff));
    w.U8(static_cast<quint8>(ArchiveVersion >> 8));
    WriteSetup(w, document.setup);
    w.I32(document.pageCount);
    w.I32(document.copies);
    w.U32(static_cast<quint32>(document.pages.size()));
    for (const Page& page : document.pages) {
        w.I32(page.number);
        w.I32(page.copy);
        w.I32(page.width);
        w.I32(page.height);
        w.U32(static_cast<quint32>(page.commands.size()));
        for (const DrawCommand& command : page.commands)
            WriteCommand(w, command);
    }
    w.Raw(EndMark);
    return w.Result();
}

Document ReadArchive(const QByteArray& bytes)
{
    if (bytes.size() > MaxArchiveBytes)
        throw FormatError(QStringLiteral("The report archive is too large."));
    if (!bytes.startsWith(ArchiveMagic))
        throw FormatError(QStringLiteral("This is not a report archive."));
    Reader r(bytes);
    // Already compared above; this only moves the reader past the mark.
    r.Raw(ArchiveMagic.size());
    const quint8 low = r.U8();
    const quint8 high = r.U8();
    const quint16 version = static_cast<quint16>(low | (high << 8));
    // Tested before the other fields, as their layout depends on the version.
    if (version != ArchiveVersion)
        throw FormatError(QStringLiteral("The report archive has an unsupported version (%1).").arg(version));
    Document document;
    document.setup = ReadSetup(r);
    document.pageCount = r.I32();
    document.copies = r.I32();
    if (document.pageCount < 0 || document.copies < 1 || document.copies > 999)
        Reader::Damaged(QStringLiteral("page or copy count out of range"));
    const int pages = r.Count(MaxArchivePages, MinPageBytes);
    // Count has bounded the number by the cap and the bytes left, so a damaged count cannot
    // reserve memory for pages that are not there.
    document.pages.reserve(static_cast<size_t>(pages));
    for (int p = 0; p < pages; ++p) {
        Page page;
        page.number = r.I32();
        page.copy = r.I32();
        page.width = Coordinate(r);
        page.height = Coordinate(r);
        if (page.width <= 0 || page.height <= 0)
            Reader::Damaged(QStringLiteral("a page size out of range"));
        const int commands = r.Count(MaxPageCommands, MinCommandBytes);
        page.commands.reserve(static_cast<size_t>(commands));
        for (int c = 0; c < commands; ++c)
            page.commands.push_back(ReadCommand(r));
        document.pages.push_back(std::move(page));
    }
    // The left side runs first and consumes the mark, so Left is 0 only when nothing follows it.
    if (r.Raw(EndMark.size()) != EndMark || r.Left() != 0)
        Reader::Damaged(QStringLiteral("no proper end"));
    return document;
}

// The whole archive is built in memory before the file is touched, so a failure while building
// leaves an existing file as it was.
void SaveArchive(const Document& document, const QString& fileName)
{
    // An archive is the user's export, wherever it is kept.
    vos::WriteFileAtomically(fileName, WriteArchive(document), vos::NewFileAccess::ByUmask);
}

Document LoadArchive(const QString& fileName)
{
    // Every refusal names the file, as the windows that open archives show it.
    const auto refusal = [&fileName](const QString& why) {
        return FormatError(QStringLiteral("Cannot open \"%1\": %2").arg(QDir::toNativeSeparators(fileName), why));
    };
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw refusal(file.errorString() + QLatin1Char('.'));
    if (file.size() > MaxArchiveBytes)
        throw refusal(
            QStringLiteral("The report archive is too large (more than %1 MB).").arg(MaxArchiveBytes / (1024 * 1024)));
    // One byte over the limit: a file that grew after the size test comes out too long and
    // ReadArchive refuses it, while the memory used stays bounded.
    const QByteArray bytes = file.read(MaxArchiveBytes + 1);
    // A failed read may return some bytes or none; without this test it would be reported as a
    // damaged archive.
    if (file.error() != QFileDevice::NoError)
        throw refusal(file.errorString() + QLatin1Char('.'));
    try {
        return ReadArchive(bytes);
    } catch (const FormatError& error) {
        throw refusal(error.Message());
    }
}

} // namespace vrep
