/*
 * Carries one file of an install script from its archive or source folder to its destination. The
 * setters for name, folders, type and container all go through Apply, which checks the change and
 * adjusts the properties that depend on it. Execute decides whether to replace the existing file
 * and passes the unpacking to InstallFromArchive; CopyFromSource takes the file straight from its
 * source. Both lend their event handlers to a reader, often the one shared by the whole install,
 * and must take them back before the next file uses it. File numbers come from one table for the
 * process, and shared library counts live in the registry.
 */
#include "installers/kit/cmp_TInstallFile.h"

#include "installers/kit/cmp_TInstall.h"
#include "installers/kit/KitDates.h"
#include "installers/kit/KitPlatform.h"
#include "installers/kit/cmp_PathSpecifiers.h"
#include "installers/kit/cmp_TInstallRegistry.h"
#include "installers/kit/routines_Strings.h"

#include "platform/os/FileModes.h"

#include <QDir>
#include <QFileInfo>

#include <array>
#include <memory>

namespace vkit {
namespace {

// Each value is named by a file's full path and holds the number of installs that use it.
const QString kSharedDlls = QStringLiteral("\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs");
const QString kHelpKey = QStringLiteral("\\SOFTWARE\\Microsoft\\Windows\\Help");
constexpr int kFilesKeys = 100;

// The index is the file number, so numbers run from 0 to 3999. The table is a local static, so it
// exists by the time the first file asks for it.
std::array<bool, 4000>& UsedIDs()
{
    static std::array<bool, 4000> used{};
    return used;
}

// Gives the last suffix in upper case with its dot: "data.tar.gz" yields ".GZ" and "README" yields
// an empty string. Compare the result with upper-case constants.
QString Extension(const QString& fileName)
{
    const QString suffix = QFileInfo(fileName).suffix();
    return suffix.isEmpty() ? QString() : u'.' + suffix.toUpper();
}

// The install's shared reader for the install's own archive, else a reader of the file's own.
TCoblCompress& ReaderFor(const QString& archive, std::unique_ptr<TCoblCompress>& own)
{
    // The returned reference may point into own, so the caller must keep that unique_ptr alive for
    // as long as it uses the reader.
    TInstall* install = CurrentInstall();
    if (install && QString::compare(archive, install->GetArchivePath(), Qt::CaseInsensitive) == 0)
        return install->SharedReader();
    own = std::make_unique<TCoblCompress>();
    return *own;
}

bool IsLibraryOrProgram(const QString& extension)
{
    return extension == QLatin1String(".DLL") || extension == QLatin1String(".OCX") ||
           extension == QLatin1String(".BLL") || extension == QLatin1String(".EXE");
}

} // namespace

TCustomInstallFile::TCustomInstallFile(TScript& owner) : TFileRelated(owner)
{
    // Overrides the default of TFileRelated, which is true.
    Net = false;
}

TCustomInstallFile::~TCustomInstallFile()
{
    // A file without a number must not free one, as the number may belong to another file.
    if (m_marked)
        UsedIDs()[static_cast<std::size_t>(m_uniqueID)] = false;
}

void TCustomInstallFile::Created(const QString& name)
{
    auto& used = UsedIDs();
    // Takes the lowest free number: with 0, 1 and 3 in use, the file gets 2. If the whole table is
    // taken, m_marked stays false and the file goes on without a number of its own.
    for (std::size_t id = 0; id < used.size(); ++id) {
        if (!used[id]) {
            used[id] = true;
            m_uniqueID = static_cast<int>(id);
            m_marked = true;
            break;
        }
    }
    TFileRelated::Created(name);
}

void TCustomInstallFile::SetUniqueID(int id)
{
    // The range is checked first, so a refused number leaves the old one in place.
    if (id < 0 || id >= static_cast<int>(UsedIDs().size()))
        throw IECustomInstallFile(QStringLiteral("%d is not a file number from 0 to 3999"), {id});
    // The old mark goes before the new one is set; the other way round, setting the same number
    // again would leave it unmarked.
    if (m_marked)
        UsedIDs()[static_cast<std::size_t>(m_uniqueID)] = false;
    m_uniqueID = id;
    UsedIDs()[static_cast<std::size_t>(id)] = true;
    m_marked = true;
}

TCustomInstallFile::Edit TCustomInstallFile::Current() const
{
    // The values are positional, so their order must follow the members of Edit.
    return Edit{m_fileName, m_includeFromDir, m_destName, m_destDir, m_destDirType, m_fileType, m_activeX, m_container};
}

// Like the setters below, takes a snapshot of the properties, changes its own part and lets Apply
// judge the whole. Assigning the member directly would skip the duplicate check and the dependent
// properties.
void TCustomInstallFile::SetFileName(const QString& name)
{
    Edit next = Current();
    next.fileName = name;
    Apply(next);
}

void TCustomInstallFile::SetIncludeFromDir(const QString& dir)
{
    Edit next = Current();
    next.includeFromDir = dir;
    Apply(next);
}

// Changes folder and name in one edit. Two separate calls would have Apply test a path made of the
// new folder and the old name. "/src/bin/app.exe" splits into "/src/bin" and "app.exe".
void TCustomInstallFile::SetSource(const QString& path)
{
    const QFileInfo info(PlatformPath(path));
    Edit next = Current();
    next.includeFromDir = ExcludeTrailingBackslash(info.path());
    next.fileName = info.fileName();
    Apply(next);
}

void TCustomInstallFile::SetDestName(const QString& name)
{
    Edit next = Current();
    next.destName = name;
    Apply(next);
}

void TCustomInstallFile::SetDestDir(const QString& dir)
{
    Edit next = Current();
    next.destDir = dir;
    Apply(next);
}

void TCustomInstallFile::SetDestDirType(TCustomPathSpecifier* type)
{
    Edit next = Current();
    next.destDirType = type;
    Apply(next);
}

void TCustomInstallFile::SetContainer(TInstallContainer* container)
{
    Edit next = Current();
    next.container = container;
    Apply(next);
}

void TCustomInstallFile::SetFileType(TInstallFileType type)
{
    Edit next = Current();
    next.fileType = type;
    Apply(next);
}

void TCustomInstallFile::SetActiveX(bool activeX)
{
    Edit next = Current();
    next.activeX = activeX;
    Apply(next);
}

// Works in a fixed order: refuse bad edits, derive dependent values, take over the container's
// defaults, apply what the file type dictates, then store. Both refusals come before the first
// member changes, so a rejected edit leaves the file as it was.
void TCustomInstallFile::Apply(const Edit& requested)
{
    Edit next = requested;
    // The cast gives null for a null container too, so taking a file out of its container passes;
    // a container of the wrong class is refused.
    auto* files = dynamic_cast<TFileContainer*>(next.container);
    if (next.container && !files)
        throw IECustomInstallFile(QStringLiteral("The following TInstallFile component %s requires the Container "
                                                 "property to be a component descended from the TFileContainer "
                                                 "component"),
                                  {Name()});
    const bool nameChanged = next.fileName != m_fileName;
    const bool sourceChanged = nameChanged || next.includeFromDir != m_includeFromDir;
    // Scans when the path or the container changes and skips files without a name, so several
    // unnamed files can share a container. Case is ignored: "Readme.txt" and "README.TXT" in the
    // same folder clash.
    if (files && (sourceChanged || next.container != m_container) && !next.fileName.isEmpty()) {
        const QString path = JoinPath(IncludeTrailingBackslash(PlatformPath(next.includeFromDir)), next.fileName);
        for (int i = 0; i < files->FileCount(); ++i) {
            TCustomInstallFile* other = files->Files(i);
            if (other != this && QString::compare(other->SourcePath(), path, Qt::CaseInsensitive) == 0)
                throw IEfcDuplicateFile(QStringLiteral("There is already a file with the name :%s"), {path});
        }
    }
    // A new source name also becomes the destination name, so a different DestName has to be set
    // after FileName. A blank name leaves the old destination name.
    if (nameChanged && !next.fileName.trimmed().isEmpty())
        next.destName = next.fileName;
    const QString extension = Extension(next.fileName);
    // A changed name or folder works out both flags anew. Values set by hand before that are lost,
    // so set them after the source.
    if (sourceChanged) {
        RegisterAsHelp = extension == QLatin1String(".HLP") || extension == QLatin1String(".CNT");
        // No version resource on Linux, so no "OLESelfRegister" flag: only the extension tells.
        next.activeX = extension == QLatin1String(".OCX");
    }
    // Acts at the moment ActiveX turns on, and then outranks the file type in the edit. A later
    // SetFileType can still choose another.
    if (next.activeX && !m_activeX)
        next.fileType = TInstallFileType::iftSystemWideDLL;
    // Must come before the file type is handled below, because choosing the system folder for a
    // library changes the type, and that change then brings its own overwrite mode and counter.
    if (next.destDirType != m_destDirType && IsLibraryOrProgram(extension)) {
        if (dynamic_cast<TpsWindow*>(next.destDirType) || dynamic_cast<TpsBDEDLL*>(next.destDirType))
            OverwriteMode = TOverwriteType::owVersionDate;
        else if (dynamic_cast<TpsSystem*>(next.destDirType))
            next.fileType = TInstallFileType::iftSystemWideDLL;
    }
    if (next.fileType != m_fileType) {
        switch (next.fileType) {
        case TInstallFileType::iftJustADLL:
        case TInstallFileType::iftApplicationSpecificDLL: OverwriteMode = TOverwriteType::owVersionDate; break;
        case TInstallFileType::iftVendorSharedDLL:
        case TInstallFileType::iftSystemWideDLL:
            UpdateDLLCounter = true;
            OverwriteMode = TOverwriteType::owVersionDate;
            break;
        // Returning to the normal type leaves OverwriteMode and UpdateDLLCounter as the former
        // type set them.
        case TInstallFileType::iftNormal: break;
        }
    }
    if (next.container != m_container) {
        // Noted before SetContainer runs, since that call may overwrite the members compared here.
        // Afterwards it could no longer be told whether the edit asked for a destination or should
        // inherit the container's.
        const bool typeGiven = next.destDirType != m_destDirType;
        const bool dirGiven = next.destDir != m_destDir;
        TFileRelated::SetContainer(next.container); // gives the container's defaults
        if (!typeGiven)
            next.destDirType = m_destDirType;
        if (!dirGiven)
            next.destDir = m_destDir;
    }
    // Calls the base version on purpose: the override in this class would lead back into Apply.
    if (next.destDirType != m_destDirType)
        TFileRelated::SetDestDirType(next.destDirType);
    // Runs on each edit, not just when the type changes, so these types hold their destination:
    // setting DestDir to "\Tools" on a system-wide DLL ends with an empty DestDir and the system
    // specifier.
    switch (next.fileType) {
    case TInstallFileType::iftApplicationSpecificDLL:
        next.destDir = QStringLiteral("\\System");
        TFileRelated::SetDestDirType(&FindStandardSpecifier<TpsMainInstall>());
        break;
    case TInstallFileType::iftVendorSharedDLL:
        next.destDir = QStringLiteral("\\System");
        TFileRelated::SetDestDirType(&FindStandardSpecifier<TpsCommonFiles>());
        break;
    case TInstallFileType::iftSystemWideDLL:
        next.destDir.clear();
        TFileRelated::SetDestDirType(&FindStandardSpecifier<TpsSystem>());
        break;
    default: break;
    }
    // The container and the path specifier are not stored here because the TFileRelated calls
    // above have dealt with them.
    m_includeFromDir = next.includeFromDir;
    m_fileName = next.fileName;
    m_destDir = next.destDir;
    m_destName = next.destName;
    m_fileType = next.fileType;
    m_activeX = next.activeX;
}

// Serves as the path to copy from and also as the name by which the reader is told which file to
// extract.
QString TCustomInstallFile::SourcePath() const
{
    return JoinPath(IncludeTrailingBackslash(PlatformPath(m_includeFromDir)), m_fileName);
}

QString TCustomInstallFile::FullDestPath()
{
    return JoinPath(GetDestPath(), m_destName);
}

// Setting a state does the work before returning, and the state then drops back to ifsNone.
void TCustomInstallFile::SetState(TInstallFileState state)
{
    switch (state) {
    case TInstallFileState::ifsCompress:
        throw IECustomInstallFile(QStringLiteral("%s cannot be compressed here: building archives comes with the "
                                                 "install builder"),
                                  {Name()});
    case TInstallFileState::ifsInstall: Process(); break;
    case TInstallFileState::ifsCopying: CopyFromSource(); break;
    case TInstallFileState::ifsNone: break;
    }
    m_state = TInstallFileState::ifsNone;
}

void TCustomInstallFile::SendToContainer(int code, TKitObject* po)
{
    // A file outside a container simply has no one to tell.
    if (m_container)
        m_container->DoInformationEventControl(this, code, po);
}

// Called before anything is unpacked or copied, so a refused file leaves nothing behind.
void TCustomInstallFile::RefuseSelfRegistration() const
{
    if (m_activeX)
        throw IECustomInstallFile(QStringLiteral("%s asks to register itself (ActiveX), which this system does not "
                                                 "have: clear ActiveX for %s"),
                                  {Name(), m_fileName});
}

void TCustomInstallFile::Execute()
{
    RefuseSelfRegistration();
    // An EAbort from the container or from OnBeforeInstall skips this one file: code 1015 is sent,
    // and neither AfterInstall nor the inherited Execute runs. Other exceptions pass to the
    // caller.
    try {
        SendToContainer(1002, this);
        if (OnBeforeInstall)
            OnBeforeInstall(*this);
    } catch (const EAbort&) {
        SendToContainer(1015, this);
        return;
    }
    // Tested after OnBeforeInstall, which may still fill in the destination.
    if (GetDestPath().trimmed().isEmpty())
        throw IECustomInstallFile(QStringLiteral("Cannot compress,copy, or install the following file because it's "
                                                 "destination directory is blank. File is :%s"),
                                  {Name()});
    const QString dest = FullDestPath();
    // Has to be read before unpacking, which creates the file.
    m_destExisted = QFileInfo::exists(dest);
    // Results 0 and 2 lead to a copy; with another result the file on disk stays.
    const int decision = TVersionResource::IsFileNewer(m_version, dest, OverwriteMode, m_date);
    bool copy = decision == 0 || decision == 2;
    if (copy) {
        // Asked before each copy, even when the destination does not exist yet. An EAbort here
        // turns down the replacement, and the file carries on as one that was kept.
        try {
            PrepareReplace();
        } catch (const EAbort&) {
            copy = false;
        }
    }
    if (copy) {
        InstallFromArchive();
        return;
    }
    // A kept file still counts as installed: AfterInstall registers help and raises the shared
    // count, so this install holds its own claim on the existing library.
    SendToContainer(1016, this);
    AfterInstall();
    if (OnAfterInstall)
        OnAfterInstall(*this);
    SendToContainer(1001, this);
    TFileRelated::Execute();
}

// Asks the file's own handler, then the components, then the container. An exception from one of
// them keeps the later ones from being asked.
void TCustomInstallFile::PrepareReplace()
{
    if (OnReplacing)
        OnReplacing(*this);
    CallComponents(-997, this);
    SendToContainer(1003, this);
}

// The handlers capture this file, so Detach must follow before the file goes away or the reader
// moves on to another file.
void TCustomInstallFile::Attach(TCoblCompress& reader)
{
    // Throwing from the handler is what leaves the reader's work when it is aborted.
    reader.OnAborted = [](TCoblCompress&) { throw EAIUserAbort(); };
    reader.OnStatus = [this](TCoblCompress&, const TlzhFileStats& stats) {
        TFileStatusParameter status;
        status.BytesDone = stats.BytesDone;
        status.PercentDone = stats.PercentDone;
        status.FileName = m_fileName;
        status.Stats = stats;
        status.OverallBytesDone = stats.TotalBytesDone;
        status.OverallPercentDone = stats.TotalPercentDone;
        if (OnStatus)
            OnStatus(*this, status.PercentDone, status.OverallPercentDone);
        CallComponents(-998, &status);
        TParameterList list;
        // Both objects live on the stack for this one notification; listeners must copy what they
        // want to keep.
        list.Items = {this, &status};
        SendToContainer(StatusCode(), &list);
    };
    reader.OnNewDisk = [this](TCoblCompress& archive, int disk, QString& path) {
        TDiskParameter parameter;
        parameter.Disk = disk;
        parameter.Directory = path;
        // Tag serves as the reply: a component or container that supplies the disk sets it to a
        // non-zero value. If it is still 0 and the file has no OnNewDisk handler, the run stops.
        Tag = 0;
        if (OnNewDisk)
            OnNewDisk(*this, disk, parameter.Directory);
        TParameterList list;
        list.Items = {this, &parameter};
        CallComponents(-993, &list);
        SendToContainer(1011, &list);
        if (!OnNewDisk && Tag == 0) {
            // Nobody to ask for the disk: a headless run cannot insert one.
            archive.Abort = true;
            throw IECustomInstallFile(QStringLiteral("Please insert disk #%d"), {disk});
        }
        // Later listeners see and may change the folder an earlier one gave, so the last answer
        // counts. During an install the main archive specifier remembers it as well.
        path = ExcludeTrailingBackslash(parameter.Directory);
        if (CurrentInstall())
            FindStandardSpecifier<TpsMainArchiveFile>().DiskPath = path;
    };
}

void TCustomInstallFile::Detach(TCoblCompress& reader)
{
    reader.OnStatus = nullptr;
    reader.OnNewDisk = nullptr;
    reader.OnAborted = nullptr;
}

// Reads m_state, so the state must be set before the reader starts, or a copy would report its
// progress as an install.
int TCustomInstallFile::StatusCode() const
{
    switch (m_state) {
    case TInstallFileState::ifsCompress: return 1009;
    case TInstallFileState::ifsCopying: return 1010;
    default: return 1008;
    }
}

// Unpacks the file and completes its installation. The reader is the shared one when the file sits
// in the install's own archive, otherwise one that lives for this call.
void TCustomInstallFile::InstallFromArchive()
{
    m_state = TInstallFileState::ifsInstall;
    const QString destDir = GetDestPath();
    QDir().mkpath(destDir);
    const QString archive = GetArchivePath();
    if (archive.trimmed().isEmpty())
        throw IECustomInstallFile(QStringLiteral("Cannot either compress or decompress the following file because "
                                                 "it's archive file property is blank. File is :%s"),
                                  {m_fileName});
    TInstall* install = CurrentInstall();
    std::unique_ptr<TCoblCompress> own;
    TCoblCompress* reader = &ReaderFor(archive, own);
    // Cleans up on return and on exceptions alike. It is declared after own, so it is destroyed
    // first, while the reader still exists. An abort in a private reader is passed to the shared
    // one, which makes it known to the rest of the install.
    struct Finish {
        TCustomInstallFile& file;
        TCoblCompress& reader;
        TInstall* install;
        ~Finish()
        {
            file.Detach(reader);
            if (install && reader.Abort)
                install->SharedReader().Abort = true;
            file.m_state = TInstallFileState::ifsNone;
        }
    } finish{*this, *reader, install};
    // A shared reader still holds the settings of the file before, so each of them is set again
    // here.
    reader->SetCompressedFile(archive);
    reader->ExtractDirectory = destDir;
    reader->ExtractName = m_destName;
    reader->Overwrite = OverwriteMode;
    mode_t mode = 0;
    if (Executable) {
        mode = vos::NewFileMode(destDir);
        // Gives execute permission to whoever may read, by moving the read bits two places down:
        // 0640 has read bits 0440, which become 0110, and the result is 0750.
        mode |= (mode & 0444) >> 2;
    }
    reader->TargetMode = mode;
    Attach(*reader);
    reader->SetFilesToProcess({SourcePath()});
    try {
        reader->Extract();
        // Extract may also return normally after an abort. Throwing here keeps an unfinished file
        // from being registered and counted.
        if (reader->Abort)
            throw EAIUserAbort();
        // There is no version resource on Linux, so the version is recorded through the platform
        // once the file is in place.
        Platform().RecordFileVersion(FullDestPath(), m_version);
        AfterInstall();
        if (OnAfterInstall)
            OnAfterInstall(*this);
        SendToContainer(1001, this);
        TFileRelated::Execute();
        CallComponents(-996, nullptr);
    } catch (...) {
        // A failure in any step above, including a handler of OnAfterInstall, marks the reader as
        // aborted, and Finish then carries the mark to the shared reader.
        reader->Abort = true;
        throw;
    }
}

void TCustomInstallFile::AfterInstall()
{
    if (RegisterAsHelp)
        WriteRegistryString(TRootKeys::hkLocalMachine, kHelpKey, m_destName.toUpper(), GetDestPath());
    if (UpdateDLLCounter)
        IncrementSharedCount();
}

void TCustomInstallFile::IncrementSharedCount()
{
    const QString path = FullDestPath();
    try {
        vos::RegistryStore& store = Platform().Registry();
        // A missing value reads as 0, so the first install writes 1 and a second one 2.
        const int count = store.ReadInteger(vos::RegistryRoot::LocalMachine, kSharedDlls, path, 0);
        store.WriteInteger(vos::RegistryRoot::LocalMachine, kSharedDlls, path, count + 1);
    } catch (const std::runtime_error&) {
        throw IECustomInstallFile(QStringLiteral("Could not open the key SharedDLLs key in the registry. File "
                                                 "component %s. GetLastError return: %d"),
                                  {Name(), 0});
    }
}

int SharedFileCount(const QString& fullPath)
{
    return Platform().Registry().ReadInteger(vos::RegistryRoot::LocalMachine, kSharedDlls, fullPath, 0);
}

// True means no other install claims the file. A count of 3 becomes 2 and gives false; a count of
// 1 removes the value and gives true. A path that was not counted reads as 0 and gives true as
// well.
bool ReleaseSharedFile(const QString& fullPath)
{
    vos::RegistryStore& store = Platform().Registry();
    const int count = store.ReadInteger(vos::RegistryRoot::LocalMachine, kSharedDlls, fullPath, 0);
    if (count > 1) {
        store.WriteInteger(vos::RegistryRoot::LocalMachine, kSharedDlls, fullPath, count - 1);
        return false;
    }
    store.DeleteValue(vos::RegistryRoot::LocalMachine, kSharedDlls, fullPath);
    return true;
}

void TCustomInstallFile::CopyFromSource()
{
    m_state = TInstallFileState::ifsCopying;
    // Resets the state and sends -996 on each way out, also for an excluded file or an exception.
    // As the call comes from a destructor, a component must not let an exception escape while
    // answering it.
    struct Finish {
        TCustomInstallFile& file;
        ~Finish()
        {
            file.m_state = TInstallFileState::ifsNone;
            file.CallComponents(-996, nullptr);
        }
    } finish{*this};
    if (OnBeforeCopy)
        OnBeforeCopy(*this);
    SendToContainer(1006, this);
    // Tested after OnBeforeCopy and code 1006, so both can still exclude the file.
    if (!Include)
        return;
    RefuseSelfRegistration();
    if (GetDestPath().trimmed().isEmpty())
        throw IECustomInstallFile(QStringLiteral("Cannot compress,copy, or install the following file because it's "
                                                 "destination directory is blank. File is :%s"),
                                  {Name()});
    QDir().mkpath(GetDestPath());
    // Keeps a private reader alive to the end of the method; the reference below points into it
    // when there is no current install.
    std::unique_ptr<TCoblCompress> own;
    TCoblCompress& reader =
        CurrentInstall() ? CurrentInstall()->SharedReader() : *(own = std::make_unique<TCoblCompress>());
    reader.Overwrite = OverwriteMode;
    // Clears a mode that an executable installed earlier may have left on the shared reader.
    reader.TargetMode = 0;
    Attach(reader);
    // Declared last, so the handlers come off before a private reader is destroyed and before
    // Finish sends -996.
    struct Off {
        TCustomInstallFile& file;
        TCoblCompress& reader;
        ~Off() { file.Detach(reader); }
    } off{*this, reader};
    reader.CopyFile(SourcePath(), FullDestPath());
    if (OnAfterCopy)
        OnAfterCopy(*this);
    SendToContainer(1007, this);
}

void TCustomInstallFile::ReadInfoFromArchive()
{
    // During a run the details are read once; outside a run each call looks them up again.
    if (RunInProgress() && m_infoRead)
        return;
    const QString archive = GetArchivePath();
    if (archive.trimmed().isEmpty())
        throw IECustomInstallFile(QStringLiteral("Cannot either compress or decompress the following file because "
                                                 "it's archive file property is blank. File is :%s"),
                                  {m_fileName});
    std::unique_ptr<TCoblCompress> own;
    TCoblCompress* reader = &ReaderFor(archive, own);
    reader->SetCompressedFile(archive);
    // Finds the entry by file number, not by name, so the number must match the one stored in the
    // archive. Without a match the old details stay and m_infoRead is not set, so a later call
    // tries again.
    const int index = reader->IndexOfFileID(m_uniqueID);
    if (index < 0)
        return;
    const TFileRecord& record = reader->Headers().GetFileHeaders(index).Record;
    m_compressedSize = record.CompressedSize;
    m_date = record.Date;
    m_size = record.FileSize;
    m_version = QString::fromLatin1(record.FileVersion);
    m_infoRead = true;
}

// A missing source does not throw: the size becomes 0 and the date 0.0. The version is cut to 20
// characters.
void TCustomInstallFile::ReadSourceInfo()
{
    const QString source = SourcePath();
    m_size = QFileInfo(source).size();
    m_date = FileDateTime(source).value_or(0.0);
    m_version = Platform().RecordedFileVersion(source).left(20);
}

bool RecordForUninstall(const QString& key, const QString& path)
{
    vos::RegistryStore& store = Platform().Registry();
    const auto record = [&](const QString& subkey) {
        // With Entries at "2" the path is stored as File3 and Entries becomes "3". A missing or
        // unreadable count is taken as 0, so numbering starts at File1.
        const int n =
            store.ReadString(vos::RegistryRoot::LocalMachine, subkey, QStringLiteral("Entries"), QStringLiteral("0"))
                .toInt() +
            1;
        store.WriteString(vos::RegistryRoot::LocalMachine, subkey, QStringLiteral("File%1").arg(n), path);
        // Written after the path, so a failure between the two leaves the old count, which does
        // not cover the unfinished entry.
        store.WriteString(vos::RegistryRoot::LocalMachine, subkey, QStringLiteral("Entries"), QString::number(n));
    };
    // A key that cannot take another entry passes to the next; a hundred of them is a broken store.
    for (int k = 0; k < kFilesKeys; ++k) {
        try {
            // Tries Files, then Files1 up to Files99, and stops at the first key that accepts the
            // entry.
            record(key + QStringLiteral("\\Files") + (k == 0 ? QString() : QString::number(k)));
            return true;
        } catch (const std::runtime_error&) {
        }
    }
    return false;
}

void TCustomInstallFile::WriteUninstallInfo(const QString& key)
{
    // Worked out from the current properties, so the destination must still be the one used for
    // the install.
    const QString path = FullDestPath();
    if (!RecordForUninstall(key, path))
        throw IECustomInstallFile(QStringLiteral("Could not record %s for the uninstaller under %s"), {path, key});
}

} // namespace vkit
