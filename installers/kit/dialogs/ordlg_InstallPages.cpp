/*
 * Builds the installer's pages and windows: license, destination, start menu folder, reboot,
 * failed install, status message, copy progress and disk change, plus the folder chooser they use.
 * A form class lays out the widgets, and a matching script object ties it to a stage of the
 * installation in Created. Forms fill their widgets in UpdatePage and write edits back to the
 * install, link group or disk from signal handlers, some of which are muted by m_updating during a
 * refill. Several script objects also open their dialog directly on a numbered component call when
 * no dialog manager is set. TOpenFolderDialog wraps TFolderBrowser and hands back the chosen path.
 */
#include "installers/kit/dialogs/ordlg_InstallPages.h"

#include "installers/kit/KitPlatform.h"
#include "installers/kit/cmp_PathSpecifiers.h"
#include "installers/kit/cmp_TInstall.h"
#include "installers/kit/cmp_TInstallShellLink.h"
#include "installers/kit/cmp_TNetInstallLocation.h"

#include <QDir>
#include <QApplication>
#include <QFileSystemModel>
#include <QInputDialog>
#include <QMessageBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QTextEdit>
#include <QTreeView>
#include <QVBoxLayout>

namespace vkit {

TLicenseForm::TLicenseForm(QWidget* owner)
    : TBaseInstallForm(owner, TManagerType::dmBeforeInstall, QStringLiteral("Software license agreement"))
{
    AddText(QStringLiteral("Please read the following License Agreement."));
    Agreement = new QTextEdit(this);
    Agreement->setReadOnly(true);
    // The stretch of 1 gives the spare height to the agreement, not to the lines of text around
    // it.
    Body()->addWidget(Agreement, 1);
    AddText(QStringLiteral("By clicking on the Next button below, you agree to all terms stated in the License "
                           "Agreement. You may cancel the installation by clicking on the Cancel button."));
}

TLicenseDlg::TLicenseDlg(TScript& owner) : TCustomBaseInstallDlg(owner)
{
}

void TLicenseDlg::Created(const QString& name)
{
    TCustomBaseInstallDlg::Created(name);
    Register(TManagerType::dmBeforeInstall, 20);
}

void TLicenseDlg::AssignDialogProperties()
{
    TCustomBaseInstallDlg::AssignDialogProperties();
    // The cast finds the license page behind the general form pointer; with no form, or one of
    // another class, the text is left alone. Plain text keeps characters such as < in an agreement
    // from being read as markup.
    if (auto* form = dynamic_cast<TLicenseForm*>(Form()))
        form->Agreement->setPlainText(LicenseAgreement.join(u'\n'));
}

void TLicenseDlg::ComponentCall(TInstallContainer* container, int call, TKitObject* po)
{
    TCustomBaseInstallDlg::ComponentCall(container, call, po);
    // With a dialog manager set, this call opens nothing here. The base class has handled the call
    // by then in either case.
    if (call == -981 && !DialogManager())
        RunDialog();
}

TSelectDestinationForm::TSelectDestinationForm(QWidget* owner)
    : TBaseInstallForm(owner, TManagerType::dmBeforeInstall, QStringLiteral("Choose Destination Location"))
{
    AddText(QStringLiteral("Which directory do you want to install this program into?"));
    AddText(QStringLiteral("To install to the directory displayed below, click Next."));
    AddText(QStringLiteral("To install to a different directory, click Browse and select another directory."));
    Body()->addStretch(1);
    DestinationGroup = new QGroupBox(QStringLiteral("&Destination Directory"), this);
    auto* row = new QHBoxLayout(DestinationGroup);
    Destination = new QLineEdit(DestinationGroup);
    BrowseBtn = new QPushButton(QStringLiteral("&Browse"), DestinationGroup);
    row->addWidget(Destination, 1);
    row->addWidget(BrowseBtn);
    Body()->addWidget(DestinationGroup);
    // Runs on each change of the field, so every keystroke is stored. The typed text replaces the
    // whole destination: the directory type and MainDirectory are cleared before it is set, as in
    // Browse.
    connect(Destination, &QLineEdit::textChanged, this, [this](const QString& text) {
        TInstall* install = CurrentInstall();
        if (m_updating || !install)
            return;
        install->SetDestDirType(nullptr);
        install->MainDirectory.clear();
        install->SetDestDir(text);
    });
    connect(BrowseBtn, &QPushButton::clicked, this, [this] { Browse(); });
}

// Returns a reference to the one shared function, so assigning to it replaces the chooser for
// every destination page. A replacement must return an empty string for a cancelled choice,
// because Browse takes that as "keep the old destination".
std::function<QString(QWidget*, const QString&)>& TSelectDestinationForm::Browser()
{
    static std::function<QString(QWidget*, const QString&)> browser = [](QWidget* parent, const QString& start) {
        TOpenFolderDialog folders;
        folders.Title = QStringLiteral("Choose Destination Location");
        folders.Directory = start;
        return folders.Execute(parent) ? folders.Directory : QString();
    };
    return browser;
}

void TSelectDestinationForm::UpdatePage()
{
    TBaseInstallForm::UpdatePage();
    TInstall* install = CurrentInstall();
    const QString path = install ? install->GetDestPath() : QString();
    // Without an install or a destination path there is nothing to edit, so the whole group
    // disappears.
    DestinationGroup->setVisible(!path.isEmpty());
    // setText emits textChanged just as typing does. Without the flag, merely showing the page
    // would clear the install's directory type and MainDirectory.
    m_updating = true;
    Destination->setText(path);
    m_updating = false;
}

void TSelectDestinationForm::Browse()
{
    TInstall* install = CurrentInstall();
    if (!install)
        return;
    // The browser shows a folder that exists: one made for it goes again afterwards.
    const QString start = install->GetDestPath().trimmed();
    // True only if this call created the folder, so a folder that was there before is never
    // removed below.
    const bool made = !start.isEmpty() && !QFileInfo::exists(start) && QDir().mkpath(start);
    const QString chosen = Browser()(this, start);
    // Done before the check for a cancelled choice, so the temporary folder goes either way. rmdir
    // removes only an empty folder, so one that has gained content in the meantime stays.
    if (made)
        QDir().rmdir(start);
    if (chosen.isEmpty())
        return;
    // Normalises the path before it is stored: "/opt//app/" becomes "/opt/app".
    QString folder = QDir::cleanPath(chosen);
    install->SetDestDirType(nullptr);
    install->MainDirectory.clear();
    install->SetDestDir(folder);
    // The install already has the new folder, so the field is updated without running its handler
    // again.
    m_updating = true;
    Destination->setText(folder);
    m_updating = false;
}

TSelectDestinationDlg::TSelectDestinationDlg(TScript& owner) : TCustomBaseInstallDlg(owner)
{
}

void TSelectDestinationDlg::Created(const QString& name)
{
    TCustomBaseInstallDlg::Created(name);
    Register(TManagerType::dmBeforeInstall, 45);
}

bool TSelectDestinationDlg::ShowDialog()
{
    // Checked before the base class shows anything, so a missing container ends in an exception
    // and not in a half-opened page.
    if (!Container())
        throw IEDialogManager(QStringLiteral("Cannot run this dialog %s with a blank Container property"), {Name()});
    return TCustomBaseInstallDlg::ShowDialog();
}

TSelectFolderForm::TSelectFolderForm(QWidget* owner)
    : TBaseInstallForm(owner, TManagerType::dmBeforeInstall, QStringLiteral("Select folder in start menu"))
{
    // This sentence has no field to jump to, so the & is taken out and it reads "Existing
    // Folders". The shortcut belongs to the label further down, whose buddy is the list.
    AddText(QStringLiteral("Setup will add program icons to the Program Folder listed below. You may type a new "
                           "folder name, or select from the E&xisting Folders list.")
                .remove(u'&'));
    auto* folderLabel = AddText(QStringLiteral("&Program Folder"));
    Folder = new QLineEdit(this);
    folderLabel->setBuddy(Folder);
    Body()->addWidget(Folder);
    auto* existingLabel = AddText(QStringLiteral("E&xisting Folders"));
    Existing = new QListWidget(this);
    existingLabel->setBuddy(Existing);
    Body()->addWidget(Existing, 1);
    // Picking a folder only fills the edit field; that field's own handler then stores the name.
    // Empty text, which comes when no item is current, must not wipe a name already typed.
    connect(Existing, &QListWidget::currentTextChanged, this, [this](const QString& text) {
        if (!m_updating && !text.isEmpty())
            Folder->setText(text);
    });
    connect(Folder, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (m_updating || !MainLinkGroup())
            return;
        // The name is stored with a leading backslash: "Tools" becomes "\Tools".
        MainLinkGroup()->SetDestDir(u'\\' + text);
    });
}

