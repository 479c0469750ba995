/*
 * Drives the installer's wizard pages from inside their own dialogs. A test adds a manager for a
 * phase, and Run installs a hook and starts that phase by its call number, -980 before the install
 * and -979 after a good one. The step then clicks on the page and closes it, and what it saw is
 * mostly kept in locals and checked once Run returns. The hook, the registered pages and several
 * settings are reached through classes or free functions rather than objects, so a test must put
 * them back for the next one.
 */
#include "installers/kit/dialogs/cmp_Backdrop.h"
#include "installers/kit/dialogs/cmp_Rotate3DLabel.h"
#include "installers/kit/dialogs/ordlg_InstallPages.h"
#include "installers/velmora/windows/Unit1.h"
#include "installers/velmora/windows/ordlg_VelmoraPages.h"
#include "tests/kit/ScriptFixture.h"

#include <QButtonGroup>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QTimer>

namespace {

// The main install's own pages in their phases, driven as a user would.
class VelmoraPages : public ScriptFixture {
protected:
    VelmoraPages() { vinstaller::RegisterVelmoraPages(); }
    ~VelmoraPages() override
    {
        // The hook is held by the class and would otherwise outlive the fixture, firing in later
        // tests with a step whose locals are gone.
        vkit::TDialogManager::OnFrameReady() = nullptr;
        vinstaller::UnregisterProjectPages();
    }

