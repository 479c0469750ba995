/*
 * Reads values out of fixed-width member lines, with all positions fixed here as columns that
 * count from 1. The bytes are decoded first, then cut into numbered lines, and each line goes to
 * the reader for its record header, name or misc values. Those readers fetch text through
 * MemberField, which trims, or MemberColumns, which keeps blanks where positions matter. Nothing
 * is shared between calls, and blank or unreadable numbers become 0 instead of stopping the read.
 */
#include "clients/engine/velMemberFile.h"

#include "clients/engine/velClientCSVImportFile.h"
#include "platform/base/Cp1252.h"

#include <QStringDecoder>
#include <limits>
#include <optional>

namespace {

using vclients::WholeNumber;

constexpr int NameFirst = 37;
constexpr int NameLast = 66;
// The name field is 30 characters wide, columns 37 to 66, and the offsets in the record count from
// its first character.
constexpr int SurnameLimit = 29; // an offset above it does not place the surname

// Lines 1 to 4, city, postal code.
constexpr std::array<std::array<int, 2>, 4> AddressLines{{{67, 96}, {97, 126}, {127, 156}, {157, 186}}};
// Phones 1 to 4, then the e-mail address, which ends where the user key begins.
constexpr std::array<std::array<int, 2>, 5> PhoneColumns{{{40, 49}, {50, 59}, {60, 69}, {70, 79}, {80, 104}}};
// The e-mail entry must skip phone formatting, or an address of ten characters would get brackets
// and a hyphen.
constexpr int EMailIndex = 4;

qint64 WholeNumberOrZero(const QString& text)
{
    return WholeNumber(text).value_or(0);
}

// Positions first to last (1-based, inclusive) of the member name, trimmed.
QString NamePart(const QString& name, int first, int last)
{
    // The check also keeps a negative length from mid, which takes -1 as "up to the end".
    if (first < 1 || last < first)
        return {};
    return name.mid(first - 1, last - first + 1).trimmed();
}

QString SurnamePart(const QString& name, int givenOffset, int surnameOffset)
{
    // With "JOHN SMITH", given offset 1 and surname offset 6, the surname runs from 6 to the end.
    // With "SMITH JOHN", surname 1 and given 7, it stops at 6 and is trimmed to "SMITH".
    const int given = givenOffset > SurnameLimit ? 0 : givenOffset;
    QString part;
    if (surnameOffset >= 1 && surnameOffset <= SurnameLimit)
        part = given < surnameOffset ? NamePart(name, surnameOffset, int(name.size()))
                                     : NamePart(name, surnameOffset, given - 1);
    // Equal or unusable offsets end here, so the whole name serves as the surname and the result
    // is never empty.
    if (part.isEmpty())
        part = name.trimmed();
    if (part.isEmpty())
        part = QStringLiteral("INVALID MEMBER NAME");
    return part;
}

QString GivenNamesPart(const QString& name, int givenOffset, int surnameOffset)
{
    if (givenOffset < 1)
        return {};
    return surnameOffset < givenOffset ? NamePart(name, givenOffset, int(name.size()))
                                       : NamePart(name, givenOffset, surnameOffset - 1);
}

// Codes match in upper case only; any other code, "F" included, gives an empty salutation.
QString Salutation(const QString& code)
{
    if (code == QLatin1String("D"))
        return QStringLiteral("Dr");
    if (code == QLatin1String("I"))
        return QStringLiteral("Miss");
    if (code == QLatin1String("R"))
        return QStringLiteral("Mr");
    if (code == QLatin1String("S"))
        return QStringLiteral("Mrs");
    if (code == QLatin1String("Z"))
        return QStringLiteral("Ms");
    return {};
}

QString Address(const QString& line)
{
    QStringList parts;
    for (const auto& [first, last] : AddressLines) {
        const QString text = MemberField(line, first, last);
        if (!text.isEmpty())
            parts << text;
    }
    // The city is added even when blank; without a postal code the final trim then removes the
    // line break left at the end.
    parts << MemberField(line, 187, 205);
    QString address = parts.join(QStringLiteral("\r\n"));
    const QString postalCode = MemberField(line, 206, 214);
    if (!postalCode.isEmpty())
        address += QStringLiteral("    ") + postalCode;
    return address.trimmed();
}

} // namespace

QString DecodeMemberFile(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    // Storing the result in a QString runs the conversion, so hasError must be asked after this
    // line.
    const QString text = utf8(bytes);
    return utf8.hasError() ? vbase::FromCp1252(bytes) : text;
}

