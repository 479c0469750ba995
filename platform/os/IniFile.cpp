/*
 * Keeps an INI profile in memory as a list of undecoded lines, so that lines nobody edits go back
 * to disk byte for byte. The constructor notes the byte order mark, the encoding and the first
 * line ending, then splits the file. Lookups go from FindSection to FindKey and parse the lines
 * anew on each call, so there is no index to keep in step with edits. Both return positions in
 * m_lines, which an insert or erase can make stale. Edits stay in memory until Save, which takes
 * no lock: of two savers, the later one wins.
 */
#include "platform/os/IniFile.h"

#include "platform/base/Cp1252.h"
#include "platform/os/AtomicFile.h"

#include <QFile>
#include <QStringDecoder>

#include <stdexcept>

namespace vos {
namespace {

const QByteArray kUtf8Bom("\xEF\xBB\xBF");

bool IsValidUtf8(const QByteArray& bytes)
{
    // Stateless makes a sequence cut off at the end of the data count as an error instead of being
    // held back for a next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = decoder(bytes); // decoding happens on conversion
    return !decoder.hasError();
}

// The profile functions drop one pair of matching quotes around a value.
QString StripQuotes(const QString& value)
{
    // A lone quote character is both first and last, so the length check keeps it as a value. "a"
    // in quotes gives a, while a quote on one side stays.
    if (value.size() >= 2) {
        const QChar first = value.front();
        if ((first == QLatin1Char('"') || first == QLatin1Char('\'')) && value.back() == first)
            return value.mid(1, value.size() - 2);
    }
    return value;
}

bool HasLineBreak(const QString& text)
{
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

} // namespace

IniFile::IniFile(QString fileName) : m_fileName(std::move(fileName))
{
    QFile file(m_fileName);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("Cannot read " + m_fileName.toStdString() + ": " + file.errorString().toStdString());
    QByteArray contents = file.readAll();
    // The mark must go before splitting, or it would stick to the first line and hide a section
    // header there. Save puts it back.
    if (contents.startsWith(kUtf8Bom)) {
        m_bom = true;
        contents.remove(0, kUtf8Bom.size());
    }
    // One invalid sequence switches the whole file to Windows-1252, for reading and for writing.
    m_cp1252 = !IsValidUtf8(contents);

    bool endingSeen = false;
    qsizetype start = 0;
    while (start < contents.size()) {
        const qsizetype newline = contents.indexOf('\n', start);
        if (newline < 0) {
            // A last line without a line break gets an empty ending, so Save does not add one.
            // InsertLine relies on this to spot it.
            m_lines.push_back({contents.mid(start), QByteArray()});
            break;
        }
        // The test against start keeps the look-back inside this line, and inside the array when
        // the file begins with a line break. For "a\r\nb" newline is 2, so the line is "a" with
        // the ending "\r\n".
        const bool crlf = newline > start && contents.at(newline - 1) == '\r';
        Line line{contents.mid(start, newline - start - (crlf ? 1 : 0)), crlf ? "\r\n" : "\n"};
        // The first ending found is used for inserted lines; in a file with mixed endings the
        // existing lines keep their own.
        if (!endingSeen) {
            m_newLine = line.ending;
            endingSeen = true;
        }
        m_lines.push_back(std::move(line));
        start = newline + 1;
    }
}

QString IniFile::Decode(const QByteArray& bytes) const
{
    return m_cp1252 ? vbase::FromCp1252(bytes) : QString::fromUtf8(bytes);
}

QByteArray IniFile::Encode(const QString& text) const
{
    return m_cp1252 ? vbase::ToCp1252(text) : text.toUtf8();
}

// Text after the closing bracket is ignored, so "[Main] x" names Main. On false, name is left
// untouched.
bool IniFile::ParseSection(const Line& line, QString* name) const
{
    const QString text = Decode(line.raw).trimmed();
    if (!text.startsWith(QLatin1Char('[')))
        return false;
    const qsizetype close = text.lastIndexOf(QLatin1Char(']'));
    if (close < 0)
        return false;
    *name = text.mid(1, close - 1).trimmed();
    return true;
}

// Splits at the first "=", so "a=b=c" is key a with value "b=c". Blanks are trimmed before the
// quotes come off, which lets a quoted value keep its inner blanks. The entry may have been filled
// in even when the result is false, as for "=x".
bool IniFile::ParseEntry(const Line& line, Entry* entry) const
{
    const QString text = Decode(line.raw);
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';')) || trimmed.startsWith(QLatin1Char('[')))
        return false;
    const qsizetype equals = text.indexOf(QLatin1Char('='));
    if (equals < 0)
        return false;
    entry->key = text.left(equals).trimmed();
    entry->value = StripQuotes(text.mid(equals + 1).trimmed());
    return !entry->key.isEmpty();
}

