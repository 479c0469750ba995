/*
 * Edits cells of the room list and the wait list through the grid's own line editor, then reads
 * the row from a separately opened table. This covers the whole way from keystroke to stored
 * value: a room name that is taken must be turned back, and a new guest count must carry the total
 * with it.
 */
#include "rooms/windows/velRoomList.h"
#include "rooms/windows/velWaitList.h"

#include "components/data/mxTable.h"
#include "components/grid/mxBaseGrid.h"
#include "tests/rooms/RoomFormsTestFixture.h"

#include <QLineEdit>

namespace {

// Types the text over the cell's value, as an edit in the grid does, and leaves the cell.
void TypeInCell(moxBaseGrid& grid, int row, int col, const QString& text)
{
    grid.setFocus();
    grid.SetActiveCell(row, col);
    // The editing state belongs to the active cell, so focus and cell are set first. A failed
    // assertion ends only this helper, not the test that called it.
    ASSERT_TRUE(grid.StartEditingState());
    auto* editor = qobject_cast<QLineEdit*>(grid.ColDefaultCell(col)->EditorControl());
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, text);
    grid.StopEditingState(true);
}

// Opens the table anew on each call, so it sees what is stored and not the form's own edit. An
// unknown number gives an empty string.
QString StoredName(vdb::Database& db, int transactionNumber)
{
    vdb::Table rooms(db, QStringLiteral("RoomList.DB"));
    rooms.Open();
    return rooms.Locate(QStringLiteral("Transaction Number"), transactionNumber)
               ? rooms.FieldByName(QStringLiteral("Room Short Name")).AsString()
               : QString();
}

class RoomListEditTest : public vtest::RoomFormTest<TRoomListForm> {};

TEST_P(RoomListEditTest, AShortNameTypedInTheGridMustBeFreeInAnyLetterCase)
{
    StoreRoom(QStringLiteral("HALL"), {}, {{QStringLiteral("Facility"), 1}});
    StoreRoom(QStringLiteral("SNUG"), {}, {{QStringLiteral("Facility"), 2}});
    TRoomListForm& form = Open(0);
    const int hall = form.grdRooms->LockedRows(); // "by Facility": HALL first
    struct Case {
        const char* typed;
        const char* stored;
    };
    // The cases share one row and build on each other: the name stays HALL until LOFT, which is
    // free, replaces it. Number 1 is HALL, the room stored first.
    for (const Case& c : {Case{"snug", "HALL"}, Case{"", "HALL"}, Case{"LOFT", "LOFT"}}) {
        SCOPED_TRACE(c.typed);
        TypeInCell(*form.grdRooms, hall, 2, QString::fromLatin1(c.typed));
        EXPECT_EQ(StoredName(Db(), 1), c.stored);
        // A refused name must not leave the table in an open edit either.
        EXPECT_FALSE(form.Rooms->Editing());
    }
    LogInWith({{"Rooms", 1}});
    // The rights are applied when the form is shown, so it is hidden and shown again after the
    // login; level 1 makes the grid read-only.
    form.hide();
    form.show();
    EXPECT_EQ(form.grdRooms->Access(), vui::CellAccess::otxReadOnly);
}

class WaitListEditTest : public vtest::RoomFormTest<TWaitListForm> {};

TEST_P(WaitListEditTest, GuestsTypedInTheGridKeepTheExpectedTotalRight)
{
    Store(QStringLiteral("RoomBookWaitList.DB"),
          {{QStringLiteral("Transaction Number"), 7},
           {QStringLiteral("Date"), vbase::Variant::FromDateTime(m_date)},
           {QStringLiteral("Company Name"), QStringLiteral("Acme")},
           {QStringLiteral("Expected Guests"), 10},
           {QStringLiteral("Exp Revenue Per Guest"), vbase::Currency::Parse(QStringLiteral("25"))}});
    TWaitListForm& form = Open(0);
    EXPECT_EQ(form.WaitList->Access(), vui::CellAccess::otxNormal);
    TypeInCell(*form.WaitList, form.WaitList->LockedRows(), 4, QStringLiteral("40"));
    vdb::Table entry(Db(), QStringLiteral("RoomBookWaitList.DB"));
    entry.Open();
    ASSERT_TRUE(entry.Locate(QStringLiteral("Transaction Number"), 7));
    EXPECT_EQ(entry.FieldByName(QStringLiteral("Expected Guests")).AsInteger(), 40);
    // The entry was stored without a total, so this value comes from the edit: 40 guests at 25
    // each make 1000.
    EXPECT_EQ(entry.FieldByName(QStringLiteral("Exp Revenue Total")).AsCurrency(),
              vbase::Currency::Parse(QStringLiteral("1000")));
}

INSTANTIATE_TEST_SUITE_P(Storages, RoomListEditTest, vtest::Storages(), vtest::CaseName());
INSTANTIATE_TEST_SUITE_P(Storages, WaitListEditTest, vtest::Storages(), vtest::CaseName());

} // namespace
