/*
 * Drives the kit's dialogs as a user would: the wizard pages, the copy, disk change, reboot and
 * status windows, and the folder browser. A modal window blocks the call that opens it, so a test
 * first sets a static ready hook, and the hook queues zero-delay timers that click and read once
 * the window's loop runs. Pages come from registered stubs or from dialog components in the
 * script, and the install's calls reach them through a manager of the matching phase. The hooks,
 * the page registry and the download abort flag are static and outlive a test, so they have to be
 * put back.
 */
#include "installers/kit/cmp_TInstallShellLink.h"
#include "installers/kit/cmp_TNetInstallLocation.h"
#include "installers/kit/dialogs/cmp_DialogManager.h"
#include "installers/kit/dialogs/ordlg_InstallPages.h"
#include "tests/kit/ScriptFixture.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QTest>
#include <QTimer>
#include <QScreen>

namespace {

using vkit::TCobblewayDialogPosition;

// A page of the before-install phase with no dialog component: shown in its phase by its order.
class StubPage : public vkit::TBaseInstallForm {
public:
    // The title carries the order, so a list of window titles tells which pages were shown and in
    // what sequence.
    StubPage(QWidget* owner, int order, bool skip)
        : TBaseInstallForm(owner, vkit::TManagerType::dmBeforeInstall, QStringLiteral("Page %1").arg(order)),
          m_skip(skip)
    {
        Order = order;
    }
    bool SkipPage() override { return m_skip; }

private:
    bool m_skip;
};

class DialogFramework : public ScriptFixture {
protected:
    ~DialogFramework() override
    {
        // The registry outlives the fixture, so stubs left in it would turn up in the next test's
        // wizard. The frame hook is cleared because it refers to locals of a finished call.
        for (vkit::TPageEntry* entry : m_entries)
            vkit::UnregisterWizardPage(entry);
        vkit::TDialogManager::OnFrameReady() = nullptr;
    }
    void AddStub(int order, bool skip = false)
    {
        // The factory runs later, when a frame is built, so it holds copies of order and skip. The
        // returned entry is kept for unregistering.
        m_entries.push_back(vkit::RegisterWizardPage(
            [order, skip](QWidget* owner) { return new StubPage(owner, order, skip); }, nullptr));
    }
    vkit::TDialogManager& Manager()
    {
        // No ManagerType is set here: a new manager already serves the before-install phase, and
        // tests of other phases set their own type.
        auto& manager = m_script.Create<vkit::TDialogManager>(QStringLiteral("DialogManager"));
        manager.SetContainer(&m_install);
        return manager;
    }
    // Runs the before-install phase; each step acts on the shown frame, one after the other once
    // its modal loop runs. The frame must be closed by the last step.
    std::vector<QString> RunWizard(const std::vector<std::function<void(vkit::TBaseFormContainer&)>>& steps,
                                   bool* aborted = nullptr)
    {
        std::vector<QString> seen;
        // The hook may capture locals by reference because CallComponents below returns only when
        // the frame has closed.
        vkit::TDialogManager::OnFrameReady() = [&](vkit::TBaseFormContainer& frame) {
            for (const auto& step : steps) {
                // All steps are queued at once and run in turn. With the frame as context, a step
                // still waiting when the frame is destroyed is dropped.
                QTimer::singleShot(0, &frame, [&frame, &seen, step] {
                    // The title is noted before the step acts, so it names the page that the step
                    // found.
                    seen.push_back(frame.windowTitle());
                    step(frame);
                });
            }
        };
        try {
            m_install.CallComponents(-980, nullptr);
        } catch (const vkit::EAIUserAbort&) {
            // A confirmed Cancel leaves the modal call as this exception. The flag is written only
            // here, so the caller has to start it at false.
            if (aborted)
                *aborted = true;
        }
        return seen;
    }
    static QPushButton* Button(vkit::TBaseFormContainer& frame, QPushButton* vkit::TBaseInstallForm::*button)
    {
        // The button is looked up through the current page on each call, since after a click on
        // Next another page's button is the right one.
        return frame.CurrentPage()->*button;
    }