// Without a main link group there is no menu folder to choose. The other methods still check for
// null themselves.
bool TSelectFolderForm::SkipPage()
{
    return MainLinkGroup() == nullptr;
}

void TSelectFolderForm::UpdatePage()
{
    TBaseInstallForm::UpdatePage();
    TMainLinkGroup* group = MainLinkGroup();
    if (!group)
        return;
    // Covers clearing and filling the list as well as setting the name, since each can emit a
    // signal whose handler would change the name or the link group.
    m_updating = true;
    Existing->clear();
    // The submenus of the applications menu are its folders of entries.
    const QString applications = Platform().FixedFolder(KitPlatform::KnownFolder::Programs);
    // An empty path must not reach QDir, which would take it as the working directory and list
    // unrelated folders.
    if (!applications.isEmpty())
        Existing->addItems(QDir(applications).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name));
    Folder->setText(group->MenuName());
    m_updating = false;
}

TSelectFolderDlg::TSelectFolderDlg(TScript& owner) : TCustomBaseInstallDlg(owner)
{
}

void TSelectFolderDlg::Created(const QString& name)
{
    TCustomBaseInstallDlg::Created(name);
    Register(TManagerType::dmBeforeInstall, 60);
}

void TSelectFolderDlg::ComponentCall(TInstallContainer* container, int call, TKitObject* po)
{
    TCustomBaseInstallDlg::ComponentCall(container, call, po);
    if (call == -991 && !DialogManager())
        RunDialog();
}

