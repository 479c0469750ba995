/*
 * Exercises SQL queries over the tables: binding of values, typed results, refused statements, and
 * locks held by others. SetUp writes three mailing rows, customer 100 on lists 0 and 3 and
 * customer 205 on list 0, and the expected counts follow from these. Run reports success or an
 * error's text, and Names lists the companies in key order, so most tests reduce to comparing
 * strings. A statement is set first, then its parameters, then it is opened if it selects or
 * executed if it changes rows; the same query can be run again with new values.
 */
#include "DbFixture.h"

#include "platform/db/Errors.h"
#include "platform/db/Query.h"

namespace vdbtest {
namespace {

// The key spans both number fields, which is what lets customer 100 appear twice, once per mailing
// list.
vdb::TableDef MailingTable()
{
    vdb::TableDef def;
    def.fileName = QStringLiteral("MailingListEntries.DB");
    def.fields = {
        {QStringLiteral("Customer Number"), FieldType::Integer, 0, true},
        {QStringLiteral("Mailing List"), FieldType::Integer, 0, true},
        {QStringLiteral("Company Name"), FieldType::String, 40, false},
        {QStringLiteral("Balance"), FieldType::Currency, 0, false},
        {QStringLiteral("Since"), FieldType::Date, 0, false},
        {QStringLiteral("Active"), FieldType::Boolean, 0, false},
    };
    def.primaryKey = {QStringLiteral("Customer Number"), QStringLiteral("Mailing List")};
    return def;
}

class QueryTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        Db().EnsureTables({MailingTable(), PeopleTable()});
        auto mailing = OpenTable(QStringLiteral("MailingListEntries.DB"));
        vdb::Transaction transaction(Db());
        // Only the first element spells out the tuple type; the plain braces after it are
        // converted to that type. The rows differ in key, name and Active, which is true on list
        // 0, while Balance is 1.2345 in each.
        for (const auto& [number, list, name] : {std::tuple{100, 0, "Acme"}, {100, 3, "Acme"}, {205, 0, "Bistro"}}) {
            AddRow(*mailing, {{QStringLiteral("Customer Number"), number},
                              {QStringLiteral("Mailing List"), list},
                              {QStringLiteral("Company Name"), name},
                              {QStringLiteral("Balance"), vbase::Currency::FromRaw(12345)},
                              {QStringLiteral("Since"), Variant::FromDateTime(45000)},
                              {QStringLiteral("Active"), list == 0}});
        }
        transaction.Commit();
    }

    // "ok" or the error's text.
    std::string Run(const QString& sql, const std::map<QString, Variant>& params = {})
    {
        vdb::Query query(Db());
        query.SetSql(sql);
        for (const auto& [name, value] : params)
            query.SetParam(name, value);
        try {
            if (sql.trimmed().startsWith(QStringLiteral("select"), Qt::CaseInsensitive))
                query.Open();
            else
                query.ExecSql();
            return "ok";
        } catch (const vdb::DatabaseError& error) {
            return error.what();
        }
    }

    QStringList Names(const QString& where = QStringLiteral("1 = 1"))
    {
        vdb::Query query(Db());
        // The condition is pasted into the statement as text, so it may hold field names, numbers
        // and keywords but no quoted text values, which a query refuses. The sort by the full key
        // makes the order of the result certain.
        query.SetSql(QStringLiteral("SELECT \"Company Name\" FROM MailingListEntries WHERE %1 "
                                    "ORDER BY \"Customer Number\", \"Mailing List\"")
                         .arg(where));
        query.Open();
        QStringList names;
        for (; !query.Eof(); query.Next())
            names << query.Value(QStringLiteral("company name")).AsString();
        return names;
    }
};

