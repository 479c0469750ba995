/*
 * Runs the room configuration functions and three windows (the room editor, the seating style
 * editor and the room list) against a test database, each suite once per value of
 * vtest::Storages(). A test stores rooms and their rows, lets a vrooms function or a window act on
 * them, and mostly reads the result back through a separately opened table, so that the stored
 * data is checked and not only what a window shows. The order of the StoreRoom calls matters,
 * because the editor is opened by number: HALL is 1, SNUG 2 and BAR 3. Message boxes are scripted,
 * so an answer has to be set before the step that asks for it.
 */
#include "rooms/engine/velRoomConfiguration.h"
#include "rooms/windows/velRoomForm.h"
#include "components/grid/mxCTEditCell.h"
#include "rooms/windows/velRoomList.h"
#include "rooms/windows/velSeatingStyleForm.h"

#include "components/editors/mxCTEdit.h"
#include "components/editors/mxCheckBox.h"
#include "components/editors/mxEdit.h"
#include "components/grid/mxBaseGrid.h"
#include "components/toolbar/mxToolBar.h"
#include "tests/rooms/RoomFormsTestFixture.h"

#include <QLabel>

namespace {

using S = moxMessageStates;
using vui::ModalResult;

// The pairs of the also-books file as "OWNER>BOOKED", sorted.
QStringList Pairs(vdb::Database& database)
{
    vdb::Table pairs(database, QStringLiteral("RoomAlsoBooksList.db"));
    pairs.Open();
    QStringList rows;
    for (pairs.First(); !pairs.Eof(); pairs.Next())
        rows << pairs.FieldByName(QStringLiteral("Owner Room Short Name")).AsString() + QLatin1Char('>') +
                    pairs.FieldByName(QStringLiteral("Books Out Room")).AsString();
    // Sorting makes the list independent of the order in which a storage returns its rows, so that
    // tests can compare it whole.
    rows.sort();
    return rows;
}

class RoomConfigurationTest : public vtest::RoomBookTest {
protected:
    void SetUp() override
    {
        vtest::RoomBookTest::SetUp();
        // A fatal failure or a skip in the base SetUp only leaves that function, so it has to be
        // looked for here before rooms are stored.
        if (HasFatalFailure() || IsSkipped())
            return;
        StoreRoom(QStringLiteral("HALL"));
        StoreRoom(QStringLiteral("SNUG"));
        StoreRoom(QStringLiteral("BAR"));
    }