std::vector<TMemberFileLine> MemberFileLines(const QString& text)
{
    std::vector<TMemberFileLine> lines;
    int number = 1;
    qsizetype start = 0;
    const auto endLine = [&](qsizetype end) {
        if (end > start)
            lines.push_back({number, text.mid(start, end - start)});
        ++number;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        endLine(i);
        // CR LF has to count as one ending, or each such line would raise the number by two.
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    // Picks up a last line without a line end; after a final line end there is nothing left to
    // add.
    endLine(text.size());
    return lines;
}

QString MemberColumns(const QString& line, int first, int last)
{
    if (first < 1 || last < first)
        return {};
    return line.mid(first - 1, last - first + 1);
}

QString MemberField(const QString& line, int first, int last)
{
    return MemberColumns(line, first, last).trimmed();
}

QString NormalisedMemberId(const QString& rawId)
{
    const QString id = rawId.trimmed();
    if (id.isEmpty())
        return QStringLiteral("0");
    const std::optional<qint64> value = WholeNumber(id);
    // Two spellings that WholeNumber reads as the same value become one id here.
    return value ? QString::number(*value) : id;
}

int MemberIdCustomerNumber(const QString& rawId)
{
    const qint64 value = WholeNumberOrZero(rawId.trimmed());
    // The range is checked before narrowing, so 2147483648 gives 0 and not a wrapped number.
    return value > 0 && value <= std::numeric_limits<int>::max() ? int(value) : 0;
}

TMemberRecordHeader ReadMemberRecordHeader(const QString& line)
{
    TMemberRecordHeader header;
    header.recordType = MemberField(line, 1, 4).toUpper();
    header.revisionLevel = MemberField(line, 5, 5).toUpper();
    header.rawId = MemberField(line, 13, 26);
    header.memberId = NormalisedMemberId(header.rawId);
    header.remove = MemberField(line, 27, 27).toUpper() == QLatin1String("D");
    return header;
}

TMemberNameRecord ReadMemberNameRecord(const QString& line)
{
    // The blanks must stay, since trimming leading ones would shift the characters that both
    // offsets point at.
    const QString name = MemberColumns(line, NameFirst, NameLast);
    const int givenOffset = int(WholeNumberOrZero(MemberField(line, 215, 216)));
    const int surnameOffset = int(WholeNumberOrZero(MemberField(line, 217, 218)));
    const QString code = MemberField(line, 220, 220);

    TMemberNameRecord record;
    record.surname = SurnamePart(name, givenOffset, surnameOffset);
    record.givenNames = GivenNamesPart(name, givenOffset, surnameOffset);
    record.salutation = Salutation(code);
    record.companyName = ComposeImportName(record.surname, record.givenNames, record.salutation);
    record.contact =
        code == QLatin1String("F") ? record.givenNames : record.salutation + QLatin1Char(' ') + record.surname;
    record.address = Address(line);
    return record;
}

TMemberMiscRecord ReadMemberMiscRecord(const QString& line)
{
    TMemberMiscRecord record;
    for (std::size_t i = 0; i < PhoneColumns.size(); ++i) {
        const QString value = MemberField(line, PhoneColumns[i][0], PhoneColumns[i][1]);
        record.phones[i] = i == EMailIndex ? value : FormattedMemberPhone(value);
    }
    const bool flag = MemberField(line, 114, 114).toUpper() == QLatin1String("Y");
    // Blanks are kept in columns 105 to 109 so that the flag does not move forward; any flag but
    // "Y" or "y" is stored as "N".
    record.userKey = MemberColumns(line, 105, 109) + (flag ? QLatin1Char('Y') : QLatin1Char('N'));
    record.memberClass = int(std::max<qint64>(0, WholeNumberOrZero(MemberField(line, 110, 111))));
    record.creditLimit = vbase::Currency::FromInt(WholeNumberOrZero(MemberField(line, 115, 120)));
    record.balance = vbase::Currency::FromInt(WholeNumberOrZero(MemberField(line, 121, 126)));
    return record;
}

QString FormattedMemberPhone(const QString& value)
{
    // Only the length decides, not whether the characters are digits: "555-1234" has eight
    // characters and stays unchanged.
    const QString digits = value.trimmed();
    if (digits.size() == 10)
        return QLatin1Char('(') + digits.mid(0, 3) + QStringLiteral(") ") + digits.mid(3, 3) + QLatin1Char('-') +
               digits.mid(6, 4);
    if (digits.size() == 7)
        return digits.mid(0, 3) + QLatin1Char('-') + digits.mid(3, 4);
    return digits;
}
