/*
 * Exercises the stick-on notes window against a database holding one order and five notes dated
 * around a fixed today. SetUp stores these rows and fixes the date formats, and Show() then opens
 * the list, delivers its resyncs and focuses the grid. Tests act through the toolbar, the grid
 * cells or a driven note editor, and read results from the list's table or, through
 * StoredSubjects(), from the notes file itself. In tickle order notes 10 to 14 are records 1 to 5,
 * and the record numbers in the checks rest on that.
 */
#include "core/windows/velViewNotesList.h"

#include "components/grid/mxBaseGrid.h"
#include "components/grid/mxDateCell.h"
#include "components/data/mxDateEditText.h"
#include "components/editors/mxEdit.h"
#include "components/grid/mxEditCell.h"
#include "components/editors/mxLabels.h"
#include "components/notes/mxPostItNoteEdit.h"
#include "components/data/mxTable.h"
#include "components/toolbar/mxToolBar.h"
#include "core/engine/NoteDescriptions.h"
#include "core/windows/velMainControlPanel.h"
#include "platform/ui/PostedMessages.h"
#include "platform/ui/ScriptedMessageBoxes.h"
#include "tests/core/velLoginTestSupport.h"
#include "tests/core/velMainDatabaseFixture.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

#include <optional>

namespace {

using T = moxToolBarButtonTypes;
using vbase::EncodeDate;
using vbase::EncodeTime;
using vbase::Variant;
using vtest::ModalDriver;

const QString NotesFile = QStringLiteral("StickOnNotes.DB");
const QString OrderText = QStringLiteral("Order #1001 5/20/2024, Smith Catering");
const QString Unknown = QStringLiteral("**Unknown**");

// Today is 14 May 2024.
const double Today = EncodeDate(2024, 5, 14);

// Dates are day counts, so Today + 1 is tomorrow. A tickle time of 0 and an absent owner table are
// not written at all, which leaves those fields of the new row unset.
struct NoteRow {
    int tNo;
    double tickleDate;
    double tickleTime;
    std::optional<QString> ownerTable;
    int owner;
    const char* subject;
};

class ViewNotesListTest : public vtest::MainDatabaseTest {
protected:
    void SetUp() override
    {
        MainDatabaseTest::SetUp();
        // The formats are shared by the whole process, so the former ones are kept for TearDown to
        // put back.
        m_savedDates = vbase::Regional().dates;
        vbase::SetDateTimeFormats(vbase::DateTimeFormats{}); // M/d/yyyy
        // The order behind OrderText: its number, date and company appear there, and the date
        // reads 5/20/2024 only under the M/d/yyyy format set just above.
        StoreRow(Module().Orders.TableName(), {{"Transaction Number", 700},
                                               {"Order Number", 1001},
                                               {"Function Date", Variant::FromDateTime(EncodeDate(2024, 5, 20))},
                                               {"Customer Company Name", QStringLiteral("Smith Catering")}});
        const QString orders = Module().Orders.TableName();
        // The owners cover the ways a description can turn out: 999 is an order that does not
        // exist, 700 is the one stored above, and the others have a table without a description,
        // an unknown table or none.
        for (const NoteRow& note : {
                 NoteRow{10, Today - 2, 0, orders, 999, "Earlier"},
                 NoteRow{11, Today - 1, EncodeTime(9, 0), QStringLiteral("UserList.DB"), 1, "Yesterday"},
                 NoteRow{12, Today, EncodeTime(10, 0), orders, 700, "Today early"},
                 NoteRow{13, Today, EncodeTime(14, 0), QStringLiteral("Nowhere.DB"), 700, "Today late"},
                 NoteRow{14, Today + 1, 0, std::nullopt, 700, "Tomorrow"},
             })
            AddNote(note);
    }

    void TearDown() override
    {
        // The list goes first, while the date formats and the database it was opened with are
        // still in place.
        delete m_list.data();
        vbase::SetDateTimeFormats(m_savedDates);
        MainDatabaseTest::TearDown();
    }