    std::vector<vkit::TPageEntry*> m_entries;
};

TEST(DialogPlacement, PlaceAtWithinTheAvailableArea)
{
    const QRect screen(0, 0, 1366, 768);
    const QSize frame(478, 395);
    // The free space is 1366 - 478 = 888 across and 768 - 395 = 373 down. Centred, that is 444 and
    // 186.5, and the flag decides whether the half becomes 186 or 187. Bottom positions also give
    // up the 20 passed in the call: 373 - 20 = 353, and an offset of 30 leaves 323. Offsets on the
    // right and at the bottom count inwards, so 888 - 20 = 868.
    struct Case {
        TCobblewayDialogPosition position;
        int left, top;
        bool rounded;
        QPoint at;
    } const cases[] = {
        {TCobblewayDialogPosition::Center, 0, 0, false, {444, 187}},
        {TCobblewayDialogPosition::Center, 0, 0, true, {444, 186}}, // 186.5 to the even neighbour
        {TCobblewayDialogPosition::CenterLeft, 10, -7, false, {10, 180}},
        {TCobblewayDialogPosition::BottomCenter, 0, 30, true, {444, 323}},
        {TCobblewayDialogPosition::BottomRight, 0, 0, false, {888, 353}},
        {TCobblewayDialogPosition::TopRight, 20, 5, false, {868, 5}},
        {TCobblewayDialogPosition::TopLeft, -50, -50, false, {0, 0}},        // never off the screen
        {TCobblewayDialogPosition::BottomRight, -900, 0, false, {888, 353}}, // nor past its far edge
    };
    for (const Case& c : cases)
        EXPECT_EQ(vkit::PlaceAt(c.position, frame, screen, 20, c.left, c.top, c.rounded), c.at)
            << static_cast<int>(c.position) << " " << c.left << " " << c.top;
    // A panel along the top moves the area.
    EXPECT_EQ(vkit::PlaceAt(TCobblewayDialogPosition::TopLeft, frame, QRect(0, 30, 1366, 738), 20, 0, 0, false),
              QPoint(0, 30));
}

TEST_F(DialogFramework, PagesShowByOrderSkipAndCloseOnlyByNextOrCancel)
{
    Manager();
    // The stubs are registered out of order on purpose of the check below: the frame has to sort
    // them by Order.
    AddStub(45, true);
    AddStub(5);
    AddStub(20);
    std::vector<int> orders;
    // The flags start at the opposite of what is expected, so a step that never ran fails the
    // test.
    bool backOnFirst = true;
    bool backOnSecond = false;
    const auto seen = RunWizard({
        [&](vkit::TBaseFormContainer& frame) {
            // Pages lists the skipped page 45 too. SkipPage matters when the wizard moves on, not
            // when the frame is built.
            for (const auto* page : frame.Pages())
                orders.push_back(page->Order);
            backOnFirst = Button(frame, &vkit::TBaseInstallForm::BackBtn)->isVisible();
            frame.close();  // refused
            frame.reject(); // Escape: refused
            Button(frame, &vkit::TBaseInstallForm::ProceedBtn)->click();
        },
        [&](vkit::TBaseFormContainer& frame) {
            // This step runs after both refused closings and one Next, so a frame still visible
            // here proves that neither of them ended the wizard.
            EXPECT_TRUE(frame.isVisible()) << "closed other than by Next or Cancel";
            backOnSecond = Button(frame, &vkit::TBaseInstallForm::BackBtn)->isVisible();
            Button(frame, &vkit::TBaseInstallForm::ProceedBtn)->click(); // only a skipped page follows
        },
    });
    EXPECT_EQ(orders, (std::vector<int>{5, 20, 45}));
    EXPECT_EQ(seen, (std::vector<QString>{QStringLiteral("Page 5"), QStringLiteral("Page 20")}));
    EXPECT_FALSE(backOnFirst);
    EXPECT_TRUE(backOnSecond);
}

TEST_F(DialogFramework, NoManagerOrNoPagesShowsNothingAndCancelAsksFirst)
{
    AddStub(5);
    bool shown = false;
    // RunWizard replaces this hook further down, so it watches only the two calls that must show
    // nothing.
    vkit::TDialogManager::OnFrameReady() = [&](vkit::TBaseFormContainer&) { shown = true; };
    m_install.CallComponents(-980, nullptr); // no manager of the phase
    EXPECT_FALSE(shown);
    auto& late = m_script.Create<vkit::TDialogManager>(QStringLiteral("AfterGood"));
    late.ManagerType = vkit::TManagerType::dmAfterGoodInstall;
    late.SetContainer(&m_install);
    m_install.CallComponents(-979, nullptr); // a manager whose phase has no pages
    EXPECT_FALSE(shown);

    Manager();
    bool quit = false;
    // The handler decides: as long as it leaves quitOut false, Cancel has no effect and the frame
    // stays. Changing quit between the two clicks covers both answers within one step.
    m_install.OnUserAbort = [&](vkit::TInstall&, bool& quitOut) { quitOut = quit; };
    bool aborted = false;
    RunWizard(
        {
            [&](vkit::TBaseFormContainer& frame) {
                Button(frame, &vkit::TBaseInstallForm::CancelBtn)->click(); // declined
                EXPECT_TRUE(frame.isVisible());
                quit = true;
                Button(frame, &vkit::TBaseInstallForm::CancelBtn)->click();
            },
        },
        &aborted);
    EXPECT_TRUE(aborted);
}

TEST_F(DialogFramework, TheLicencePageShowsItsTextAndBackOnlyAfterAnotherPage)
{
    Manager();
    auto& licence = m_script.Create<vkit::TLicenseDlg>(QStringLiteral("LicenseDlg"));
    licence.LicenseAgreement = QStringList{QStringLiteral("Terms."), QStringLiteral("More terms.")};
    // Nothing here links the two: a dialog created after the manager of its phase is attached to
    // it by itself.
    ASSERT_NE(licence.DialogManager(), nullptr);
    // The first round has the licence page alone, the second puts stub page 5 before it. The stub
    // stays registered, so the second round must come last.
    for (const bool second : {false, true}) {
        if (second)
            AddStub(5);
        bool back = !second;
        QString text;
        RunWizard({[&](vkit::TBaseFormContainer& frame) {
            // The click changes the page at once, so the checks below already see the licence page
            // within the same step.
            if (second)
                Button(frame, &vkit::TBaseInstallForm::ProceedBtn)->click();
            EXPECT_EQ(frame.windowTitle(), QStringLiteral("Software license agreement"));
            back = Button(frame, &vkit::TBaseInstallForm::BackBtn)->isVisible();
            text = dynamic_cast<vkit::TLicenseForm*>(frame.CurrentPage())->Agreement->toPlainText();
            Button(frame, &vkit::TBaseInstallForm::ProceedBtn)->click();
        }});
        EXPECT_EQ(back, second);
        EXPECT_EQ(text, QStringLiteral("Terms.\nMore terms."));
    }
}

TEST_F(DialogFramework, TheDestinationPageSetsTheInstallsDirectory)
{
    Manager();
    m_script.Create<vkit::TSelectDestinationDlg>(QStringLiteral("SelectDestinationDlg"));
    const QString chosen = Path(QStringLiteral("chosen"));
    QDir().mkpath(chosen);
    const QString start = m_install.GetDestPath();
    bool startExisted = true;
    // Stands in for the folder browser. It notes whether the folder it is given exists at that
    // moment, and answers with a trailing slash, which the page has to strip before it shows the
    // path.
    vkit::TSelectDestinationForm::Browser() = [&](QWidget*, const QString& from) {
        startExisted = QFileInfo::exists(from) && from == start;
        return chosen + u'/';
    };
    QString shown;
    RunWizard({[&](vkit::TBaseFormContainer& frame) {
        auto* page = dynamic_cast<vkit::TSelectDestinationForm*>(frame.CurrentPage());
        shown = page->Destination->text();
        // Each change of the text goes straight to the install, without waiting for Next.
        page->Destination->setText(Path(QStringLiteral("typed")));
        EXPECT_EQ(m_install.GetDestPath(), Path(QStringLiteral("typed")));
        // The start folder is put back because Browse opens at the path shown in the edit.
        page->Destination->setText(start);
        page->BrowseBtn->click();
        EXPECT_EQ(page->Destination->text(), chosen);
        Button(frame, &vkit::TBaseInstallForm::ProceedBtn)->click();
    }});
    // The replacement refers to locals of this test, so it must not outlive it.
    vkit::TSelectDestinationForm::Browser() = nullptr;
    EXPECT_EQ(shown, start);
    EXPECT_TRUE(startExisted) << "the browser was not shown the destination";
    // The destination did not exist before. The page makes it so that the browser has a folder to
    // open, and has to remove it again when another one is chosen.
    EXPECT_FALSE(QFileInfo::exists(start)) << "the folder made for the browser stayed";
    EXPECT_EQ(m_install.GetDestPath(), chosen);

    // An install without a destination shows no directory group.
    m_install.MainDirectory.clear();
    m_install.SetDestDir(QString());
    bool group = true;
    RunWizard({[&](vkit::TBaseFormContainer& frame) {
        group = dynamic_cast<vkit::TSelectDestinationForm*>(frame.CurrentPage())->DestinationGroup->isVisible();
        Button(frame, &vkit::TBaseInstallForm::ProceedBtn)->click();
    }});
    EXPECT_FALSE(group);
}

TEST_F(DialogFramework, TheFolderPageNamesTheSubmenuAndIsSkippedWithoutOne)
{
    Manager();
    m_script.Create<vkit::TSelectFolderDlg>(QStringLiteral("SelectFolderDlg"));
    AddStub(5);
    RunWizard({[&](vkit::TBaseFormContainer& frame) {
        // The folder page sorts after stub 5, so it is the last one. Without a link group there is
        // no submenu to name, and it asks to be skipped.
        EXPECT_TRUE(frame.Pages().back()->SkipPage());
        Button(frame, &vkit::TBaseInstallForm::ProceedBtn)->click(); // ends: the folder page is skipped
    }});

    auto& group = m_script.Create<vkit::TMainLinkGroup>(QStringLiteral("MainFolder"));
    group.SetDestDir(QStringLiteral("\\Velmora"));
    QString name;
    RunWizard({
        [&](vkit::TBaseFormContainer& frame) { Button(frame, &vkit::TBaseInstallForm::ProceedBtn)->click(); },
        [&](vkit::TBaseFormContainer& frame) {
            auto* page = dynamic_cast<vkit::TSelectFolderForm*>(frame.CurrentPage());
            ASSERT_NE(page, nullptr);
            name = page->Folder->text();
            page->Folder->setText(QStringLiteral("Catering"));
            Button(frame, &vkit::TBaseInstallForm::ProceedBtn)->click();
        },
    });
    // The page shows the submenu without its leading backslash and puts it back when it stores the
    // name, so Catering becomes \Catering.
    EXPECT_EQ(name, QStringLiteral("Velmora"));
    EXPECT_EQ(group.DestDir(), QStringLiteral("\\Catering"));
}

TEST_F(DialogFramework, TheCopyWindowShowsProgressAndItsCancelStopsTheCopy)
{
    vkit::TCopyFileForm window;
    vkit::TFileStatusParameter file;
    file.FileName = QStringLiteral("Velmora");
    file.PercentDone = 40;
    file.OverallPercentDone = 12;
    // ShowProgress takes a file status or a download status, with null for the other. The one
    // given decides whether the Transfer part is shown.
    window.ShowProgress(&file, nullptr);
    EXPECT_EQ(window.FileName->text(), QStringLiteral("Velmora"));
    EXPECT_EQ(window.FileProgress->value(), 40);
    EXPECT_EQ(window.TotalProgress->value(), 12);
    // isHidden is used because the window itself is never shown: isVisible would be false for
    // every child, whatever ShowProgress did.
    EXPECT_TRUE(window.Transfer->isHidden());
    vkit::TDownloadStatusParameter download;
    download.FileName = QStringLiteral("files.1");
    download.PercentDone = 75;
    window.ShowProgress(nullptr, &download);
    EXPECT_EQ(window.FileName->text(), QStringLiteral("files.1"));
    EXPECT_EQ(window.FileProgress->value(), 75);
    EXPECT_FALSE(window.Transfer->isHidden());

    bool quit = false;
    m_install.OnUserAbort = [&](vkit::TInstall&, bool& quitOut) { quitOut = quit; };
    // Declined: neither the window nor the reader shared by the install may note an abort.
    window.CancelBtn->click();
    EXPECT_FALSE(window.Cancelled());
    EXPECT_FALSE(m_install.SharedReader().Abort);
    quit = true;
    window.CancelBtn->click();
    EXPECT_TRUE(window.Cancelled());
    // An accepted Cancel has to reach both places that stop work: the install's shared reader and
    // the static flag for downloads.
    EXPECT_TRUE(m_install.SharedReader().Abort);
    EXPECT_TRUE(vkit::TNetInstallLocation::DownloadAbort());
    // The flag is static and would otherwise still be set for whatever runs next.
    vkit::TNetInstallLocation::SetDownloadAbort(false);
}

TEST_F(DialogFramework, TheCopyWindowFollowsAnInstallsCopyAndClosesAtItsEnd)
{
    auto& manager = m_script.Create<vkit::TDialogManager>(QStringLiteral("CopyManager"));
    manager.ManagerType = vkit::TManagerType::dmDuringCopyFiles;
    manager.SetContainer(&m_install);
    auto& dialog = m_script.Create<vkit::TCopyFileDlg>(QStringLiteral("CopyFileDlg"));
    EXPECT_EQ(dialog.DialogManager(), &manager);
    std::vector<vkit::TInstallFile*> files;
    // Each file is filled with the first letter of its name, so the check at the end can tell
    // whose content was written.
    for (const char* name : {"Velmora", "Reprinta", "Dayseed"})
        files.push_back(&AddFile(m_install, QString::fromLatin1(name), QByteArray(60000, name[0])));
    Ship(files);
    // What the window showed once each file was in place: its name and the total so far.
    struct Shown {
        QString name;
        int total;
        int windows;
        QRect geometry;
    };
    std::vector<Shown> shown;
    for (vkit::TInstallFile* file : files) {
        // The window is looked up while the copy runs, since the manager holds it only that long.
        // For the same reason its values are stored and not a pointer to it.
        file->OnAfterInstall = [&](vkit::TCustomInstallFile&) {
            const auto& open = manager.OpenCopyWindows();
            auto* window = open.empty() ? nullptr : dynamic_cast<vkit::TCopyFileForm*>(open.front().get());
            ASSERT_NE(window, nullptr);
            shown.push_back({window->FileName->text(), window->TotalProgress->value(), static_cast<int>(open.size()),
                             window->frameGeometry()});
        };
    }
    Run();
    ASSERT_EQ(shown.size(), 3u);
    QStringList names;
    for (const Shown& each : shown)
        names.append(each.name);
    // The names are sorted because the test makes no claim about the order of copying. Only the
    // total has to rise and end at 100.
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("Dayseed"), QStringLiteral("Reprinta"), QStringLiteral("Velmora")}));
    EXPECT_LT(shown[0].total, shown[1].total);
    EXPECT_EQ(shown[2].total, 100);
    for (const Shown& each : shown) {
        EXPECT_EQ(each.windows, 1) << "one window through the copy";
        // The frame geometry includes the window's decorations, which differ between systems. The
        // sizes are therefore lower limits, and the bottom edge may lie in a band above the edge
        // of the area.
        EXPECT_GE(each.geometry.width(), 474);
        EXPECT_GE(each.geometry.height(), 146);
        // Centred at the bottom of the area, 30 pixels above it.
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        EXPECT_LE(std::abs(each.geometry.center().x() - area.center().x()), 2);
        EXPECT_LE(each.geometry.bottom(), area.bottom() - 30);
        EXPECT_GT(each.geometry.bottom(), area.bottom() - 80);
    }
    EXPECT_TRUE(manager.OpenCopyWindows().empty()) << "the window stayed after the copy";
    EXPECT_EQ(Read(Target(QStringLiteral("Dayseed"))), QByteArray(60000, 'D'));

    // The manager checks its parameter before using it. A null and an object of the wrong type
    // each raise an error that names the component.
    EXPECT_EQ(KitErrorOf([&] { manager.ComponentCall(&m_install, -998, nullptr); }),
              QStringLiteral("CopyManager got a nil PO parameter"));
    vkit::TMessageParameter wrong;
    EXPECT_EQ(KitErrorOf([&] { manager.ComponentCall(&m_install, -988, &wrong); }),
              QStringLiteral("The PO object passed to CopyManager is not a TDownloadStatusParameter object"));
}

