/*
 * Keeps a code list in memory as a vector indexed by code and moves it to and from its file as
 * fixed-size records. Setting the database or the file name triggers Load, and most getters load
 * on demand through EnsureLoaded. Setters change the vector and then go through SaveOrMark, which
 * either saves at once or leaves a mark for later. Save copies the old file to a backup and
 * replaces the list in one step. The loaded flag and the stored load error decide whether Load
 * reads and whether Save may write.
 */
#include "components/data/mxCodeList.h"

#include "components/data/mxRecordBytes.h"
#include "platform/db/Database.h"
#include "platform/os/AtomicFile.h"
#include "platform/os/FileNames.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

using namespace mxRecordBytes;

namespace {

constexpr int DefaultMaxEntries = 100;
// A record holds the code in bytes 0 to 3, the reserved bytes in 4 to 11 and the description from
// 12 on, which leaves a slot of 56 - 12 = 44 bytes.
constexpr int ReservedOffset = 4;
constexpr int DescriptionOffset = 12;
// The description and its zero may run into the padding: 41 characters end at byte 53.
constexpr int DescriptionSlot = CodeListEntry::Size - DescriptionOffset;

QString Quoted(const QString& path)
{
    return QLatin1Char('"') + path + QLatin1Char('"');
}

// The file's name with ".BAK" in place of its extension.
QString BackupName(const QString& fileName)
{
    // A dot in first place does not count as the start of an extension: "UNITS.DAT" gives
    // "UNITS.BAK", but ".DAT" gives ".DAT.BAK".
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return (dot > 0 ? fileName.left(dot) : fileName) + QStringLiteral(".BAK");
}

// Each entry starts with its own index as its code, because the lookups compare the code field and
// not the position.
std::vector<CodeListEntry> NumberedEntries(std::size_t count)
{
    std::vector<CodeListEntry> entries(count);
    for (std::size_t k = 0; k < count; ++k)
        entries[k].code = static_cast<std::int32_t>(k);
    return entries;
}

// Runs a write of target (from source, for a copy) and reports its failure in the list's terms. The
// record named is where the write stopped: record 0 is the default, record k + 1 the entry of code k.
template <typename Write>
void Reporting(const QString& source, const QString& target, Write write)
{
    try {
        write();
    } catch (const vos::AtomicWriteError& error) {
        switch (error.FailedStep()) {
        case vos::AtomicWriteError::Step::Read:
            throw moxCodeListException(QStringLiteral("Unable to open file %1 for reading").arg(Quoted(source)));
        case vos::AtomicWriteError::Step::Create:
            throw moxCodeListException(QStringLiteral("Unable to open file %1 for writing").arg(Quoted(target)));
        case vos::AtomicWriteError::Step::Write: {
            // With 168 bytes written, 168 / 56 = 3 records are complete, so the write stopped in
            // record 3, the entry of code 2, and the message says #2. A stop in the default record
            // would give -1 and is reported as #0.
            const qint64 record = error.Written() / CodeListEntry::Size;
            throw moxCodeListException(QStringLiteral("Unable to write record #%1 in file %2")
                                           .arg(std::max<qint64>(record - 1, 0))
                                           .arg(Quoted(target)));
        }
        // Leaves the switch for the throw below it, which reports the failed close.
        case vos::AtomicWriteError::Step::Close: break;
        }
        throw moxCodeListException(QStringLiteral("Unable to clsoe file %1").arg(Quoted(target)));
    }
}

} // namespace

moxCodeListException::moxCodeListException(const QString& message) : std::runtime_error(message.toStdString())
{
}

CodeListEntry CodeListEntry::FromBytes(const QByteArray& bytes)
{
    const QByteArray full = Overlay(bytes, QByteArray(Size, '\0'));
    CodeListEntry entry;
    entry.code = ReadInt32(full.constData());
    std::copy_n(full.constData() + ReservedOffset, entry.reserved.size(), entry.reserved.begin());
    entry.description = ReadText(full.constData() + DescriptionOffset, MaxDescriptionLength);
    return entry;
}

QByteArray CodeListEntry::ToBytes() const
{
    QByteArray bytes(Size, '\0');
    WriteInt32(bytes.data(), code);
    std::copy(reserved.begin(), reserved.end(), bytes.data() + ReservedOffset);
    WriteText(bytes.data() + DescriptionOffset, description, MaxDescriptionLength, DescriptionSlot);
    return bytes;
}

moxCodeList::moxCodeList(QObject* owner) : QObject(owner), m_entries(NumberedEntries(DefaultMaxEntries))
{
}

