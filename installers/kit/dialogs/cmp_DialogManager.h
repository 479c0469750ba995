#pragma once

#include "installers/kit/cmp_TInstallContainer.h"

#include <QDialog>
#include <QPixmap>
#include <QRect>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QVBoxLayout;

namespace vkit {

VKIT_ERROR(IEDialogManager, IException)

enum class TManagerType {
    dmBeforeInstall,
    dmAfterGoodInstall,
    dmAfterBadInstall,
    dmDuringCopyFiles,
    dmChangeDisk,
    dmReboot
};
enum class TCobblewayDialogPosition {
    CenterLeft,
    Center,
    CenterRight,
    BottomLeft,
    BottomCenter,
    BottomRight,
    TopLeft,
    TopCenter,
    TopRight
};

// Where a window of that size goes within the available area (caption the height of a window's
// title bar). The wizard frame truncates its centring, the dialogs' own windows round it.
QPoint PlaceAt(TCobblewayDialogPosition position, const QSize& window, const QRect& available, int caption,
               int leftOffset, int topOffset, bool rounded);

class TBaseInstallForm;
class TBaseFormContainer;
class TBaseDuringCopyForm;
class TBaseChangeDiskForm;
class TCustomBaseInstallDlg;
class TDialogManager;
struct TDownloadStatusParameter;

// A page or window class as registered: how to make one, and the dialog component that wants it
// shown (none: shown in its phase).
struct TPageEntry {
    std::function<TBaseInstallForm*(QWidget* owner)> Make;
    TCustomBaseInstallDlg* Dialog = nullptr;
    int Value = 0;
};
TPageEntry* RegisterWizardPage(std::function<TBaseInstallForm*(QWidget*)> make, TCustomBaseInstallDlg* dialog,
                               int value = 0);
void UnregisterWizardPage(TPageEntry* entry);
const std::vector<std::unique_ptr<TPageEntry>>& WizardPages();

// A copy-progress or disk-change window class as registered, with the dialog component that wants
// it shown (none: shown by its phase's manager).
template <class Form>
struct TWindowEntry {
    std::function<Form*()> Make;
    TCustomBaseInstallDlg* Dialog = nullptr;
    int Value = 0;
};
using TCopyWindowEntry = TWindowEntry<TBaseDuringCopyForm>;
using TChangeDiskEntry = TWindowEntry<TBaseChangeDiskForm>;
TCopyWindowEntry* RegisterCopyWindow(std::function<TBaseDuringCopyForm*()> make, TCustomBaseInstallDlg* dialog,
                                     int value = 0);
void UnregisterCopyWindow(TCopyWindowEntry* entry);
const std::vector<std::unique_ptr<TCopyWindowEntry>>& CopyWindows();
TChangeDiskEntry* RegisterChangeDiskWindow(std::function<TBaseChangeDiskForm*()> make, TCustomBaseInstallDlg* dialog,
                                           int value = 0);
void UnregisterChangeDiskWindow(TChangeDiskEntry* entry);
const std::vector<std::unique_ptr<TChangeDiskEntry>>& ChangeDiskWindows();

// The manager of a phase of the current install; none when the script has none.
TDialogManager* FindDialogManager(TManagerType type);
TDialogManager* CurrentDialogManager();

// One phase's pages, run as a wizard when the engine's call of that phase arrives.
class TDialogManager : public TInstallObject {
public:
    explicit TDialogManager(TScript& owner);
    ~TDialogManager() override;
    QString ClassName() const override { return QStringLiteral("TDialogManager"); }
    int OrderCode() const override { return 9000; }
    void ComponentCall(TInstallContainer* container, int call, TKitObject* po) override;
    void ForgetHelper(TInstallContainer* destroyed) override;

    TManagerType ManagerType = TManagerType::dmBeforeInstall;
    int Height = 395;
    int Width = 478;
    TCobblewayDialogPosition Position = TCobblewayDialogPosition::Center;
    int RelativeLeftOffset = 0;
    int RelativeTopOffset = 0;

    // Runs the phase's pages in a modal frame; none registered shows nothing. A confirmed Cancel
    // raises the user's abort.
    virtual void RunWizard();
    // Asks for the next disk of a volume set with the first disk-change window; a confirmed Cancel
    // raises the user's abort.
    virtual void ShowChangeDisk(TKitObject* po);
    void AddDialog(TCustomBaseInstallDlg* dialog);
    void RemoveDialog(TCustomBaseInstallDlg* dialog);
    const std::vector<TCustomBaseInstallDlg*>& Dialogs() const { return m_dialogs; }
    // Opens the copy windows on the first progress of a copy, then shows the progress in each.
    void UpdateCopyWindows(const TFileStatusParameter* file, const TDownloadStatusParameter* download);
    void CloseCopyWindows();
    const std::vector<std::unique_ptr<TBaseDuringCopyForm>>& OpenCopyWindows() const { return m_copyWindows; }
    // Called with the frame once its pages are built, before it shows (tests drive it here).
    static std::function<void(TBaseFormContainer&)>& OnFrameReady();
    // Called with a disk-change window before it shows (tests drive it here).
    static std::function<void(TBaseChangeDiskForm&)>& OnChangeDiskReady();

private:
    std::vector<TCustomBaseInstallDlg*> m_dialogs;
    std::vector<std::unique_ptr<TBaseDuringCopyForm>> m_copyWindows;
    QString m_shownProgress;
};

// A dialog component of the script: it registers its page and names the manager of its phase.
class TCustomBaseInstallDlg : public TInstallObject {
public:
    explicit TCustomBaseInstallDlg(TScript& owner);
    ~TCustomBaseInstallDlg() override;
    int OrderCode() const override { return 9000; }
    void ForgetHelper(TInstallContainer* destroyed) override;