TRebootForm::TRebootForm(QWidget* owner)
    : TBaseInstallForm(owner, TManagerType::dmReboot, QStringLiteral("Reboot windows"))
{
    AddText(QStringLiteral("Several components could not be installed on your system because they were in use. For "
                           "the installation to proceed, you will need to reboot your computer. If you decide not to "
                           "reboot now, the software will probably not work until you do reboot."));
    auto* group = new QGroupBox(this);
    auto* column = new QVBoxLayout(group);
    // Radio buttons with the same parent exclude each other, so choosing No also toggles Yes off.
    // That is why the handler on Yes alone records both answers.
    Yes = new QRadioButton(QStringLiteral("Yes, I would like to reboot windows"), group);
    No = new QRadioButton(QStringLiteral("No, I would not like to reboot windows"), group);
    column->addWidget(Yes);
    column->addWidget(No);
    Body()->addWidget(group);
    Body()->addStretch(1);
    connect(Yes, &QRadioButton::toggled, this, [](bool yes) {
        if (TInstall* install = CurrentInstall())
            install->Reboot = yes;
    });
}

void TRebootForm::UpdatePage()
{
    TBaseInstallForm::UpdatePage();
    const TInstall* install = CurrentInstall();
    // Must be read before the buttons are touched. If Yes is still checked from an earlier visit,
    // checking No toggles Yes off and its handler sets Reboot to false; checking Yes afterwards
    // sets it to true again.
    const bool reboot = install && install->Reboot;
    No->setChecked(true);
    if (reboot)
        Yes->setChecked(true);
}

TRebootDlg::TRebootDlg(TScript& owner) : TCustomBaseInstallDlg(owner)
{
}

void TRebootDlg::Created(const QString& name)
{
    TCustomBaseInstallDlg::Created(name);
    Register(TManagerType::dmReboot, 10);
}

void TRebootDlg::ComponentCall(TInstallContainer* container, int call, TKitObject* po)
{
    TCustomBaseInstallDlg::ComponentCall(container, call, po);
    // Same rule as on the license page: only a dialog without a manager opens itself, here on call
    // -987.
    if (call == -987 && !DialogManager())
        RunDialog();
}

TBadInstallForm::TBadInstallForm(QWidget* owner)
    : TBaseInstallForm(owner, TManagerType::dmAfterBadInstall, QStringLiteral("Setup incomplete"))
{
    AddText(QStringLiteral("This software has not been properly installed and will not work correctly if you try to "
                           "use it."));
    Body()->addStretch(1);
    AddFinish();
}