// Follows one prepared statement through two runs. The first renames both rows of customer 100,
// giving the keys 300 / 0 and 300 / 3, which now sort after 205.
TEST_P(QueryTest, UpdateByStemOrFileNameWithBoundValuesIsSeenByOpenCursorsAfterRefresh)
{
    auto mailing = OpenTable(QStringLiteral("MailingListEntries.DB"));
    ASSERT_EQ(mailing->FieldByName(QStringLiteral("Company Name")).AsString(), QStringLiteral("Acme"));

    vdb::Query rename(Db());
    rename.SetSql(QStringLiteral("update mailinglistentries set \"Customer Number\" = :NewNumber, "
                                 "\"company name\" = :NewName WHERE \"Customer Number\" = :OldNumber"));
    // Parameter names ignore case: this value reaches :NewNumber.
    rename.SetParam(QStringLiteral("newnumber"), 300);
    // The quote and the DROP TABLE are bound as a value, so they end up as plain text in the
    // field; the check on People below would fail if they were run as SQL.
    rename.SetParam(QStringLiteral("NewName"), QStringLiteral("Acme'; DROP TABLE People; --"));
    rename.SetParam(QStringLiteral("OldNumber"), 100);
    rename.ExecSql();
    EXPECT_EQ(rename.RowsAffected(), 2);
    EXPECT_TRUE(Db().TableExists(QStringLiteral("People.DB")));

    mailing->Refresh();
    mailing->Last();
    EXPECT_EQ(mailing->FieldByName(QStringLiteral("Customer Number")).AsInteger(), 300);
    EXPECT_EQ(mailing->FieldByName(QStringLiteral("Company Name")).AsString(),
              QStringLiteral("Acme'; DROP TABLE People; --"));

    // Run again: the statement is kept prepared and takes the new values.
    EXPECT_TRUE(rename.Prepared());
    // The two values not set again stay as they were. No customer has the number 999, so the run
    // succeeds with 0 rows, which is not an error.
    rename.SetParam(QStringLiteral("OldNumber"), 999);
    rename.ExecSql();
    EXPECT_EQ(rename.RowsAffected(), 0);

    vdb::Query remove(Db());
    remove.SetSql(
        QStringLiteral("DELETE FROM \"MailingListEntries.DB\" WHERE \"Mailing List\" = ? AND \"Customer Number\" = ?"));
    // Question marks are numbered from 1 in the order they are written, so 1 is the mailing list
    // and 2 the customer. This removes 300 / 3 and leaves 205 / 0 and 300 / 0.
    remove.SetParam(1, 3);
    remove.SetParam(2, 300);
    remove.ExecSql();
    EXPECT_EQ(remove.RowsAffected(), 1);
    EXPECT_EQ(Names(), (QStringList{QStringLiteral("Bistro"), QStringLiteral("Acme'; DROP TABLE People; --")}));
}

TEST_P(QueryTest, SelectReadsFieldsAsTheirTypesByName)
{
    vdb::Query query(Db());
    // Standard SQL: SQLite's bare columns beside an aggregate are not PostgreSQL's.
    query.SetSql(
        QStringLiteral("SELECT m.*, (SELECT COUNT(*) FROM MailingListEntries AS c WHERE c.\"Customer Number\" = "
                       "m.\"Customer Number\" AND c.\"Mailing List\" = :List) AS Lines FROM MailingListEntries AS m "
                       "WHERE m.\"Mailing List\" = :List ORDER BY \"Customer Number\""));
    // One value serves both places where :List is written. It selects the rows 100 / 0 and 205 /
    // 0, and the subquery counts 1 for each, as customer and list together are unique.
    query.SetParam(QStringLiteral("List"), 0);
    query.Open();
    EXPECT_EQ(query.RecordCount(), 2);
    EXPECT_EQ(query.FieldNames(), (QStringList{"Customer Number", "Mailing List", "Company Name", "Balance", "Since",
                                               "Active", "Lines"})); // the engine's row id is not shown
    // The values come back as currency, date and boolean, not as the plain numbers they are stored
    // as; comparing with a Variant of that type checks both type and value.
    EXPECT_EQ(query.Value(QStringLiteral("Balance")), Variant(vbase::Currency::FromRaw(12345)));
    EXPECT_EQ(query.Value(QStringLiteral("since")), Variant::FromDateTime(45000));
    EXPECT_EQ(query.Value(QStringLiteral("Active")), Variant(true));
    EXPECT_EQ(query.Value(QStringLiteral("Lines")), Variant(1));
    query.Next();
    EXPECT_EQ(query.Value(QStringLiteral("Company Name")), Variant("Bistro"));
    query.Next();
    EXPECT_TRUE(query.Eof());
    // Past the last row a known field reads as null, whereas an unknown name throws: the first is
    // an ordinary state, the second a mistake in the caller.
    EXPECT_TRUE(query.Value(QStringLiteral("Company Name")).IsNull());
    EXPECT_THROW(query.Value(QStringLiteral("Nothing")), vdb::FieldNotFound);
}

