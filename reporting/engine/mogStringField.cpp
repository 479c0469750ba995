/*
 * Prints a database field as text and can reorder a name, cut one part out of a postal address or
 * hide prices and quantities. ParseAddress splits an address from its end backwards, since
 * country, postal code and state are easier to recognise there than the street lines at the top.
 * Text picks the wanted part out of that list. The address part has a meaning only for the field
 * "Address", so both SetDataField and Read clear it for other fields.
 */
#include "reporting/engine/mogStringField.h"

#include "components/data/mxTypSupValues.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "platform/report/DataPipeline.h"
#include "platform/report/LayoutNode.h"
#include "reporting/engine/EditMask.h"

#include <algorithm>

namespace {

bool IsSeparator(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char(' ') || c == QLatin1Char(',');
}

int Digits(const QString& text)
{
    return static_cast<int>(std::count_if(text.begin(), text.end(), [](QChar c) { return c.isDigit(); }));
}

// Tokens read backwards from the end of the text.
class BackwardTokens {
public:
    // Keeps a reference to the text, which must outlive the object and stay unchanged while tokens
    // are read.
    explicit BackwardTokens(const QString& text) : m_text(text), m_position(text.size()) {}

    // Skips separators, then takes characters back to the next separator. On "Ottawa, ON" the
    // calls give "ON", "Ottawa" and then empty text.
    QString Previous()
    {
        while (m_position > 0 && IsSeparator(m_text[m_position - 1]))
            --m_position;
        const qsizetype end = m_position;
        while (m_position > 0 && !IsSeparator(m_text[m_position - 1]))
            --m_position;
        return m_text.mid(m_position, end - m_position);
    }
    qsizetype Position() const { return m_position; }

private:
    const QString& m_text;
    qsizetype m_position;
};

} // namespace

// Returns the street lines, at least three, followed by city, state, postal code and country, so
// there are always seven parts or more.
QStringList ParseAddress(const QString& address)
{
    QString text = address;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    BackwardTokens tokens(text);
    QString token = tokens.Previous();
    // For "K1A 0B6" the last token "0B6" has three characters and two digits, so the one before it
    // is joined on again.
    if (token.size() == 3 && Digits(token) == 2) // the second half of a postal code in two halves
        token = tokens.Previous() + QLatin1Char(' ') + token;
    QString country;
    // "USA" passes as a country with no digits and three letters; "IL" is too short and "62704"
    // has too many digits.
    if (Digits(token) <= 2 && token.size() >= 3) {
        country = token;
        token = tokens.Previous();
    }
    QString postalCode;
    if (Digits(token) >= 3) {
        postalCode = token;
        token = tokens.Previous();
    }
    const QString state = token;
    qsizetype cityEnd = tokens.Position();
    while (cityEnd > 0 && IsSeparator(text[cityEnd - 1]))
        --cityEnd;
    const qsizetype lineStart = text.lastIndexOf(QLatin1Char('\n'), cityEnd - 1) + 1;
    QString city = text.mid(lineStart, cityEnd - lineStart).trimmed();
    QStringList lines;
    // Leaves out the line break before the city line, which would otherwise add an empty street
    // line.
    if (lineStart > 0)
        lines = text.left(lineStart - 1).split(QLatin1Char('\n'));
    QStringList parts;
    // A single line that starts like a house number is a street, not a city. "12 Main St" would
    // give the city "12 Main", so the text goes back into the street lines and the other four
    // parts stay empty.
    if (lines.isEmpty() &&
        (city.isEmpty() || std::any_of(city.begin(), city.begin() + std::min<qsizetype>(2, city.size()),
                                       [](QChar c) { return c.isDigit(); }))) {
        parts = text.split(QLatin1Char('\n'));
        while (parts.size() < 3)
            parts << QString();
        return parts << QString() << QString() << QString() << QString();
    }
    while (lines.size() < 3)
        lines << QString();
    return lines << city << state << postalCode << country;
}

void mogStringField::SetDataField(const QString& field)
{
    DataText::SetDataField(field);
    if (field.compare(QLatin1String("Address"), Qt::CaseInsensitive) != 0)
        m_addressPart = 0;
}

