/*
 * Exercises the toolbar's notes button against rows in the notes table. Setting a monitor table
 * makes the toolbar look up the notes owned by that table's current record, and from them it
 * derives the menu entries, the button picture and the coloured label. Moving to another record
 * repeats the lookup. Choosing an entry passes a request to the installed note editor, a hook
 * outside the toolbar, after which the menu shows what the editor stored. The tests start on
 * record 101, with 102 as the next one.
 */
#include "mxToolBarFixture.h"

#include "components/data/mxTimeEditText.h"
#include "platform/base/RegionalSettings.h"
#include "tests/support/ImagePixels.h"

#include <QLabel>

namespace toolbartest {
namespace {

using P = moxToolBarPicture;

// The fixed clock's day is 45000 (15 March 2023).
constexpr double Today = 45000;

class ToolBarNotesTest : public ToolBarTest {
protected:
    void SetUp() override
    {
        ToolBarTest::SetUp();
        AddRow(QStringLiteral("Items.DB"),
               {{QStringLiteral("Transaction Number"), 102}, {QStringLiteral("Name"), QStringLiteral("Tables")}});
        // The row was added behind the open table, so it has to be read again; First then puts the
        // cursor back on record 101.
        table->Refresh();
        table->First();
    }

    void TearDown() override
    {
        // A test's editor captures its locals by reference, so it must not stay installed for the
        // next test.
        SetNoteEditor({});
        ToolBarTest::TearDown();
    }

    // Stores a note for a record of Items.DB. An empty subject or a zero time leaves that field
    // out of the row, while a zero tickle date is still written.
    void AddNote(int number, int owner, const QString& subject, double tickleDate, double tickleTime = 0)
    {
        std::vector<std::pair<QString, vbase::Variant>> values{
            {QStringLiteral("Transaction Number"), number},
            {QStringLiteral("Owner Transaction Number"), owner},
            {QStringLiteral("Owner Table"), QStringLiteral("Items.DB")},
            {QStringLiteral("Tickle Date"), vbase::Variant::FromDateTime(tickleDate)}};
        if (!subject.isEmpty())
            values.push_back({QStringLiteral("Subject"), subject});
        if (tickleTime > 0)
            values.push_back({QStringLiteral("Tickle Time"), vbase::Variant::FromDateTime(tickleTime)});
        AddRow(QStringLiteral("StickOnNotes.DB"), values);
    }

    // The label as painted: its background at a corner, and whether any pixel has (near enough,
    // for anti-aliasing) the text colour.
    QColor LabelColour() const { return toolBar->NoteLabel()->grab().toImage().pixelColor(1, 1); }
    // An exact match would miss smoothed letter edges, so one pixel close to the colour is enough.
    bool TextIn(const QColor& colour) const
    {
        const QImage image = toolBar->NoteLabel()->grab().toImage();
        return vtest::CountPixelsNear(image, image.rect(), colour) > 0;
    }

