/*
 * Shows the dialogs of an install: wizard pages, copy-progress windows and disk-change windows,
 * each made by a factory kept in a process-wide registry. The engine's numbered calls reach
 * TDialogManager::ComponentCall, which acts on those of its own ManagerType. For a wizard phase
 * RunWizard names itself the current manager, and a TBaseFormContainer then makes, sorts and shows
 * the pages that belong to it. Page buttons call back into that frame to move or to end it. A
 * modal result of kAbortResult is turned into EAIUserAbort, which unwinds to the engine. Managers
 * and dialog components point at each other without ownership, so each side unlinks itself when
 * the other goes.
 */
#include "installers/kit/dialogs/cmp_DialogManager.h"

#include "installers/kit/cmp_TInstall.h"
#include "installers/kit/cmp_TInstallFile.h"
#include "installers/kit/cmp_TNetInstallLocation.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QStyle>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace vkit {

namespace {

// The modal result of a confirmed Cancel.
constexpr int kAbortResult = 3;

// The list is built on first use, so a registration made during static initialisation finds it
// ready. Its elements are held by pointer, which keeps a returned entry at the same address while
// the vector grows.
std::vector<std::unique_ptr<TPageEntry>>& PageList()
{
    static std::vector<std::unique_ptr<TPageEntry>> list;
    return list;
}

// Each entry type gets its own static list, so copy windows and disk-change windows never mix.
template <class Entry>
std::vector<std::unique_ptr<Entry>>& WindowList()
{
    static std::vector<std::unique_ptr<Entry>> list;
    return list;
}

// Destroys the entry as well, since the list owns it. An entry that is not in the list leaves it
// unchanged.
template <class Entry>
void RemoveEntry(Entry* entry)
{
    auto& list = WindowList<Entry>();
    list.erase(std::remove_if(list.begin(), list.end(), [entry](const auto& e) { return e.get() == entry; }),
               list.end());
}

// Set only while RunWizard or ShowChangeDisk is running, and null otherwise. BuildPages reads it
// to decide which pages belong in the frame.
TDialogManager* g_currentManager = nullptr;

// The frame has one default button, the shown page's, so that Return in the page's fields goes on.
// A button that took the default only with the focus is not the frame's own default yet: it is set
// afresh, or the default goes back to another page's button once the focus leaves it.
void MakeDefault(QPushButton* button)
{
    // Qt ignores setDefault(true) on a button already marked default, so the mark is taken off
    // first.
    button->setDefault(false);
    button->setDefault(true);
}

// The two halves are taken separately, so odd sizes matter. A screen of 1369 and a window of 478
// give 684 - 239 = 445 truncated, but 684.5 - 239 = 445.5 rounded to 446.
int Centred(int screen, int window, bool rounded)
{
    // Rounded halves go to the even neighbour, as the dialogs always placed them.
    return rounded ? static_cast<int>(std::nearbyint(screen / 2.0 - window / 2.0)) : screen / 2 - window / 2;
}

} // namespace

// The column and the row of the position are worked out apart, one switch each. Offsets push
// inward from the right and bottom edges and are added to a centred place. For BottomRight with a
// 478x395 window in 1366x728, caption 30 and offsets 10 and 20, left is 1366 - 478 - 10 = 878 and
// top is 728 - 30 - 395 - 20 = 283.
QPoint PlaceAt(TCobblewayDialogPosition position, const QSize& window, const QRect& available, int caption,
               int leftOffset, int topOffset, bool rounded)
{
    using P = TCobblewayDialogPosition;
    const int sw = available.width();
    const int sh = available.height();
    int left = 0;
    int top = 0;
    switch (position) {
    case P::CenterLeft:
    case P::BottomLeft:
    case P::TopLeft: left = leftOffset; break;
    case P::Center:
    case P::BottomCenter:
    case P::TopCenter: left = Centred(sw, window.width(), rounded) + leftOffset; break;
    case P::CenterRight:
    case P::BottomRight:
    case P::TopRight: left = sw - window.width() - leftOffset; break;
    }
    switch (position) {
    case P::CenterLeft:
    case P::Center:
    case P::CenterRight: top = Centred(sh, window.height(), rounded) + topOffset; break;
    case P::TopLeft:
    case P::TopCenter:
    case P::TopRight: top = topOffset; break;
    case P::BottomLeft:
    case P::BottomCenter:
    case P::BottomRight: top = sh - caption - window.height() - topOffset; break;
    }
    // Within the available area, whatever the offsets: a frame off the screen cannot be answered.
    left = std::clamp(left, 0, std::max(0, sw - window.width()));
    // The inner max keeps the upper bound from falling below 0, which std::clamp does not permit.
    // A window larger than the area therefore sits at its top left corner.
    top = std::clamp(top, 0, std::max(0, sh - window.height()));
    // Until here the place is relative to the area, whose own corner need not be 0,0, for example
    // beside a task bar at the top or left.
    return available.topLeft() + QPoint(left, top);
}

