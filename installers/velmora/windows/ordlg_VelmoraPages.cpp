/*
 * Provides the welcome and closing pages of the install programs and registers them with the kit's
 * wizard. Registration stores functions that build a page when one is wanted, so the texts and
 * library lists are put together only then. The pages share a few static values with the install
 * program: the chosen country, the guide's path and the function that opens it. These outlive the
 * pages, so they can be set before a page exists and read after it is gone.
 */
#include "installers/velmora/windows/ordlg_VelmoraPages.h"

#include "installers/kit/cmp_TInstall.h"
#include "installers/kit/dialogs/ordlg_InstallPages.h"
#include "installers/velmora/ProjectParts.h"

#include <QButtonGroup>
#include <QDesktopServices>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace vinstaller {

// Holds the number of the chosen country button: 0 for Canada, which is also the start value, 1
// for the U.S.A. and 2 for neither. The page writes it through the reference, and the install
// program reads it after the files are copied.
int& SpecialDayCountryIndex()
{
    static int index = 0;
    return index;
}

// Builds the page from top to bottom, since the order of adding is the order on screen. The
// licence terms appear only when given and the country choice only when asked for, so Terms and
// Countries are not created otherwise. The library check is not run here but in UpdatePage.
TWelcomeForm::TWelcomeForm(QWidget* owner, const QStringList& texts, bool countries, const QString& terms,
                           std::vector<vkit::TRuntimeLibrary> libraries)
    : TBaseInstallForm(owner, vkit::TManagerType::dmBeforeInstall, QStringLiteral("Welcome")),
      m_libraries(std::move(libraries))
{
    Order = 5;
    for (const QString& text : texts)
        AddText(text);
    // Left empty because CheckLibraries writes the text; it can be selected so that the user can
    // copy the install command.
    m_missingText = AddText(QString());
    m_missingText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Missing = new QListWidget(this);
    Body()->addWidget(Missing, 1);
    CheckAgainBtn = new QPushButton(QStringLiteral("Check &Again"), this);
    Body()->addWidget(CheckAgainBtn, 0, Qt::AlignRight);
    connect(CheckAgainBtn, &QPushButton::clicked, this, [this] { UpdatePage(); });
    if (!terms.isEmpty()) {
        Terms = new QTextEdit(this);
        Terms->setReadOnly(true);
        Terms->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        Terms->setPlainText(terms);
        Body()->addWidget(Terms, 1);
    }
    if (!countries)
        return;
    Body()->addStretch(1);
    auto* group = new QGroupBox(QStringLiteral("Install Special Day Names For"), this);
    auto* column = new QVBoxLayout(group);
    Countries = new QButtonGroup(this);
    int id = 0;
    for (const char* country : {"&Canada", "&U.S.A.", "&Neither"}) {
        auto* button = new QRadioButton(QString::fromLatin1(country), group);
        // The ids follow the order of the list and become the value of SpecialDayCountryIndex, so
        // a country added or moved here changes what the stored number means.
        Countries->addButton(button, id++);
        column->addWidget(button);
    }
    // Starts from the stored choice, so a page built anew shows what was picked before.
    Countries->button(SpecialDayCountryIndex())->setChecked(true);
    connect(Countries, &QButtonGroup::idClicked, this, [](int chosen) { SpecialDayCountryIndex() = chosen; });
    Body()->addWidget(group);
}

// Looks for the libraries again each time, also on a click on Check Again. Next stays disabled
// while one is missing, and the focus goes to the button that can be used.
void TWelcomeForm::UpdatePage()
{
    TBaseInstallForm::UpdatePage();
    const bool complete = CheckLibraries();
    ProceedBtn->setEnabled(complete);
    (complete ? ProceedBtn : CheckAgainBtn)->setFocus();
}

// Checks once more, because the state may have changed since the page was last updated. If a
// library is missing by now, the page stays and shows it.
void TWelcomeForm::NextPage()
{
    if (CheckLibraries())
        TBaseInstallForm::NextPage();
    else
        UpdatePage();
}

// Does more than answer: it refills the list, rewrites the hint and shows or hides both along with
// the button. With only libxcb.so.1 missing, the list shows "libxcb.so.1 (package libxcb1)" and
// the hint says "sudo apt install libxcb1".
bool TWelcomeForm::CheckLibraries()
{
    const std::vector<vkit::TRuntimeLibrary> missing = vkit::MissingRuntimeLibraries(m_libraries);
    QStringList packages;
    Missing->clear();
    for (const vkit::TRuntimeLibrary& library : missing) {
        Missing->addItem(QStringLiteral("%1 (package %2)").arg(library.Soname, library.Package));
        // Several libraries can come from one package, which should stand in the command only
        // once.
        if (!packages.contains(library.Package))
            packages.append(library.Package);
    }
    m_missingText->setText(
        QStringLiteral("The programs need these libraries, which this computer lacks. Install their packages, for "
                       "example with \"sudo apt install %1\", then click Check Again:")
            .arg(packages.join(u' ')));
    const bool complete = missing.empty();
    m_missingText->setVisible(!complete);
    Missing->setVisible(!complete);
    CheckAgainBtn->setVisible(!complete);
    return complete;
}