    void StoreRow(const QString& file, const std::vector<std::pair<const char*, Variant>>& values)
    {
        // A table object separate from the list's, so a row stored while the list exists arrives
        // as if written by someone else.
        vdb::Table rows(Db(), file);
        rows.Open();
        rows.Append();
        for (const auto& [name, value] : values)
            rows.FieldByName(QString::fromLatin1(name)).SetAsVariant(value);
        rows.Post();
    }

    void AddNote(const NoteRow& note)
    {
        std::vector<std::pair<const char*, Variant>> values{{"Transaction Number", note.tNo},
                                                            {"Owner Transaction Number", note.owner},
                                                            {"Subject", QString::fromLatin1(note.subject)},
                                                            {"Tickle Date", Variant::FromDateTime(note.tickleDate)}};
        if (note.ownerTable)
            values.push_back({"Owner Table", *note.ownerTable});
        if (note.tickleTime > 0)
            values.push_back({"Tickle Time", Variant::FromDateTime(note.tickleTime)});
        StoreRow(NotesFile, values);
    }

    // The list shown and active, its resyncs delivered, the grid focused.
    TViewNotesList& Show()
    {
        // An existing window is shown again rather than replaced, which is what the reopening test
        // needs. Once a test deletes the list, the QPointer is null and a new one is built.
        if (!m_list) {
            m_list = new TViewNotesList;
            m_elsewhere = new QLineEdit(m_list);
        }
        m_list->Show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(m_list.data()));
        Settle();
        Grid().setFocus(Qt::TabFocusReason);
        EXPECT_TRUE(Grid().hasFocus());
        return *m_list;
    }

    void Settle()
    {
        // A resync can lead to another, so this repeats, but at most ten times to keep the test
        // from hanging.
        for (int round = 0; round < 10 && vui::IsMessagePending(&Grid(), WM_GRIDRESYNC); ++round)
            QCoreApplication::sendPostedEvents();
    }

    moxBaseGrid& Grid() { return *m_list->NoteList; }
    moxTable& Notes() { return *m_list->Notes; }
    // Tests name notes by record number, while the grid's calls take rows, so the number is
    // converted first.
    int Row(int recNo) { return Grid().RowOfRecNo(recNo); }
    int ActiveRecNo() { return Grid().ActiveRecNo(); }
    int CurrentNote() { return Notes().FieldByName("Transaction Number").AsInteger(); }
    bool Enabled(T button) const { return m_list->ToolBar->EnabledButtons().Contains(button); }

    QStringList StoredSubjects()
    {
        // Reads the file through its own table in tickle order, so it shows what was really posted
        // and not what the list holds. Index 2 is the early note of today.
        vdb::Table notes(Db(), NotesFile);
        notes.SetIndexName(QStringLiteral("by Tickle Date"));
        notes.Open();
        QStringList subjects;
        for (notes.First(); !notes.Eof(); notes.Next())
            subjects << notes.FieldByName("Subject").AsString();
        return subjects;
    }

    vbase::DateTimeFormats m_savedDates;
    vui::ScriptedMessageBoxes m_boxes;
    QPointer<TViewNotesList> m_list;
    QLineEdit* m_elsewhere = nullptr;
};

TEST_F(ViewNotesListTest, TheListOpensOnTodaysFirstNoteAndOnlyTodaysNotesAreRed)
{
    TViewNotesList& list = Show();
    EXPECT_EQ(list.windowTitle(), "Stick-On Notes");
    // Record 3 is note 12 at 10:00, the first one dated today; notes 10 and 11 lie before it.
    EXPECT_EQ(ActiveRecNo(), 3);
    EXPECT_EQ(CurrentNote(), 12);
    for (int recNo = 1; recNo <= 5; ++recNo) {
        SCOPED_TRACE(recNo);
        const bool today = recNo == 3 || recNo == 4;
        for (const int col : {1, 4}) {
            // Fresh attributes for each cell, so no colour is carried over from the one before.
            moxCellAttributes attributes;
            Grid().AdjustAttributes(Row(recNo), col, attributes);
            EXPECT_EQ(attributes.color == QColor(Qt::red), today);
            EXPECT_EQ(attributes.fontColor == QColor(Qt::white), today);
        }
    }
}

