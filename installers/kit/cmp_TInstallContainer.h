/*
 * Builds the tree of script objects that an install walks. A TInstallContainer holds helpers, and
 * a TInstallObject adds the link back to the container it sits in; files, groups and directories
 * grow from those two. Work goes down the tree through Process and Execute, while news travels as
 * numbered codes: CallComponents for component calls, DoInformationEventControl for the chain of
 * containers. Both hand over a bare TKitObject pointer, so sender and receiver must agree on what
 * each number carries. The current install is shared by the whole process through CurrentInstall.
 */
#pragma once

#include "installers/kit/KitComponents.h"
#include "installers/kit/cmp_TCoblCompress.h"
#include "installers/kit/cmp_TTranslator.h"

#include <QString>

#include <functional>
#include <typeinfo>
#include <set>
#include <vector>

namespace vkit {

class TCustomPathSpecifier;
class TpsFileContainer;
class TFileContainer;
class TCustomInstallFile;
class TInstall;

enum class TInstallType { itFull, itDefault, itCompact, itCustom };
using TInstallTypeSet = std::set<TInstallType>;

// Inherits the constructors of Base, so a throw can pass a message and its argument list with no
// further code. The Base argument sets what a catch clause sees: IEfcDuplicateFile is also caught
// as IEFileContainer.
#define VKIT_ERROR(Name, Base)                                                                                         \
    class Name : public Base {                                                                                         \
    public:                                                                                                            \
        using Base::Base;                                                                                              \
    };
VKIT_ERROR(IEInstallContainer, IException)
VKIT_ERROR(IEContainerList, IException)
VKIT_ERROR(IEFileRelated, IException)
VKIT_ERROR(IEFileContainer, IException)
VKIT_ERROR(IEfcDuplicateFile, IEFileContainer)
VKIT_ERROR(IECustomInstallFile, IException)
VKIT_ERROR(IECustomInstallFileList, IException)
VKIT_ERROR(IEInstallGroup, IException)
VKIT_ERROR(IEInstall, IException)

// Parameter objects of the component calls and the event chain.
struct TMessageParameter : TKitObject {
    QString Text;
};
struct TDiskParameter : TKitObject {
    int Disk = 0;
    // In and out: it arrives holding the reader's current path, and listeners overwrite it with
    // the folder of the requested disk.
    QString Directory;
};
struct TFileStatusParameter : TKitObject {
    // BytesDone and PercentDone concern the current file; the Overall pair is filled from the
    // reader's totals.
    qint64 BytesDone = 0;
    int PercentDone = 0;
    QString FileName;
    TlzhFileStats Stats;
    qint64 OverallBytesDone = 0;
    int OverallPercentDone = 0;
};
// The list the chain's status and disk codes carry: the file, then its parameter.
struct TParameterList : TKitObject {
    // Borrowed pointers. The second item is usually a local variable of the sender, so a receiver
    // must not keep the list or its items after the call returns.
    std::vector<TKitObject*> Items;
};

// The integer nearest to part / whole x 100, halves to even; 0 when it cannot be computed.
int NearestPercent(double part, double whole);

// An object of an install script: its container, order code, install types and component calls.
class TInstallContainer : public TComponent {
public:
    using ContainerEvent = std::function<void(TInstallContainer&)>;

    explicit TInstallContainer(TScript& owner);
    ~TInstallContainer() override;
    void Created(const QString& name) override;
    virtual QString ClassName() const = 0;

    bool Include = true;
    bool Uninstall = true;
    int Order = -1;
    ContainerEvent OnBeforeProcess;
    ContainerEvent OnAfterProcess;

    QString DestDir() const { return m_destDir; }
    virtual void SetDestDir(const QString& dir);
    TCustomPathSpecifier* DestDirType() const { return m_destDirType; }
    virtual void SetDestDirType(TCustomPathSpecifier* type);
    const TInstallTypeSet& InstallTypes() const { return m_installTypes; }
    void SetInstallTypes(const TInstallTypeSet& types);
    TInstallType CurrentInstallType() const { return m_currentType; }
    void SetCurrentInstallType(TInstallType type);
    // Null here, which makes a plain TInstallContainer a root; TInstallObject overrides it with
    // its real link.
    virtual TInstallContainer* Container() const { return nullptr; }

    // A fixed rank for the class: 500 for groups, 1000 for file containers, 8500 for desktop types
    // and 9000 for TGrabCall. Choose the value of a new class with these in mind.
    virtual int OrderCode() const;
    virtual void AddHelper(TInstallContainer* helper);
    virtual void RemoveHelper(TInstallContainer* helper);
    virtual void ForgetHelper(TInstallContainer* destroyed);
    int HelperCount() const { return static_cast<int>(m_helpers.size()); }
    TInstallContainer* Helper(int index) const;
    template <typename T>
    int CountOf() const;
    template <typename T>
    T* Comp(int index) const;
    int FileContainerCount() const;
    TFileContainer* FileContainers(int index) const;
    int FileCount() const;
    TCustomInstallFile* Files(int index) const;

