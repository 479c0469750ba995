#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <array>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace vdb {
class Database;
}
namespace vui {
class ImageList;
}

// File errors of a code list; the message names the full path in double quotation marks.
class moxCodeListException : public std::runtime_error {
public:
    explicit moxCodeListException(const QString& message);
    QString Message() const { return QString::fromStdString(what()); }
};

// A 56-byte record of a code-list file, and the same layout held in memory.
struct CodeListEntry {
    static constexpr int Size = 56;
    static constexpr int MaxDescriptionLength = 41;

    std::int32_t code = 0;
    std::array<char, 8> reserved{}; // zero in entries the system creates, carried over otherwise
    QString description;            // Windows-1252 in the file, cut to 41 characters

    // A shorter record reads as if zero-filled; bytes past 56 are ignored.
    static CodeListEntry FromBytes(const QByteArray& bytes);
    QByteArray ToBytes() const;

    bool operator==(const CodeListEntry&) const = default;
};

// A small numbered list of descriptions kept in a file of CodeListEntry records in the database
// directory: record 0 holds the default code, record k + 1 the entry of code k.
class moxCodeList : public QObject {
    Q_OBJECT

public:
    static constexpr int MaxCapacity = 1022;
    static QString NotUsedText() { return QStringLiteral("<not used>"); }

    explicit moxCodeList(QObject* owner = nullptr);

    // Not owned: clear it before the database goes. Clears the loaded flag and loads when FileName
    // is set.
    void SetDatabase(const vdb::Database* database);
    const vdb::Database* Database() const { return m_database; }
    // The database's directory with a trailing "/", empty without a database.
    QString DatabasePath() const;

    QString FileName() const { return m_fileName; }
    // A name differing other than in letter case clears the loaded flag and loads.
    void SetFileName(const QString& fileName);
    // End of set-up: FileName defaults to the component name + ".DAT", then the list loads.
    void Loaded();

    void Load();
    // Reads the file again, as another program may have saved it since.
    void Reload();
    // Refused with the load's own error while the last load failed, so the file that could not
    // be read is never overwritten with what was salvaged from it.
    void Save();

    int MaxEntries() const { return static_cast<int>(m_entries.size()); }
    void SetMaxEntries(int value);
    bool AutoSave() const { return m_autoSave; }
    void SetAutoSave(bool value) { m_autoSave = value; }
    bool NeedsSave() const { return m_needsSave; }
    void SetNeedsSave(bool value);
    bool DoingUpdate() const { return m_doingUpdate; }
    void SetDoingUpdate(bool value);
    int UsedEntries();
    // Rises with every SetEntry; controls compare it to know when to fill their items again.
    int ChangeCount() const { return m_changeCount; }

    QString CodeList() const { return m_codeList; }
    void SetCodeList(const QString& value) { m_codeList = value; }
    bool BlankAllow() const { return m_blankAllow; }
    void SetBlankAllow(bool value) { m_blankAllow = value; }
    bool BlankWarn() const { return m_blankWarn; }
    void SetBlankWarn(bool value) { m_blankWarn = value; }
    // Editors mark a blank code with an error or a warning, and code 0 is always blank to them: in
    // such a list code 0 means "none" and holds no entry a user can choose.
    bool FlagsBlank() const { return !m_blankAllow || m_blankWarn; }
    bool UserDefineable() const { return m_userDefineable; }
    void SetUserDefineable(bool value) { m_userDefineable = value; }
    QString UserDefineablePrompt() const { return m_userDefineablePrompt; }
    void SetUserDefineablePrompt(const QString& value) { m_userDefineablePrompt = value; }
    // Offered to the controls that show the list; not owned, cleared when the list goes. Defined
    // with the controls (mxCodeListImages.cpp), since pictures are no part of the data library.
    vui::ImageList* ImageListEnabled() const;
    void SetImageListEnabled(vui::ImageList* images);
    vui::ImageList* ImageListDisabled() const;
    void SetImageListDisabled(vui::ImageList* images);
    int ImageMargin() const { return m_imageMargin; }
    void SetImageMargin(int value) { m_imageMargin = value; }

    QString GetDescription(int code);
    // Letter case ignored; the highest matching entry wins; -1 when none.
    int IndexOfDescription(const QString& text);
    int GetDefaultCode();
    void SetDefaultCode(int code);
    // Entry is left untouched for a code outside 0..MaxEntries - 1.
    void GetEntry(int code, CodeListEntry& entry);
    void SetEntry(int code, const CodeListEntry& entry);
    // For editing in place: nullptr at or above MaxEntries; a negative code throws std::out_of_range.
    CodeListEntry* GetEntryPtr(int code);
    QString* GetDescriptionPtr(int code);

private:
    QString FilePath() const;
    void EnsureLoaded();
    void SaveOrMark();
    [[noreturn]] void FailLoad(const QString& message);

    std::vector<CodeListEntry> m_entries;
    const vdb::Database* m_database = nullptr;
    QPointer<vui::ImageList> m_imageListEnabled;
    QPointer<vui::ImageList> m_imageListDisabled;
    QString m_fileName;
    QString m_codeList;
    QString m_userDefineablePrompt;
    QString m_loadError;
    int m_defaultCode = 0;
    int m_usedEntries = 0;
    int m_changeCount = 0;
    int m_imageMargin = 2;
    bool m_loaded = false;
    bool m_autoSave = true;
    bool m_needsSave = false;
    bool m_doingUpdate = false;
    bool m_blankAllow = false;
    bool m_blankWarn = false;
    bool m_userDefineable = false;
};