TEST_F(DialogFramework, CancelInTheCopyWindowStopsTheInstallsCopy)
{
    auto& manager = m_script.Create<vkit::TDialogManager>(QStringLiteral("CopyManager"));
    manager.ManagerType = vkit::TManagerType::dmDuringCopyFiles;
    manager.SetContainer(&m_install);
    m_script.Create<vkit::TCopyFileDlg>(QStringLiteral("CopyFileDlg"));
    auto& first = AddFile(m_install, QStringLiteral("Velmora"), QByteArray(60000, 'V'));
    auto& second = AddFile(m_install, QStringLiteral("Reprinta"), QByteArray(60000, 'R'));
    Ship({&first, &second});
    m_install.OnUserAbort = [](vkit::TInstall&, bool& quitOut) { quitOut = true; };
    // The click arrives while the first file is copied, as the copy answers its window.
    bool clicked = false;
    // Either file may be copied first, so both get the handler, and clicked lets only the first
    // report queue a click.
    for (vkit::TInstallFile* file : {&first, &second}) {
        file->OnStatus = [&](vkit::TCustomInstallFile&, int, int) {
            if (clicked)
                return;
            clicked = true;
            // The click is queued and not made here, so it arrives when the copy next handles
            // events, as a real one would.
            QTimer::singleShot(0, [&] {
                auto* window = dynamic_cast<vkit::TCopyFileForm*>(manager.OpenCopyWindows().front().get());
                window->CancelBtn->click();
            });
        };
    }
    bool aborted = false;
    try {
        // The copy may end by the exception or by the reader's abort flag, and the check below
        // accepts either.
        Run();
    } catch (const vkit::EAIUserAbort&) {
        aborted = true;
    }
    vkit::TNetInstallLocation::SetDownloadAbort(false);
    EXPECT_TRUE(aborted || m_install.SharedReader().Abort);
    // One file may have been finished before the click took effect, so only the presence of both
    // counts as a failure.
    EXPECT_FALSE(QFileInfo::exists(Target(QStringLiteral("Reprinta"))) &&
                 QFileInfo::exists(Target(QStringLiteral("Velmora"))))
        << "the copy went on after Cancel";
    EXPECT_TRUE(manager.OpenCopyWindows().empty());
}