// Gives the first header that matches. When a section occurs twice, reads and writes therefore use
// the first copy.
int IniFile::FindSection(const QString& section) const
{
    const QString wanted = section.trimmed();
    QString name;
    for (int i = 0; i < static_cast<int>(m_lines.size()); ++i) {
        if (ParseSection(m_lines[i], &name) && name.compare(wanted, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// The result is exclusive: the index of the next header, or the line count for the last section.
int IniFile::SectionEnd(int sectionLine) const
{
    QString name;
    int i = sectionLine + 1;
    while (i < static_cast<int>(m_lines.size()) && !ParseSection(m_lines[i], &name))
        ++i;
    return i;
}

// Needs a header index from FindSection. The first of several equal keys wins.
int IniFile::FindKey(int sectionLine, const QString& key) const
{
    const QString wanted = key.trimmed();
    const int end = SectionEnd(sectionLine);
    Entry entry;
    for (int i = sectionLine + 1; i < end; ++i) {
        if (ParseEntry(m_lines[i], &entry) && entry.key.compare(wanted, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void IniFile::InsertLine(int index, const QString& text)
{
    // Only a file's last line can lack an ending. Without this, inserting "b=2" after "a=1" would
    // give the single line "a=1b=2".
    if (index > 0 && m_lines[index - 1].ending.isEmpty())
        m_lines[index - 1].ending = m_newLine;
    m_lines.insert(m_lines.begin() + index, Line{Encode(text), m_newLine});
}

// A key that is present with nothing after "=" gives an empty string, not the default.
QString IniFile::ReadString(const QString& section, const QString& key, const QString& defaultValue) const
{
    const int sectionLine = FindSection(section);
    if (sectionLine < 0)
        return defaultValue;
    const int keyLine = FindKey(sectionLine, key);
    Entry entry;
    if (keyLine < 0 || !ParseEntry(m_lines[keyLine], &entry))
        return defaultValue;
    return entry.value;
}

int IniFile::ReadInteger(const QString& section, const QString& key, int defaultValue) const
{
    bool ok = false;
    // A missing key arrives here as an empty string, which fails to convert just like "12abc" or a
    // number too large for int, so each ends in the default.
    const int value = ReadString(section, key, QString()).trimmed().toInt(&ok, 10);
    return ok ? value : defaultValue;
}

void IniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    // A line break, an "=" in a key or a "]" in a section name would write a different profile.
    if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value) || section.contains(QLatin1Char(']')) ||
        key.contains(QLatin1Char('=')) || key.trimmed().isEmpty())
        throw std::invalid_argument("Invalid profile entry [" + section.toStdString() + "] " + key.toStdString());

    // The checks above come before any change, so a rejected entry leaves the profile as it was.
    int sectionLine = FindSection(section);
    if (sectionLine < 0) {
        int at = static_cast<int>(m_lines.size());
        // A blank line sets the new section apart unless the file is empty or already ends in one.
        // With three lines, the last not blank, the blank goes to index 3 and the header to 4.
        if (at > 0 && !Decode(m_lines[at - 1].raw).trimmed().isEmpty())
            InsertLine(at++, QString());
        InsertLine(at, QLatin1Char('[') + section.trimmed() + QLatin1Char(']'));
        sectionLine = at;
    }

    const int keyLine = FindKey(sectionLine, key);
    if (keyLine >= 0) {
        Entry entry;
        // FindKey has just parsed this line, so the result needs no check. The key keeps the
        // file's spelling, blanks around "=" go, and the line's ending is not touched.
        ParseEntry(m_lines[keyLine], &entry);
        m_lines[keyLine].raw = Encode(entry.key + QLatin1Char('=') + value);
        return;
    }
    // After the section's last non-blank line, so the blank line before the next section stays.
    int at = SectionEnd(sectionLine);
    // Stops below the header, so an empty section gets its key right under it. With the header at
    // 0, a key at 1, a blank at 2 and the next header at 3, the new key goes to 2.
    while (at > sectionLine + 1 && Decode(m_lines[at - 1].raw).trimmed().isEmpty())
        --at;
    InsertLine(at, key.trimmed() + QLatin1Char('=') + value);
}

void IniFile::WriteInteger(const QString& section, const QString& key, int value)
{
    WriteString(section, key, QString::number(value));
}

// Comments and blank lines are left out, but a repeated key is listed each time it occurs.
QStringList IniFile::ReadSection(const QString& section) const
{
    QStringList lines;
    const int sectionLine = FindSection(section);
    if (sectionLine < 0)
        return lines;
    const int end = SectionEnd(sectionLine);
    Entry entry;
    for (int i = sectionLine + 1; i < end; ++i) {
        if (ParseEntry(m_lines[i], &entry))
            lines.append(entry.key + QLatin1Char('=') + entry.value);
    }
    return lines;
}

QStringList IniFile::Sections() const
{
    QStringList names;
    QString name;
    for (const Line& line : m_lines) {
        // Repeated sections are listed once, in file order and in the spelling of the first.
        if (ParseSection(line, &name) && !names.contains(name, Qt::CaseInsensitive))
            names.append(name);
    }
    return names;
}

void IniFile::EraseSection(const QString& section)
{
    // Every copy of the section goes, as the profile functions leave none behind either.
    for (int sectionLine = FindSection(section); sectionLine >= 0; sectionLine = FindSection(section))
        m_lines.erase(m_lines.begin() + sectionLine, m_lines.begin() + SectionEnd(sectionLine));
}

void IniFile::DeleteKey(const QString& section, const QString& key)
{
    const int sectionLine = FindSection(section);
    if (sectionLine < 0)
        return;
    const int keyLine = FindKey(sectionLine, key);
    if (keyLine >= 0)
        m_lines.erase(m_lines.begin() + keyLine);
}

void IniFile::Save() const
{
    QByteArray contents;
    if (m_bom)
        contents += kUtf8Bom;
    for (const Line& line : m_lines)
        contents += line.raw + line.ending;
    WriteFileAtomically(m_fileName, contents);
}

} // namespace vos