TEST_P(QueryTest, ParametersTakeTheTypeOfTheFieldTheyAreComparedWith)
{
    // Currency is stored as ten-thousandths, dates as day numbers, blank text as null.
    vdb::Query query(Db());
    // Each value is given in another form than its field: 1.2345 has to meet the stored 12345, the
    // text "0" an integer, the number 45000 a date, and 1 a boolean. Bound without conversion,
    // some of these would match nothing.
    query.SetSql(QStringLiteral("SELECT \"Company Name\" FROM MailingListEntries WHERE Balance = :b AND "
                                "\"Mailing List\" IN (:x, :y) AND Since BETWEEN :from AND :to AND Active = :on"));
    query.SetParam(QStringLiteral("b"), 1.2345);
    query.SetParam(QStringLiteral("x"), QStringLiteral("0"));
    query.SetParam(QStringLiteral("y"), 3);
    query.SetParam(QStringLiteral("from"), Variant::FromDateTime(44999.5));
    query.SetParam(QStringLiteral("to"), 45000);
    query.SetParam(QStringLiteral("on"), 1);
    query.Open();
    // The row 100 / 3 passes the balance, list and date conditions but is not active, which leaves
    // 2 of the 3.
    EXPECT_EQ(query.RecordCount(), 2);

    vdb::Query blank(Db());
    blank.SetSql(QStringLiteral("UPDATE MailingListEntries SET \"Company Name\" = :name"));
    blank.SetParam(QStringLiteral("name"), QString());
    blank.ExecSql();
    // The update has no WHERE, so it reaches all three rows, and each now counts as null rather
    // than as a text of length zero.
    EXPECT_EQ(Names(QStringLiteral("\"Company Name\" IS NULL")).size(), 3);
}

TEST_P(QueryTest, NamesAreMatchedWithoutRegardToCaseAndCaseInsensitiveComparisonUsesTheEngineCollation)
{
    vdb::Query query(Db());
    // Table and field names match in any case by themselves, but values do not: COLLATE NOCASE is
    // what lets "bistro" find the stored "Bistro".
    query.SetSql(
        QStringLiteral("select \"company name\" from MAILINGLISTENTRIES where \"Company Name\" = :n COLLATE NOCASE"));
    query.SetParam(QStringLiteral("N"), QStringLiteral("bistro"));
    query.Open();
    EXPECT_EQ(query.RecordCount(), 1);
}