    // The type behind po depends on call, so test the number before casting. Files send -997 with
    // themselves before a replacement, -998 with a TFileStatusParameter, -993 with a
    // TParameterList for a new disk, and -996 with null once they finish.
    void CallComponents(int call, TKitObject* po);
    virtual void ComponentCall(TInstallContainer* container, int call, TKitObject* po);
    void ShowStatus(const QString& text);
    void ClearStatus();
    // Codes sent by files: 1002 before an install, 1003 before a replacement, 1001 after the
    // install, 1015 when it was aborted beforehand, 1016 when the existing file is kept, 1006 and
    // 1007 around a copy. These carry the file itself. Codes 1008 to 1010 (status) and 1011 (new
    // disk) carry a TParameterList instead.
    virtual void DoInformationEventControl(TInstallContainer* sender, int code, TKitObject* po);

    virtual QString GetDestPath();
    bool IsSelected() const;
    virtual void Process();
    // Overrides for files and desktop types do their own work first and call the inherited Execute
    // after it, so an exception or an early abort skips the base part.
    virtual void Execute();
    virtual void FinishAfterReboot() {}
    // The key is a registry path under LocalMachine. Overrides append their own subkeys, such as
    // \Files or \FileTypes, and throw when an entry cannot be recorded.
    virtual void WriteUninstallInfo(const QString& key);
    bool Processed() const { return m_processed; }
    bool IsTreeObject() const { return m_treeObject; }
    // Clears the marks of a run (processed), for the next run.
    void ResetRun();
    // A path specifier is being freed: every reference to it goes.
    virtual void SpecifierGone(TCustomPathSpecifier* specifier);

protected:
    // Marked noreturn because Comp ends with this call and has no value to return after it.
    [[noreturn]] void ComparisonFailed(int index, const char* type) const;
    void ExecuteHelpers();

    std::vector<TInstallContainer*> m_helpers;
    bool m_processed = false;
    bool m_treeObject = false;
    QString m_destDir;
    // May point at a standard specifier that other objects share, so it must not be deleted
    // through this member.
    TCustomPathSpecifier* m_destDirType = nullptr;
    // A new object belongs to the full, default and compact installs but not to itCustom, which
    // has to be added through SetInstallTypes.
    TInstallTypeSet m_installTypes{TInstallType::itFull, TInstallType::itDefault, TInstallType::itCompact};
    TInstallType m_currentType = TInstallType::itFull;
};

// Adds the upward link. SetContainer is virtual so that a class can refuse unsuitable parents: a
// file accepts nothing but a TFileContainer or null.
class TInstallObject : public TInstallContainer {
public:
    using TInstallContainer::TInstallContainer;
    ~TInstallObject() override;
    void Created(const QString& name) override;
    TInstallContainer* Container() const override { return m_container; }
    virtual void SetContainer(TInstallContainer* container);
    void ForgetHelper(TInstallContainer* destroyed) override;

protected:
    // Null while the object has not been placed; test it before sending anything up the chain.
    TInstallContainer* m_container = nullptr;
};

class TFileRelated : public TInstallObject {
public:
    explicit TFileRelated(TScript& owner);
    void Created(const QString& name) override;
    // Also hands down the container's default destination. TCustomInstallFile::Apply relies on
    // this and reads m_destDir and m_destDirType again after the call.
    void SetContainer(TInstallContainer* container) override;

    TlzhCommand AddToArchive = TlzhCommand::lzcOverwrite;
    // On by default here, but the constructor of TCustomInstallFile turns it off for files.
    bool Net = true;
    QString ArchiveFile() const { return m_archiveFile; }
    void SetArchiveFile(const QString& file);
    TCustomPathSpecifier* ArchiveFileType() const { return m_archiveFileType; }
    void SetArchiveFileType(TCustomPathSpecifier* type);
    // A blank result makes a file's install throw. A result equal to the install's own archive
    // path, ignoring case, lets the file use the shared reader.
    virtual QString GetArchivePath();
    void SpecifierGone(TCustomPathSpecifier* specifier) override;

protected:
    QString m_archiveFile;
    TCustomPathSpecifier* m_archiveFileType = nullptr;
};

// Holds files and other containers, installs them and passes their events up the chain.
class TFileContainer : public TFileRelated {
public:
    enum class Busy { Idle, Compressing, Installing, Copying };
    using StatusEvent = std::function<void(TCustomInstallFile&, int filePercent, int totalPercent)>;
    using NewDiskEvent = std::function<void(TCustomInstallFile&, int disk, QString& path)>;
    using FileEvent = std::function<void(TCustomInstallFile&)>;
    using AfterObjectsEvent = std::function<void(TInstallContainer&, bool wasAborted)>;