// The returned pointer is a handle owned by the list. It stays valid until it is given to
// UnregisterWizardPage.
TPageEntry* RegisterWizardPage(std::function<TBaseInstallForm*(QWidget*)> make, TCustomBaseInstallDlg* dialog,
                               int value)
{
    PageList().push_back(std::make_unique<TPageEntry>(TPageEntry{std::move(make), dialog, value}));
    return PageList().back().get();
}

void UnregisterWizardPage(TPageEntry* entry)
{
    auto& list = PageList();
    list.erase(std::remove_if(list.begin(), list.end(), [entry](const auto& e) { return e.get() == entry; }),
               list.end());
}

const std::vector<std::unique_ptr<TPageEntry>>& WizardPages()
{
    return PageList();
}

TCopyWindowEntry* RegisterCopyWindow(std::function<TBaseDuringCopyForm*()> make, TCustomBaseInstallDlg* dialog,
                                     int value)
{
    auto& list = WindowList<TCopyWindowEntry>();
    list.push_back(std::make_unique<TCopyWindowEntry>(TCopyWindowEntry{std::move(make), dialog, value}));
    return list.back().get();
}

void UnregisterCopyWindow(TCopyWindowEntry* entry)
{
    RemoveEntry(entry);
}

const std::vector<std::unique_ptr<TCopyWindowEntry>>& CopyWindows()
{
    return WindowList<TCopyWindowEntry>();
}

TChangeDiskEntry* RegisterChangeDiskWindow(std::function<TBaseChangeDiskForm*()> make, TCustomBaseInstallDlg* dialog,
                                           int value)
{
    auto& list = WindowList<TChangeDiskEntry>();
    list.push_back(std::make_unique<TChangeDiskEntry>(TChangeDiskEntry{std::move(make), dialog, value}));
    return list.back().get();
}

void UnregisterChangeDiskWindow(TChangeDiskEntry* entry)
{
    RemoveEntry(entry);
}

const std::vector<std::unique_ptr<TChangeDiskEntry>>& ChangeDiskWindows()
{
    return WindowList<TChangeDiskEntry>();
}

// Gives the first match in the order of Containers(). While an install is current, a manager of
// another install is passed over; with no current install, the first manager of that type is
// taken.
TDialogManager* FindDialogManager(TManagerType type)
{
    for (TInstallContainer* container : Containers()) {
        auto* manager = dynamic_cast<TDialogManager*>(container);
        if (manager && manager->ManagerType == type && (!CurrentInstall() || manager->Container() == CurrentInstall()))
            return manager;
    }
    return nullptr;
}

TDialogManager* CurrentDialogManager()
{
    return g_currentManager;
}

TDialogManager::TDialogManager(TScript& owner) : TInstallObject(owner)
{
}

// Goes through a copy, because SetDialogManager(nullptr) calls RemoveDialog, which erases from
// m_dialogs during the loop.
TDialogManager::~TDialogManager()
{
    for (TCustomBaseInstallDlg* dialog : std::vector<TCustomBaseInstallDlg*>(m_dialogs))
        dialog->SetDialogManager(nullptr);
}