TEST_F(ViewNotesListTest, WithEveryNoteInThePastTheListStandsOnTheLast)
{
    // Five days on, even the note of Today + 1 is past and none is due, so the list falls back to
    // the last record. The clock has to be set before the list opens.
    m_clock.SetNow(Today + 5);
    Show();
    EXPECT_EQ(ActiveRecNo(), 5);
    EXPECT_EQ(CurrentNote(), 14);
}

TEST_F(ViewNotesListTest, AttachedToDescribesTheRecordOfEachNote)
{
    Show();
    const struct {
        int tNo;
        QString text;
    } cases[] = {
        {10, "<<Unknown Transaction Number 999>>"}, // an order no longer on file
        {11, Unknown},                              // a central table without a description
        {12, OrderText},
        {13, Unknown}, // no central table on that file
        {14, Unknown}, // no owner table at all
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tNo);
        // The description belongs to the current row, so the cursor is moved to each note before
        // it is read.
        ASSERT_TRUE(Notes().Locate("Transaction Number", c.tNo));
        EXPECT_EQ(Notes().FieldByName("Attached To").AsString(), c.text);
    }
    // The same note described again (its row re-read for an edit) keeps its text.
    ASSERT_TRUE(Notes().Locate("Transaction Number", 12));
    Notes().Edit();
    EXPECT_EQ(Notes().FieldByName("Attached To").AsString(), OrderText);
    Notes().Cancel();
    EXPECT_EQ(Notes().FieldByName("Attached To").AsString(), OrderText);
}

TEST_F(ViewNotesListTest, VoidAsksAndOnlyYesRemovesTheActiveNote)
{
    TViewNotesList& list = Show();
    ASSERT_TRUE(Enabled(T::tbbVoid));
    for (const vui::ModalResult answer : {vui::ModalResult::No, vui::ModalResult::Cancel}) {
        // The answer is laid in before the click, because the question is asked and answered
        // within it.
        m_boxes.Answer(answer);
        ASSERT_TRUE(list.ToolBar->ClickButton(T::tbbVoid));
        EXPECT_EQ(m_boxes.LastText(), "Remove this note?");
        EXPECT_EQ(m_boxes.Shown().back().Buttons, vui::MessageButtons::YesNoCancel);
        EXPECT_EQ(StoredSubjects().size(), 5);
    }
    // Record 4 is note 13, "Today late", the one subject missing from the stored list below.
    Grid().SetActiveRow(Row(4));
    m_boxes.Answer(vui::ModalResult::Yes);
    ASSERT_TRUE(list.ToolBar->ClickButton(T::tbbVoid));
    Settle();
    EXPECT_EQ(StoredSubjects(), (QStringList{"Earlier", "Yesterday", "Today early", "Tomorrow"}));
    EXPECT_EQ(Notes().RecordCount(), 4);
}

TEST_F(ViewNotesListTest, WhatTheGridOffersFollowsItsFocusAndItsRows)
{
    TViewNotesList& list = Show();
    EXPECT_TRUE(Enabled(T::tbbZoomIn));
    EXPECT_TRUE(Enabled(T::tbbVoid));
    EXPECT_FALSE(Enabled(T::tbbPrint)) << "the stick-on notes report is not there yet";
    EXPECT_EQ(list.ToolBar->ButtonAction(T::tbbPrint)->toolTip(), "Not available yet");
    m_elsewhere->setFocus(Qt::TabFocusReason);
    for (const T button : {T::tbbPrint, T::tbbZoomIn, T::tbbVoid})
        EXPECT_FALSE(Enabled(button)) << int(button);
    EXPECT_TRUE(Enabled(T::tbbRefresh));
    EXPECT_TRUE(Enabled(T::tbbClose));

    vdb::Table notes(Db(), NotesFile);
    notes.Open();
    // The notes are deleted behind the list's back, so it learns of the empty file only through
    // the refresh.
    while (!notes.IsEmpty())
        notes.Delete();
    ASSERT_TRUE(list.ToolBar->ClickButton(T::tbbRefresh));
    Settle();
    // With the focus back in the grid, the lack of rows is the only reason left for zoom and void
    // to be off.
    Grid().setFocus(Qt::TabFocusReason);
    EXPECT_FALSE(Enabled(T::tbbZoomIn));
    EXPECT_FALSE(Enabled(T::tbbVoid));
    EXPECT_FALSE(list.ToolBar->ClickButton(T::tbbVoid));
    EXPECT_TRUE(m_boxes.Shown().empty());
}

