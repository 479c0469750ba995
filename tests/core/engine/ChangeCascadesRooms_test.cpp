/*
 * Checks that renaming a room carries the new name into the files that refer to it, and that a
 * blank old name selects no rows. Most tests are driven by the Targets table: a row naming the
 * room is stored in each listed file, the room is edited through an editor table hooked to
 * ChangeCascades, and the rows are read back by key. Two tests call the key walk,
 * RenameKeyInTable, directly. Another one stops a rename half-way and lets the next save finish
 * it.
 */
#include "core/engine/velMainDatabase.h"

#include "platform/db/Errors.h"
#include "platform/db/Field.h"
#include "tests/core/velCascadeTestFixture.h"

namespace {

using vbase::EncodeDate;
using vbase::Variant;

const QString RoomShortName = QStringLiteral("Room Short Name");

// The order of the entries below matters, because one test picks files by position: 0 is
// OrderHeaders.DB, 7 is RoomBookVectors.DB and 8 is RoomBookWaitList.DB. RoomAlsoBooksList.db is
// not among them, as it names rooms in two fields; AlsoBooksRows checks it.
struct Target {
    const char* table;
    const char* field;
};

// Every file that names a room, each with the field that names it.
const Target Targets[] = {
    {"OrderHeaders.DB", "Room Short Name"},
    {"OrderHeadersHistory.DB", "Room Short Name"},
    {"OrderHeadersRegister.DB", "Room Short Name"},
    {"QuoteHeaders.DB", "Room Short Name"},
    {"QuoteHeadersRegister.DB", "Room Short Name"},
    {"RoomBook.DB", "Room Short Name"},
    {"RoomBookRegister.DB", "Room Short Name"},
    {"RoomBookVectors.DB", "Room Short Name"},
    {"RoomBookWaitList.DB", "Room Short Name"},
    {"RoomSeatingCapacities.DB", "Room Short Name"},
    {"SalesCreditHeaders.db", "Room Short Name"},
    {"SalesCreditHeadersHistory.db", "Room Short Name"},
    {"SalesCreditHeadersRegister.db", "Room Short Name"},
    {"SalesHistory.DB", "Room Short Name"},
    {"EventBarHeaders.db", "Room Short Name"},
    {"EventBarHeadersHistory.DB", "Room Short Name"},
    {"InvoiceRegister.db", "Room Short Name"},
};

class RoomCascadeTest : public vtest::CascadeTest {
protected:
    // Takes a Variant so that a room without a name can be made too.
    moxTable* NewRoom(const Variant& name)
    {
        moxTable* room = EditorTable(Module().Rooms, &vcore::ChangeCascades::RoomsBeforeEdit,
                                     &vcore::ChangeCascades::RoomsBeforeInsert);
        InsertRow(*room, {{RoomShortName, name}});
        return room;
    }

    // A row naming the room in every target file, its keys apart by key.
    void StoreRowsNaming(const Variant& room, int key)
    {
        for (const Target& target : Targets) {
            const QString table = QString::fromLatin1(target.table);
            Values values{{QString::fromLatin1(target.field), room}};
            // The files differ in their number fields, so the key goes into each of these that the
            // table has.
            for (const QString& keyField :
                 FieldsOf(table, {"Transaction Number", "Order Number", "Quote Number", "Booking Number",
                                  "Credit Number", "Invoice Number", "Bar Number", "Seating Style"}))
                values.append({keyField, key});
            // The key is also the day in June 2024, 3 giving 3 June, so it must lie between 1 and
            // 30. Rows with different keys fall on different days.
            if (!FieldsOf(table, {"Date"}).isEmpty())
                values.append({QStringLiteral("Date"), Variant::FromDateTime(EncodeDate(2024, 6, key))});
            StoreRow(table, values);
        }
    }

    Variant RoomOf(const Target& target, int key)
    {
        return Value(target.table, key, QString::fromLatin1(target.field));
    }