    TDialogManager* DialogManager() const { return m_manager; }
    void SetDialogManager(TDialogManager* manager);
    QPixmap ThemeBitmap;
    std::function<void(TCustomBaseInstallDlg&)> OnBeforeExecute, OnAfterExecute;

    TBaseInstallForm* Form() const { return m_form; }
    void SetForm(TBaseInstallForm* form) { m_form = form; }
    virtual bool CanShow() { return true; }
    virtual TBaseInstallForm* MakeForm(QWidget* owner) = 0;
    // Copies the component's settings into its page: the picture, Next the default, Back hidden.
    virtual void AssignDialogProperties();
    // Its page as a window of its own, when it has no manager.
    bool RunDialog();
    virtual bool ShowDialog();
    // Sizes and places a window of its own (a copy window) by its settings; most have none.
    virtual void PlaceWindow(QWidget& window) { (void)window; }

protected:
    // Registers the page with this component as its dialog and takes the phase's manager.
    void Register(TManagerType phase, int order);

private:
    TDialogManager* m_manager = nullptr;
    TBaseInstallForm* m_form = nullptr;
    TPageEntry* m_entry = nullptr;
};

// A wizard page: the theme picture, a text area, the buttons "< Previous", "Next >" (or "Finish")
// and "Cancel".
class TBaseInstallForm : public QWidget {
public:
    TBaseInstallForm(QWidget* owner, TManagerType phase, const QString& caption);

    TCustomBaseInstallDlg* DC = nullptr;
    TDialogManager* DM = nullptr;
    int Order = 0;
    TInstallContainer* Container = nullptr;

    virtual bool IsFirstPage();
    virtual bool IsLastPage();
    virtual void LeavePage() {}
    virtual void AbortWizard();
    virtual void NextPage();
    virtual void PreviousPage();
    virtual void ActivatePage();
    virtual bool SkipPage() { return false; }
    virtual void CancelPage();
    // Brings the page up to date before it shows: Back on every page but the first, Finish on the
    // last page of a page that has one.
    virtual void UpdatePage();

    QPushButton* BackBtn = nullptr;
    QPushButton* ProceedBtn = nullptr;
    QPushButton* FinishBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QLabel* Picture = nullptr;
    void SetPicture(const QPixmap& picture);

protected:
    // The page's own controls go here, right of the picture.
    QVBoxLayout* Body() const { return m_body; }
    // Adds "Finish" beside "Next >", shown on the last page in its place.
    void AddFinish();
    TBaseFormContainer* Frame() const;
    QLabel* AddText(const QString& text);

private:
    QVBoxLayout* m_body = nullptr;
};

// A copy-progress window, open while a copy reports its progress to the manager of its phase.
class TBaseDuringCopyForm : public QWidget {
public:
    explicit TBaseDuringCopyForm(QWidget* owner = nullptr);
    TDialogManager* DM = nullptr;
    virtual void UpdatePage() {}
    // Asks the install, and on yes stops the copy and any download.
    virtual void CancelCopy();
    virtual void ShowProgress(const TFileStatusParameter* file, const TDownloadStatusParameter* download);
    bool Cancelled() const { return m_cancelled; }

private:
    bool m_cancelled = false;
};

// A disk-change window: asks where the next disk of a volume set is.
class TBaseChangeDiskForm : public QDialog {
public:
    explicit TBaseChangeDiskForm(QWidget* owner = nullptr);
    TDialogManager* DM = nullptr;
    TDiskParameter* Disk = nullptr;
    virtual void UpdatePage() {}
    // Asks the install, and on yes ends the window with the abort result.
    virtual void CancelDisk();
    // Escape and the close box ask as Cancel does.
    void reject() override { CancelDisk(); }
};

// The wizard frame: one page at a time, in the order of the pages' Order, skipping those that ask.
class TBaseFormContainer : public QDialog {
public:
    explicit TBaseFormContainer(TDialogManager& manager, QWidget* parent = nullptr);

    // Makes the pages of the current manager's phase; their number.
    int BuildPages();
    bool ShowPage(int index, bool backward);
    void NextPage();
    void PreviousPage();
    void PlaceAt(TCobblewayDialogPosition position, int leftOffset, int topOffset);
    int CurrentIndex() const;
    const std::vector<TBaseInstallForm*>& Pages() const { return m_pages; }
    TBaseInstallForm* CurrentPage() const;
    void Abort();
    // Escape and the close box: refused, the frame closes only by Next on its last page or a
    // confirmed Cancel.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    TDialogManager& m_manager;
    QTabBar* m_tabs = nullptr;
    QStackedWidget* m_display = nullptr;
    std::vector<TBaseInstallForm*> m_pages;
    bool m_closingAllowed = false;
    bool m_started = false;
};

} // namespace vkit