// One hook shared by all managers, returned by reference so that a caller can assign it. An empty
// hook is not called.
std::function<void(TBaseFormContainer&)>& TDialogManager::OnFrameReady()
{
    static std::function<void(TBaseFormContainer&)> hook;
    return hook;
}

std::function<void(TBaseChangeDiskForm&)>& TDialogManager::OnChangeDiskReady()
{
    static std::function<void(TBaseChangeDiskForm&)> hook;
    return hook;
}

void TDialogManager::ComponentCall(TInstallContainer* container, int call, TKitObject* po)
{
    TInstallObject::ComponentCall(container, call, po);
    // Each wizard phase answers to one call number only: -978, for instance, starts the pages of a
    // dmAfterBadInstall manager and is ignored by a dmReboot one.
    const bool wizard = (call == -980 && ManagerType == TManagerType::dmBeforeInstall) ||
                        (call == -979 && ManagerType == TManagerType::dmAfterGoodInstall) ||
                        (call == -978 && ManagerType == TManagerType::dmAfterBadInstall) ||
                        (call == -987 && ManagerType == TManagerType::dmReboot);
    if (wizard)
        RunWizard();
    if (ManagerType == TManagerType::dmDuringCopyFiles) {
        if (call == -998 || call == -988) {
            // A missing parameter is told apart from one of the wrong type, since the dynamic_cast
            // below gives null for both.
            if (!po)
                throw IEDialogManager(QStringLiteral("%s got a nil PO parameter"), {Name()});
            if (call == -998) {
                const auto* status = dynamic_cast<const TFileStatusParameter*>(po);
                if (!status)
                    throw IEDialogManager(
                        QStringLiteral("The PO object passed to %s is not a TFileStatusParameter object"), {Name()});
                UpdateCopyWindows(status, nullptr);
            } else {
                const auto* status = dynamic_cast<const TDownloadStatusParameter*>(po);
                if (!status)
                    throw IEDialogManager(
                        QStringLiteral("The PO object passed to %s is not a TDownloadStatusParameter object"),
                        {Name()});
                UpdateCopyWindows(nullptr, status);
            }
        } else if (call == -996) {
            CloseCopyWindows();
        }
    }
    if (call == -993 && ManagerType == TManagerType::dmChangeDisk)
        ShowChangeDisk(po);
}

// One of the two pointers must be set: with a null file the download is read without a further
// test. ComponentCall passes exactly one.
void TDialogManager::UpdateCopyWindows(const TFileStatusParameter* file, const TDownloadStatusParameter* download)
{
    if (m_copyWindows.empty()) {
        for (const auto& entry : CopyWindows()) {
            std::unique_ptr<TBaseDuringCopyForm> window(entry->Make());
            // The window looked up its manager in its constructor, so it has to be made before its
            // phase and install can be compared. One that belongs elsewhere is destroyed here
            // without being shown.
            if (window->DM != this)
                continue;
            if (entry->Dialog)
                entry->Dialog->PlaceWindow(*window);
            window->UpdatePage();
            window->show();
            m_copyWindows.push_back(std::move(window));
        }
    }
    // Most blocks of a copy change nothing shown: only a new name or percentage is shown, and
    // events let through then (the copy runs on this thread: its windows' Cancel is answered here).
    const QString shown =
        file ? QStringLiteral("%1 %2 %3").arg(file->FileName).arg(file->PercentDone).arg(file->OverallPercentDone)
             : QStringLiteral("%1 %2 download").arg(download->FileName).arg(download->PercentDone);
    // With a file at 10 percent and 4 percent overall, the next block that still gives 10 and 4
    // builds the same text and returns here. The word at the end of the download text helps keep
    // it apart from a file's.
    if (shown == m_shownProgress)
        return;
    m_shownProgress = shown;
    for (const auto& window : m_copyWindows)
        window->ShowProgress(file, download);
    QCoreApplication::processEvents();
}

