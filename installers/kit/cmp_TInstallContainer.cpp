/*
 * Holds the tree of install objects and runs it: each container keeps its helpers sorted by order
 * code, and Process takes an object through its events, its Execute and its uninstall record.
 * Negative call numbers travel down from a container to its helpers through CallComponents, while
 * codes from 1003 up climb from file to container to outer container through
 * DoInformationEventControl, each level adding its own overall progress. The registry of live
 * containers and the current install are shared by the whole program. A container has to count as
 * processed before its helpers run, and sizes are summed after the file information is read.
 */
#include "installers/kit/cmp_TInstallContainer.h"

#include "installers/kit/cmp_PathSpecifiers.h"
#include "installers/kit/cmp_TInstall.h"
#include "installers/kit/cmp_TInstallFile.h"
#include "installers/kit/routines_Strings.h"

#include <QFileInfo>

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace vkit {
namespace {

std::vector<TInstallContainer*>& Registry()
{
    // A local static is built on first use, so a container constructed during static
    // initialisation finds it ready.
    static std::vector<TInstallContainer*> containers;
    return containers;
}

TInstall* g_install = nullptr;

QString Readable(const char* mangled)
{
    int status = 0;
    // The buffer comes from malloc, hence the free below, which also accepts the null of a failed
    // call. "N4vkit14TFileContainerE" becomes "vkit::TFileContainer" and then "TFileContainer"; a
    // name that cannot be converted is used as it is.
    char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    const QString name = QString::fromLatin1(status == 0 && plain ? plain : mangled).remove(QStringLiteral("vkit::"));
    std::free(plain);
    return name;
}

template <typename T>
T* ListItem(TKitObject* po, std::size_t index)
{
    // A wrong parameter type, a list that is too short and an item of another type all give null,
    // so callers need one check.
    auto* list = dynamic_cast<TParameterList*>(po);
    return list && index < list->Items.size() ? dynamic_cast<T*>(list->Items[index]) : nullptr;
}

} // namespace

int NearestPercent(double part, double whole)
{
    // Written as a negated comparison so that NaN is refused along with zero and negative totals.
    if (!(whole > 0) || !std::isfinite(part / whole))
        return 0;
    // Under the default rounding mode halves go to the even number: 1 of 8 (12.5) gives 12, 3 of 8
    // (37.5) gives 38. The result is not capped, so a part larger than the whole gives more than
    // 100.
    return static_cast<int>(std::nearbyint(part / whole * 100.0));
}

TInstall* CurrentInstall()
{
    return g_install;
}

void SetCurrentInstall(TInstall* install)
{
    g_install = install;
}

bool RunInProgress()
{
    return g_install && g_install->Running;
}

const std::vector<TInstallContainer*>& Containers()
{
    return Registry();
}

TInstallContainer::TInstallContainer(TScript& owner) : TComponent(owner)
{
    // Registration happens in the base constructor, before the derived class is complete; type
    // checks on the entry work only once construction has finished.
    Registry().push_back(this);
}

TInstallContainer::~TInstallContainer()
{
    // Leaves the registry first, then tells every other container, since this object may be the
    // helper of one and the container of several. The derived parts are already destroyed here, so
    // ForgetHelper may compare the pointer but must not use the object.
    auto& all = Registry();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    const std::vector<TInstallContainer*> others = all;
    for (TInstallContainer* other : others)
        other->ForgetHelper(this);
}

void TInstallContainer::Created(const QString& name)
{
    TComponent::Created(name);
    // Has to come before TInstallObject::Created sets a container, because that looks up a
    // standard specifier.
    EnsureStandardSpecifiers(Owner());
}

void TInstallContainer::SetDestDir(const QString& dir)
{
    m_destDir = dir;
}

void TInstallContainer::SetDestDirType(TCustomPathSpecifier* type)
{
    // Validation precedes the assignment, so a specifier refused by an exception leaves the old
    // one in place.
    if (type)
        type->Validate(this);
    m_destDirType = type;
}

void TInstallContainer::SpecifierGone(TCustomPathSpecifier* specifier)
{
    if (m_destDirType == specifier)
        m_destDirType = nullptr;
}

void TInstallContainer::SetInstallTypes(const TInstallTypeSet& types)
{
    // An empty set would leave the object unselected in all types but custom; it is taken as the
    // full install instead.
    m_installTypes = types.empty() ? TInstallTypeSet{TInstallType::itFull} : types;
}

void TInstallContainer::SetCurrentInstallType(TInstallType type)
{
    // Reaches the helpers held at this moment. AddHelper does not hand the type on, so set it
    // after the tree is built.
    for (TInstallContainer* helper : m_helpers)
        helper->SetCurrentInstallType(type);
    m_currentType = type;
}

int TInstallContainer::OrderCode() const
{
    throw IEInstallContainer(QStringLiteral("Class must declare a registered type"));
}

void TInstallContainer::AddHelper(TInstallContainer* helper)
{
    if (!helper)
        throw IEInstallContainer(QStringLiteral("Cannot add a blank base helper component to %s"), {Name()});
    // Walks from this container up to the root. Meeting the helper on the way, this object
    // included, would make a loop that the recursive methods could not leave.
    for (const TInstallContainer* above = this; above; above = above->Container()) {
        if (above == helper)
            throw IEInstallContainer(QStringLiteral("Circular reference"));
    }
    if (std::find(m_helpers.begin(), m_helpers.end(), helper) != m_helpers.end())
        return;
    if (QString::compare(helper->ClassName(), QLatin1String("TInstallBDE"), Qt::CaseInsensitive) == 0) {
        m_helpers.insert(m_helpers.begin(), helper);
        return;
    }
    const int code = helper->OrderCode();
    // Stops at the first helper with an equal or higher code, so a newcomer goes before its
    // equals. With codes 1000, 2000, 3000 held, another 2000 lands at index 1, ahead of the older
    // 2000.
    const auto at = std::find_if(m_helpers.begin(), m_helpers.end(),
                                 [&](const TInstallContainer* held) { return held->OrderCode() >= code; });
    m_helpers.insert(at, helper);
}

void TInstallContainer::RemoveHelper(TInstallContainer* helper)
{
    m_helpers.erase(std::remove(m_helpers.begin(), m_helpers.end(), helper), m_helpers.end());
}

void TInstallContainer::ForgetHelper(TInstallContainer* destroyed)
{
    RemoveHelper(destroyed);
}

TInstallContainer* TInstallContainer::Helper(int index) const
{
    if (index < 0 || index >= HelperCount())
        throw IEInstallContainer(
            QStringLiteral("Tried to reference a helper component in the following component: %s. The following index "
                           "was used: %d"),
            {Name(), index});
    return m_helpers[static_cast<std::size_t>(index)];
}

int TInstallContainer::FileContainerCount() const
{
    return CountOf<TFileContainer>();
}

TFileContainer* TInstallContainer::FileContainers(int index) const
{
    return Comp<TFileContainer>(index);
}

int TInstallContainer::FileCount() const
{
    return CountOf<TCustomInstallFile>();
}

TCustomInstallFile* TInstallContainer::Files(int index) const
{
    return Comp<TCustomInstallFile>(index);
}

void TInstallContainer::ComparisonFailed(int index, const char* type) const
{
    throw IEInstallContainer(
        QStringLiteral("Bad call to the Comp procedure which returns a TInstallObject for a TInstallContainer "
                       "component. The parameters are probably reversed. Index: %d, ComponentType: %d"),
        {index, Readable(type)});
}

void TInstallContainer::CallComponents(int call, TKitObject* po)
{
    // Works on a copy, because a called helper may add or remove helpers and so invalidate an
    // iterator over m_helpers.
    const std::vector<TInstallContainer*> helpers = m_helpers;
    for (TInstallContainer* helper : helpers) {
        // Helpers with lower order codes are not called, so a new class that must hear these calls
        // needs a code of 2000 or more.
        if (helper->OrderCode() >= 2000)
            helper->ComponentCall(this, call, po);
    }
}

void TInstallContainer::ComponentCall(TInstallContainer*, int, TKitObject*)
{
}

void TInstallContainer::ShowStatus(const QString& text)
{
    // The message lives on the stack for the length of the call; a receiver that wants the text
    // later has to copy it.
    TMessageParameter message;
    message.Text = text;
    CallComponents(-974, &message);
}

void TInstallContainer::ClearStatus()
{
    CallComponents(-973, nullptr);
}

void TInstallContainer::DoInformationEventControl(TInstallContainer*, int, TKitObject*)
{
}

QString TInstallContainer::GetDestPath()
{
    const QString path = m_destDirType ? JoinPath(m_destDirType->GetPath(this), m_destDir) : PlatformPath(m_destDir);
    return ExcludeTrailingBackslash(path);
}

bool TInstallContainer::IsSelected() const
{
    // In a custom install Include alone decides. Otherwise the current type must also be in the
    // set: with only itFull set, itFull and itCustom select the object and other types do not.
    return Include && (m_currentType == TInstallType::itCustom || m_installTypes.count(m_currentType) > 0);
}

void TInstallContainer::Process()
{
    // During a run an object waits for its container. This is why Execute marks the container
    // processed before it starts the helpers: in the reverse order each of them would return here.
    if (RunInProgress() && Container() && !Container()->Processed())
        return;
    try {
        if (OnBeforeProcess)
            OnBeforeProcess(*this);
        // Sent even when Include is off, unlike the next call. Include is read after
        // OnBeforeProcess, so that handler can still switch the object on or off.
        CallComponents(-990, nullptr);
        bool executed = false;
        if (Include) {
            CallComponents(-999, nullptr);
            if (IsSelected()) {
                Execute();
                // Repeated here for classes whose Execute does not go through the base one.
                m_processed = true;
                executed = true;
                // Written after Execute has returned, so an object whose Execute throws leaves no
                // uninstall record from here.
                if (CurrentInstall() && Uninstall)
                    WriteUninstallInfo(CurrentInstall()->UninstallKey());
            }
        }
        if (OnAfterProcess)
            OnAfterProcess(*this);
        // Depends on the earlier result and not on a new IsSelected, which OnAfterProcess could
        // have changed.
        if (executed)
            CallComponents(-989, nullptr);
    } catch (const EAbort&) {
    }
}

void TInstallContainer::Execute()
{
    m_processed = true;
    ExecuteHelpers();
}

void TInstallContainer::ExecuteHelpers()
{
    // Copied for the same reason as in CallComponents. Helpers that are not tree objects are
    // passed over; they act on a numbered call, as TInstallAlias does.
    const std::vector<TInstallContainer*> helpers = m_helpers;
    for (TInstallContainer* helper : helpers) {
        if (helper->IsTreeObject())
            helper->Process();
    }
}

void TInstallContainer::WriteUninstallInfo(const QString&)
{
}

void TInstallContainer::ResetRun()
{
    // Clears the mark through the whole branch, so that in a new run helpers wait for their
    // container again.
    m_processed = false;
    for (TInstallContainer* helper : m_helpers)
        helper->ResetRun();
}

TInstallObject::~TInstallObject() = default;

void TInstallObject::Created(const QString& name)
{
    TInstallContainer::Created(name);
    // The install must not be put into itself, which AddHelper would refuse as a circular
    // reference.
    if (CurrentInstall() && CurrentInstall() != this)
        SetContainer(CurrentInstall());
}

void TInstallObject::SetContainer(TInstallContainer* container)
{
    if (container == m_container)
        return;
    // Added to the new container before leaving the old one: AddHelper may throw, and then the
    // object stays where it was with nothing changed.
    if (container)
        container->AddHelper(this);
    if (m_container)
        m_container->RemoveHelper(this);
    // Set before SetDestDirType, which validates the specifier against this object.
    m_container = container;
    if (container) {
        // A new container replaces the destination, so a folder of one's own has to be set after
        // the container. Without a container, only the specifier that depends on one is dropped.
        SetDestDirType(&FindStandardSpecifier<TpsContainerDestDir>());
        m_destDir.clear();
    } else if (dynamic_cast<TpsContainerDestDir*>(m_destDirType)) {
        m_destDirType = nullptr;
    }
}

void TInstallObject::ForgetHelper(TInstallContainer* destroyed)
{
    // The destroyed object may be a helper or the container, so both links are cut.
    TInstallContainer::ForgetHelper(destroyed);
    if (m_container == destroyed)
        m_container = nullptr;
}

TFileRelated::TFileRelated(TScript& owner) : TInstallObject(owner)
{
    m_treeObject = true;
}

void TFileRelated::Created(const QString& name)
{
    TInstallObject::Created(name);
}

void TFileRelated::SetContainer(TInstallContainer* container)
{
    TInstallObject::SetContainer(container);
    // The container's archive file makes sense only if the container is itself file related; in
    // any other container that specifier is dropped and a different one is kept.
    if (dynamic_cast<TFileRelated*>(container)) {
        SetArchiveFileType(&FindStandardSpecifier<TpsContainerArchiveFile>());
    } else if (dynamic_cast<TpsContainerArchiveFile*>(m_archiveFileType)) {
        m_archiveFileType = nullptr;
    }
}

void TFileRelated::SetArchiveFile(const QString& file)
{
    // These two specifiers stand for a whole archive file, so a name set while one is active is
    // ignored. Set the specifier first, then the name.
    if (dynamic_cast<TpsContainerArchiveFile*>(m_archiveFileType) ||
        dynamic_cast<TpsMainArchiveFile*>(m_archiveFileType))
        return;
    m_archiveFile = file;
}

void TFileRelated::SetArchiveFileType(TCustomPathSpecifier* type)
{
    if (type)
        type->Validate(this);
    m_archiveFileType = type;
    if (dynamic_cast<TpsContainerArchiveFile*>(type) || dynamic_cast<TpsMainArchiveFile*>(type))
        m_archiveFile.clear();
}

void TFileRelated::SpecifierGone(TCustomPathSpecifier* specifier)
{
    TInstallObject::SpecifierGone(specifier);
    if (m_archiveFileType == specifier)
        m_archiveFileType = nullptr;
}

QString TFileRelated::GetArchivePath()
{
    const QString path =
        m_archiveFileType ? JoinPath(m_archiveFileType->GetPath(this), m_archiveFile) : PlatformPath(m_archiveFile);
    return ExcludeTrailingBackslash(path);
}

TFileContainer::TFileContainer(TScript& owner) : TFileRelated(owner)
{
}

TFileContainer::~TFileContainer()
{
    // Collected first, because freeing a file makes its destructor call ForgetHelper, which erases
    // it from m_helpers during the walk. Nested containers are not freed here.
    std::vector<TCustomInstallFile*> files;
    for (TInstallContainer* helper : m_helpers) {
        if (auto* file = dynamic_cast<TCustomInstallFile*>(helper))
            files.push_back(file);
    }
    for (TCustomInstallFile* file : files)
        Owner().Free(*file);
    if (m_ownSpecifier) {
        TpsFileContainer* own = m_ownSpecifier;
        // Cleared before the specifier is freed, so that a call to SpecifierFreed from there finds
        // nothing left to do.
        m_ownSpecifier = nullptr;
        own->ContainerFreed();
        Owner().Free(*own);
    }
}

void TFileContainer::Created(const QString& name)
{
    TFileRelated::Created(name);
    if (!WantsPathSpecifier())
        return;
    QString specifierName = QStringLiteral("psFileContainer");
    // Takes the first free name: psFileContainer, then psFileContainer1, psFileContainer2 and so
    // on.
    for (int n = 1; Owner().FindComponent(specifierName); ++n)
        specifierName = QStringLiteral("psFileContainer%1").arg(n);
    m_ownSpecifier = &Owner().Create<TpsFileContainer>(specifierName, this);
}

void TFileContainer::SpecifierFreed(TpsFileContainer* specifier)
{
    if (m_ownSpecifier == specifier)
        m_ownSpecifier = nullptr;
}

void TFileContainer::DoInformationEventControl(TInstallContainer* sender, int code, TKitObject* po)
{
    // Outside an install or copy the event ends here and is not passed up either.
    if (m_busy == Busy::Idle)
        return;
    switch (code) {
    case 1003: {
        auto* file = dynamic_cast<TCustomInstallFile*>(po);
        if (!file)
            throw IEFileContainer(QStringLiteral("DoInformationEventControl parameter is not TInstallFile"));
        Replacing(*file);
        break;
    }
    case 1008:
    case 1009:
    case 1010: {
        if (!po)
            throw IEFileContainer(QStringLiteral("%s got a nil PO parameter"), {Name()});
        auto* list = dynamic_cast<TParameterList*>(po);
        if (!list)
            throw IEFileContainer(QStringLiteral("DoInformationEventControl--PO is not a TList object"));
        if (list->Items.size() < 2)
            throw IEFileContainer(QStringLiteral("DoInformationEventControl--Not engouh parameters for status event"));
        auto* file = ListItem<TCustomInstallFile>(po, 0);
        if (!file)
            throw IEFileContainer(QStringLiteral("DoInformationEventControl says bad first parameter"));
        auto* status = ListItem<TFileStatusParameter>(po, 1);
        if (!status)
            throw IEFileContainer(QStringLiteral("DoInformationEventControl says bad second parameter"));
        // The status is changed in place, so each outer container overwrites the overall figures
        // with its own when the same list reaches it.
        Progress(*file, *status, status->Stats.Done);
        break;
    }
    case 1011: {
        if (!po)
            throw IEFileContainer(QStringLiteral("%s got a nil PO parameter"), {Name()});
        auto* list = dynamic_cast<TParameterList*>(po);
        if (!list)
            throw IEFileContainer(QStringLiteral("DoInformationEventControl--PO is not a TList object"));
        auto* file = ListItem<TCustomInstallFile>(po, 0);
        if (!file)
            throw IEFileContainer(QStringLiteral("DoInformationEventControl says bad %d parameter"), {1});
        auto* disk = ListItem<TDiskParameter>(po, 1);
        if (!disk)
            throw IEFileContainer(QStringLiteral("DoInformationEventControl says bad %d parameter"), {2});
        NewDisk(*file, *disk, *list);
        break;
    }
    case 1015:
    case 1016: {
        auto* file = dynamic_cast<TCustomInstallFile*>(po);
        if (!file)
            throw IEFileContainer(QStringLiteral("DoInformationEventControl parameter is not TInstallFile"));
        // Built anew at each level, as this event carries just the file. It reports the file as
        // complete and lets Progress add its size to the bytes done.
        TFileStatusParameter status;
        status.BytesDone = file->UncompressedSize();
        status.PercentDone = 100;
        status.FileName = file->FileName();
        Progress(*file, status, true);
        break;
    }
    default: break;
    }
    // Passed on after this level has dealt with it, so inner handlers run before outer ones. The
    // base version does nothing, which ends the chain.
    if (m_container)
        m_container->DoInformationEventControl(sender, code, po);
}

void TFileContainer::Progress(TCustomInstallFile& file, TFileStatusParameter& status, bool finished)
{
    // m_bytesDone holds finished files, BytesDone the current one. With a total of 1000, 400
    // finished and 100 of this file, the overall figure is 500 bytes or 50 percent.
    status.OverallBytesDone = m_bytesDone + status.BytesDone;
    status.OverallPercentDone =
        NearestPercent(static_cast<double>(status.OverallBytesDone), static_cast<double>(m_progressTotal));
    Status(file, status);
    // Added after the report; earlier, the finished file would count twice in it.
    if (finished)
        m_bytesDone += file.UncompressedSize();
}

void TFileContainer::Status(TCustomInstallFile& file, TFileStatusParameter& status)
{
    if (OnStatus)
        OnStatus(file, status.PercentDone, status.OverallPercentDone);
    CallComponents(-998, &status);
}

void TFileContainer::NewDisk(TCustomInstallFile& file, TDiskParameter& disk, TParameterList& list)
{
    if (OnNewDisk) {
        // The handler edits a copy, stored once it returns. The list sent to the helpers holds the
        // same disk object, so they see the chosen directory.
        QString path = disk.Directory;
        OnNewDisk(file, disk.Disk, path);
        file.Tag = 1;
        disk.Directory = path;
    }
    CallComponents(-993, &list);
}

void TFileContainer::Replacing(TCustomInstallFile& file)
{
    if (OnReplacing)
        OnReplacing(file);
    CallComponents(-997, &file);
}

void TFileContainer::Execute()
{
    // Set before anything is read, since events that arrive while idle are dropped.
    m_busy = Busy::Installing;
    // The copy's end is told also when the copy fails or is cancelled: its windows close before
    // the pages that follow.
    struct Idle {
        TFileContainer& container;
        bool told = false;
        // On an exception this runs during unwinding, where a second exception would end the
        // program: receivers of this call must not let one out.
        ~Idle()
        {
            container.m_busy = Busy::Idle;
            if (!told)
                container.CallComponents(-996, nullptr);
        }
    } idle{*this};
    // Comes before the sizes are summed, so that the total rests on what was read.
    ReadArchiveInfo();
    CallComponents(-992, nullptr);
    if (m_container)
        m_container->DoInformationEventControl(this, 1012, this);
    // Counts selected objects only and is fixed here; a change of selection in
    // OnBeforeInstallObjects does not alter it.
    m_progressTotal = SizeOfTree(false);
    m_bytesDone = 0;
    if (OnBeforeInstallObjects)
        OnBeforeInstallObjects(*this);
    TFileRelated::Execute();
    if (m_container)
        m_container->DoInformationEventControl(this, 1013, this);
    // Read before the closing call, so its receivers cannot change what OnAfterInstallObjects is
    // told.
    const bool wasAborted = CurrentInstall() && CurrentInstall()->SharedReader().Abort;
    // Keeps the guard from sending the closing call a second time, even if the call below throws.
    idle.told = true;
    CallComponents(-996, nullptr);
    m_busy = Busy::Idle;
    if (m_raisesAfterObjects && OnAfterInstallObjects)
        OnAfterInstallObjects(*this, wasAborted);
}

void TFileContainer::CopyFiles()
{
    m_busy = Busy::Copying;
    struct Idle {
        TFileContainer& container;
        ~Idle()
        {
            // The guard is the one place that sends the closing call here, after the 1013 event on
            // the normal way out.
            container.m_busy = Busy::Idle;
            container.CallComponents(-996, nullptr);
        }
    } idle{*this};
    // Copying does not go through Process: the object is not marked processed, no uninstall record
    // is written, and an EAbort goes on to the caller.
    if (OnBeforeProcess)
        OnBeforeProcess(*this);
    if (Include) {
        if (m_container)
            m_container->DoInformationEventControl(this, 1012, this);
        for (TInstallContainer* helper : m_helpers) {
            if (auto* file = dynamic_cast<TCustomInstallFile*>(helper))
                file->ReadSourceInfo();
        }
        m_progressTotal = SizeOfTree(false);
        m_bytesDone = 0;
        const std::vector<TInstallContainer*> helpers = m_helpers;
        for (TInstallContainer* helper : helpers) {
            if (auto* file = dynamic_cast<TCustomInstallFile*>(helper))
                file->CopyFromSource();
            else if (auto* container = dynamic_cast<TFileContainer*>(helper))
                container->CopyFiles();
        }
    }
    if (OnAfterProcess)
        OnAfterProcess(*this);
    if (m_container)
        m_container->DoInformationEventControl(this, 1013, this);
}

void TFileContainer::PerformState(int state)
{
    struct Idle {
        Busy& busy;
        // Holds a reference, so the state returns to idle even when the chosen action throws.
        ~Idle() { busy = Busy::Idle; }
    } idle{m_busy};
    switch (state) {
    case 1:
        throw IEFileContainer(QStringLiteral("%s cannot build its archive here: compressing comes with the install "
                                             "builder"),
                              {Name()});
    case 2: Process(); break;
    case 3: CopyFiles(); break;
    default: break;
    }
}

qint64 TFileContainer::SizeOfFiles(bool all) const
{
    qint64 total = 0;
    for (TInstallContainer* helper : m_helpers) {
        if (auto* file = dynamic_cast<TCustomInstallFile*>(helper); file && (all || file->IsSelected()))
            total += file->UncompressedSize();
    }
    return total;
}

qint64 TFileContainer::SizeOfTree(bool all) const
{
    qint64 total = SizeOfFiles(all);
    for (TInstallContainer* helper : m_helpers) {
        // An unselected container drops its whole branch, even files that are selected themselves.
        // With 300 bytes of own files, a selected container of 200 and an unselected one of 500,
        // the result is 500, or 1000 for all.
        if (auto* container = dynamic_cast<TFileContainer*>(helper); container && (all || container->IsSelected()))
            total += container->SizeOfTree(all);
    }
    return total;
}

qint64 TFileContainer::CompressedSizeTotal(bool all) const
{
    qint64 total = 0;
    for (TInstallContainer* helper : m_helpers) {
        if (auto* file = dynamic_cast<TCustomInstallFile*>(helper); file && (all || file->IsSelected()))
            total += file->CompressedSize();
        else if (auto* container = dynamic_cast<TFileContainer*>(helper); container && (all || container->IsSelected()))
            total += container->CompressedSizeTotal(all);
    }
    return total;
}

void TFileContainer::ReadArchiveInfo()
{
    // Direct files are read before any nested container, and selection plays no part. A nested
    // container reads its own branch again when it executes.
    for (TInstallContainer* helper : m_helpers) {
        if (auto* file = dynamic_cast<TCustomInstallFile*>(helper))
            file->ReadInfoFromArchive();
    }
    for (TInstallContainer* helper : m_helpers) {
        if (auto* container = dynamic_cast<TFileContainer*>(helper))
            container->ReadArchiveInfo();
    }
}

void TCustomInstallGroup::SetContainer(TInstallContainer* container)
{
    // With an install current, a null container means that install, so a group cannot be detached
    // then.
    if (!container)
        container = CurrentInstall();
    if (container && !dynamic_cast<TInstall*>(container) && !dynamic_cast<TCustomInstallGroup*>(container))
        throw IEInstallGroup(
            QStringLiteral("A TInstallGroup component can only be contained by a TInstall, or another TInstallGroup "
                           "component"));
    TFileContainer::SetContainer(container);
}

void TInstallDirectory::Created(const QString& name)
{
    TFileContainer::Created(name);
    // Counts all live file containers, groups and this directory included: with two others the
    // text ends in 3. Numbers can repeat after one is freed.
    const auto count = std::count_if(Containers().begin(), Containers().end(), [](TInstallContainer* container) {
        return dynamic_cast<TFileContainer*>(container) != nullptr;
    });
    Description = QStringLiteral("Install Directory %1").arg(count);
}

void TInstallDirectory::RemoveMissingFiles()
{
    // Goes backwards because freeing a file shortens m_helpers. If index 2 of 4 goes, index 3
    // moves to 2, and it has been checked already.
    for (int i = HelperCount() - 1; i >= 0; --i) {
        if (auto* file = dynamic_cast<TCustomInstallFile*>(m_helpers[static_cast<std::size_t>(i)]);
            file && !QFileInfo::exists(file->SourcePath()))
            Owner().Free(*file);
    }
}

void TGrabCall::ComponentCall(TInstallContainer* container, int call, TKitObject* po)
{
    if (OnCall)
        OnCall(container, call, po);
}

} // namespace vkit