TBadInstallationDlg::TBadInstallationDlg(TScript& owner) : TCustomBaseInstallDlg(owner)
{
}

void TBadInstallationDlg::Created(const QString& name)
{
    TCustomBaseInstallDlg::Created(name);
    Register(TManagerType::dmAfterBadInstall, 10);
}

void TBadInstallationDlg::ComponentCall(TInstallContainer* container, int call, TKitObject* po)
{
    TCustomBaseInstallDlg::ComponentCall(container, call, po);
    // Opens itself on call -994, again only when no dialog manager is set.
    if (call == -994 && !DialogManager())
        RunDialog();
}

TInstallStatusDlg::TInstallStatusDlg(TScript& owner) : TInstallObject(owner)
{
}

TInstallStatusDlg::~TInstallStatusDlg()
{
    // The window has no parent widget, so nothing else deletes it. Its label goes with it, and
    // deleting null is harmless if no message was ever shown.
    delete m_window;
}

// Keeps a stack of messages: -974 pushes one and shows it, -973 drops the newest and returns to
// the one before. After "A" and "B" the window shows B, the first -973 brings back A and the
// second hides the window.
void TInstallStatusDlg::ComponentCall(TInstallContainer* container, int call, TKitObject* po)
{
    TInstallObject::ComponentCall(container, call, po);
    if (call == -974) {
        // A push needs a TMessageParameter. A null pointer and an object of another class get
        // separate errors, and both are thrown before the stack changes.
        if (!po)
            throw IEDialogManager(QStringLiteral("%s got a nil PO parameter"), {Name()});
        const auto* message = dynamic_cast<TMessageParameter*>(po);
        if (!message)
            throw IEDialogManager(QStringLiteral("The PO object passed to %s is not a TMessageParameter object"),
                                  {Name()});
        m_messages.append(message->Text);
        Show(message->Text);
    } else if (call == -973) {
        // removeLast must not run on an empty list, so a surplus -973 has no effect beyond hiding
        // the window.
        if (!m_messages.isEmpty())
            m_messages.removeLast();
        if (m_messages.isEmpty()) {
            if (m_window)
                m_window->hide();
        } else {
            Show(m_messages.last());
        }
    }
}

void TInstallStatusDlg::Show(const QString& text)
{
    // Created with the first message and reused after that; -973 only hides it.
    if (!m_window) {
        m_window = new QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint);
        auto* layout = new QHBoxLayout(m_window);
        m_text = new QLabel(m_window);
        layout->addWidget(m_text);
    }
    m_text->setText(text);
    // The size must fit the new text before the window is centred, because the position is worked
    // out from its width and height.
    m_window->adjustSize();
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Falls back to a fixed area when there is no screen. Its centre is (682, 383), so a window of
    // 300 by 60 goes to (532, 353).
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1366, 768);
    m_window->move(available.center() - QPoint(m_window->width() / 2, m_window->height() / 2));
    m_window->show();
    // Paints at once, so the message appears even if the caller stays busy. processEvents then
    // delivers waiting events, so other handlers can run before Show returns.
    m_window->repaint();
    QCoreApplication::processEvents();
}

TCopyFileForm::TCopyFileForm(QWidget* owner) : TBaseDuringCopyForm(owner)
{
    setWindowTitle(QStringLiteral("Copying installation files"));
    resize(474, 146);
    auto* layout = new QVBoxLayout(this);
    auto* header = new QLabel(QStringLiteral("Processing"), this);
    QFont bold = header->font();
    bold.setBold(true);
    header->setFont(bold);
    layout->addWidget(header);
    FileName = new QLabel(QStringLiteral("---"), this);
    layout->addWidget(FileName);
    Transfer = new QLabel(QStringLiteral("Downloading"), this);
    // Stays hidden until ShowProgress gets a download status.
    Transfer->hide();
    layout->addWidget(Transfer);
    layout->addWidget(new QLabel(QStringLiteral("File progress"), this));
    FileProgress = new QProgressBar(this);
    layout->addWidget(FileProgress);
    layout->addWidget(new QLabel(QStringLiteral("Total progress"), this));
    TotalProgress = new QProgressBar(this);
    layout->addWidget(TotalProgress);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
    row->addWidget(CancelBtn);
    layout->addLayout(row);
    connect(CancelBtn, &QPushButton::clicked, this, [this] { CancelCopy(); });
}

