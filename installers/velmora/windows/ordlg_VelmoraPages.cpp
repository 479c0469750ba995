#include "installers/velmora/windows/ordlg_VelmoraPages.h"

#include "installers/kit/cmp_TInstall.h"

#include <QButtonGroup>
#include <QDesktopServices>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vinstaller {

int& SpecialDayCountryIndex()
{
    static int index = 0;
    return index;
}

TWelcomeForm::TWelcomeForm(QWidget* owner)
    : TBaseInstallForm(owner, vkit::TManagerType::dmBeforeInstall, QStringLiteral("Welcome"))
{
    Order = 5;
    AddText(QStringLiteral("It is recommended that you exit all programs before running this setup. If you need to "
                           "close any programs, click Cancel to quit the setup and then close the programs."));
    AddText(QStringLiteral("Click Next to continue with the installation."));
    Body()->addStretch(1);
    auto* group = new QGroupBox(QStringLiteral("Install Special Day Names For"), this);
    auto* column = new QVBoxLayout(group);
    Countries = new QButtonGroup(this);
    int id = 0;
    for (const char* country : {"&Canada", "&U.S.A.", "&Neither"}) {
        auto* button = new QRadioButton(QString::fromLatin1(country), group);
        Countries->addButton(button, id++);
        column->addWidget(button);
    }
    Countries->button(SpecialDayCountryIndex())->setChecked(true);
    connect(Countries, &QButtonGroup::idClicked, this, [](int chosen) { SpecialDayCountryIndex() = chosen; });
    Body()->addWidget(group);
}

TGoodInstallForm::TGoodInstallForm(QWidget* owner)
    : TBaseInstallForm(owner, vkit::TManagerType::dmAfterGoodInstall, QStringLiteral("Setup complete"))
{
    Order = 10;
    AddText(QStringLiteral("The software has been properly installed. You may start the software by clicking on "
                           "the icon."));
    m_problemsText = AddText(QStringLiteral("These steps did not succeed; the software works without them, but "
                                            "see to them:"));
    Problems = new QListWidget(this);
    Problems->setWordWrap(true);
    Body()->addWidget(Problems, 1);
    AddText(QStringLiteral("The Velmora Getting Started Guide opens in your desktop's PDF viewer."));
    GuideBtn = new QPushButton(QStringLiteral("Open the &Getting Started Guide"), this);
    Body()->addWidget(GuideBtn, 0, Qt::AlignHCenter);
    Body()->addStretch(1);
    connect(GuideBtn, &QPushButton::clicked, this, [] { Opener()(QUrl::fromLocalFile(GuideFile())); });
    AddFinish();
}

QString& TGoodInstallForm::GuideFile()
{
    static QString file;
    return file;
}

std::function<void(const QUrl&)>& TGoodInstallForm::Opener()
{
    static std::function<void(const QUrl&)> opener = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    return opener;
}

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

void RegisterVelmoraPages()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    vkit::RegisterWizardPage([](QWidget* owner) { return new TWelcomeForm(owner); }, nullptr);
    vkit::RegisterWizardPage([](QWidget* owner) { return new TGoodInstallForm(owner); }, nullptr);
}

} // namespace vinstaller