TEST_P(QueryTest, AnythingButOneStatementOnKnownTablesAndFieldsIsRefused)
{
    // Each statement is paired with the exact message it must produce. The engine's own tables and
    // its row id are answered like a misspelt name, so a query cannot reach them. Double quotes
    // mark a field name, so "Bob" is reported as a missing field instead of being compared as
    // text.
    const struct {
        QString sql;
        std::string error;
    } cases[] = {
        {QStringLiteral("SELECT * FROM People WHERE Name = 'x'"),
         "Invalid query: values must be passed as parameters, not written into the statement."},
        {QStringLiteral("DELETE FROM People; DELETE FROM MailingListEntries"),
         "Invalid query: a query must be a single statement."},
        {QStringLiteral("DROP TABLE People"), "Invalid query: only SELECT, UPDATE and DELETE statements can be run."},
        {QStringLiteral("PRAGMA writable_schema = 1"),
         "Invalid query: only SELECT, UPDATE and DELETE statements can be run."},
        {QStringLiteral("INSERT INTO People (Id) VALUES (1)"),
         "Invalid query: only SELECT, UPDATE and DELETE statements can be run."},
        {QStringLiteral("SELECT * FROM __RecordLocks"), "Table '__RecordLocks' not found."},
        {QStringLiteral("SELECT * FROM _vdb_tables"), "Table '_vdb_tables' not found."},
        {QStringLiteral("SELECT _vrow FROM People"), "Field '_vrow' not found."},
        {QStringLiteral("SELECT \"Nmae\" FROM People"), "Field 'Nmae' not found."},
        {QStringLiteral("SELECT * FROM People WHERE Name = \"Bob\""), "Field 'Bob' not found."},
        {QStringLiteral("SELECT * FROM (SELECT * FROM People)"),
         "Invalid query: a table is named, not selected by a subquery."},
        {QStringLiteral("SELECT * FROM People WHERE Id = ?1"),
         "Invalid query: numbered parameters are not supported; use \"?\" or \":name\"."},
        {QStringLiteral("SELECT * FROM People WHERE Id = :id"), "Invalid query: parameter :id has no value."},
        {QStringLiteral("UPDATE People SET Age = 1 FROM MailingListEntries"),
         "Invalid query: an UPDATE changes one table and reads others in subqueries only."},
        {QStringLiteral("SELECT * FROM People /* open"), "Invalid query: a comment is not closed."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Run(c.sql), c.error) << c.sql.toStdString();
    // A closing semicolon and a comment after it still make a single statement, and a number,
    // unlike a text, may be written directly into it.
    EXPECT_EQ(Run(QStringLiteral("SELECT * FROM People WHERE Id = 1; -- done")), "ok");
    // With an alias in place, fields are found with the prefix, as p.Age, and without it, as Name.
    EXPECT_EQ(Run(QStringLiteral("SELECT COUNT(*) FROM People p WHERE p.Age > 3 AND Name LIKE :n"),
                  {{QStringLiteral("n"), "A%"}}),
              "ok");

    // The matching of call and statement is checked in both directions: a select cannot be
    // executed, and a delete cannot be opened.
    vdb::Query query(Db());
    query.SetSql(QStringLiteral("SELECT * FROM People"));
    EXPECT_THROW(query.ExecSql(), vdb::DatabaseError);
    query.SetSql(QStringLiteral("DELETE FROM People"));
    EXPECT_THROW(query.Open(), vdb::DatabaseError);
}

TEST_P(QueryTest, ChangeOfARowInEditFailsNamingTheHolderWhileOtherRowsCanBeChanged)
{
    auto otherProgram = OtherConnection();
    // The name that the lock error gives back through User(), so the person waiting can be told
    // who holds the row.
    otherProgram->SetUserName(QStringLiteral("alice"));
    vdb::Table mailing(*otherProgram, QStringLiteral("MailingListEntries.DB"));
    mailing.Open();
    mailing.Last();
    mailing.Edit(); // 205 / 0

    vdb::Query update(Db());
    update.SetSql(QStringLiteral("UPDATE MailingListEntries SET Balance = :b WHERE \"Customer Number\" >= :n"));
    update.SetParam(QStringLiteral("b"), 1);
    update.SetParam(QStringLiteral("n"), 100);
    try {
        update.ExecSql();
        // Without this line an update that went through would pass unnoticed, since the check on
        // the holder runs only in the catch block.
        ADD_FAILURE() << "a row in edit was changed";
    } catch (const vdb::RecordLocked& error) {
        EXPECT_EQ(error.User(), QStringLiteral("alice"));
    }
    EXPECT_EQ(Names(QStringLiteral("Balance = 1")).size(), 0);
    // Narrows the update from all three rows to 205 / 0 alone, the row in edit, which is refused
    // in the same way.
    update.SetParam(QStringLiteral("n"), 101);
    EXPECT_THROW(update.ExecSql(), vdb::RecordLocked);

    // The same connection's other cursor is another holder too.
    mailing.Cancel();
    // The first lock was released just before, so the next refusal can come only from this cursor,
    // although it shares the connection with the update.
    auto mine = OpenTable(QStringLiteral("MailingListEntries.DB"));
    mine->Last();
    mine->Edit();
    EXPECT_THROW(update.ExecSql(), vdb::RecordLocked);
    mine->Cancel();
    // The parameter is still 101 and nobody holds the row any more, so the same query object now
    // changes 205 / 0, one row.
    update.ExecSql();
    EXPECT_EQ(update.RowsAffected(), 1);
}

TEST_P(QueryTest, TableHeldExclusivelyByAnotherSessionRefusesTheQuery)
{
    auto otherProgram = OtherConnection();
    vdb::Table alone(*otherProgram, QStringLiteral("People.DB"));
    alone.SetExclusive(true);
    alone.Open();
    // People is read only inside the subquery, yet its exclusive holder still blocks the
    // statement: each table a query mentions counts, not just the one it selects from.
    EXPECT_EQ(
        Run(QStringLiteral("SELECT * FROM MailingListEntries WHERE \"Customer Number\" IN (SELECT Id FROM People)")),
        "Table People.DB is opened exclusively by another user.");
    // Closing the cursor is enough to give up the exclusive hold; the other connection itself
    // stays open.
    alone.Close();
    EXPECT_EQ(
        Run(QStringLiteral("SELECT * FROM MailingListEntries WHERE \"Customer Number\" IN (SELECT Id FROM People)")),
        "ok");
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Storages, QueryTest, Storages(), CaseName());

} // namespace vdbtest
