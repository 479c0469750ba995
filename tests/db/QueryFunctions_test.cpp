/*
 * Checks which SQL functions a query may call. Each statement yields one column V, and Value
 * returns either its text or the error's text, so results and refusals sit in the same list of
 * cases. The two rows have ages 30 and 50, which gives the sum 80, the difference 20 and the
 * average 40.
 */
#include "DbFixture.h"

#include "platform/db/Errors.h"
#include "platform/db/Query.h"

namespace vdbtest {
namespace {

class QueryFunctionsTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        Db().EnsureTables({PeopleTable()});
        auto people = OpenTable(QStringLiteral("People.DB"));
        AddRow(*people, {{"Id", 1}, {"Name", "Ann"}, {"Age", 30}});
        AddRow(*people, {{"Id", 2}, {"Name", "bob"}, {"Age", 50}});
    }

    // The column V of the first row, or the error's text.
    std::string Value(const QString& sql)
    {
        vdb::Query query(Db());
        query.SetSql(sql);
        // Open is inside the try because a refused function surfaces there, before a value could
        // be read.
        try {
            query.Open();
            return query.Value(QStringLiteral("V")).AsString().toStdString();
        } catch (const vdb::DatabaseError& error) {
            return error.what();
        }
    }
};

TEST_P(QueryFunctionsTest, OnlyTheFunctionsOfTheProgramsQueriesRun)
{
    // Function names are accepted in either case, as max beside MIN shows. With nested calls the
    // outer one is reported: length(zeroblob(...)) names length. A refused function is caught in
    // the WHERE clause as well as in the column list.
    const struct {
        const char* sql;
        std::string result;
    } cases[] = {
        {"SELECT COUNT(*) AS V FROM People", "2"},
        {"SELECT SUM(Age) AS V FROM People", "80"},
        {"SELECT max(Age) - MIN(Age) AS V FROM People", "20"},
        {"SELECT AVG(Age) AS V FROM People", "40"},
        {"SELECT UPPER(Name) AS V FROM People WHERE Id = 2", "BOB"},
        {"SELECT lower(Name) AS V FROM People WHERE Id = 1", "ann"},
        {"SELECT randomblob(900000000) AS V FROM People", "Invalid query: the function randomblob is not available."},
        {"SELECT Name AS V FROM People WHERE length(zeroblob(900000000)) > 0",
         "Invalid query: the function length is not available."},
        {"SELECT load_extension(Name) AS V FROM People",
         "Invalid query: the function load_extension is not available."},
        {"SELECT COUNT(*) AS V FROM People WHERE Age > abs(Age)", "Invalid query: the function abs is not available."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Value(QString::fromLatin1(c.sql)), c.result) << c.sql;
}

INSTANTIATE_TEST_SUITE_P(Storages, QueryFunctionsTest, Storages(), CaseName());

} // namespace
} // namespace vdbtest