TEST_F(DialogFramework, TheDiskChangeWindowAsksWhereTheNextDiskIs)
{
    auto& manager = m_script.Create<vkit::TDialogManager>(QStringLiteral("DiskManager"));
    manager.ManagerType = vkit::TManagerType::dmChangeDisk;
    manager.SetContainer(&m_install);
    m_script.Create<vkit::TChangeDiskDlg>(QStringLiteral("ChangeDiskDlg"));
    auto& file = AddFile(m_install, QStringLiteral("Velmora"), "program");
    const QString second = Path(QStringLiteral("disk2"));
    QDir().mkpath(second);
    // The disk parameter works both ways: it names the wanted disk and the folder shown at first,
    // and takes the folder that the user chose.
    vkit::TDiskParameter disk;
    disk.Disk = 2;
    disk.Directory = Path(QStringLiteral("ship"));
    vkit::TParameterList list;
    list.Items = {&file, &disk};

    QString prompt;
    QString shownPath;
    bool createButton = true;
    bool pathEdit = true;
    // The browser opens from inside the step of the disk window, in a second modal loop. This hook
    // queues the step that closes it, without which the click on Browse would not return.
    vkit::TOpenFolderDialog::OnReady() = [&](vkit::TFolderBrowser& browser) {
        // Both pointers are null in this use: a disk is only looked for, so the browser offers no
        // way to make or type a folder.
        createButton = browser.NewFolderBtn != nullptr;
        pathEdit = browser.PathEdit != nullptr;
        QTimer::singleShot(0, &browser, [&browser, second] {
            browser.Select(second);
            browser.OkBtn->click();
        });
    };
    vkit::TDialogManager::OnChangeDiskReady() = [&](vkit::TBaseChangeDiskForm& base) {
        // The hook is handed the base form. Casting to a reference throws if the window is of
        // another type, so no null check is needed.
        auto& window = dynamic_cast<vkit::TChangeDiskForm&>(base);
        QTimer::singleShot(0, &window, [&] {
            prompt = window.Prompt->text();
            shownPath = window.Path->text();
            window.BrowseBtn->click();
            window.ProceedBtn->click();
        });
    };
    m_install.CallComponents(-993, &list);
    EXPECT_EQ(prompt, QStringLiteral("Please insert disk number 2"));
    EXPECT_EQ(shownPath, Path(QStringLiteral("ship")));
    EXPECT_FALSE(createButton);
    EXPECT_FALSE(pathEdit);
    EXPECT_EQ(disk.Directory, second);
    EXPECT_EQ(file.Tag, 1) << "the disk was not marked as asked for";

    // Cancel asks; Escape is a Cancel.
    int asked = 0;
    // The first question is declined and the second accepted. Escape uses up the first and leaves
    // the window open, and the click on Cancel ends it.
    m_install.OnUserAbort = [&](vkit::TInstall&, bool& quitOut) { quitOut = ++asked > 1; };
    vkit::TDialogManager::OnChangeDiskReady() = [&](vkit::TBaseChangeDiskForm& window) {
        QTimer::singleShot(0, &window, [&window] {
            QTest::keyClick(&window, Qt::Key_Escape);
            EXPECT_TRUE(window.isVisible()) << "closed without a yes";
            dynamic_cast<vkit::TChangeDiskForm&>(window).CancelBtn->click();
        });
    };
    EXPECT_THROW(m_install.CallComponents(-993, &list), vkit::EAIUserAbort);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(KitErrorOf([&] { manager.ComponentCall(&m_install, -993, nullptr); }),
              QStringLiteral("The ParameterObject is Nil in the TDialogManager. Cannot show the change disk form"));
    // Both hooks refer to locals of this test, and the fixture's destructor clears only the frame
    // hook.
    vkit::TDialogManager::OnChangeDiskReady() = nullptr;
    vkit::TOpenFolderDialog::OnReady() = nullptr;
}