    explicit TFileContainer(TScript& owner);
    ~TFileContainer() override;
    void Created(const QString& name) override;
    int OrderCode() const override { return 1000; }

    QString Description;
    StatusEvent OnStatus;
    NewDiskEvent OnNewDisk;
    FileEvent OnReplacing;
    ContainerEvent OnBeforeInstallObjects;
    AfterObjectsEvent OnAfterInstallObjects;

    virtual bool WantsPathSpecifier() const { return true; }
    TpsFileContainer* OwnSpecifier() const { return m_ownSpecifier; }
    void SpecifierFreed(TpsFileContainer* specifier);
    Busy BusyState() const { return m_busy; }
    qint64 ProgressTotal() const { return m_progressTotal; }
    qint64 BytesDone() const { return m_bytesDone; }

    void DoInformationEventControl(TInstallContainer* sender, int code, TKitObject* po) override;
    void Execute() override;
    void CopyFiles();
    void PerformState(int state);
    qint64 SizeOfFiles(bool all) const;
    qint64 SizeOfTree(bool all) const;
    qint64 CompressedSizeTotal(bool all) const;
    virtual void ReadArchiveInfo();

protected:
    void NewDisk(TCustomInstallFile& file, TDiskParameter& disk, TParameterList& list);
    void Replacing(TCustomInstallFile& file);
    void Status(TCustomInstallFile& file, TFileStatusParameter& status);
    void Progress(TCustomInstallFile& file, TFileStatusParameter& status, bool finished);
    bool m_raisesAfterObjects = true;
    Busy m_busy = Busy::Idle;
    qint64 m_progressTotal = 0;
    qint64 m_bytesDone = 0;
    TpsFileContainer* m_ownSpecifier = nullptr;
};

struct TInstallGroupDialogOptions {
    bool AllowChangeDir = true;
    bool AllowExcludeInclude = true;
    QStringList Description;
    bool DisplayDirectory = true;
    bool ShowRegardlessOfInclude = true;
};

// ClassName answers with the alias TInstallGroup, not with the C++ class name.
class TCustomInstallGroup : public TFileContainer {
public:
    using TFileContainer::TFileContainer;
    QString ClassName() const override { return QStringLiteral("TInstallGroup"); }
    int OrderCode() const override { return 500; }
    void SetContainer(TInstallContainer* container) override;
    TInstallGroupDialogOptions DialogOptions;
};
using TInstallGroup = TCustomInstallGroup;

class TInstallDirectory : public TFileContainer {
public:
    using TFileContainer::TFileContainer;
    void Created(const QString& name) override;
    QString ClassName() const override { return QStringLiteral("TInstallDirectory"); }
    void RemoveMissingFiles();
};

// Hands every component call its container sends to OnCall.
class TGrabCall : public TInstallObject {
public:
    explicit TGrabCall(TScript& owner) : TInstallObject(owner) {}
    QString ClassName() const override { return QStringLiteral("TGrabCall"); }
    int OrderCode() const override { return 9000; }
    void ComponentCall(TInstallContainer* container, int call, TKitObject* po) override;
    // The last argument may be null, as it is for call -996.
    std::function<void(TInstallContainer*, int, TKitObject*)> OnCall;
};

// The install of this process, if any.
TInstall* CurrentInstall();
// With no install set, files open archive readers of their own and failures of the desktop tools
// are dropped, as there is no list to add them to.
void SetCurrentInstall(TInstall* install);
// While this is true, files keep the archive details they have already read instead of looking
// them up again.
bool RunInProgress();
// Every install container in creation order.
const std::vector<TInstallContainer*>& Containers();

// Matches with dynamic_cast, so derived classes count too: CountOf<TFileContainer>() includes
// groups and directories.
template <typename T>
int TInstallContainer::CountOf() const
{
    int count = 0;
    for (TInstallContainer* helper : m_helpers)
        count += dynamic_cast<T*>(helper) ? 1 : 0;
    return count;
}

// The index counts matching helpers, not positions in m_helpers. With helpers group, grab call,
// group, Comp<TInstallGroup>(1) returns the third. A negative or too large index runs through the
// loop and ends in ComparisonFailed.
template <typename T>
T* TInstallContainer::Comp(int index) const
{
    int seen = 0;
    for (TInstallContainer* helper : m_helpers) {
        if (T* typed = dynamic_cast<T*>(helper)) {
            if (seen++ == index)
                return typed;
        }
    }
    ComparisonFailed(index, typeid(T).name());
}

} // namespace vkit