// The remembered text goes too, or a following copy whose first progress reads the same as the
// last one shown would return before opening its windows.
void TDialogManager::CloseCopyWindows()
{
    m_copyWindows.clear();
    m_shownProgress.clear();
}

// Uses the first registered window only and returns quietly if there is none or it belongs to
// another manager. The parameter has to be a list with the file at index 0 and the disk at index
// 1; anything else raises IEDialogManager before the window is shown.
void TDialogManager::ShowChangeDisk(TKitObject* po)
{
    if (ChangeDiskWindows().empty())
        return;
    std::unique_ptr<TBaseChangeDiskForm> window(ChangeDiskWindows().front()->Make());
    if (window->DM != this)
        return;
    if (!po)
        throw IEDialogManager(
            QStringLiteral("The ParameterObject is Nil in the TDialogManager. Cannot show the change disk form"));
    auto* list = dynamic_cast<TParameterList*>(po);
    if (!list)
        throw IEDialogManager(QStringLiteral("TChangeDiskDlg--PO is not a TList object"));
    if (list->Items.size() < 2)
        throw IEDialogManager(QStringLiteral("TChangeDiskDlg--Not engouh parameters for status event"));
    auto* file = dynamic_cast<TCustomInstallFile*>(list->Items[0]);
    if (!file)
        throw IEDialogManager(QStringLiteral("TChangeDiskDlg says bad first parameter"));
    auto* disk = dynamic_cast<TDiskParameter*>(list->Items[1]);
    if (!disk)
        throw IEDialogManager(QStringLiteral("TChangeDiskDlg says bad second parameter"));
    g_currentManager = this;
    // The destructor resets the current manager on every way out, including the abort thrown
    // below.
    struct Clear {
        ~Clear() { g_currentManager = nullptr; }
    } clear;
    file->Tag = 1;
    window->Disk = disk;
    window->UpdatePage();
    if (OnChangeDiskReady())
        OnChangeDiskReady()(*window);
    if (window->exec() == kAbortResult)
        throw EAIUserAbort();
}

// The base class is told first, then the address is dropped from the list. Nothing is called on
// the object that is going away.
void TDialogManager::ForgetHelper(TInstallContainer* destroyed)
{
    TInstallObject::ForgetHelper(destroyed);
    m_dialogs.erase(std::remove(m_dialogs.begin(), m_dialogs.end(), destroyed), m_dialogs.end());
}

// A dialog already in the list is not added twice, so setting the same manager again does no harm
// to the order or the count.
void TDialogManager::AddDialog(TCustomBaseInstallDlg* dialog)
{
    if (!dialog)
        throw IEDialogManager(QStringLiteral("Cannot add a NIL Dialog to the Dialog Manager %s"), {Name()});
    if (std::find(m_dialogs.begin(), m_dialogs.end(), dialog) == m_dialogs.end())
        m_dialogs.push_back(dialog);
}

void TDialogManager::RemoveDialog(TCustomBaseInstallDlg* dialog)
{
    m_dialogs.erase(std::remove(m_dialogs.begin(), m_dialogs.end(), dialog), m_dialogs.end());
}

// The current manager must be set before BuildPages, which throws without one, and the frame must
// have its size before PlaceAt, which reads it. With no pages the frame is dropped unshown.
void TDialogManager::RunWizard()
{
    g_currentManager = this;
    struct Clear {
        ~Clear() { g_currentManager = nullptr; }
    } clear;
    TBaseFormContainer frame(*this);
    frame.resize(Width, Height);
    frame.PlaceAt(Position, RelativeLeftOffset, RelativeTopOffset);
    if (frame.BuildPages() == 0)
        return;
    if (OnFrameReady())
        OnFrameReady()(frame);
    const int result = frame.exec();
    if (result == kAbortResult)
        throw EAIUserAbort();
    // Pending events, such as repaints of what lay behind the frame, are handled before control
    // returns to the engine.
    QCoreApplication::processEvents();
}

TCustomBaseInstallDlg::TCustomBaseInstallDlg(TScript& owner) : TInstallObject(owner)
{
}