QStringList mogStringField::AddressPartNames()
{
    return {QStringLiteral("Entire Address"),  QStringLiteral("Address Line 1"), QStringLiteral("Address Line 2"),
            QStringLiteral("Address Line 3"),  QStringLiteral("City"),           QStringLiteral("State/Province"),
            QStringLiteral("Zip/Postal Code"), QStringLiteral("Country")};
}

QString mogStringField::Text(vrep::PrintContext& context)
{
    if (!Pipeline())
        return {};
    const vdb::Field* field = Pipeline()->FindField(DataField());
    QString text;
    // Blob text is fetched here, and only the edit mask is applied to it; other types get their
    // formatting from DataText.
    if (field && field->IsBlob()) {
        text = Pipeline()->HasRecords() ? field->AsString() : QString();
        if (!DisplayFormat().isEmpty())
            text = FormatMaskText(DisplayFormat(), text);
    } else
        text = DataText::Text(context);
    if (m_isName && !text.isEmpty())
        text = ReverseBackslashParts(text);
    if (m_addressPart >= 1 && !text.isEmpty()) {
        // With more than three lines the named parts move down by one per extra line.
        const QStringList parts = ParseAddress(text);
        // City to country are counted from the end of the list. With four street lines there are 8
        // parts, so the city, part 4, moves from index 3 to 3 + 8 - 7 = 4.
        const int index = m_addressPart - 1 + (m_addressPart >= 4 ? static_cast<int>(parts.size()) - 7 : 0);
        text = index < parts.size() ? parts.at(index) : QString();
    }
    static const QStringList priced{QStringLiteral("Quantity"), QStringLiteral("Unit Price"),
                                    QStringLiteral("Extended Price")};
    const vdb::Field* suppress = Pipeline()->FindField(QStringLiteral("Suppress Price/Quantity"));
    // The record's own flag blanks the three price fields, except in pipelines whose name starts
    // with "Wo".
    if (suppress && priced.contains(DataField(), Qt::CaseInsensitive) && Pipeline()->HasRecords() &&
        !Pipeline()->Name().startsWith(QLatin1String("Wo"), Qt::CaseInsensitive) && suppress->AsBoolean())
        return {};
    return text;
}

bool mogStringField::TakesNoSpace(vrep::PrintContext&, const QString& text)
{
    if (!m_suppressZeroBlank)
        return false;
    if (text.isEmpty() || !Pipeline() || !Pipeline()->HasRecords())
        return true;
    const vdb::Field* field = Pipeline()->FindField(DataField());
    if (!field || field->IsNull())
        return true;
    // The raw field text is tested, not the printed one, so a mask or an address part does not
    // hide a zero.
    const QString fieldText = field->AsString();
    if (fieldText.isEmpty() || fieldText == QLatin1String("0"))
        return true;
    const vdb::FieldType type = field->DataType();
    return (type == vdb::FieldType::Date || type == vdb::FieldType::Time || type == vdb::FieldType::DateTime) &&
           field->AsDateTime() == 0;
}

void mogStringField::Write(vrep::LayoutNode& node) const
{
    DataText::Write(node);
    if (m_isName)
        node.Set(QStringLiteral("isName"), true);
    if (m_suppressZeroBlank)
        node.Set(QStringLiteral("suppressZeroBlank"), true);
    if (m_addressPart)
        node.Set(QStringLiteral("addressPart"), m_addressPart);
}

void mogStringField::Read(const vrep::LayoutNode& node)
{
    DataText::Read(node);
    m_isName = node.Bool(QStringLiteral("isName"));
    m_suppressZeroBlank = node.Bool(QStringLiteral("suppressZeroBlank"));
    // Limits a value from the layout to the eight choices of AddressPartNames, where 0 is the
    // entire address.
    m_addressPart = std::clamp(node.Int(QStringLiteral("addressPart")), 0, 7);
    if (DataField().compare(QLatin1String("Address"), Qt::CaseInsensitive) != 0)
        m_addressPart = 0;
}