    void AddManager(vkit::TManagerType type)
    {
        // The type's number makes the name differ per phase, so one script can hold managers for
        // two phases.
        auto& manager = m_script.Create<vkit::TDialogManager>(QStringLiteral("Manager%1").arg(static_cast<int>(type)));
        manager.ManagerType = type;
        manager.SetContainer(&m_install);
    }
    // Runs the phase's wizard with step acting on its first page, which must close it.
    void Run(int call, const std::function<void(vkit::TBaseFormContainer&)>& step)
    {
        vkit::TDialogManager::OnFrameReady() = [step](vkit::TBaseFormContainer& frame) {
            // A zero timer puts the step off until the event loop runs, so the hook returns before
            // the page is clicked. With the frame as context, the timer does not fire once the
            // frame is destroyed.
            QTimer::singleShot(0, &frame, [&frame, step] { step(frame); });
        };
        m_install.CallComponents(call, nullptr);
    }
};

TEST_F(VelmoraPages, TheWelcomePageChoosesTheDayNamesCanadaUnlessTouched)
{
    AddManager(vkit::TManagerType::dmBeforeInstall);
    vinstaller::SpecialDayCountryIndex() = 0;
    struct Click {
        int click; // -1: untouched
        // The index is kept between rows: the untouched first row must leave the 0 set above, and
        // the last row starts from the 2 of the row before, so ending with 0 shows that choosing
        // Canada is stored too.
        int index;
    } const clicks[] = {{-1, 0}, {1, 1}, {2, 2}, {0, 0}};
    for (const Click& c : clicks) {
        // Starts as the opposite of what is expected, so a step that never ran cannot pass. The
        // flags in the other tests follow the same rule.
        bool back = true;
        Run(-980, [&](vkit::TBaseFormContainer& frame) {
            auto* page = dynamic_cast<vinstaller::TWelcomeForm*>(frame.CurrentPage());
            ASSERT_NE(page, nullptr);
            EXPECT_EQ(frame.windowTitle(), QStringLiteral("Welcome"));
            back = page->BackBtn->isVisible();
            // A negative number stands for no click; button() would return null for an unknown id.
            if (c.click >= 0)
                page->Countries->button(c.click)->click();
            page->ProceedBtn->click();
        });
        EXPECT_EQ(vinstaller::SpecialDayCountryIndex(), c.index) << c.click;
        EXPECT_FALSE(back);
    }
}

TEST_F(VelmoraPages, TheWelcomePageNamesMissingLibrariesAndGoesOnOnlyOnceTheyAreThere)
{
    AddManager(vkit::TManagerType::dmBeforeInstall);
    QStringList absent = {QStringLiteral("libhunspell-1.7.so.0"), QStringLiteral("libpq.so.5")};
    const auto loader = vkit::LibraryFinder();
    // Captures the list by reference, so taking a name out of it later acts like installing that
    // library while the page is open.
    vkit::LibraryFinder() = [&](const QString& soname) { return !absent.contains(soname); };
    QStringList listed;
    QString advice;
    bool nextEnabled = true;
    bool stayed = false;
    bool nextAfterInstall = false;
    bool closed = false;
    Run(-980, [&](vkit::TBaseFormContainer& frame) {
        auto* page = dynamic_cast<vinstaller::TWelcomeForm*>(frame.CurrentPage());
        ASSERT_NE(page, nullptr);
        for (int n = 0; n < page->Missing->count(); ++n)
            listed.append(page->Missing->item(n)->text());
        for (QLabel* label : page->findChildren<QLabel*>())
            if (label->text().contains(QStringLiteral("apt install")))
                advice = label->text();
        nextEnabled = page->ProceedBtn->isEnabled();
        page->NextPage(); // Enter on the page, or a click that came before the check
        // Asking for the next page directly gets past the disabled button, so the page itself must
        // refuse while libraries are missing.
        stayed = frame.CurrentPage() == page && frame.isVisible();
        // One of two libraries is now present, so the check must leave one row; only after the
        // second is cleared may the list hide and the button work.
        absent.removeAll(QStringLiteral("libhunspell-1.7.so.0"));
        page->CheckAgainBtn->click();
        EXPECT_EQ(page->Missing->count(), 1);
        absent.clear();
        page->CheckAgainBtn->click();
        nextAfterInstall = page->ProceedBtn->isEnabled() && page->Missing->isHidden();
        // Connected before the click, since the signal may come while the click is being handled.
        QObject::connect(&frame, &QDialog::finished, [&] { closed = true; });
        page->ProceedBtn->click();
    });
    // Put back before the checks, as the replacement refers to locals of this test.
    vkit::LibraryFinder() = loader;
    // The rows come in the opposite order to the absent list, so the order is the page's own, and
    // the install command below follows it.
    EXPECT_EQ(listed, (QStringList{QStringLiteral("libpq.so.5 (package libpq5)"),
                                   QStringLiteral("libhunspell-1.7.so.0 (package libhunspell-1.7-0)")}));
    EXPECT_TRUE(advice.contains(QStringLiteral("sudo apt install libpq5 libhunspell-1.7-0"))) << qPrintable(advice);
    EXPECT_FALSE(nextEnabled);
    EXPECT_TRUE(stayed);
    EXPECT_TRUE(nextAfterInstall);
    EXPECT_TRUE(closed);
}

TEST_F(VelmoraPages, TheFinalPageListsWhatFailedAndOpensTheGuide)
{
    AddManager(vkit::TManagerType::dmAfterGoodInstall);
    // The first two entries begin alike and differ only in how the program ended, so a page that
    // merged or shortened them would fail.
    m_install.Failures = {
        QStringLiteral("Unable to install statutory holidays in db (/opt/velmora/Dayseed.) It ended with status 1."),
        QStringLiteral("Unable to install statutory holidays in db (/opt/velmora/Dayseed.) It did not finish within "
                       "180 seconds and was stopped."),
        QStringLiteral("update-desktop-database could not be run: not found")};
    vinstaller::TGoodInstallForm::GuideFile() = Path(QStringLiteral("guide.pdf"));
    QUrl opened;
    // Takes the place of the real viewer and records the address, so nothing is opened on the
    // desktop.
    vinstaller::TGoodInstallForm::Opener() = [&](const QUrl& url) { opened = url; };
    QStringList listed;
    bool finish = false;
    bool next = true;
    Run(-979, [&](vkit::TBaseFormContainer& frame) {
        auto* page = dynamic_cast<vinstaller::TGoodInstallForm*>(frame.CurrentPage());
        ASSERT_NE(page, nullptr);
        for (int n = 0; n < page->Problems->count(); ++n)
            listed.append(page->Problems->item(n)->text());
        finish = page->FinishBtn->isVisible();
        next = page->ProceedBtn->isVisible();
        page->GuideBtn->click();
        page->FinishBtn->click();
    });
    EXPECT_EQ(listed, m_install.Failures);
    EXPECT_TRUE(finish);
    EXPECT_FALSE(next);
    EXPECT_EQ(opened, QUrl::fromLocalFile(Path(QStringLiteral("guide.pdf"))));
    // The opener refers to a local that is about to go, and the guide's path would carry over into
    // later tests.
    vinstaller::TGoodInstallForm::Opener() = nullptr;
    vinstaller::TGoodInstallForm::GuideFile().clear();
}

TEST_F(VelmoraPages, TheMainWindowIsTheMainBackdropAndLabel)
{
    vinstaller::TForm1 form(QStringLiteral("Velmora Version 6.51"), QStringLiteral("Catering"),
                            QStringLiteral("Velmora"));
    // The form is never shown; grab() paints it at this size. With a height of 768, row 767 is the
    // last, where the gradient must have reached black.
    form.resize(1366, 768);
    const QImage image = form.grab().toImage();
    EXPECT_EQ(vkit::TBackdrop::MainBackdrop(), form.Backdrop);
    EXPECT_EQ(vkit::TRotate3DLabel::MainLabel(), form.TitleLabel);
    EXPECT_EQ(image.pixelColor(2, 2), QColor(0, 0, 255)); // the gradient's start at the top
    EXPECT_EQ(image.pixelColor(2, 767), QColor(0, 0, 0)); // and its end at the bottom
}

TEST_F(VelmoraPages, TheViewersPagesShowItsTermsAndNoCountry)
{
    // The constructor registered the main install's pages. They have to go first, so that the
    // wizard shows the viewer's pages instead.
    vinstaller::UnregisterProjectPages();
    vinstaller::RegisterReprintaPages();
    AddManager(vkit::TManagerType::dmBeforeInstall);
    AddManager(vkit::TManagerType::dmAfterGoodInstall);
    QString terms;
    bool countries = true;
    Run(-980, [&](vkit::TBaseFormContainer& frame) {
        auto* page = dynamic_cast<vinstaller::TWelcomeForm*>(frame.CurrentPage());
        ASSERT_NE(page, nullptr);
        // This project's welcome page has no country buttons at all: the pointer itself must be
        // null, not merely the group hidden.
        countries = page->Countries != nullptr;
        terms = page->Terms->toPlainText();
        page->ProceedBtn->click();
    });
    EXPECT_FALSE(countries);
    // Compared with the text as the page shows it, spelling included.
    EXPECT_TRUE(terms.startsWith(QStringLiteral("LISCENSE AGREEMENT")));
    bool guide = true;
    Run(-979, [&](vkit::TBaseFormContainer& frame) {
        auto* page = dynamic_cast<vinstaller::TGoodInstallForm*>(frame.CurrentPage());
        ASSERT_NE(page, nullptr);
        guide = page->GuideBtn->isVisible();
        page->FinishBtn->click();
    });
    EXPECT_FALSE(guide) << "the viewer ships no guide";
}

} // namespace