// The registered factory holds this object's address, so its entry must leave the list before the
// object is gone.
TCustomBaseInstallDlg::~TCustomBaseInstallDlg()
{
    if (m_entry)
        UnregisterWizardPage(m_entry);
    if (m_manager)
        m_manager->RemoveDialog(this);
}

// Only the factory is stored; the form itself is made later, when a frame builds its pages. The
// manager is looked up now, so it must already exist, or the component is left without one.
void TCustomBaseInstallDlg::Register(TManagerType phase, int order)
{
    Order = order;
    m_entry = RegisterWizardPage([this](QWidget* owner) { return MakeForm(owner); }, this);
    SetDialogManager(FindDialogManager(phase));
}

void TCustomBaseInstallDlg::ForgetHelper(TInstallContainer* destroyed)
{
    TInstallObject::ForgetHelper(destroyed);
    // The pointer is simply cleared. SetDialogManager would call RemoveDialog on a manager that is
    // being destroyed.
    if (destroyed == m_manager)
        m_manager = nullptr;
}

// Keeps both sides of the link in step: the old manager forgets this dialog before the new one
// lists it. Null only detaches.
void TCustomBaseInstallDlg::SetDialogManager(TDialogManager* manager)
{
    if (m_manager)
        m_manager->RemoveDialog(this);
    m_manager = manager;
    if (m_manager)
        m_manager->AddDialog(this);
}

// The form has to be set beforehand, by SetForm in BuildPages or directly in ShowDialog. Back is
// hidden here and shown again by UpdatePage where the page has somewhere to go back to.
void TCustomBaseInstallDlg::AssignDialogProperties()
{
    if (!m_form)
        throw IEDialogManager(QStringLiteral("Cannot AssignDialogProperties for %s because the Dialog is Nil"),
                              {Name()});
    m_form->DC = this;
    m_form->Container = Container();
    if (!ThemeBitmap.isNull())
        m_form->SetPicture(ThemeBitmap);
    if (m_form->ProceedBtn)
        m_form->ProceedBtn->setDefault(true);
    if (m_form->BackBtn)
        m_form->BackBtn->hide();
}

// An EAbort from a handler or from the dialog gives false and skips whatever was still to run,
// OnAfterExecute included. Other exceptions pass through to the caller.
bool TCustomBaseInstallDlg::RunDialog()
{
    try {
        if (OnBeforeExecute)
            OnBeforeExecute(*this);
        const bool shown = ShowDialog();
        QCoreApplication::processEvents();
        if (OnAfterExecute)
            OnAfterExecute(*this);
        return shown;
    } catch (const EAbort&) {
        return false;
    }
}

// Hosts the page in a plain QDialog instead of the wizard frame. A component whose CanShow refuses
// counts as success, so the caller goes on as if it had been answered.
bool TCustomBaseInstallDlg::ShowDialog()
{
    if (!CanShow())
        return true;
    QDialog window;
    auto* layout = new QVBoxLayout(&window);
    TBaseInstallForm* form = MakeForm(&window);
    layout->addWidget(form);
    m_form = form;
    AssignDialogProperties();
    form->UpdatePage();
    window.setWindowTitle(form->windowTitle());
    // Outside a wizard frame the page's base NextPage finds no frame and does nothing, so Next and
    // Finish need these connections to end the window.
    const auto accept = [&window] { window.done(QDialog::Accepted); };
    if (form->ProceedBtn)
        QObject::connect(form->ProceedBtn, &QPushButton::clicked, &window, accept);
    if (form->FinishBtn)
        QObject::connect(form->FinishBtn, &QPushButton::clicked, &window, accept);
    if (form->CancelBtn)
        QObject::connect(form->CancelBtn, &QPushButton::clicked, &window, [&window] { window.done(kAbortResult); });
    const int result = window.exec();
    // The form is a child of the local window and dies with it, so the pointer must not outlive
    // this call.
    m_form = nullptr;
    // Escape and the close box give Rejected, not kAbortResult; both end as the user's abort.
    if (result != QDialog::Accepted)
        throw EAIUserAbort();
    return true;
}

