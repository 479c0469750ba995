/*
 * Checks how table definitions become stored tables and how they are found again. EnsureTables
 * creates what is missing or extends what is there, and the tests then look at the result through
 * the database's definitions and through ordinary cursors. They cover name lookup, growth of a
 * table that already has rows, definitions read back by a second connection, a unique index, and
 * definitions that must be refused whole.
 */
#include "DbFixture.h"

namespace vdbtest {
namespace {

class SchemaTest : public DbTest {};

TEST_P(SchemaTest, TablesAreAddressedByFileNameWithoutRegardToCase)
{
    Db().EnsureTables({PeopleTable()});
    EXPECT_TRUE(Db().TableExists(QStringLiteral("PEOPLE.db")));
    // The extension may be left out as well as the case changed, but the rest of the name must
    // match in full: "Peoples.DB" is another table.
    EXPECT_TRUE(Db().TableExists(QStringLiteral("people")));
    EXPECT_FALSE(Db().TableExists(QStringLiteral("Peoples.DB")));
    EXPECT_EQ(Db().Definition(QStringLiteral("people.DB")).fileName, QStringLiteral("People.DB"));
    // Constructing a cursor on an unknown table does not fail; the error comes at Open, which must
    // leave the cursor inactive.
    vdb::Table missing(Db(), QStringLiteral("Nowhere.DB"));
    try {
        missing.Open();
        FAIL();
    } catch (const vdb::TableNotFound& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Table 'Nowhere.DB' not found."));
    }
    EXPECT_FALSE(missing.Active());
}

TEST_P(SchemaTest, ATableGainsNewFieldsAndIndexesWithoutLosingRows)
{
    vdb::TableDef def = PeopleTable();
    Db().EnsureTables({def});
    {
        // The block lets go of this cursor before the definition is extended below.
        auto people = OpenTable(QStringLiteral("People.DB"));
        AddRow(*people, {{"Id", 1}, {"Name", "Ann"}, {"State", 4}});
        AddRow(*people, {{"Id", 2}, {"Name", "Bob"}});
    }
    def.fields.push_back({QStringLiteral("Nickname"), FieldType::String, 10, false});
    def.indexes.push_back({QStringLiteral("by Nickname"), {QStringLiteral("Nickname")}, false, true, false});
    Db().EnsureTables({def});
    Db().EnsureTables({def}); // a second time changes nothing

    auto people = OpenTable(QStringLiteral("People.DB"), QStringLiteral("by Nickname"));
    // Both rows were stored before the index existed, so the count shows that a new index takes in
    // old rows, even with a blank key.
    EXPECT_EQ(people->RecordCount(), 2);
    EXPECT_TRUE(people->FieldByName(QStringLiteral("Nickname")).IsNull());
    ASSERT_TRUE(people->Locate(QStringLiteral("Id"), 1));
    EXPECT_EQ(people->FieldByName(QStringLiteral("Name")).AsString(), QStringLiteral("Ann"));
    EXPECT_EQ(people->FieldByName(QStringLiteral("State")).AsInteger(), 4);
    people->Edit();
    people->FieldByName(QStringLiteral("Nickname")).SetAsString(QStringLiteral("Annie"));
    people->Post();
    // Bob's nickname is still blank and blanks sort first, so Id 2 comes before Id 1, now "Annie".
    EXPECT_EQ(Column(*people, QStringLiteral("Id")), (QStringList{"2", "1"}));
}

TEST_P(SchemaTest, ADatabaseOpenedWithoutACatalogueStillKnowsItsTables)
{
    Db().EnsureTables({PeopleTable()});
    {
        auto people = OpenTable(QStringLiteral("People.DB"));
        AddRow(*people, {{"Id", 1}, {"Name", "Ann"}});
    }
    auto reopened = OtherConnection();
    // No EnsureTables is called on this connection, so what it knows of the table has to come from
    // the database itself.
    const vdb::TableDef* def = reopened->FindTable(QStringLiteral("people.db"));
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(def->fields.size(), PeopleTable().fields.size());
    // Fields and indexes are checked by position, so their declared order must survive storage;
    // reordering PeopleTable means changing these subscripts.
    EXPECT_EQ(def->fields[2].type, FieldType::SmallInt);
    EXPECT_EQ(def->indexes.size(), PeopleTable().indexes.size());
    EXPECT_TRUE(def->indexes[2].descending);
    EXPECT_TRUE(def->indexes[2].caseInsensitive);
    EXPECT_EQ(reopened->TableNames(), QStringList{QStringLiteral("People.DB")});
    vdb::Table people(*reopened, QStringLiteral("People.DB"));
    people.SetIndexName(QStringLiteral("by Name"));
    people.Open();
    EXPECT_EQ(people.FieldByName(QStringLiteral("Name")).AsString(), QStringLiteral("Ann"));
}

TEST_P(SchemaTest, AUniqueSecondaryIndexRefusesDuplicatesWithoutRegardToCase)
{
    vdb::TableDef def;
    def.fileName = QStringLiteral("Rooms.db");
    def.fields = {{QStringLiteral("No"), FieldType::Integer, 0, false},
                  {QStringLiteral("Short Name"), FieldType::String, 8, false}};
    def.primaryKey = {QStringLiteral("No")};
    def.indexes = {{QStringLiteral("by Short Name"), {QStringLiteral("Short Name")}, false, true, true}};
    Db().EnsureTables({def});
    auto rooms = OpenTable(QStringLiteral("Rooms.db"));
    AddRow(*rooms, {{"No", 1}, {"Short Name", "Hall"}});
    rooms->Append();
    rooms->FieldByName(QStringLiteral("No")).SetAsInteger(2);
    rooms->FieldByName(QStringLiteral("Short Name")).SetAsString(QStringLiteral("HALL"));
    // The primary keys 1 and 2 differ, so the refusal can come just from the secondary index,
    // which takes "Hall" and "HALL" as equal.
    EXPECT_THROW(rooms->Post(), vdb::KeyViolation);
    rooms->Cancel();
}

TEST_P(SchemaTest, BadDefinitionsAreRefused)
{
    vdb::TableDef def = PeopleTable();
    def.indexes.push_back({QStringLiteral("by Ghost"), {QStringLiteral("Ghost")}, false, false, false});
    EXPECT_THROW(Db().EnsureTables({def}), vdb::DatabaseError);
    EXPECT_FALSE(Db().TableExists(QStringLiteral("People.DB"))) << "nothing of a failed upkeep stays";
    // Starting again from a good definition matters: with the index on "Ghost" still there, the
    // call would throw without testing the second "NAME", which differs from "Name" by case alone.
    def = PeopleTable();
    def.fields.push_back({QStringLiteral("NAME"), FieldType::String, 5, false});
    EXPECT_THROW(Db().EnsureTables({def}), vdb::DatabaseError);
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Storages, SchemaTest, Storages(), CaseName());

} // namespace vdbtest
