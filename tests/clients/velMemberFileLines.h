/*
 * Builds the fixed-width lines that member file tests feed to the readers. MemberLine writes the
 * head shared by all records, then NameLine and MiscLine put their values at the columns of their
 * record type. Texts are not cut to a field's width, so a longer one runs into the next columns
 * until a later Put overwrites it.
 */
#pragma once

#include <QString>

namespace vtest {

// A fixed-width record built by columns (from 1); the gaps are blanks.
class MemberLine {
public:
    MemberLine(const QString& recordType, const QString& memberId, const QString& action = QString())
    {
        // An empty action still extends the line to column 26.
        Put(1, recordType).Put(5, QStringLiteral("A")).Put(13, memberId).Put(27, action);
    }

    MemberLine& Put(int column, const QString& text)
    {
        const int end = column - 1 + int(text.size());
        // Extending first means replace() always swaps existing characters, so the line never
        // shrinks and other columns stay put.
        if (m_text.size() < end)
            m_text = m_text.leftJustified(end, QLatin1Char(' '));
        m_text.replace(column - 1, text.size(), text);
        return *this;
    }

    // Room for the last column of the record type, so a record never ends early by accident.
    MemberLine& Pad(int columns)
    {
        m_text = m_text.leftJustified(columns, QLatin1Char(' '));
        return *this;
    }

    const QString& Text() const { return m_text; }
    // Implicit, so a line can be passed straight to the record readers.
    operator QString() const { return m_text; }

private:
    QString m_text;
};

// A name record: the member name with its given-names and surname offsets and salutation code.
inline MemberLine NameLine(const QString& memberId, const QString& memberName, int givenOffset, int surnameOffset,
                           const QString& code, const QString& action = QString())
{
    MemberLine line(QStringLiteral("RE01"), memberId, action);
    // Offsets are written as two digits, 7 as "07".
    line.Put(37, memberName.leftJustified(30, QLatin1Char(' ')))
        .Put(215, QStringLiteral("%1").arg(givenOffset, 2, 10, QLatin1Char('0')))
        .Put(217, QStringLiteral("%1").arg(surnameOffset, 2, 10, QLatin1Char('0')))
        .Put(220, code)
        .Pad(220);
    return line;
}

// Tests name just the values they need; designated initialisers must follow this order.
struct MiscValues {
    QString home = {};
    QString fax = {};
    QString office = {};
    QString home2 = {};
    QString eMail = {};
    QString userKey = {};
    QString memberClass = {};
    QString flag = {};
    QString creditLimit = {};
    QString balance = {};
};

inline MemberLine MiscLine(const QString& memberId, const MiscValues& values, const QString& action = QString())
{
    MemberLine line(QStringLiteral("RE02"), memberId, action);
    // Amounts are right-aligned in six columns, "100" filling 118 to 120.
    line.Put(40, values.home)
        .Put(50, values.fax)
        .Put(60, values.office)
        .Put(70, values.home2)
        .Put(80, values.eMail)
        .Put(105, values.userKey)
        .Put(110, values.memberClass)
        .Put(114, values.flag)
        .Put(115, values.creditLimit.rightJustified(6, QLatin1Char(' ')))
        .Put(121, values.balance.rightJustified(6, QLatin1Char(' ')))
        .Pad(126);
    return line;
}

} // namespace vtest