TGoodInstallForm::TGoodInstallForm(QWidget* owner, const QString& text)
    : TBaseInstallForm(owner, vkit::TManagerType::dmAfterGoodInstall, QStringLiteral("Setup complete"))
{
    Order = 10;
    AddText(text);
    m_problemsText = AddText(QStringLiteral("These steps did not succeed; the software works without them, but "
                                            "see to them:"));
    Problems = new QListWidget(this);
    Problems->setWordWrap(true);
    Body()->addWidget(Problems, 1);
    AddText(QStringLiteral("The Velmora Getting Started Guide opens in your desktop's PDF viewer."));
    GuideBtn = new QPushButton(QStringLiteral("Open the &Getting Started Guide"), this);
    Body()->addWidget(GuideBtn, 0, Qt::AlignHCenter);
    Body()->addStretch(1);
    // The opener and the path are both fetched at the click, so values set after the page was
    // built still count.
    connect(GuideBtn, &QPushButton::clicked, this, [] { Opener()(QUrl::fromLocalFile(GuideFile())); });
    AddFinish();
}

QString& TGoodInstallForm::GuideFile()
{
    static QString file;
    return file;
}

// Returned by reference so that a caller can put another function in place of the desktop's own.
std::function<void(const QUrl&)>& TGoodInstallForm::Opener()
{
    static std::function<void(const QUrl&)> opener = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    return opener;
}

// Fills in what is known only after the install: the steps that failed and the guide's path.
// Without a current install the failures count as empty, and the list and its heading are hidden.
void TGoodInstallForm::UpdatePage()
{
    TBaseInstallForm::UpdatePage();
    const vkit::TInstall* install = vkit::CurrentInstall();
    const QStringList failures = install ? install->Failures : QStringList();
    Problems->clear();
    Problems->addItems(failures);
    Problems->setVisible(!failures.isEmpty());
    m_problemsText->setVisible(!failures.isEmpty());
    GuideBtn->setVisible(!GuideFile().isEmpty());
}

namespace {

// Keeps the entries this code registered, so that UnregisterProjectPages can remove exactly those
// and leave other pages of the wizard alone.
std::vector<vkit::TPageEntry*>& ProjectPages()
{
    static std::vector<vkit::TPageEntry*> entries;
    return entries;
}

void Register(std::function<vkit::TBaseInstallForm*(QWidget*)> make)
{
    ProjectPages().push_back(vkit::RegisterWizardPage(std::move(make), nullptr));
}

} // namespace

// Creates one manager for each of five phases, plus the dialogs for copying files and changing
// disks. It adds no page of the project itself; those are registered separately.
void AddPhaseManagers(vkit::TScript& script)
{
    const auto manager = [&](const QString& name, vkit::TManagerType type) {
        script.Create<vkit::TDialogManager>(name).ManagerType = type;
    };
    manager(QStringLiteral("DialogManager"), vkit::TManagerType::dmBeforeInstall);
    manager(QStringLiteral("DialogManager1"), vkit::TManagerType::dmAfterGoodInstall);
    manager(QStringLiteral("DialogManager2"), vkit::TManagerType::dmAfterBadInstall);
    manager(QStringLiteral("DialogManager3"), vkit::TManagerType::dmDuringCopyFiles);
    manager(QStringLiteral("DialogManager4"), vkit::TManagerType::dmChangeDisk);
    script.Create<vkit::TCopyFileDlg>(QStringLiteral("CopyFileDlg"));
    script.Create<vkit::TChangeDiskDlg>(QStringLiteral("ChangeDiskDlg"));
}

void RegisterVelmoraPages()
{
    // Stops a second call from adding the pages twice. The list is shared with
    // RegisterReprintaPages, so whichever project registers first keeps its pages until
    // UnregisterProjectPages is called.
    if (!ProjectPages().empty())
        return;
    Register([](QWidget* owner) {
        return new TWelcomeForm(
            owner,
            {QStringLiteral("It is recommended that you exit all programs before running this setup. If you need "
                            "to close any programs, click Cancel to quit the setup and then close the programs."),
             QStringLiteral("Click Next to continue with the installation.")},
            true, {}, MainSystemLibraries());
    });
    Register([](QWidget* owner) {
        return new TGoodInstallForm(owner, QStringLiteral("The software has been properly installed. You may "
                                                          "start the software by clicking on the icon."));
    });
}

void UnregisterProjectPages()
{
    for (vkit::TPageEntry* entry : ProjectPages())
        vkit::UnregisterWizardPage(entry);
    // Emptying the list drops the pointers just unregistered and lets either project register its
    // pages again.
    ProjectPages().clear();
}

void RegisterReprintaPages()
{
    if (!ProjectPages().empty())
        return;
    // The viewer's welcome page has no country choice but shows licence terms, and it checks only
    // the viewer's own libraries.
    Register([](QWidget* owner) {
        return new TWelcomeForm(
            owner,
            {QStringLiteral("This program will install software on your computer."),
             QStringLiteral("Reprinta lets you preview and print the reports stored in archived report (RAF) "
                            "files."),
             QStringLiteral("Click Next to continue with the installation.")},
            false,
            QStringLiteral("LISCENSE AGREEMENT\n\nYou may install Reprinta on any computer to preview and "
                           "print archived reports, and pass it on unchanged and free of charge. It is provided "
                           "as it is, without any warranty; the maker is not liable for damages from its use."),
            ViewerLibraries());
    });
    Register([](QWidget* owner) {
        return new TGoodInstallForm(
            owner, QStringLiteral("The software has been properly installed. When you open an archived report "
                                  "(RAF) file the program will be activated. Allowing you to preview and print "
                                  "the document."));
    });
}

} // namespace vinstaller