    int AlsoBooksRows(const QString& owner, const QString& booksOut)
    {
        vdb::Table rows(Db(), QStringLiteral("RoomAlsoBooksList.db"));
        rows.Open();
        // Answers 1 or 0 and is not a count, since Locate stops at the first row with this pair.
        return rows.Locate(QStringLiteral("Owner Room Short Name;Books Out Room"), {owner, booksOut}) ? 1 : 0;
    }
};

// Three names tell an exact match from a loose one: ball would be caught by a search that ignores
// letter case, and BALLX by one that compares just the beginning. Only the rows with key 1 may
// change.
TEST_F(RoomCascadeTest, ARenameReachesEveryFileThatNamesTheRoomAndNoOtherRoom)
{
    moxTable* room = NewRoom(QStringLiteral("BALL"));
    StoreRowsNaming(QStringLiteral("BALL"), 1);
    StoreRowsNaming(QStringLiteral("ball"), 2);
    StoreRowsNaming(QStringLiteral("BALLX"), 3);
    // The room stands once as the owner and once as the room booked out, so both fields of this
    // file have to be walked.
    StoreRow(QStringLiteral("RoomAlsoBooksList.db"), {{QStringLiteral("Owner Room Short Name"), QStringLiteral("BALL")},
                                                      {QStringLiteral("Books Out Room"), QStringLiteral("SIDE")}});
    StoreRow(QStringLiteral("RoomAlsoBooksList.db"), {{QStringLiteral("Owner Room Short Name"), QStringLiteral("SIDE")},
                                                      {QStringLiteral("Books Out Room"), QStringLiteral("BALL")}});

    EditRow(*room, {{RoomShortName, QStringLiteral("BALLROOM")}});

    for (const Target& target : Targets) {
        SCOPED_TRACE(target.table);
        EXPECT_EQ(RoomOf(target, 1), Variant(QStringLiteral("BALLROOM")));
        EXPECT_EQ(RoomOf(target, 2), Variant(QStringLiteral("ball")));
        EXPECT_EQ(RoomOf(target, 3), Variant(QStringLiteral("BALLX")));
    }
    EXPECT_EQ(AlsoBooksRows(QStringLiteral("BALLROOM"), QStringLiteral("SIDE")), 1);
    EXPECT_EQ(AlsoBooksRows(QStringLiteral("SIDE"), QStringLiteral("BALLROOM")), 1);
    EXPECT_EQ(AlsoBooksRows(QStringLiteral("BALL"), QStringLiteral("SIDE")), 0);
}

// Ball and BALL must count as different names, or the save would be skipped as no change. The walk
// must also not take its renamed rows for matches again, or it would not end.
TEST_F(RoomCascadeTest, AChangeOfLetterCaseOnlyIsARenameAndEnds)
{
    moxTable* room = NewRoom(QStringLiteral("Ball"));
    StoreRowsNaming(QStringLiteral("Ball"), 1);
    EditRow(*room, {{RoomShortName, QStringLiteral("BALL")}});
    for (const Target& target : Targets) {
        SCOPED_TRACE(target.table);
        EXPECT_EQ(RoomOf(target, 1), Variant(QStringLiteral("BALL")));
    }
}

// The room and the stored rows both have a null name, yet that does not tie them together: naming
// the room NEW must not fill NEW into rows that refer to no room.
TEST_F(RoomCascadeTest, ANewRoomOrOneWithoutANameRenamesNothing)
{
    StoreRowsNaming(Variant(), 1);
    moxTable* room = NewRoom(Variant());
    EditRow(*room, {{RoomShortName, QStringLiteral("NEW")}});
    for (const Target& target : Targets) {
        SCOPED_TRACE(target.table);
        EXPECT_TRUE(RoomOf(target, 1).IsNull());
    }
}

TEST_F(RoomCascadeTest, TheKeyWalkSelectsNoRowForABlankOldValue)
{
    StoreRowsNaming(Variant(), 1);
    NewRoom(QStringLiteral("NEW"));
    moxTable& rooms = Module().Rooms;
    // The room was added through the editor's table, so the central table is refreshed before it
    // looks for the row. It must stand on that row, because the walk is given no new name and
    // reads it from the source's current record.
    rooms.Refresh();
    ASSERT_TRUE(rooms.Locate(RoomShortName, QStringLiteral("NEW")));
    // Null, an empty string and the empty Variant are all tried, as each would otherwise match the
    // order header stored without a room.
    for (const Variant& blank : {Variant(), Variant(QString()), Variant::Empty()})
        Module().Cascades().RenameKeyInTable(rooms, Module().Orders, blank, RoomShortName, RoomShortName, RoomShortName,
                                             QStringLiteral("by Room Short Name"));
    EXPECT_TRUE(RoomOf(Targets[0], 1).IsNull());
}

// Work done before the failure is not taken back: the room and the order header already say
// BALLROOM, while the vector and the wait list still say BALL. The next save has to know the old
// name BALL although the room's row no longer holds it.
TEST_F(RoomCascadeTest, AKeyViolationStopsTheWalkAndTheNextSaveCarriesTheRestThrough)
{
    moxTable* room = NewRoom(QStringLiteral("BALL"));
    StoreRowsNaming(QStringLiteral("BALL"), 1);
    // A vector of the same day under the new name already: the walk of the vectors meets it.
    StoreRow(QStringLiteral("RoomBookVectors.DB"),
             {{QStringLiteral("Transaction Number"), 9},
              {QStringLiteral("Date"), Variant::FromDateTime(EncodeDate(2024, 6, 1))},
              {RoomShortName, QStringLiteral("BALLROOM")}});

    room->Edit();
    room->FieldByName(RoomShortName).SetAsString(QStringLiteral("BALLROOM"));
    EXPECT_THROW(room->Post(), vdb::KeyViolation);
    Later();

    EXPECT_EQ(Value("RoomList.DB", room->FieldByName(QStringLiteral("Transaction Number")).AsInteger(), RoomShortName),
              Variant(QStringLiteral("BALLROOM")));
    EXPECT_EQ(RoomOf(Targets[0], 1), Variant(QStringLiteral("BALLROOM"))); // walked before
    EXPECT_EQ(RoomOf(Targets[7], 1), Variant(QStringLiteral("BALL")));     // the vector
    EXPECT_EQ(RoomOf(Targets[8], 1), Variant(QStringLiteral("BALL")));     // walked after
    // The table that met the violation must be out of edit state, ready for the second walk.
    EXPECT_EQ(Module().BookVector.State(), vdb::DataSetState::Browse);

    {
        vdb::Table vectors(Db(), QStringLiteral("RoomBookVectors.DB"));
        vectors.Open();
        ASSERT_TRUE(vectors.Locate(QStringLiteral("Transaction Number"), 9));
        vectors.Delete();
    }
    // With the blocking row deleted, this save changes just the Name field, and still the rename
    // has to reach the files left over.
    EditRow(*room, {{QStringLiteral("Name"), QStringLiteral("The ballroom")}});
    for (const Target& target : Targets) {
        SCOPED_TRACE(target.table);
        EXPECT_EQ(RoomOf(target, 1), Variant(QStringLiteral("BALLROOM")));
    }
}

TEST_F(RoomCascadeTest, TheKeyWalkCopiesTheFormatBlockWhenBothTablesHaveOne)
{
    // The block is marked by its first byte and stored in the catalog row only. The template line
    // starts without one, so the block read back must have come from the source. The call names
    // just the Title fields; the walk finds TitleFmt beside them by itself.
    QByteArray format(68, '\0');
    format[0] = 'F';
    StoreRow(QStringLiteral("TemplateDetails.DB"), {{QStringLiteral("Transaction Number"), 1},
                                                    {QStringLiteral("Owner Transaction Number"), 1},
                                                    {QStringLiteral("Title"), QStringLiteral("Old")}});
    StoreRow(QStringLiteral("Catalog.DB"), {{QStringLiteral("Transaction Number"), 2},
                                            {QStringLiteral("Title"), QStringLiteral("New")},
                                            {QStringLiteral("TitleFmt"), format}});
    vdb::Table source(Db(), QStringLiteral("Catalog.DB"));
    source.Open();
    ASSERT_TRUE(source.Locate(QStringLiteral("Transaction Number"), 2));

    Module().Cascades().RenameKeyInTable(source, Module().TemplateLines, QStringLiteral("Old"), QStringLiteral("Title"),
                                         QStringLiteral("Title"), QStringLiteral("Title"), QString());

    EXPECT_EQ(Value("TemplateDetails.DB", 1, QStringLiteral("Title")), Variant(QStringLiteral("New")));
    EXPECT_EQ(Value("TemplateDetails.DB", 1, QStringLiteral("TitleFmt")), Variant(format));
}

} // namespace