    // Counts the rows of one room without regard to letter case, so a row spelt "hall" counts for
    // HALL; each comparison adds 0 or 1.
    int Rows(const char* file, const QString& room)
    {
        vdb::Table rows(Db(), QString::fromLatin1(file));
        rows.Open();
        int count = 0;
        for (rows.First(); !rows.Eof(); rows.Next())
            count +=
                rows.FieldByName(QStringLiteral("Room Short Name")).AsString().compare(room, Qt::CaseInsensitive) == 0;
        return count;
    }
};

TEST_P(RoomConfigurationTest, AlsoBooksPairsAreKeptInBothDirections)
{
    EXPECT_TRUE(vrooms::AddAlsoBooks(Db(), "HALL", "SNUG"));
    EXPECT_EQ(Pairs(Db()), QStringList({"HALL>SNUG", "SNUG>HALL"}));
    // Itself, or a pair already listed in any letter case, is refused.
    EXPECT_FALSE(vrooms::AddAlsoBooks(Db(), "HALL", "hall"));
    EXPECT_FALSE(vrooms::AddAlsoBooks(Db(), "hall", "Snug"));
    EXPECT_TRUE(vrooms::AddAlsoBooks(Db(), "BAR", "HALL"));

    // One call takes out both rows of the pair. HALL's other pair, added with BAR named first,
    // stays in both directions.
    vrooms::RemoveAlsoBooks(Db(), "HALL", "SNUG");
    EXPECT_EQ(Pairs(Db()), QStringList({"BAR>HALL", "HALL>BAR"}));
}

// A removal that matched the exact spelling, or went through a bounded range of codes or dates,
// would leave some of these rows behind.
TEST_P(RoomConfigurationTest, RemovingARoomTakesEverythingOfItWhateverTheCaseCodeOrDate)
{
    vrooms::AddAlsoBooks(Db(), "HALL", "SNUG");
    vrooms::AddAlsoBooks(Db(), "BAR", "HALL");
    // Rows spelt otherwise, a style code above 999 and a day after 2060.
    Store(QStringLiteral("RoomAlsoBooksList.db"), {{QStringLiteral("Owner Room Short Name"), QStringLiteral("Hall")},
                                                   {QStringLiteral("Books Out Room"), QStringLiteral("BAR")}});
    Store(QStringLiteral("RoomSeatingCapacities.DB"),
          {{QStringLiteral("Room Short Name"), QStringLiteral("hall")}, {QStringLiteral("Seating Style"), 1200}});
    // SNUG's capacity must survive, which shows that the deletion keeps to the named room.
    Store(QStringLiteral("RoomSeatingCapacities.DB"),
          {{QStringLiteral("Room Short Name"), QStringLiteral("SNUG")}, {QStringLiteral("Seating Style"), 1}});
    for (const vbase::TDateTime day : {m_date, vbase::EncodeDate(2070, 1, 1)})
        Store(QStringLiteral("RoomBookVectors.DB"), {{QStringLiteral("Room Short Name"), QStringLiteral("HALL")},
                                                     {QStringLiteral("Date"), vbase::Variant::FromDateTime(day)}});
    // HALL has pairs, a capacity and two day rows by now, and none of these counts as use.
    EXPECT_FALSE(vrooms::RoomInUse(Db(), "HALL"));

    vrooms::RemoveRoom(Db(), "HALL");

    // Rows that name HALL as the booked room, such as SNUG>HALL, have to go as well, or half pairs
    // would remain.
    EXPECT_TRUE(Pairs(Db()).isEmpty());
    EXPECT_EQ(Rows("RoomSeatingCapacities.DB", "HALL"), 0);
    EXPECT_EQ(Rows("RoomSeatingCapacities.DB", "SNUG"), 1);
    EXPECT_EQ(Rows("RoomBookVectors.DB", "HALL"), 0);
    EXPECT_EQ(Rows("RoomList.DB", "HALL"), 0);
    EXPECT_EQ(Rows("RoomList.DB", "SNUG"), 1);
}

TEST_P(RoomConfigurationTest, ARoomInUseIsOneAPendingBookingOrderOrQuoteNames)
{
    for (const char* file : {"RoomBook.DB", "OrderHeaders.DB", "QuoteHeaders.DB"}) {
        SCOPED_TRACE(file);
        // The row spells the room "snug" while the question is put for SNUG, so the match has to
        // disregard letter case.
        Store(QString::fromLatin1(file),
              {{QStringLiteral("Transaction Number"), 1}, {QStringLiteral("Room Short Name"), QStringLiteral("snug")}});
        EXPECT_TRUE(vrooms::RoomInUse(Db(), "SNUG"));
        EXPECT_FALSE(vrooms::RoomInUse(Db(), "BAR"));
        vdb::Table rows(Db(), QString::fromLatin1(file));
        rows.Open();
        rows.First();
        // The row goes before the next file's turn; left in place it would keep SNUG in use and
        // hide a file that RoomInUse does not look at.
        rows.Delete();
    }
}

TEST_P(RoomConfigurationTest, ANewSeatingStyleTakesTheLowestCodeTheRoomLacks)
{
    moxCodeList& styles = Module().CodeLists().clSeatingStyles;
    vtest::SetCodes(styles, {"Theatre", "Classroom", "Banquet"});
    styles.SetDefaultCode(1);
    // With nothing stored the answer is the default code 1, although 0 is free and lower. Once 1
    // and 0 are stored only 2 is left, and with all three stored the answer is -1.
    EXPECT_EQ(vrooms::FreeSeatingStyle(Db(), "HALL", styles), 1);
    for (const int style : {1, 0})
        Store(QStringLiteral("RoomSeatingCapacities.DB"),
              {{QStringLiteral("Room Short Name"), QStringLiteral("HALL")}, {QStringLiteral("Seating Style"), style}});
    EXPECT_EQ(vrooms::FreeSeatingStyle(Db(), "HALL", styles), 2);
    Store(QStringLiteral("RoomSeatingCapacities.DB"),
          {{QStringLiteral("Room Short Name"), QStringLiteral("HALL")}, {QStringLiteral("Seating Style"), 2}});
    EXPECT_EQ(vrooms::FreeSeatingStyle(Db(), "HALL", styles), -1);
}

// The TEST_P bodies run only by way of this instantiation, once per storage.
INSTANTIATE_TEST_SUITE_P(Storages, RoomConfigurationTest, vtest::Storages(), vtest::CaseName());

class RoomEditorTest : public vtest::RoomFormTest<TRoomForm> {
protected:
    void SetUp() override
    {
        RoomFormTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        // The second argument lists the rooms booked out, in one direction only. HALL and SNUG
        // name each other, so the editor tests start with both rows of one pair, and BAR starts
        // with none.
        StoreRoom(QStringLiteral("HALL"), {"SNUG"}, {{QStringLiteral("Name"), QStringLiteral("Great Hall")}});
        StoreRoom(QStringLiteral("SNUG"), {"HALL"});
        StoreRoom(QStringLiteral("BAR"));
    }