void moxCodeList::SetDatabase(const vdb::Database* database)
{
    m_database = database;
    Reload();
}

QString moxCodeList::DatabasePath() const
{
    if (m_database == nullptr)
        return {};
    const QString& directory = m_database->Directory();
    return directory.endsWith(QLatin1Char('/')) ? directory : directory + QLatin1Char('/');
}

void moxCodeList::SetFileName(const QString& fileName)
{
    const bool differs = fileName.compare(m_fileName, Qt::CaseInsensitive) != 0;
    m_fileName = fileName;
    if (differs)
        Reload();
}

void moxCodeList::Loaded()
{
    // Setting the default name loads by itself, since it differs from the empty one. With a name
    // already set, Load returns at once if an earlier setter has loaded the list.
    if (m_fileName.isEmpty())
        SetFileName(objectName() + QStringLiteral(".DAT"));
    else
        Load();
}

void moxCodeList::Reload()
{
    m_loaded = false;
    if (!m_fileName.isEmpty())
        Load();
}

QString moxCodeList::FilePath() const
{
    return vos::ResolveFileNoCase(DatabasePath(), m_fileName);
}

// The message is kept as well as thrown, because Save tests it later. It is cleared when Load next
// gets past its first check.
void moxCodeList::FailLoad(const QString& message)
{
    m_loadError = message;
    throw moxCodeListException(message);
}

void moxCodeList::Load()
{
    if (m_loaded || m_database == nullptr)
        return;
    // Set before the file is read, so a failed load is not tried again by every getter; Reload
    // clears the flag for another attempt. Without a database the flag stays false, and the
    // getters go on trying until there is one.
    m_loaded = true;
    m_loadError.clear();
    m_usedEntries = 0;
    if (m_fileName.isEmpty())
        return;
    const QString path = FilePath();
    // A file that does not exist is no error: the list counts as loaded, and a later Save creates
    // the file.
    if (!QFileInfo(path).isFile())
        return;

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        FailLoad(QStringLiteral("Unable to open file %1 for reading").arg(Quoted(path)));
    // Starts from blank numbered entries at the present capacity, so nothing of an earlier load
    // shows through where the file has no record.
    m_entries = NumberedEntries(m_entries.size());

    const QByteArray header = file.read(CodeListEntry::Size);
    if (header.size() != CodeListEntry::Size)
        FailLoad(QStringLiteral("Unable to read default from file %1").arg(Quoted(path)));
    m_entries[0] = CodeListEntry::FromBytes(header);
    m_defaultCode = m_entries[0].code;

    int highest = -1;
    for (int n = 1; !file.atEnd(); ++n) {
        // A record cut short is a damaged file, not the end of the list.
        const QByteArray record = file.read(CodeListEntry::Size);
        if (record.size() != CodeListEntry::Size)
            FailLoad(QStringLiteral("Unable to read record #%1 from file %2").arg(n).arg(Quoted(path)));
        const CodeListEntry entry = CodeListEntry::FromBytes(record);
        // An entry goes to the place its stored code names, whatever its position in the file.
        // Codes outside the capacity are dropped, and of two records with the same code the later
        // one wins.
        if (entry.code >= 0 && entry.code < MaxEntries()) {
            m_entries[entry.code] = entry;
            highest = std::max(highest, entry.code);
        }
    }
    file.close();

    // Counts up to the highest code, gaps included: a file with codes 0 and 3 gives 4 used
    // entries, and entries 1 and 2 get the "<not used>" text.
    m_usedEntries = highest + 1;
    for (int k = 0; k < m_usedEntries; ++k) {
        if (m_entries[k].description.isEmpty())
            m_entries[k].description = NotUsedText();
    }
    m_needsSave = false;
}

void moxCodeList::Save()
{
    if (!m_loaded || m_fileName.isEmpty())
        return;
    if (!m_loadError.isEmpty())
        throw moxCodeListException(m_loadError);
    const QString path = FilePath();

    m_usedEntries = 0;
    // Searches down for the last entry with a real description, so unused entries at the end are
    // not written. With real texts at 0 and 2 only, 3 entries follow the default record and the
    // file has 4 * 56 = 224 bytes.
    for (int k = MaxEntries() - 1; k >= 0; --k) {
        const QString& description = m_entries[k].description;
        if (!description.isEmpty() && description != NotUsedText()) {
            m_usedEntries = k + 1;
            break;
        }
    }

    CodeListEntry header;
    header.code = m_defaultCode;
    QByteArray contents = header.ToBytes();
    for (int k = 0; k < m_usedEntries; ++k) {
        CodeListEntry& entry = m_entries[k];
        if (entry.description.isEmpty())
            entry.description = NotUsedText();
        // Makes the code agree with the position again, as it may have been changed through
        // GetEntryPtr or SetEntry.
        entry.code = k;
        contents += entry.ToBytes();
    }

    // The backup is a complete copy before the list is replaced, so a good backup is never lost
    // and the list is never left part-written.
    if (const QFileInfo info(path); info.isFile()) {
        const QString backup = vos::ResolveFileNoCase(info.path(), BackupName(info.fileName()));
        Reporting(path, backup, [&] { vos::CopyFileAtomically(path, backup); });
    }
    Reporting(path, path, [&] { vos::WriteFileAtomically(path, contents); });
    // Reached only when both the backup and the list were written; a throw above leaves the mark
    // as it was.
    m_needsSave = false;
}

