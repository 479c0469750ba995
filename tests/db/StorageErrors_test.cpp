/*
 * Checks that a write refused by a read-only database is reported as a StorageError, not as a lock
 * to wait for, and that the user's edit survives the failure. SetUp writes one row while writing
 * is still possible. The test then makes the connection read-only, tries an edit and an insert,
 * and makes it writable again to post the edit after all.
 */
#include "DbFixture.h"

#include "platform/db/Errors.h"

#include <QDir>

namespace vdbtest {
namespace {

class StorageErrorTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        Db().EnsureTables({PeopleTable()});
        auto people = OpenTable(QStringLiteral("People.DB"));
        AddRow(*people, {{"Id", 1}, {"Name", "Ann"}});
    }

    // The connection may read but not write, as on a database whose files or server are read-only.
    void MakeReadOnly(bool readOnly)
    {
        // Both settings belong to a single connection, so other connections are unaffected. The
        // PostgreSQL one applies only to transactions begun after it is set.
        if (Kind() == Storage::Sqlite)
            Db().Storage().Execute(readOnly ? QStringLiteral("PRAGMA query_only = 1")
                                            : QStringLiteral("PRAGMA query_only = 0"));
        else
            Db().Storage().Execute(readOnly ? QStringLiteral("SET default_transaction_read_only = on")
                                            : QStringLiteral("SET default_transaction_read_only = off"));
    }

    // What the message names the database by.
    QString DatabaseName() const
    {
        return Kind() == Storage::Sqlite ? QDir(Dir()).filePath(QString::fromLatin1(vdb::Database::FileName))
                                         : QString();
    }
};

TEST_P(StorageErrorTest, AWriteToAReadOnlyDatabaseFailsAtOnceAsAStorageErrorAndKeepsTheEdit)
{
    // Set before the table is opened: opening, Edit and Insert must still work, and only Post may
    // fail.
    MakeReadOnly(true);
    auto people = OpenTable(QStringLiteral("People.DB"));
    struct Case {
        const char* name;
        std::function<void()> change;
    };
    const std::vector<Case> cases{
        {"edit",
         [&] {
             people->Edit();
             people->FieldByName(QStringLiteral("Name")).SetAsString(QStringLiteral("Bea"));
         }},
        {"insert",
         [&] {
             people->Insert();
             people->FieldByName(QStringLiteral("Id")).SetAsInteger(2);
             people->FieldByName(QStringLiteral("Name")).SetAsString(QStringLiteral("Bea"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        QString message;
        bool busy = false;
        // Handlers are tried in order, so the general DatabaseError stands last, where it cannot
        // take a more specific error first.
        try {
            people->Post();
            ADD_FAILURE() << "posted";
        } catch (const vdb::StorageError& error) {
            message = error.Message();
        } catch (const vdb::DatabaseBusy&) {
            busy = true;
        } catch (const vdb::DatabaseError& error) {
            ADD_FAILURE() << "not a storage error: " << error.what();
        }
        EXPECT_FALSE(busy) << "a read-only database is no lock to wait for";
        EXPECT_TRUE(message.contains(QStringLiteral("cannot be written: it is read-only"))) << message.toStdString();
        if (Kind() == Storage::Sqlite) {
            EXPECT_TRUE(message.contains(DatabaseName())) << message.toStdString();
        }
        // The failed Post leaves the table in its editing state with the typed value; Cancel then
        // clears it for the next case.
        EXPECT_TRUE(people->Editing());
        EXPECT_EQ(people->FieldByName(QStringLiteral("Name")).AsString(), QStringLiteral("Bea"));
        people->Cancel();
    }

    // Writable again, the same edit goes through.
    MakeReadOnly(false);
    // The cancelled insert may have left the cursor elsewhere, so the row is looked up again.
    people->Locate(QStringLiteral("Id"), 1);
    people->Edit();
    people->FieldByName(QStringLiteral("Name")).SetAsString(QStringLiteral("Bea"));
    people->Post();
    // A second table reads what was stored, and its single name shows that the refused insert left
    // no row.
    auto again = OpenTable(QStringLiteral("People.DB"));
    EXPECT_EQ(Column(*again, QStringLiteral("Name")), QStringList{QStringLiteral("Bea")});
}

INSTANTIATE_TEST_SUITE_P(Storages, StorageErrorTest, Storages(), CaseName());

} // namespace
} // namespace vdbtest
