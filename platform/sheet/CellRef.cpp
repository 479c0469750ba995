/*
 * Converts between cell addresses as text, such as "$B$5", and row and column numbers counted from
 * 1. CellAddress::Parse does the reading for the whole file: CellRef::FromA1 turns its nullopt
 * into a SheetError, and Range::FromA1 splits at the colon and reads both halves that way.
 * ColumnName is the inverse of the letter loop in Parse and serves the printing side.
 */
#include "platform/sheet/CellRef.h"

#include "platform/sheet/Limits.h"
#include "platform/sheet/SheetError.h"

#include <algorithm>

namespace vsheet {

namespace {

bool IsLetter(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}
bool IsDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

bool CellRef::IsValid() const
{
    return row >= 1 && row <= limits::MaxRows && col >= 1 && col <= limits::MaxCols;
}

CellRef CellRef::FromA1(QStringView text)
{
    const auto address = CellAddress::Parse(text);
    if (!address)
        throw SheetError(QStringLiteral("\"%1\" is not a cell reference.").arg(text));
    return address->cell;
}

QString CellRef::ToA1() const
{
    return ColumnName(col) + QString::number(row);
}

// Rows and columns are sorted apart, so the corners D2 and B9 give B2:D9.
Range::Range(CellRef a, CellRef b)
    : first{std::min(a.row, b.row), std::min(a.col, b.col)}, last{std::max(a.row, b.row), std::max(a.col, b.col)}
{
}

Range Range::FromA1(QStringView text)
{
    const qsizetype colon = text.indexOf(u':');
    if (colon < 0)
        return Range(CellRef::FromA1(text));
    return Range(CellRef::FromA1(text.left(colon)), CellRef::FromA1(text.mid(colon + 1)));
}

QString Range::ToA1() const
{
    return first == last ? first.ToA1() : first.ToA1() + u':' + last.ToA1();
}

bool Range::Contains(CellRef cell) const
{
    return cell.row >= first.row && cell.row <= last.row && cell.col >= first.col && cell.col <= last.col;
}

bool Range::IsValid() const
{
    return first.IsValid() && last.IsValid() && first.row <= last.row && first.col <= last.col;
}

std::optional<CellAddress> CellAddress::Parse(QStringView text)
{
    CellAddress address;
    qsizetype i = 0;
    if (i < text.size() && text[i] == u'$') {
        address.absCol = true;
        ++i;
    }
    int col = 0;
    const qsizetype lettersStart = i;
    // Three letters at most keep col small. A fourth one stops the loop and then fails as a
    // missing row number.
    while (i < text.size() && IsLetter(text[i]) && i - lettersStart < 3) {
        // Letters count from 1 to 26, with no zero digit: "AB" gives 1 * 26 + 2 = 28.
        col = col * 26 + (text[i].toUpper().unicode() - u'A' + 1);
        ++i;
    }
    if (i == lettersStart)
        return std::nullopt;
    if (i < text.size() && text[i] == u'$') {
        address.absRow = true;
        ++i;
    }
    const qsizetype digitsStart = i;
    qint64 row = 0;
    // A seventh digit stays unread and is refused below by the test that the whole text was used.
    while (i < text.size() && IsDigit(text[i]) && i - digitsStart < 6) {
        row = row * 10 + (text[i].unicode() - u'0');
        ++i;
    }
    // The first test guards the last one, which reads a digit that must exist. A leading zero, as
    // in "B05", is refused.
    if (i == digitsStart || i != text.size() || text[digitsStart] == u'0')
        return std::nullopt;
    address.cell = CellRef{int(row), col};
    if (!address.cell.IsValid())
        return std::nullopt;
    return address;
}

QString CellAddress::ToString() const
{
    QString result;
    if (absCol)
        result += u'$';
    result += ColumnName(cell.col);
    if (absRow)
        result += u'$';
    result += QString::number(cell.row);
    return result;
}

QString ColumnName(int col)
{
    QString name;
    while (col > 0) {
        // Subtracting 1 maps 1..26 to 0..25: 28 gives 27 % 26 = 1, "B", then 27 / 26 = 1 gives "A"
        // in front, so "AB".
        const int digit = (col - 1) % 26;
        name.prepend(QChar(u'A' + digit));
        col = (col - 1) / 26;
    }
    return name;
}

} // namespace vsheet