TEST_F(ViewNotesListTest, ZoomInOpensTheNoteTitledWithWhatItIsAttachedTo)
{
    moxControlPanel panel;
    TViewNotesList& list = Show();
    list.SetControlPanel(&panel);
    TPostItNoteEdit* firstEditor = nullptr;
    // Two rounds show that the editor is created once and used again, and that the second one
    // starts from the text saved by the first: "Today early", then " call", then " back".
    for (const char* added : {" call", " back"}) {
        ModalDriver driver({[&](vui::Form& opened) {
            auto* editor = qobject_cast<TPostItNoteEdit*>(&opened);
            ASSERT_NE(editor, nullptr);
            EXPECT_EQ(editor, list.NoteEditor());
            EXPECT_EQ(editor->lblTitle->CaptionLines(), QStringList{OrderText});
            // While the editor is open, the list's toolbar and the control panel are both locked;
            // they must be free again once the click returns.
            EXPECT_FALSE(list.ToolBar->isEnabled());
            EXPECT_FALSE(panel.isEnabled());
            editor->edtSubject->setFocus(Qt::TabFocusReason);
            // Moves the caret behind the text and drops any selection, so the typing adds to the
            // subject.
            QTest::keyClick(editor->edtSubject, Qt::Key_End);
            QTest::keyClicks(editor->edtSubject, added);
            ASSERT_TRUE(editor->ToolBar->ClickButton(T::tbbSave));
        }});
        ASSERT_TRUE(list.ToolBar->ClickButton(T::tbbZoomIn));
        EXPECT_EQ(driver.Played(), 1u);
        if (!firstEditor)
            firstEditor = list.NoteEditor();
        EXPECT_EQ(list.NoteEditor(), firstEditor) << "the list keeps one editor";
        EXPECT_TRUE(list.ToolBar->isEnabled());
        EXPECT_TRUE(panel.isEnabled());
        // The list does not refresh its grid within the click but posts a resync, so the changed
        // subject is read only after Settle().
        EXPECT_TRUE(vui::IsMessagePending(&Grid(), WM_GRIDRESYNC));
        Settle();
    }
    EXPECT_EQ(Notes().FieldByName("Subject").AsString(), "Today early call back") << "refreshed afterwards";
    EXPECT_EQ(StoredSubjects()[2], "Today early call back");
}

TEST_F(ViewNotesListTest, ClosingAndReopeningKeepsTheSelectedRowAndShowsNewNotes)
{
    TViewNotesList& list = Show();
    // Record 5 is note 14. A list that opened afresh would stand on record 3, so staying on 5
    // shows that the selection was kept.
    Grid().SetActiveRow(Row(5));
    ASSERT_EQ(CurrentNote(), 14);
    list.close();
    EXPECT_FALSE(list.isVisible());
    EXPECT_TRUE(m_list) << "closing only hides it";

    // Due in 30 days, this note sorts behind note 14, which therefore keeps record number 5 while
    // the count rises to 6.
    AddNote({15, Today + 30, 0, std::nullopt, 1, "Next month"});
    Show();
    EXPECT_EQ(ActiveRecNo(), 5);
    EXPECT_EQ(CurrentNote(), 14);
    EXPECT_EQ(Notes().RecordCount(), 6);
}