TEST_F(DialogFramework, TheFolderBrowserMakesTypedAndNamedFolders)
{
    const QString home = Path(QStringLiteral("home"));
    QDir().mkpath(home + QStringLiteral("/existing"));
    // A typed path that does not exist is made by OK, with its missing parents.
    const QString typed = home + QStringLiteral("/opt/velmora");
    vkit::TOpenFolderDialog::OnReady() = [&](vkit::TFolderBrowser& browser) {
        QTimer::singleShot(0, &browser, [&browser, typed] {
            // The edit follows the selection, so its text has to be selected first for the typed
            // path to replace it.
            EXPECT_EQ(browser.PathEdit->text(), browser.SelectedPath());
            browser.PathEdit->selectAll();
            QTest::keyClicks(browser.PathEdit, typed);
            // Return in the edit counts as OK, so no button is clicked.
            QTest::keyClick(browser.PathEdit, Qt::Key_Return);
        });
    };
    vkit::TOpenFolderDialog typedDialog;
    // The starting folder is missing as well, and the browser must open all the same.
    typedDialog.Directory = home + QStringLiteral("/existing/missing");
    ASSERT_TRUE(typedDialog.Execute(nullptr));
    EXPECT_EQ(typedDialog.Directory, typed);
    EXPECT_TRUE(QFileInfo(typed).isDir());

    // New Folder: a name below the selected folder, selected once made; a name that would leave it
    // is refused and said so; a folder that cannot be made is said so.
    const auto warn = vkit::TFolderBrowser::Warn();
    const auto asker = vkit::TFolderBrowser::NameAsker();
    QStringList warnings;
    vkit::TFolderBrowser::Warn() = [&](QWidget*, const QString& message) { warnings.append(message); };
    // One answer for each click on New Folder. The first would lead to home/escape, outside the
    // selected folder, so it must give a warning and make nothing.
    QStringList names = {QStringLiteral("../escape"), QStringLiteral("Play")};
    vkit::TFolderBrowser::NameAsker() = [&](QWidget*, const QString&) { return names.takeFirst(); };
    vkit::TOpenFolderDialog::OnReady() = [&](vkit::TFolderBrowser& browser) {
        QTimer::singleShot(0, &browser, [&browser] {
            browser.NewFolderBtn->click();
            browser.NewFolderBtn->click();
            browser.OkBtn->click();
        });
    };
    vkit::TOpenFolderDialog named;
    named.Directory = home + QStringLiteral("/existing");
    ASSERT_TRUE(named.Execute(nullptr));
    // The new folder became the selection, since OK was clicked without selecting anything else.
    EXPECT_EQ(named.Directory, home + QStringLiteral("/existing/Play"));
    EXPECT_TRUE(QFileInfo(named.Directory).isDir());
    EXPECT_FALSE(QFileInfo::exists(home + QStringLiteral("/escape")));
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].startsWith(QStringLiteral("Unable to create directory ../escape")));

    // Without write permission the folder below home cannot be made. A superuser is not bound by
    // this, so the checks apply only if home really is not writable.
    QFile::setPermissions(home, QFile::ReadOwner | QFile::ExeOwner);
    const bool writable = QFileInfo(home).isWritable(); // root writes anyway
    vkit::TOpenFolderDialog::OnReady() = [&](vkit::TFolderBrowser& browser) {
        QTimer::singleShot(0, &browser, [&browser, home] {
            browser.PathEdit->setText(QString());
            QTest::keyClicks(browser.PathEdit, home + QStringLiteral("/locked"));
            browser.OkBtn->click();
            // A failed OK keeps the browser open, so it has to be cancelled or Execute would never
            // return.
            if (browser.isVisible())
                browser.CancelBtn->click();
        });
    };
    vkit::TOpenFolderDialog locked;
    locked.Directory = home;
    const bool chosen = locked.Execute(nullptr);
    // The permission is given back before any check, so home can be written to again whatever the
    // outcome.
    QFile::setPermissions(home, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (!writable) {
        EXPECT_FALSE(chosen);
        // The refused ../escape gave the first warning, and the folder that could not be made
        // gives the second.
        EXPECT_EQ(warnings.size(), 2);
    }
    vkit::TOpenFolderDialog::OnReady() = nullptr;
    vkit::TFolderBrowser::Warn() = warn;
    vkit::TFolderBrowser::NameAsker() = asker;
}

