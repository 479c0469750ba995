#pragma once

#include "installers/kit/cmp_TInstallContainer.h"

#include <QString>

#include <functional>

namespace vkit {

enum class TInstallFileType { iftNormal, iftJustADLL, iftApplicationSpecificDLL, iftVendorSharedDLL, iftSystemWideDLL };
enum class TInstallFileState { ifsNone, ifsCompress, ifsInstall, ifsCopying };

// One file of an install script: its source, its record in an archive, where it is installed and
// what happens around the copy. A destination is always replaced by a complete file renamed over
// it, so a file in use is replaced at once and nothing waits for a reboot.
class TCustomInstallFile : public TFileRelated {
public:
    using FileEvent = std::function<void(TCustomInstallFile&)>;
    using StatusEvent = std::function<void(TCustomInstallFile&, int filePercent, int totalPercent)>;
    using NewDiskEvent = std::function<void(TCustomInstallFile&, int disk, QString& path)>;

    explicit TCustomInstallFile(TScript& owner);
    ~TCustomInstallFile() override;
    void Created(const QString& name) override;
    QString ClassName() const override { return QStringLiteral("TInstallFile"); }
    int OrderCode() const override { return 2000; }

    QString FileName() const { return m_fileName; }
    void SetFileName(const QString& name);
    QString IncludeFromDir() const { return m_includeFromDir; }
    void SetIncludeFromDir(const QString& dir);
    QString DestName() const { return m_destName; }
    void SetDestName(const QString& name);
    void SetDestDir(const QString& dir) override;
    void SetDestDirType(TCustomPathSpecifier* type) override;
    void SetContainer(TInstallContainer* container) override;
    TInstallFileType FileType() const { return m_fileType; }
    void SetFileType(TInstallFileType type);
    bool ActiveX() const { return m_activeX; }
    void SetActiveX(bool activeX);
    // A source path (directory and name) in one call, as a project adds a file.
    void SetSource(const QString& path);

    TOverwriteType OverwriteMode = TOverwriteType::owAlways;
    bool RegisterAsHelp = false;
    bool UpdateDLLCounter = false;
    bool RunAfterInstall = false;
    // A program: installed with mode 0755 (the directory's group bits for a shared folder).
    bool Executable = false;
    int UniqueID() const { return m_uniqueID; }
    void SetUniqueID(int id);
    int Tag = 0;

    FileEvent OnBeforeCompress, OnAfterCompress, OnBeforeCopy, OnAfterCopy, OnBeforeInstall, OnAfterInstall,
        OnReplacing;
    StatusEvent OnStatus;
    NewDiskEvent OnNewDisk;

    QString SourcePath() const;
    QString FullDestPath();
    qint64 UncompressedSize() const { return m_size; }
    qint64 CompressedSize() const { return m_compressedSize; }
    double FileDate() const { return m_date; }
    QString Version() const { return m_version; }
    TInstallFileState State() const { return m_state; }
    void SetState(TInstallFileState state);

    void Execute() override;
    void CopyFromSource();
    void ReadInfoFromArchive();
    void ReadSourceInfo();
    void WriteUninstallInfo(const QString& key) override;
    void IncrementSharedCount();

private:
    struct Edit {
        QString fileName, includeFromDir, destName, destDir;
        TCustomPathSpecifier* destDirType = nullptr;
        TInstallFileType fileType = TInstallFileType::iftNormal;
        bool activeX = false;
        TInstallContainer* container = nullptr;
    };
    Edit Current() const;
    void Apply(const Edit& next);
    void RefuseSelfRegistration() const;
    void PrepareReplace();
    void InstallFromArchive();
    void AfterInstall();
    void Attach(TCoblCompress& reader);
    void Detach(TCoblCompress& reader);
    void SendToContainer(int code, TKitObject* po);
    int StatusCode() const;

    QString m_fileName;
    QString m_includeFromDir;
    QString m_destName;
    TInstallFileType m_fileType = TInstallFileType::iftNormal;
    bool m_activeX = false;
    int m_uniqueID = 0;
    bool m_marked = false;
    TInstallFileState m_state = TInstallFileState::ifsNone;
    qint64 m_size = 0;
    qint64 m_compressedSize = 0;
    double m_date = 0;
    QString m_version;
    bool m_infoRead = false;
    bool m_destExisted = false;
};
using TInstallFile = TCustomInstallFile;

// Adds path to the files the uninstaller removes ("Files", "Files1", ... below key); false when
// no key takes it.
bool RecordForUninstall(const QString& key, const QString& path);

// The uninstaller's side of a shared file's count: one use fewer. True when no use is left, so the
// file may go (the count's value is removed then).
bool ReleaseSharedFile(const QString& fullPath);
// The count kept for a shared file; 0 when it has none.
int SharedFileCount(const QString& fullPath);

} // namespace vkit