    // Separators are turned into "-" so that the layout of the whole menu can be compared as a
    // list of strings.
    QStringList NoteItems() const
    {
        QStringList texts;
        for (const QAction* item : toolBar->NotesMenu()->actions())
            texts << (item->isSeparator() ? QStringLiteral("-") : item->text());
        return texts;
    }
};

TEST_F(ToolBarNotesTest, AMonitorTableShowsTheNotesButtonEnabledWhileItIsOpen)
{
    // The Note button is left out here, to show that setting the monitor table adds it.
    toolBar->SetShownButtons(moxToolBarButtonSet{T::tbbHelp});
    toolBar->SetMonitorTable(table.get());
    EXPECT_TRUE(toolBar->ShownButtons().Contains(T::tbbNote));
    EXPECT_TRUE(toolBar->EnabledButtons().Contains(T::tbbNote));
    EXPECT_EQ(NoteItems(), QStringList{QStringLiteral("New Note")});
    EXPECT_EQ(toolBar->ButtonPicture(T::tbbNote), P::NoteNone);
    EXPECT_EQ(toolBar->NoteLabel(), nullptr);

    // A table that isn't open yet still gets the button, but disabled.
    auto closed = std::make_unique<moxTable>(Db(), QStringLiteral("Items.DB"));
    toolBar->SetMonitorTable(closed.get());
    EXPECT_FALSE(toolBar->EnabledButtons().Contains(T::tbbNote));
    closed->Open(); // the toolbar prepares its notes when the table opens
    EXPECT_TRUE(toolBar->EnabledButtons().Contains(T::tbbNote));
    // Destroying the table clears the toolbar's link to it and hides the button, with no call to
    // SetMonitorTable.
    closed.reset();
    EXPECT_EQ(toolBar->MonitorTable(), nullptr);
    EXPECT_FALSE(toolBar->ShownButtons().Contains(T::tbbNote));
}

TEST_F(ToolBarNotesTest, TheNotesOfTheRecordAreListedWithTheirTickleDatesAndTimes)
{
    // Today + 3 is 45003, which is 18 March 2023 and appears as 18-Mar-2023.
    AddNote(900, 101, QStringLiteral("Order linen"), Today + 3, vbase::EncodeTime(9, 30));
    // With neither subject nor date the entry reads just "Note".
    AddNote(901, 101, QString(), 0);
    AddNote(902, 102, QStringLiteral("Other record"), Today);
    toolBar->SetMonitorTable(table.get());

    // The time as the program's regional settings write it; the month as the grids' date cells do.
    const QString time = FormatShortTime(vbase::EncodeTime(9, 30), vbase::Regional().dates);
    const QString march = QStringLiteral("Mar");
    QStringList expected{QStringLiteral("New Note"), QStringLiteral("-"), QStringLiteral("Note"),
                         QStringLiteral("18-") + march + QStringLiteral("-2023 ") + time +
                             QStringLiteral(" Order linen")};
    QStringList items = NoteItems();
    // The order of the notes is not under test, so both lists are sorted from index 2, after the
    // fixed New Note and separator.
    std::sort(items.begin() + 2, items.end());
    std::sort(expected.begin() + 2, expected.end());
    EXPECT_EQ(items, expected);
    EXPECT_EQ(toolBar->ButtonPicture(T::tbbNote), P::NoteHave);
    ASSERT_NE(toolBar->NoteLabel(), nullptr);
    EXPECT_EQ(toolBar->NoteLabel()->text(), QStringLiteral("       Note       "));
    EXPECT_EQ(LabelColour(), QColor(0, 128, 0));
    EXPECT_TRUE(toolBar->NoteLabel()->font().bold());
    EXPECT_TRUE(TextIn(QColor(Qt::white)));
}

TEST_F(ToolBarNotesTest, ANoteTickledTodayAsksToBeReadAndScrollingFollowsTheRecord)
{
    // The date carries a fraction, 0.25 or six in the morning, and the note must still count as
    // today's.
    AddNote(902, 102, QStringLiteral("Call the florist"), Today + 0.25);
    toolBar->SetMonitorTable(table.get());
    // The cursor is on record 101 and the note belongs to 102, so there is no label until Next.
    EXPECT_EQ(toolBar->NoteLabel(), nullptr);

    table->Next();
    EXPECT_EQ(toolBar->ButtonPicture(T::tbbNote), P::NoteToday);
    ASSERT_NE(toolBar->NoteLabel(), nullptr);
    EXPECT_EQ(toolBar->NoteLabel()->text(), QStringLiteral("       Read Note       "));
    EXPECT_EQ(LabelColour(), QColor(255, 0, 0));
    const QAction* item = toolBar->NotesMenu()->actions().last();
    EXPECT_EQ(vui::PopupMenu::ImageIndex(item), PictureIndex(P::NoteToday));
    // The entry's data holds the note's transaction number, which tells the notes apart even when
    // their texts are equal.
    EXPECT_EQ(item->data().toInt(), 902);

    table->First();
    EXPECT_EQ(toolBar->NoteLabel(), nullptr);
    EXPECT_EQ(toolBar->ButtonPicture(T::tbbNote), P::NoteNone);
}

TEST_F(ToolBarNotesTest, ANoteItemOpensTheNoteEditorWithTheToolBarDisabledMeanwhile)
{
    AddNote(900, 101, QStringLiteral("Order linen"), 0);
    moxControlPanel panel;
    toolBar->SetControlPanel(&panel);
    table->OnGetNoteDescription = [](int tNo, QString& text) { text = QStringLiteral("Item %1").arg(tNo); };
    std::vector<moxNoteEditRequest> requests;
    // The checks inside the callback run while the editor is open, the one moment when the toolbar
    // and panel must be disabled.
    SetNoteEditor([&](const moxNoteEditRequest& request) {
        EXPECT_FALSE(toolBar->isEnabled());
        EXPECT_FALSE(panel.isEnabled());
        requests.push_back(request);
        if (request.noteTransactionNumber <= 0) // the editor stores a new note
            AddNote(903, request.ownerTransactionNumber, QStringLiteral("New one"), 0);
    });
    toolBar->SetMonitorTable(table.get());

    // The last entry is the existing note 900 and the first is New Note. The menu is asked for its
    // actions again each time, because its entries can change once an editor returns.
    toolBar->NotesMenu()->actions().last()->trigger();
    toolBar->NotesMenu()->actions().first()->trigger();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].noteTransactionNumber, 900);
    // A new note has no number yet and is requested as -1, which is why the editor above tests for
    // zero or less.
    EXPECT_EQ(requests[1].noteTransactionNumber, -1);
    EXPECT_EQ(requests[1].ownerTransactionNumber, 101);
    EXPECT_EQ(requests[1].ownerTable, QStringLiteral("Items.DB"));
    EXPECT_EQ(requests[1].ownerDescription, QStringLiteral("Item 101"));
    EXPECT_EQ(requests[1].notesTableName, QStringLiteral("StickOnNotes.DB"));
    EXPECT_EQ(requests[1].database, &Db());
    EXPECT_EQ(requests[1].returnForm, form.get());
    EXPECT_TRUE(toolBar->isEnabled());
    EXPECT_TRUE(panel.isEnabled());
    // The editor added this row during its call, so finding it shows that the notes were read
    // again afterwards.
    EXPECT_TRUE(NoteItems().contains(QStringLiteral("New one")));
}

TEST_F(ToolBarNotesTest, WithoutANoteEditorTheItemsOpenNothing)
{
    toolBar->SetMonitorTable(table.get());
    toolBar->NotesMenu()->actions().first()->trigger();
    // The toolbar must not be left disabled when there is no editor to wait for.
    EXPECT_TRUE(toolBar->isEnabled());
    EXPECT_EQ(NoteItems(), QStringList{QStringLiteral("New Note")});
}

} // namespace
} // namespace toolbartest
