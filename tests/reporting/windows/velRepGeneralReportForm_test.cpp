/*
 * Drives the stick-on notes report from end to end: two stored notes go through the report window,
 * a layout is chosen, and the result is read back as a document whose texts, pages and name are
 * checked. RunNotesReport holds the common path, and a test hands it the work to do while the
 * window is shown. Other tests reach printed output from the note editor and from the notes list's
 * own Print button. The last tests cover the closing keys and the window's letterhead table.
 */
#include "tests/reporting/ReportWindowFixture.h"

#include "components/grid/mxBaseGrid.h"
#include "components/notes/mxPostItNoteEdit.h"
#include "components/toolbar/mxToolBar.h"
#include "core/windows/velMainControlPanel.h"
#include "core/windows/velViewNotesList.h"
#include "platform/report/Archive.h"
#include "reporting/windows/moxReportSelector.h"
#include "reporting/windows/velRepNoteEditorPrint.h"
#include "reporting/windows/velRepRegistration.h"
#include "reporting/engine/velReportSupportInterfaceObjects.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

using vtest::ReportWindowTest;

class NotesReportTest : public ReportWindowTest {
protected:
    void SetUp() override
    {
        ReportWindowTest::SetUp();
        // A skip in the base SetUp does not end this override by itself, so it returns here before
        // writing notes to a storage that was not set up.
        if (IsSkipped())
            return;
        // The two notes differ in subject, text and date, so one text is enough to tell which of
        // them was printed.
        AddNote("Call the florist", "Roses for table 4", vbase::EncodeDate(2024, 5, 7));
        AddNote("Deposit", "Second half due", vbase::EncodeDate(2024, 6, 1));
    }

    // Runs the stick-on notes report for a caller and works the report window while it is shown.
    void RunNotesReport(const std::function<void(TmogGeneralReportForm&)>& work)
    {
        vui::Form caller;
        // Each run builds a new form, so this object name is what a later run has in common with
        // an earlier one when the user's choice is looked up again.
        caller.setObjectName("TViewNotesList");
        velRSIOStickOnNotes report(&caller, true);
        RunInWindow(caller, report, work);
    }
};

TEST_P(NotesReportTest, PrintingTheNotesListGivesItsPagesAndLeavesTheSharedTableOpen)
{
    RunNotesReport([this](TmogGeneralReportForm& window) {
        EXPECT_EQ(window.ReportClass(), "Stick-On Notes");
        // The window works on the module's own notes table and not on a copy, which is why the
        // test ends by checking that the table is still open and unfiltered.
        EXPECT_EQ(window.MainTable(), &m_module->tblNotes);
        window.cbxSelectReport->setCurrentIndex(window.cbxSelectReport->findText("Notes List"));
        EXPECT_TRUE(window.btnPrint->isEnabled());
        window.btnPrint->click();
        EXPECT_LE(window.width(), 1280);
        EXPECT_LE(window.height(), 720);
    });
    // Stops here unless there was exactly one print, since the checks below read the printed
    // document.
    ASSERT_EQ(m_prints, 1);
    const vrep::Document printed = Printed();
    ASSERT_EQ(printed.pageCount, 1);
    const QStringList texts = Texts(printed);
    EXPECT_TRUE(texts.contains("Stick-On Notes"));
    EXPECT_TRUE(texts.contains("Call the florist"));
    EXPECT_TRUE(texts.contains("Second half due"));
    EXPECT_TRUE(texts.contains("7 May 2024"));
    EXPECT_TRUE(m_module->tblNotes.Active());
    EXPECT_FALSE(m_module->tblNotes.Filtered());
}