// Either pointer may be null, and its widgets then keep their last values. If both are given, the
// download is applied second, so the file bar and name show the download while the total comes
// from the file status.
void TCopyFileForm::ShowProgress(const TFileStatusParameter* file, const TDownloadStatusParameter* download)
{
    if (file) {
        Transfer->hide();
        TotalProgress->setValue(file->OverallPercentDone);
        FileProgress->setValue(file->PercentDone);
        FileName->setText(file->FileName);
    }
    if (download) {
        Transfer->show();
        FileProgress->setValue(download->PercentDone);
        FileName->setText(download->FileName);
    }
    // Painted when the copy next lets events through, and only what changed: a paint forced for
    // every block made the copy many times slower than without a window.
    update();
}

TCopyFileDlg::TCopyFileDlg(TScript& owner) : TCustomBaseInstallDlg(owner)
{
}

TCopyFileDlg::~TCopyFileDlg()
{
    UnregisterCopyWindow(m_window);
}

void TCopyFileDlg::Created(const QString& name)
{
    TCustomBaseInstallDlg::Created(name);
    // Hands over a function that creates the form, not a form. The returned value is kept because
    // the destructor needs it to withdraw the registration.
    m_window = RegisterCopyWindow([] { return new TCopyFileForm; }, this);
    SetDialogManager(FindDialogManager(TManagerType::dmDuringCopyFiles));
}

void TCopyFileDlg::PlaceWindow(QWidget& window)
{
    // Never smaller than its controls need: the settings' size is a wish.
    window.resize(QSize(Width, Height).expandedTo(window.minimumSizeHint()));
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1366, 768);
    // size() leaves out the window frame, so the title bar's height is passed to PlaceAt
    // separately.
    const int caption = window.style()->pixelMetric(QStyle::PM_TitleBarHeight);
    window.move(
        vkit::PlaceAt(Position, window.size(), available, caption, RelativeLeftOffset, RelativeTopOffset, true));
}

TChangeDiskForm::TChangeDiskForm(QWidget* owner) : TBaseChangeDiskForm(owner)
{
    setWindowTitle(QStringLiteral("Setup needs the next disk"));
    auto* layout = new QVBoxLayout(this);
    Prompt = new QLabel(this);
    QFont bold = Prompt->font();
    bold.setBold(true);
    Prompt->setFont(bold);
    layout->addWidget(Prompt);
    auto* where = new QLabel(QStringLiteral("If the files on this disk can be found in another location, for example, "
                                            "in another drive, enter its full path or click the Browse button to "
                                            "select its path."),
                             this);
    where->setWordWrap(true);
    layout->addWidget(where);
    auto* pathLabel = new QLabel(QStringLiteral("&Path:"), this);
    layout->addWidget(pathLabel);
    auto* row = new QHBoxLayout;
    Path = new QLineEdit(this);
    pathLabel->setBuddy(Path);
    BrowseBtn = new QPushButton(QStringLiteral("&Browse..."), this);
    row->addWidget(Path, 1);
    row->addWidget(BrowseBtn);
    layout->addLayout(row);
    layout->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    ProceedBtn = new QPushButton(QStringLiteral("Proceed"), this);
    CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
    buttons->addWidget(ProceedBtn);
    buttons->addWidget(CancelBtn);
    layout->addLayout(buttons);
    ProceedBtn->setDefault(true);
    resize(420, 200);
    // Stores each edit straight away, whether it was typed or set by Browse, so Proceed has
    // nothing left to copy. Disk may be null, and the text then stays in the field only.
    connect(Path, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (Disk)
            Disk->Directory = text;
    });
    connect(BrowseBtn, &QPushButton::clicked, this, [this] { Browse(); });
    connect(ProceedBtn, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { CancelDisk(); });
}

void TChangeDiskForm::UpdatePage()
{
    Prompt->setText(QStringLiteral("Please insert disk number %1").arg(Disk ? Disk->Disk : 0));
    // This triggers the handler above, which merely writes the same directory back, so no guard
    // flag is needed here.
    Path->setText(Disk ? Disk->Directory : QString());
    // With the focus on Proceed, a user who has just inserted the disk can continue from the
    // keyboard.
    ProceedBtn->setFocus();
}

