#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace vos {

// A profile (INI) file with the semantics of the Windows profile functions: sections and keys match
// without regard to letter case, keys and values are trimmed on read, and one pair of surrounding
// double quotes is stripped from a value. Writes change only the line of the key concerned; every
// other byte of the file is kept. Line endings follow the existing file (LF for a new file). Text is
// UTF-8, except that a file which is not valid UTF-8 is read and written as Windows-1252.
class IniFile final {
public:
    // Loads the file; a missing file is an empty profile. Throws std::runtime_error when it cannot
    // be read.
    explicit IniFile(QString fileName);

    const QString& FileName() const { return m_fileName; }

    QString ReadString(const QString& section, const QString& key, const QString& defaultValue) const;
    // The default for a missing key or a value that is not a decimal integer.
    int ReadInteger(const QString& section, const QString& key, int defaultValue) const;
    // A new key goes to the end of its section, a new section to the end of the file. Throws
    // std::invalid_argument for a line break, a "]" in the section or an "=" in the key.
    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int value);
    // The section's keys as "name=value" lines, values as ReadString gives them.
    QStringList ReadSection(const QString& section) const;
    QStringList Sections() const;
    void EraseSection(const QString& section);
    void DeleteKey(const QString& section, const QString& key);

    // Atomic: a temporary file in the same directory, flushed to disk, renamed over the file.
    // Throws std::runtime_error naming the path and the reason.
    void Save() const;

private:
    struct Line {
        QByteArray raw; // without its line ending
        QByteArray ending;
    };
    struct Entry {
        QString key;
        QString value;
    };

    int FindSection(const QString& section) const;
    int SectionEnd(int sectionLine) const;
    int FindKey(int sectionLine, const QString& key) const;
    QString Decode(const QByteArray& bytes) const;
    QByteArray Encode(const QString& text) const;
    bool ParseSection(const Line& line, QString* name) const;
    bool ParseEntry(const Line& line, Entry* entry) const;
    void InsertLine(int index, const QString& text);

    QString m_fileName;
    std::vector<Line> m_lines;
    QByteArray m_newLine = "\n";
    bool m_cp1252 = false;
    bool m_bom = false;
};

} // namespace vos