TEST_P(NotesReportTest, ALimitNarrowsThePrintedNotesAndTheUsersChoiceIsKeptPerCallingForm)
{
    RunNotesReport([](TmogGeneralReportForm& window) {
        window.cbxSelectReport->setCurrentIndex(window.cbxSelectReport->findText("Notes List"));
        velReportSelector& limits = *window.ReportRangeSelections;
        // The limit is looked up by field name, so the test does not depend on the order of the
        // limit lines.
        for (int line = 0; line < limits.LineCount(); ++line) {
            velRangeDescriptor* limit = limits.Descriptor(line);
            if (limit->Field->FieldName() == "Subject") {
                // The lower-case "d" also shows that letter case is ignored: by character code
                // "Deposit" would sort before "d" (68 against 100) and be left out, yet it has to
                // print. "Call the florist" sorts before "d" either way.
                limit->From = QStringLiteral("d");
                limits.RefreshLine(limit);
                break;
            }
        }
        window.btnPrint->click();
        // The upper end was left open and reads as "Last".
        EXPECT_EQ(window.lblReportLimits->text(), "Subject: from \"d\" - thru Last");
    });
    QStringList texts = Texts(Printed());
    EXPECT_TRUE(texts.contains("Deposit"));
    EXPECT_FALSE(texts.contains("Call the florist"));

    // The second run sets nothing, so the layout and the limit found here can come only from what
    // the first run left behind.
    RunNotesReport([](TmogGeneralReportForm& window) {
        EXPECT_EQ(window.cbxSelectReport->currentText(), "Notes List");
        EXPECT_EQ(window.ReportRangeSelections->LineText(0), " - Subject\tfrom \"d\" - thru Last");
    });
}

TEST_P(NotesReportTest, CopiesPrintEachCopyAndTheCopyNamesFollowTheCopyNumber)
{
    // The copies are set in the layout's row before the window opens, so the window has to take
    // both the number and the names from there.
    moxTable& layouts = m_module->ReportLayouts;
    ASSERT_TRUE(layouts.Locate("Unique Name", "Stick-On Notes:Notes List"));
    layouts.Edit();
    layouts.FieldByName("Copies").SetAsInteger(2);
    layouts.FieldByName("Copy Names").SetAsString("Office\nClient");
    layouts.Post();
    QStringList copyNames;
    int lastCopy = 0;
    RunNotesReport([&](TmogGeneralReportForm& window) {
        window.cbxSelectReport->setCurrentIndex(window.cbxSelectReport->findText("Notes List"));
        window.btnPrint->click();
        // Copied out while the window is still there, because the checks run after it has closed.
        copyNames = window.Link->CopyNames;
        lastCopy = window.Link->CopyNumber;
    });
    const vrep::Document printed = Printed();
    EXPECT_EQ(printed.copies, 2);
    // The document holds the pages of both copies: one page times two copies gives 2.
    EXPECT_EQ(printed.pages.size(), 2u);
    EXPECT_EQ(copyNames, (QStringList{"Office", "Client"}));
    EXPECT_EQ(lastCopy, 2);
}

TEST_P(NotesReportTest, PreviewShowsTheChosenLayoutOnTheScreenDevice)
{
    // Stands in for the preview window: it reports itself as a screen device and keeps the
    // document it is given. It holds a reference, so the target document has to outlive it.
    class Recording final : public vrep::Device {
    public:
        explicit Recording(vrep::Document& into) : m_into(into) {}
        vrep::DeviceType Type() const override { return vrep::DeviceType::Screen; }
        void Print(const vrep::Document& document) override { m_into = document; }

    private:
        vrep::Document& m_into;
    };
    vrep::Document shown;
    TmogGeneralReportForm::SetPreviewFactory([&shown](QWidget*) { return std::make_unique<Recording>(shown); });
    RunNotesReport([](TmogGeneralReportForm& window) {
        window.cbxSelectReport->setCurrentIndex(window.cbxSelectReport->findText("Note"));
        window.btnPreview->click();
    });
    EXPECT_EQ(shown.pages.size(), 1u);
    EXPECT_TRUE(Texts(shown).contains("Subject:"));
    // A preview must not count as a print.
    EXPECT_EQ(m_prints, 0);
}

// A limit given on two lines, as the requirement windows give their period, names the printed
// document on one: the name titles the preview, the print job and the PDF.
TEST_P(NotesReportTest, TheDocumentNameHoldsTheLimitsOnOneLine)
{
    vui::Form caller;
    caller.setObjectName("TViewNotesList");
    velRSIOStickOnNotes report(&caller, false);
    RunInWindow(caller, report, [](TmogGeneralReportForm& window) {
        window.cbxSelectReport->setCurrentIndex(window.cbxSelectReport->findText("Notes List"));
        // The break and the space after it have to become one space in the document name, "2024\n
        // Through" giving "2024 Through", while the label in the window keeps both lines.
        window.SetLimitsText(QStringLiteral("Week Of May 6, 2024\n Through May 12, 2024"));
        window.btnPrint->click();
        EXPECT_EQ(window.lblReportLimits->text(), "Week Of May 6, 2024\n Through May 12, 2024");
    });
    ASSERT_EQ(m_prints, 1);
    EXPECT_EQ(Printed().setup.documentName, "Notes List: Week Of May 6, 2024 Through May 12, 2024");
}