void TChangeDiskForm::Browse()
{
    TOpenFolderDialog browser;
    // Without the button and the path field the chooser has no way to create a folder, so only an
    // existing one can be picked.
    browser.CreateButton = false;
    browser.PathEdit = false;
    browser.Directory = Path->text();
    // Setting the field also updates the disk's directory through textChanged. Cancelling leaves
    // both unchanged.
    if (browser.Execute(this))
        Path->setText(browser.Directory);
}

TChangeDiskDlg::TChangeDiskDlg(TScript& owner) : TCustomBaseInstallDlg(owner)
{
}

TChangeDiskDlg::~TChangeDiskDlg()
{
    // Withdraws the registration made in Created, which names this object as its owner.
    UnregisterChangeDiskWindow(m_window);
}

void TChangeDiskDlg::Created(const QString& name)
{
    TCustomBaseInstallDlg::Created(name);
    m_window = RegisterChangeDiskWindow([] { return new TChangeDiskForm; }, this);
    SetDialogManager(FindDialogManager(TManagerType::dmChangeDisk));
}

TFolderBrowser::TFolderBrowser(QWidget* parent, const QString& title, bool createButton, bool pathEdit)
    : QDialog(parent)
{
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    m_model = new QFileSystemModel(this);
    // Shows directories only, hidden ones included, without the "." and ".." entries.
    m_model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Hidden);
    m_model->setRootPath(QDir::rootPath());
    Tree = new QTreeView(this);
    Tree->setModel(m_model);
    // Column 0 holds the name; the remaining columns of the file model are hidden.
    for (int column = 1; column < m_model->columnCount(); ++column)
        Tree->hideColumn(column);
    Tree->setHeaderHidden(true);
    Tree->setAutoScroll(true);
    layout->addWidget(Tree, 1);
    if (pathEdit) {
        PathEdit = new QLineEdit(this);
        layout->addWidget(PathEdit);
        // textEdited reports typing only, so the setText in Choose does not come back here.
        // m_typing makes Choose return at once while Select moves the tree: typing "/usr/" selects
        // /usr but leaves the field as typed. A path that does not exist yet is still kept in
        // m_chosen, for New Folder or OK to create.
        connect(PathEdit, &QLineEdit::textEdited, this, [this](const QString& text) {
            m_typing = true;
            m_chosen = QDir::cleanPath(text.trimmed());
            if (QFileInfo(m_chosen).isDir())
                Select(m_chosen);
            m_typing = false;
            OkBtn->setEnabled(!m_chosen.isEmpty());
            if (NewFolderBtn)
                NewFolderBtn->setVisible(OkBtn->isEnabled());
        });
    }
    auto* buttons = new QHBoxLayout;
    if (createButton) {
        NewFolderBtn = new QPushButton(QStringLiteral("&New Folder"), this);
        // Keeps Enter from pressing this button when it has the focus; OK stays the default.
        NewFolderBtn->setAutoDefault(false);
        buttons->addWidget(NewFolderBtn);
        connect(NewFolderBtn, &QPushButton::clicked, this, [this] { MakeFolder(); });
    }
    buttons->addStretch(1);
    OkBtn = new QPushButton(QStringLiteral("OK"), this);
    CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
    OkBtn->setDefault(true);
    buttons->addWidget(OkBtn);
    buttons->addWidget(CancelBtn);
    layout->addLayout(buttons);
    // accept is virtual, so this reaches the override below, which may create the typed folder
    // first.
    connect(OkBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    // Must follow setModel, which gives the tree its selection model.
    connect(Tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { Choose(m_model->filePath(current)); });
    // Nothing is chosen yet. Choose and the typing handler enable OK and show New Folder once
    // there is a path.
    OkBtn->setEnabled(false);
    if (NewFolderBtn)
        NewFolderBtn->hide();
    resize(420, 460);
}

// Replaceable in the same way as the destination page's Browser(). An empty answer means
// cancelled, and MakeFolder then does nothing.
std::function<QString(QWidget*, const QString&)>& TFolderBrowser::NameAsker()
{
    static std::function<QString(QWidget*, const QString&)> asker = [](QWidget* parent, const QString& title) {
        return QInputDialog::getText(parent, title, QStringLiteral("Name of the new folder:"));
    };
    return asker;
}