TEST_F(DialogFramework, TheRebootPageFollowsTheInstallsChoice)
{
    auto& manager = m_script.Create<vkit::TDialogManager>(QStringLiteral("RebootManager"));
    manager.ManagerType = vkit::TManagerType::dmReboot;
    manager.SetContainer(&m_install);
    m_script.Create<vkit::TRebootDlg>(QStringLiteral("RebootDlg"));
    for (const bool reboot : {false, true}) {
        m_install.Reboot = reboot;
        bool no = false;
        vkit::TDialogManager::OnFrameReady() = [&](vkit::TBaseFormContainer& frame) {
            // The step reads No before clicking Yes, so no holds the page's first state, which has
            // to mirror the install's Reboot flag.
            QTimer::singleShot(0, &frame, [&] {
                auto* page = dynamic_cast<vkit::TRebootForm*>(frame.CurrentPage());
                no = page->No->isChecked();
                page->Yes->click();
                page->ProceedBtn->click();
            });
        };
        m_install.CallComponents(-987, nullptr);
        EXPECT_EQ(no, !reboot);
        // In the first round the flag starts at false, so only the page can have set it.
        EXPECT_TRUE(m_install.Reboot) << "Yes chosen";
    }
}

TEST_F(DialogFramework, TheStatusWindowShowsTheTopOfItsMessages)
{
    auto& status = m_script.Create<vkit::TInstallStatusDlg>(QStringLiteral("InstallStatusDlg"));
    // This window needs no manager. Attached to the install, it follows ShowStatus and ClearStatus
    // directly.
    status.SetContainer(&m_install);
    m_install.ShowStatus(QStringLiteral("Reading the archive"));
    m_install.ShowStatus(QStringLiteral("Writing the alias"));
    EXPECT_EQ(status.Text()->text(), QStringLiteral("Writing the alias"));
    // The messages form a stack: clearing removes the latest and brings back the one before it.
    // The window is hidden only when none is left.
    m_install.ClearStatus();
    EXPECT_EQ(status.Text()->text(), QStringLiteral("Reading the archive"));
    EXPECT_TRUE(status.Window()->isVisible());
    m_install.ClearStatus();
    EXPECT_FALSE(status.Window()->isVisible());
    EXPECT_EQ(KitErrorOf([&] { status.ComponentCall(&m_install, -974, nullptr); }),
              QStringLiteral("InstallStatusDlg got a nil PO parameter"));
}

} // namespace