TBaseInstallForm::TBaseInstallForm(QWidget* owner, TManagerType phase, const QString& caption) : QWidget(owner)
{
    setWindowTitle(caption);
    DM = FindDialogManager(phase);
    auto* outer = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    Picture = new QLabel(this);
    Picture->setFixedWidth(120);
    Picture->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    row->addWidget(Picture);
    m_body = new QVBoxLayout;
    row->addLayout(m_body, 1);
    outer->addLayout(row, 1);
    auto* bevel = new QFrame(this);
    bevel->setFrameShape(QFrame::HLine);
    bevel->setFrameShadow(QFrame::Sunken);
    outer->addWidget(bevel);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BackBtn = new QPushButton(QStringLiteral("< Previous"), this);
    ProceedBtn = new QPushButton(QStringLiteral("Next >"), this);
    CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
    buttons->addWidget(BackBtn);
    buttons->addWidget(ProceedBtn);
    buttons->addSpacing(12);
    buttons->addWidget(CancelBtn);
    // The button row must stay the last item of the outer layout, because AddFinish finds it by
    // that position.
    outer->addLayout(buttons);
    ProceedBtn->setDefault(true);
    // The lambdas call virtual methods, so a derived page changes what a button does by
    // overriding, without connecting anything again.
    connect(BackBtn, &QPushButton::clicked, this, [this] { PreviousPage(); });
    connect(ProceedBtn, &QPushButton::clicked, this, [this] { NextPage(); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { CancelPage(); });
}

void TBaseInstallForm::AddFinish()
{
    FinishBtn = new QPushButton(QStringLiteral("Finish"), this);
    FinishBtn->hide();
    if (auto* buttons = qobject_cast<QHBoxLayout*>(layout()->itemAt(layout()->count() - 1)->layout()))
        buttons->insertWidget(buttons->indexOf(ProceedBtn) + 1, FinishBtn);
    // Finish goes the same way as Next: on the last page the frame finds nothing further and
    // accepts.
    connect(FinishBtn, &QPushButton::clicked, this, [this] { NextPage(); });
}

void TBaseInstallForm::SetPicture(const QPixmap& picture)
{
    // The height follows in proportion: a 240x600 picture becomes 120x300 in the fixed column of
    // 120.
    Picture->setPixmap(picture.scaledToWidth(Picture->width(), Qt::SmoothTransformation));
}

QLabel* TBaseInstallForm::AddText(const QString& text)
{
    auto* label = new QLabel(text, this);
    label->setWordWrap(true);
    m_body->addWidget(label);
    return label;
}

// Climbs through all the parents, since the stacked widget lies between a page and its frame. Null
// means the page stands in a window of its own.
TBaseFormContainer* TBaseInstallForm::Frame() const
{
    for (QWidget* up = parentWidget(); up; up = up->parentWidget()) {
        if (auto* frame = dynamic_cast<TBaseFormContainer*>(up))
            return frame;
    }
    return nullptr;
}

// A page counts as first when every page before it is skipped: with page 0 skipping, page 1 is
// first and gets no Back button. SkipPage is asked afresh each time, so the answer can change
// during the run.
bool TBaseInstallForm::IsFirstPage()
{
    TBaseFormContainer* frame = Frame();
    if (!frame)
        return false;
    const int current = frame->CurrentIndex();
    for (int n = 0; n < current; ++n) {
        if (!frame->Pages()[static_cast<size_t>(n)]->SkipPage())
            return false;
    }
    return true;
}

// Goes by position alone, without asking SkipPage: of four pages only index 3 is last.
bool TBaseInstallForm::IsLastPage()
{
    TBaseFormContainer* frame = Frame();
    return frame && frame->CurrentIndex() == static_cast<int>(frame->Pages().size()) - 1;
}

void TBaseInstallForm::AbortWizard()
{
    if (TBaseFormContainer* frame = Frame())
        frame->Abort();
}

void TBaseInstallForm::NextPage()
{
    if (TBaseFormContainer* frame = Frame())
        frame->NextPage();
}

void TBaseInstallForm::PreviousPage()
{
    if (TBaseFormContainer* frame = Frame())
        frame->PreviousPage();
}

void TBaseInstallForm::ActivatePage()
{
    UpdatePage();
    raise();
}

// With no current install there is nobody to ask, so the wizard is aborted at once. Otherwise a
// refusal in UserAbort leaves the page as it is.
void TBaseInstallForm::CancelPage()
{
    TInstall* install = CurrentInstall();
    if (!install || install->UserAbort())
        AbortWizard();
}

void TBaseInstallForm::UpdatePage()
{
    if (BackBtn)
        BackBtn->setVisible(Frame() && !IsFirstPage());
    if (FinishBtn) {
        const bool last = IsLastPage();
        FinishBtn->setVisible(last);
        ProceedBtn->setVisible(!last);
        // Next and Finish trade places, so the default and the focus must move to whichever of
        // them is now visible.
        MakeDefault(last ? FinishBtn : ProceedBtn);
        (last ? FinishBtn : ProceedBtn)->setFocus();
    } else if (ProceedBtn) {
        MakeDefault(ProceedBtn);
        ProceedBtn->setFocus();
    }
}

TBaseDuringCopyForm::TBaseDuringCopyForm(QWidget* owner)
    : QWidget(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      DM(FindDialogManager(TManagerType::dmDuringCopyFiles))
{
}

void TBaseDuringCopyForm::ShowProgress(const TFileStatusParameter*, const TDownloadStatusParameter*)
{
}

// Runs inside the processEvents call of UpdateCopyWindows, so it only sets flags for the copy and
// the download and throws nothing. The window stays open until its manager closes it.
void TBaseDuringCopyForm::CancelCopy()
{
    TInstall* install = CurrentInstall();
    if (install && !install->UserAbort())
        return;
    if (install)
        install->SharedReader().Abort = true;
    TNetInstallLocation::SetDownloadAbort(true);
    m_cancelled = true;
}

TBaseChangeDiskForm::TBaseChangeDiskForm(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      DM(FindDialogManager(TManagerType::dmChangeDisk))
{
}

// Ends through done, not reject, since reject leads back here. ShowChangeDisk turns the result
// into the abort exception.
void TBaseChangeDiskForm::CancelDisk()
{
    TInstall* install = CurrentInstall();
    if (!install || install->UserAbort())
        done(kAbortResult);
}

TBaseFormContainer::TBaseFormContainer(TDialogManager& manager, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_manager(manager)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The tab bar is never shown; it only holds the current index, which counts alike in the tabs,
    // the stack and m_pages.
    m_tabs = new QTabBar(this);
    m_tabs->hide();
    layout->addWidget(m_tabs);
    m_display = new QStackedWidget(this);
    layout->addWidget(m_display, 1);
    resize(478, 395);
}

// Pages bound to a dialog are tested before they are made. Pages without one must be made first,
// as only the finished page knows its manager, and are deleted if it is not the current one. Pages
// are children of the stacked widget, so m_pages does not own them.
int TBaseFormContainer::BuildPages()
{
    TDialogManager* current = CurrentDialogManager();
    if (!current)
        throw IEDialogManager(QStringLiteral("The current dialog manager is not defined"));
    for (const auto& entry : WizardPages()) {
        if (entry->Dialog && !(entry->Dialog->DialogManager() == current && entry->Dialog->CanShow()))
            continue;
        TBaseInstallForm* page = entry->Make(m_display);
        if (!entry->Dialog && page->DM != current) {
            delete page;
            continue;
        }
        if (entry->Dialog) {
            page->DC = entry->Dialog;
            page->Container = entry->Dialog->Container();
            page->Order = entry->Dialog->Order;
            // AssignDialogProperties throws while the dialog has no form, so this must come first.
            entry->Dialog->SetForm(page);
            entry->Dialog->AssignDialogProperties();
        }
        m_pages.push_back(page);
    }
    // Pages of equal Order keep the order of registration: orders 3, 1, 3 become 1, 3, 3 with the
    // two 3s as they were. Tabs and stack are filled only afterwards, so that one index fits all
    // three.
    std::stable_sort(m_pages.begin(), m_pages.end(),
                     [](const TBaseInstallForm* a, const TBaseInstallForm* b) { return a->Order < b->Order; });
    for (TBaseInstallForm* page : m_pages) {
        m_tabs->addTab(page->windowTitle());
        m_display->addWidget(page);
    }
    return static_cast<int>(m_pages.size());
}

int TBaseFormContainer::CurrentIndex() const
{
    return m_tabs->currentIndex();
}

// The tab bar gives -1 while it has no tabs, and that yields null here.
TBaseInstallForm* TBaseFormContainer::CurrentPage() const
{
    const int index = CurrentIndex();
    return index < 0 || index >= static_cast<int>(m_pages.size()) ? nullptr : m_pages[static_cast<size_t>(index)];
}

// Walks from index in one direction to the first page that does not skip. With page 1 skipping,
// ShowPage(1, false) shows page 2. False means it ran off the end, and then the current page is
// unchanged.
bool TBaseFormContainer::ShowPage(int index, bool backward)
{
    while (index >= 0 && index < static_cast<int>(m_pages.size())) {
        TBaseInstallForm* page = m_pages[static_cast<size_t>(index)];
        if (page->SkipPage()) {
            index += backward ? -1 : 1;
            continue;
        }
        if (TBaseInstallForm* leaving = CurrentPage(); m_started && leaving && leaving != page)
            leaving->LeavePage();
        // The index moves before ActivatePage, because UpdatePage works out Back and Finish from
        // it.
        m_tabs->setCurrentIndex(index);
        m_display->setCurrentWidget(page);
        setWindowTitle(page->windowTitle());
        page->ActivatePage();
        return true;
    }
    return false;
}

// An unchanged index means there is nothing further, and the wizard is accepted. On page 1 of 0 to
// 2 with page 2 skipping, the forward search fails, the backward one from 2 lands on page 1 again,
// and the frame closes.
void TBaseFormContainer::NextPage()
{
    const int index = CurrentIndex();
    if (!ShowPage(index + 1, false))
        ShowPage(index + 1, true);
    if (CurrentIndex() == index) {
        // Must be set before done, as closeEvent and reject refuse to close the frame without it.
        m_closingAllowed = true;
        done(QDialog::Accepted);
    }
}

// If all earlier pages skip, the forward search comes back to the present page, so the user stays
// there. From index 0 both searches start at -1 and nothing happens.
void TBaseFormContainer::PreviousPage()
{
    const int index = CurrentIndex();
    if (!ShowPage(index - 1, true))
        ShowPage(index - 1, false);
}

void TBaseFormContainer::Abort()
{
    m_closingAllowed = true;
    done(kAbortResult);
}

void TBaseFormContainer::PlaceAt(TCobblewayDialogPosition position, int leftOffset, int topOffset)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1366, 768);
    const int caption = style()->pixelMetric(QStyle::PM_TitleBarHeight);
    // The member function hides the free one of the same name, hence the qualifier. The frame's
    // present size is used, so a later resize does not move it.
    move(vkit::PlaceAt(position, size(), available, caption, leftOffset, topOffset, false));
}

void TBaseFormContainer::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The opening page is chosen on the first show only; a later show keeps the page reached. The
    // backward call tries page 0 alone, and if that one skips, the forward call looks for the
    // next.
    if (!m_started) {
        m_started = true;
        if (!ShowPage(0, true))
            ShowPage(0, false);
    }
    activateWindow();
    raise();
}

void TBaseFormContainer::closeEvent(QCloseEvent* event)
{
    if (m_closingAllowed)
        event->accept();
    else
        event->ignore();
}

void TBaseFormContainer::reject()
{
    // Escape and the window's close box: the only ways out are Next on the last page and a
    // confirmed Cancel.
    if (m_closingAllowed)
        QDialog::reject();
}

} // namespace vkit