    // Text set by code is not typing, so the modified flag is set by hand before WriteToField
    // hands the value to the field.
    static void Type(moxEdit& edit, const QString& text)
    {
        edit.setText(text);
        edit.setModified(true);
        edit.WriteToField();
    }

    // The question about leaving the room book comes up during this call, so its answer must be
    // set beforehand.
    static void Untick(moxCheckBox& box)
    {
        box.SetChecked(false);
        box.SetModified(true);
        box.WriteToField();
    }
};

TEST_P(RoomEditorTest, AShortNameInUseInAnyLetterCaseIsAnError)
{
    TRoomForm& form = Open(-1);
    EXPECT_EQ(form.windowTitle(), "New Room");
    EXPECT_EQ(form.ShortName->MsgState(), S::msError);
    // The first two names are taken in another letter case and the third is empty. PostRoom has to
    // refuse each by itself, not merely show the error state.
    for (const char* taken : {"hall", "Snug", ""}) {
        SCOPED_TRACE(taken);
        Type(*form.ShortName, QString::fromLatin1(taken));
        EXPECT_EQ(form.ShortName->MsgState(), S::msError);
        EXPECT_FALSE(form.PostRoom());
    }
    Type(*form.ShortName, "TERRACE");
    EXPECT_TRUE(Fine(form.ShortName->MsgState()));
    EXPECT_TRUE(form.PostRoom());
    // The caller learns of the new room through m_info.Result, which is above 0 once the room is
    // posted.
    EXPECT_GT(m_info.Result, 0);
    EXPECT_TRUE(form.windowTitle().startsWith("Room TERRACE")) << form.windowTitle().toStdString();
}

TEST_P(RoomEditorTest, LeavingTheRoomBookDropsItsAlsoBooksOnlyWhenTheRoomIsSaved)
{
    TRoomForm& form = Open(1);
    m_boxes.Answer(ModalResult::No);
    Untick(*form.IncludeInRoomBook);
    EXPECT_EQ(m_boxes.LastText(), TRoomForm::RemoveQuestion);
    // Untick cleared the box, so it reads as checked here only because the answer No put the tick
    // back.
    EXPECT_TRUE(form.IncludeInRoomBook->Checked());

    m_boxes.Answer(ModalResult::Yes);
    Untick(*form.IncludeInRoomBook);
    EXPECT_FALSE(form.grdAlsoBooks->isEnabled());
    // Yes disables the grid at once, but both rows of the pair stay stored until the room itself
    // is posted.
    EXPECT_EQ(Pairs(Db()).size(), 2);
    form.ToolBar->ClickButton(moxToolBarButtonTypes::tbbCancel);
    EXPECT_EQ(Pairs(Db()).size(), 2) << "Cancel keeps them";

    // The same step once more, now followed by PostRoom, which is what deletes the pairs.
    m_boxes.Answer(ModalResult::Yes);
    Untick(*form.IncludeInRoomBook);
    ASSERT_TRUE(form.PostRoom());
    EXPECT_TRUE(Pairs(Db()).isEmpty());
}

TEST_P(RoomEditorTest, DroppedRoomsAndStylesAreCheckedAndShowTheRebuildWarning)
{
    TRoomForm& form = Open(3); // BAR
    EXPECT_FALSE(form.lWarning->isVisible());
    // A room cannot book out itself, and HALL is taken once and then refused as already listed,
    // both in any letter case.
    EXPECT_FALSE(form.DropRoom("bar"));
    EXPECT_TRUE(form.DropRoom("HALL"));
    EXPECT_FALSE(form.DropRoom("hall"));
    EXPECT_TRUE(form.lWarning->isVisible());
    // A dropped room is stored at once in both directions, without waiting for PostRoom.
    EXPECT_EQ(Pairs(Db()), QStringList({"BAR>HALL", "HALL>BAR", "HALL>SNUG", "SNUG>HALL"}));
    EXPECT_EQ(form.AlsoBooks->RecordCount(), 1);
    form.VoidAlsoBooks();
    EXPECT_EQ(Pairs(Db()), QStringList({"HALL>SNUG", "SNUG>HALL"}));

    EXPECT_TRUE(form.DropSeatingStyle(2));
    EXPECT_FALSE(form.DropSeatingStyle(2));
    ASSERT_EQ(form.SeatCaps->RecordCount(), 1);
    // A style that is dropped rather than typed in starts with the capacity 999999.
    EXPECT_EQ(form.SeatCaps->FieldByName("Seating Capacity").AsInteger(), 999999);
    // The cell shows the name belonging to code 2, not the number. Casting a pointer lets another
    // cell class fail at the assertion instead of throwing.
    const auto* style = dynamic_cast<const moxCTEditCell*>(form.grdCapacities->CellAt(1, 1));
    ASSERT_TRUE(style);
    EXPECT_EQ(style->RowText(vui::CellData{}), QStringLiteral("Banquet"));
}

INSTANTIATE_TEST_SUITE_P(Storages, RoomEditorTest, vtest::Storages(), vtest::CaseName());

class SeatingStyleEditorTest : public vtest::RoomFormTest<TSeatingStyleForm> {};

TEST_P(SeatingStyleEditorTest, ANewStyleStartsFreeAndADuplicateIsAnError)
{
    StoreRoom(QStringLiteral("HALL"));
    Module().CodeLists().clSeatingStyles.SetDefaultCode(1);
    for (const int style : {0, 1})
        Store(QStringLiteral("RoomSeatingCapacities.DB"),
              {{QStringLiteral("Room Short Name"), QStringLiteral("HALL")}, {QStringLiteral("Seating Style"), style}});
    TSeatingStyleForm& form = Open(-1);
    EXPECT_EQ(form.windowTitle(), "New Seating Style Definition For Room HALL");
    // Codes 0 and 1 are stored for HALL, so the editor passes over the default 1 and starts with
    // 2.
    EXPECT_EQ(form.SeatingStyle->GetSelectedCode(), 2);
    EXPECT_TRUE(Fine(form.SeatingStyle->MsgState()));
    form.SeatingStyle->SetCode(1);
    form.CheckDuplicateStyle();
    EXPECT_EQ(form.SeatingStyle->MsgState(), S::msError);
}

INSTANTIATE_TEST_SUITE_P(Storages, SeatingStyleEditorTest, vtest::Storages(), vtest::CaseName());

class RoomListTest : public vtest::RoomFormTest<TRoomListForm> {};

TEST_P(RoomListTest, RemovalIsRefusedForARoomInUseAndAskedOtherwise)
{
    StoreRoom(QStringLiteral("HALL"), {}, {{QStringLiteral("Name"), QStringLiteral("A Hall")}});
    Store(QStringLiteral("QuoteHeaders.DB"),
          {{QStringLiteral("Transaction Number"), 1}, {QStringLiteral("Room Short Name"), QStringLiteral("HALL")}});
    StoreRoom(QStringLiteral("SNUG"), {"HALL"}, {{QStringLiteral("Name"), QStringLiteral("B Snug")}});
    TRoomListForm& form = Open(0);
    QTest::qWait(0);
    form.Rooms->Refresh();
    ASSERT_EQ(form.Rooms->RecordCount(), 2);

    // Row 1 is HALL, which the stored quote names. Void refuses without asking, so no answer is
    // set here.
    form.grdRooms->SetActiveCell(1, 1);
    form.Void();
    EXPECT_EQ(m_boxes.LastText(), "Room booking(s), quote(s), or order(s) exist for room, cannot delete.");
    EXPECT_EQ(form.Rooms->RecordCount(), 2);

    form.grdRooms->SetActiveCell(2, 1);
    // Row 2 is SNUG, which nothing uses. No leaves both rooms in the list, and Yes takes SNUG out.
    m_boxes.Answer(ModalResult::No);
    form.Void();
    EXPECT_EQ(m_boxes.LastText(), "Remove room SNUG?");
    EXPECT_EQ(form.Rooms->RecordCount(), 2);
    m_boxes.Answer(ModalResult::Yes);
    form.Void();
    EXPECT_EQ(form.Rooms->RecordCount(), 1);
    // SNUG>HALL was stored in this one direction only and still has to go with its room.
    EXPECT_TRUE(Pairs(Db()).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Storages, RoomListTest, vtest::Storages(), vtest::CaseName());

} // namespace
