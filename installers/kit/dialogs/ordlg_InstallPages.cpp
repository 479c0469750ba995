#include "installers/kit/dialogs/ordlg_InstallPages.h"

#include "installers/kit/KitPlatform.h"
#include "installers/kit/cmp_PathSpecifiers.h"
#include "installers/kit/cmp_TInstall.h"
#include "installers/kit/cmp_TInstallShellLink.h"
#include "installers/kit/cmp_TNetInstallLocation.h"

#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTextEdit>
#include <QVBoxLayout>

namespace vkit {

TLicenseForm::TLicenseForm(QWidget* owner)
    : TBaseInstallForm(owner, TManagerType::dmBeforeInstall, QStringLiteral("Software license agreement"))
{
    AddText(QStringLiteral("Please read the following License Agreement."));
    Agreement = new QTextEdit(this);
    Agreement->setReadOnly(true);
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
    if (auto* form = dynamic_cast<TLicenseForm*>(Form()))
        form->Agreement->setPlainText(LicenseAgreement.join(u'\n'));
}

void TLicenseDlg::ComponentCall(TInstallContainer* container, int call, TKitObject* po)
{
    TCustomBaseInstallDlg::ComponentCall(container, call, po);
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
    DestinationGroup = new QGroupBox(QStringLiteral("Destination Directory"), this);
    auto* row = new QHBoxLayout(DestinationGroup);
    Destination = new QLineEdit(DestinationGroup);
    BrowseBtn = new QPushButton(QStringLiteral("&Browse"), DestinationGroup);
    row->addWidget(Destination, 1);
    row->addWidget(BrowseBtn);
    Body()->addWidget(DestinationGroup);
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

std::function<QString(QWidget*, const QString&)>& TSelectDestinationForm::Browser()
{
    static std::function<QString(QWidget*, const QString&)> browser = [](QWidget* parent, const QString& start) {
        return QFileDialog::getExistingDirectory(parent, QStringLiteral("Choose Destination Location"), start);
    };
    return browser;
}

void TSelectDestinationForm::UpdatePage()
{
    TBaseInstallForm::UpdatePage();
    TInstall* install = CurrentInstall();
    const QString path = install ? install->GetDestPath() : QString();
    DestinationGroup->setVisible(!path.isEmpty());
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
    const bool made = !start.isEmpty() && !QFileInfo::exists(start) && QDir().mkpath(start);
    const QString chosen = Browser()(this, start);
    if (made)
        QDir().rmdir(start);
    if (chosen.isEmpty())
        return;
    QString folder = QDir::cleanPath(chosen);
    install->SetDestDirType(nullptr);
    install->MainDirectory.clear();
    install->SetDestDir(folder);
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
    if (!Container())
        throw IEDialogManager(QStringLiteral("Cannot run this dialog %s with a blank Container property"), {Name()});
    return TCustomBaseInstallDlg::ShowDialog();
}

TSelectFolderForm::TSelectFolderForm(QWidget* owner)
    : TBaseInstallForm(owner, TManagerType::dmBeforeInstall, QStringLiteral("Select folder in start menu"))
{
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
    connect(Existing, &QListWidget::currentTextChanged, this, [this](const QString& text) {
        if (!m_updating && !text.isEmpty())
            Folder->setText(text);
    });
    connect(Folder, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (m_updating || !MainLinkGroup())
            return;
        MainLinkGroup()->SetDestDir(u'\\' + text);
    });
}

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
    m_updating = true;
    Existing->clear();
    // The submenus of the applications menu are its folders of entries.
    const QString applications = Platform().FixedFolder(KitPlatform::KnownFolder::Programs);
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
    if (call == -994 && !DialogManager())
        RunDialog();
}

TInstallStatusDlg::TInstallStatusDlg(TScript& owner) : TInstallObject(owner)
{
}

TInstallStatusDlg::~TInstallStatusDlg()
{
    delete m_window;
}

void TInstallStatusDlg::ComponentCall(TInstallContainer* container, int call, TKitObject* po)
{
    TInstallObject::ComponentCall(container, call, po);
    if (call == -974) {
        if (!po)
            throw IEDialogManager(QStringLiteral("%s got a nil PO parameter"), {Name()});
        const auto* message = dynamic_cast<TMessageParameter*>(po);
        if (!message)
            throw IEDialogManager(QStringLiteral("The PO object passed to %s is not a TMessageParameter object"),
                                  {Name()});
        m_messages.append(message->Text);
        Show(message->Text);
    } else if (call == -973) {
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
    if (!m_window) {
        m_window = new QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint);
        auto* layout = new QHBoxLayout(m_window);
        m_text = new QLabel(m_window);
        layout->addWidget(m_text);
    }
    m_text->setText(text);
    m_window->adjustSize();
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1366, 768);
    m_window->move(available.center() - QPoint(m_window->width() / 2, m_window->height() / 2));
    m_window->show();
    m_window->repaint();
    QCoreApplication::processEvents();
}

TCopyFileForm::TCopyFileForm(QWidget* owner)
    : QWidget(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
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
    repaint();
}

void TCopyFileForm::CancelCopy()
{
    TInstall* install = CurrentInstall();
    if (install && !install->UserAbort())
        return;
    if (install)
        install->SharedReader().Abort = true;
    TNetInstallLocation::SetDownloadAbort(true);
    m_cancelled = true;
}

} // namespace vkit