TEST_P(NotesReportTest, TheNoteEditorPrintsItsOneNote)
{
    TPostItNoteEdit editor;
    // The editor's table is pointed at the test's database and table before it is opened, so that
    // it reads the notes added in SetUp.
    editor.tblNote->SetDatabase(&m_module->dbReports());
    editor.tblNote->SetTableName("StickOnNotes.DB");
    editor.tblNote->Open();
    // The located row decides which note is printed; the other note must not appear.
    ASSERT_TRUE(editor.tblNote->Locate("Subject", "Deposit"));
    vrep::ArchiveDevice archive(ArchiveFile());
    PrintStickOnNote(editor, archive);
    const QStringList texts = Texts(Printed());
    EXPECT_TRUE(texts.contains("Deposit"));
    EXPECT_TRUE(texts.contains("Second half due"));
    EXPECT_FALSE(texts.contains("Call the florist"));
    EXPECT_EQ(Printed().pageCount, 1);
}

TEST_P(NotesReportTest, TheNotesListsPrintButtonPrintsTheNotesThroughTheReportWindow)
{
    RegisterReportingWindows();
    TMainControlPanelForm panel;
    TViewNotesList list;
    list.Show();
    // Qt gives the keyboard focus only inside the active window, so the list has to be active
    // before the focus is set.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&list));
    list.NoteList->setFocus(Qt::TabFocusReason); // Print is offered while the list has a note in focus
    WorkReportWindow([&] { EXPECT_TRUE(list.ToolBar->ClickButton(moxToolBarButtonTypes::tbbPrint)); },
                     [](TmogGeneralReportForm& window) {
                         window.cbxSelectReport->setCurrentIndex(window.cbxSelectReport->findText("Notes List"));
                         window.btnPrint->click();
                     });
    const QStringList texts = Texts(Printed());
    EXPECT_TRUE(texts.contains("Call the florist"));
    EXPECT_TRUE(texts.contains("Deposit"));
}

// Each of the window's closing keys ends it while a control has the keyboard.
TEST_P(NotesReportTest, EscapeAndF11EachCloseTheReportWindow)
{
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* name;
    } keys[] = {{Qt::Key_Escape, Qt::NoModifier, "Escape"}, {Qt::Key_F11, Qt::NoModifier, "F11"}};
    for (const auto& key : keys) {
        bool closed = false;
        RunNotesReport([&](TmogGeneralReportForm& window) {
            window.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
            // The combo box handles keys of its own, so giving it the focus proves that the
            // closing key still reaches the window.
            window.cbxSelectReport->setFocus(Qt::TabFocusReason);
            QTest::keyClick(window.cbxSelectReport, key.key, key.modifiers);
            // Read inside the callback, while the window exists. Either a Cancel result or a
            // hidden window counts as closed.
            closed = window.GetModalResult() == vui::ModalResult::Cancel || !window.isVisible();
        });
        EXPECT_TRUE(closed) << key.name << " left the report window open";
    }
}

TEST_P(NotesReportTest, TheWindowsLetterheadsAreTheLetterheadRowsInAnyCaseAndPostAsLetterheads)
{
    // The first row has the letterhead class in capitals and must be listed. The second only has
    // "Letterheads" as its report name, under another class, and must not be.
    AddLayout("LETTERHEADS", "Blue Banner");
    AddLayout("Stick-On Notes", "Letterheads");
    TmogGeneralReportForm window;
    moxTable& letterheads = *window.LetterheadLayouts;
    QStringList names;
    for (letterheads.First(); !letterheads.Eof(); letterheads.Next())
        names << letterheads.FieldByName("Report Name").AsString();
    EXPECT_EQ(names, QStringList({"Blue Banner", "Standard Letterhead"}));
    // Only the report name is filled in; posting has to add the class and build the unique name
    // from both, here "Letterheads:Plain".
    letterheads.Append();
    letterheads.FieldByName("Report Name").SetAsString("Plain");
    letterheads.Post();
    EXPECT_EQ(letterheads.FieldByName("Report Class").AsString(), "Letterheads");
    EXPECT_EQ(letterheads.FieldByName("Unique Name").AsString(), "Letterheads:Plain");
}

// Runs the whole suite once for each storage that Storages() gives.
INSTANTIATE_TEST_SUITE_P(Storages, NotesReportTest, vtest::Storages(), vtest::CaseName());

} // namespace