std::function<void(QWidget*, const QString&)>& TFolderBrowser::Warn()
{
    static std::function<void(QWidget*, const QString&)> warn = [](QWidget* parent, const QString& message) {
        QMessageBox::warning(parent, QApplication::applicationName(), message);
    };
    return warn;
}

void TFolderBrowser::Select(const QString& path)
{
    QString folder = QDir::cleanPath(path.trimmed());
    // Climbs to the nearest folder that exists: for "/opt/app/data" with only /opt present, it
    // ends at /opt. The test for the root stops the climb there.
    while (!folder.isEmpty() && !QFileInfo(folder).isDir() && folder != QDir::rootPath())
        folder = QFileInfo(folder).absolutePath();
    // An empty path offers no parent to climb to, so the home folder is used.
    if (folder.isEmpty())
        folder = QDir::homePath();
    const QModelIndex index = m_model->index(folder);
    Tree->setCurrentIndex(index);
    Tree->scrollTo(index);
    // The tree reports only a change of its current item. This direct call also sets the path and
    // the buttons when that item was current already.
    Choose(folder);
}

// Reads the tree and not m_chosen, which may hold a typed path that does not exist. MakeFolder
// relies on this to find the parent for a new folder.
QString TFolderBrowser::SelectedPath() const
{
    return m_model->filePath(Tree->currentIndex());
}

void TFolderBrowser::Choose(const QString& path)
{
    if (m_typing)
        return;
    m_chosen = path;
    if (PathEdit)
        PathEdit->setText(path);
    OkBtn->setEnabled(!path.isEmpty());
    if (NewFolderBtn)
        NewFolderBtn->setVisible(OkBtn->isEnabled());
}

// mkpath also creates missing parents and succeeds if the folder is already there, so a warning
// means that the path really is unavailable.
bool TFolderBrowser::Make(const QString& path)
{
    if (QDir().mkpath(path))
        return true;
    Warn()(this, QStringLiteral("Unable to create directory %1").arg(QDir::toNativeSeparators(path)));
    return false;
}

void TFolderBrowser::MakeFolder()
{
    QString folder;
    // A typed path that does not exist is taken as the folder to create, without asking for a
    // name.
    if (PathEdit && !m_chosen.isEmpty() && !QFileInfo::exists(m_chosen)) {
        folder = m_chosen;
    } else {
        const QString name = NameAsker()(this, QStringLiteral("New Folder")).trimmed();
        if (name.isEmpty())
            return;
        // Only a single name is accepted, so the new folder lands directly under the selected one:
        // "kit" under /opt gives /opt/kit, while "a/b" is refused.
        if (name.contains(u'/') || name == QStringLiteral(".") || name == QStringLiteral("..")) {
            Warn()(this, QStringLiteral("Unable to create directory %1: a folder's name cannot contain \"/\" or be "
                                        "\".\" or \"..\".")
                             .arg(name));
            return;
        }
        folder = QDir(SelectedPath()).filePath(name);
    }
    // Selecting the new folder also makes it the chosen path. After a failure the old selection
    // stays.
    if (Make(folder))
        Select(folder);
}

void TFolderBrowser::accept()
{
    // Creates a typed folder that is missing. If that fails, Make has shown its warning and the
    // dialog stays open for a correction.
    if (PathEdit && !m_chosen.isEmpty() && !QFileInfo::exists(m_chosen) && !Make(m_chosen))
        return;
    QDialog::accept();
}

// Empty by default. Execute calls it after the first selection and before exec() blocks, which
// gives other code a chance to work on the browser.
std::function<void(TFolderBrowser&)>& TOpenFolderDialog::OnReady()
{
    static std::function<void(TFolderBrowser&)> hook;
    return hook;
}

bool TOpenFolderDialog::Execute(QWidget* parent)
{
    TFolderBrowser browser(parent ? parent : QApplication::activeWindow(), Title, CreateButton, PathEdit);
    browser.Select(Directory);
    if (OnReady())
        OnReady()(browser);
    // Directory changes only for an accepted, non-empty choice, so after false it still holds the
    // folder the caller set.
    if (browser.exec() != QDialog::Accepted || browser.Chosen().isEmpty())
        return false;
    Directory = browser.Chosen();
    return true;
}

} // namespace vkit