void moxCodeList::EnsureLoaded()
{
    if (!m_loaded)
        Load();
}

void moxCodeList::SaveOrMark()
{
    // Inside an update the changes only set the mark, and SetDoingUpdate(false) then writes them
    // all in one save.
    if (m_autoSave && !m_doingUpdate)
        Save();
    else
        m_needsSave = true;
}

void moxCodeList::SetMaxEntries(int value)
{
    // A size outside 1 to MaxCapacity is ignored. Shrinking discards the entries with the highest
    // codes, and the next save writes the list without them.
    if (value < 1 || value > MaxCapacity || value == MaxEntries())
        return;
    // Entries gained here are numbered as a load numbers them: left at code 0 they would stand in
    // for entry 0 when a code's description is looked up from the last entry down.
    const std::size_t had = m_entries.size();
    m_entries.resize(static_cast<std::size_t>(value));
    for (std::size_t k = had; k < m_entries.size(); ++k)
        m_entries[k].code = static_cast<std::int32_t>(k);
    SaveOrMark();
}

void moxCodeList::SetNeedsSave(bool value)
{
    // True saves at once rather than setting the mark, and false changes nothing, so the mark
    // cannot be cleared from here.
    if (value)
        Save();
}

void moxCodeList::SetDoingUpdate(bool value)
{
    m_doingUpdate = value;
    if (!value && m_autoSave && m_needsSave)
        Save();
}

int moxCodeList::UsedEntries()
{
    EnsureLoaded();
    return m_usedEntries;
}

QString moxCodeList::GetDescription(int code)
{
    EnsureLoaded();
    for (auto entry = m_entries.rbegin(); entry != m_entries.rend(); ++entry) {
        if (entry->code == code)
            return entry->description;
    }
    return {};
}

int moxCodeList::IndexOfDescription(const QString& text)
{
    EnsureLoaded();
    for (auto entry = m_entries.rbegin(); entry != m_entries.rend(); ++entry) {
        if (entry->description.compare(text, Qt::CaseInsensitive) == 0)
            return entry->code;
    }
    return -1;
}

int moxCodeList::GetDefaultCode()
{
    EnsureLoaded();
    return m_defaultCode;
}

void moxCodeList::SetDefaultCode(int code)
{
    if (code == m_defaultCode || code < 0 || code >= MaxEntries())
        return;
    m_defaultCode = code;
    SaveOrMark();
}

void moxCodeList::GetEntry(int code, CodeListEntry& entry)
{
    EnsureLoaded();
    if (code >= 0 && code < MaxEntries())
        entry = m_entries[code];
}

void moxCodeList::SetEntry(int code, const CodeListEntry& entry)
{
    if (code < 0 || code >= MaxEntries())
        return;
    CodeListEntry& stored = m_entries[code];
    if (stored.description.isEmpty() && !entry.description.isEmpty())
        ++m_usedEntries;
    // Held exactly as the file will hold it, so what is shown is what a reload gives.
    stored = CodeListEntry::FromBytes(entry.ToBytes());
    // The entry and the count change before the save, so if the save throws, the new entry is
    // still in memory and controls still see a change.
    ++m_changeCount;
    SaveOrMark();
}

// Edits made through the pointer bypass SaveOrMark and the change count, so the caller has to save
// them. The pointer is good only until the entries are replaced by a load or resized by
// SetMaxEntries.
CodeListEntry* moxCodeList::GetEntryPtr(int code)
{
    if (code < 0)
        throw std::out_of_range("code list entry " + std::to_string(code));
    EnsureLoaded();
    return code < MaxEntries() ? &m_entries[code] : nullptr;
}

QString* moxCodeList::GetDescriptionPtr(int code)
{
    CodeListEntry* entry = GetEntryPtr(code);
    return entry != nullptr ? &entry->description : nullptr;
}

#include "moc_mxCodeList.cpp"