TEST_F(ViewNotesListTest, TickleDateTimeAndSubjectAreEditedInPlace)
{
    Show();
    // Column 3 is Attached To, which is described from the owner and cannot be typed into; column
    // 4 is the subject.
    Grid().SetActiveCell(Row(3), 3);
    EXPECT_FALSE(Grid().StartEditingState()) << "Attached To is read-only";
    Grid().SetActiveCell(Row(3), 4);
    ASSERT_TRUE(Grid().StartEditingState());
    QLineEdit* editor = m_list->mgcSubject->Editor();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, "Ring the client");
    ASSERT_TRUE(Grid().StopEditingState(true));
    EXPECT_EQ(Notes().State(), vdb::DataSetState::Browse);
    EXPECT_EQ(StoredSubjects()[2], "Ring the client");
    // Posting the row must not lose the description, which has to read the same after the edit.
    EXPECT_EQ(Notes().FieldByName("Attached To").AsString(), OrderText);
}

// What the stick-on notes report interface was asked.
struct ReportRun {
    vui::Form* owner = nullptr;
    vui::Form* caller = nullptr;
};

// Keeps only a reference to the record it writes to, so that record has to outlive the report.
class RecordingReport final : public TReportInterface {
public:
    RecordingReport(ReportRun& run, vui::Form& owner) : m_run(run) { m_run.owner = &owner; }
    void RunReport(vui::Form& caller) override { m_run.caller = &caller; }

private:
    ReportRun& m_run;
};

TEST_F(ViewNotesListTest, PrintRunsTheStickOnNotesReportOnceItIsRegistered)
{
    // The program's registry outlives the test, and so does what its factory writes to.
    static ReportRun run;
    // A static keeps its values when the test is repeated in one process, so leftovers are cleared
    // before anything is checked.
    run = {};
    // The main panel exists before the list opens. It must come out as both owner and caller of
    // the report, although the click is made on the list.
    TMainControlPanelForm panel;
    // The lambda captures nothing: it can name run because that is static, and so stays valid for
    // as long as the registry keeps it.
    RegisterReportInterface(QString::fromLatin1(StickOnNotesReportInterface),
                            [](vui::Form& owner, int) { return std::make_unique<RecordingReport>(run, owner); });
    TViewNotesList& list = Show();
    ASSERT_TRUE(Enabled(T::tbbPrint));
    EXPECT_EQ(list.ToolBar->ButtonAction(T::tbbPrint)->toolTip(), "Print");
    ASSERT_TRUE(list.ToolBar->ClickButton(T::tbbPrint));
    EXPECT_EQ(run.owner, &panel);
    EXPECT_EQ(run.caller, &panel);
}

TEST_F(ViewNotesListTest, DateColumnsFitTheirWidestTextUnderEachLocale)
{
    for (const QLocale& locale :
         {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German, QLocale::Germany)}) {
        SCOPED_TRACE(locale.name().toStdString());
        vbase::SetDateTimeFormats(vbase::DateTimeFormats::FromLocale(locale));
        // Dropping the list makes Show() build a new one, whose columns are then sized under the
        // formats just set.
        delete m_list.data();
        TViewNotesList& list = Show();
        for (moxDateCell* cell : {list.mgcTickleDate, list.mgcCreatedOn, list.mgcLastModifiedOn}) {
            int col = 0;
            // Finds the column by its cell object, so the test does not depend on column order. If
            // no column has that cell, the search ends at ColCount() and the ASSERT stops the
            // test.
            while (col < Grid().ColCount() && Grid().ColDefaultCell(col) != cell)
                ++col;
            ASSERT_LT(col, Grid().ColCount());
            // The column may be wider than its widest date text but never narrower, measured in
            // the grid's own font.
            EXPECT_GE(Grid().ColWidth(col), cell->FittingWidth(Grid().fontMetrics())) << col;
        }
        EXPECT_EQ(list.mgcTickleDate->DisplayText(Today), FormatEditDate(Today, vbase::Regional().dates));
    }
}

} // namespace
