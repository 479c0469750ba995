/*
 * Moves a small site between the local SQLite storage and a PostgreSQL server and checks that
 * nothing is changed or lost. Each test makes new databases, fills the source with FillSite, calls
 * MoveDatabase and then opens the databases again to look at them. The test parameter names the
 * storage of the source and Other gives that of the target, so each test can run in both
 * directions. Besides the complete move, the tests cover a target already in use, a failure
 * halfway and a text the server cannot hold. After a failed move the target must be as it was
 * before.
 */
#include "platform/db/DatabaseMove.h"

#include "platform/db/Errors.h"
#include "platform/db/SchemaJson.h"
#include "tests/db/DbFixture.h"

#include <QDir>

namespace vdbtest {
namespace {

using vbase::Currency;

vtest::Storage Other(Storage storage)
{
    return storage == Storage::Sqlite ? Storage::Postgres : Storage::Sqlite;
}

// Clients.DB: every kind of field, a key and indexes of every sort.
vdb::TableDef ClientsTable()
{
    vdb::TableDef def;
    def.fileName = QStringLiteral("Clients.DB");
    def.subsystem = QStringLiteral("tests");
    def.fields = {
        {QStringLiteral("Number"), FieldType::Integer, 0, true},
        {QStringLiteral("Name"), FieldType::String, 40, false},
        {QStringLiteral("Balance"), FieldType::Currency, 0, false},
        {QStringLiteral("Rate"), FieldType::Float, 0, false},
        {QStringLiteral("Since"), FieldType::DateTime, 0, false},
        {QStringLiteral("Active"), FieldType::Boolean, 0, false},
        {QStringLiteral("Notes"), FieldType::Memo, 0, false},
        {QStringLiteral("Photo"), FieldType::Graphic, 0, false},
        {QStringLiteral("Code"), FieldType::Bytes, 4, false},
    };
    def.primaryKey = {QStringLiteral("Number")};
    def.indexes = {
        {QStringLiteral("by Name"), {QStringLiteral("Name")}, false, true, false},
        {QStringLiteral("by Balance Desc"), {QStringLiteral("Balance"), QStringLiteral("Name")}, true, false, false},
        {QStringLiteral("by Rate"), {QStringLiteral("Rate")}, false, false, true},
    };
    return def;
}

// Log.DB: no key, so rows keep the order (and the gaps) of their row ids.
vdb::TableDef LogTable()
{
    vdb::TableDef def;
    def.fileName = QStringLiteral("Log.DB");
    def.subsystem = QStringLiteral("tests");
    def.fields = {{QStringLiteral("Entry"), FieldType::String, 30, false},
                  {QStringLiteral("Count"), FieldType::Integer, 0, false}};
    return def;
}

// All 256 byte values, zero included, so a blob cut at a NUL or passed through a text encoding
// would differ. The counter is an int because an 8-bit one could never reach 256 and the loop
// would not end.
QByteArray EveryByte()
{
    QByteArray bytes;
    for (int b = 0; b < 256; ++b)
        bytes += char(b);
    return bytes;
}

class DatabaseMoveTest : public ::testing::TestWithParam<Storage> {
protected:
    // Every case moves to or from PostgreSQL.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // One of the two storages in each case is the server, so without it there is nothing to
        // test. Skipping in the set-up also keeps the test body from running.
        if (!vtest::PgTestServer::Instance())
            GTEST_SKIP() << vtest::PgTestServer::UnavailableReason().toStdString();
    }

    // A new empty database of that storage.
    vdb::DatabaseLocation NewDatabase(Storage storage)
    {
        // The counter gives each database a directory of its own, "1", "2" and so on, so the
        // source and the targets of one test never share files.
        const QString directory = m_dir.filePath(QString::number(++m_databases));
        EXPECT_TRUE(QDir().mkpath(directory));
        return vtest::NewTestDatabase(storage, directory).value();
    }

    // A small site: texts that sort by our collation, nulls, blobs of every byte, more log rows
    // than one batch of the copy, and gaps where rows were deleted.
    static void FillSite(const vdb::DatabaseLocation& location)
    {
        vdb::Database db(location, QStringLiteral("Fill"));
        db.EnsureTables({ClientsTable(), LogTable()});
        vdb::Table clients(db, QStringLiteral("Clients.DB"));
        clients.Open();
        // Values that are easily changed by a copy: 0.1, which has no exact binary form, the very
        // large 1e300, a negative amount, a date of zero, and an empty text beside a null one.
        // Client 3 has nothing but its number. The large photo is 256 * 300 = 76800 bytes. The
        // code that begins with a zero byte is given its length, since it would otherwise end at
        // once.
        const struct {
            int number;
            vbase::Variant name, balance, rate, since, active, notes, photo, code;
        } rows[] = {
            {1, "Élan", Currency::FromRaw(123456789), 0.1, vbase::Variant::FromDateTime(46000.75), true,
             QStringLiteral("two\nlines ~ é"), EveryByte(), QByteArray("\0\1\2\3", 4)},
            {2, "elan~", Currency::FromRaw(-5), 1e300, vbase::Variant::FromDateTime(2.5), false, {}, QByteArray(), {}},
            {3, {}, {}, {}, {}, {}, {}, {}, {}},
            {4, "Zoë", Currency::FromRaw(0), -2.25, vbase::Variant::FromDateTime(0.0), true, "",
             EveryByte().repeated(300), QByteArray("abcd")},
        };
        for (const auto& row : rows) {
            clients.Append();
            // Listed in the order of the fields in ClientsTable, because the loop below matches
            // them by position. A field added or moved there has to be moved here as well.
            const vbase::Variant values[] = {row.number, row.name,  row.balance, row.rate, row.since,
                                             row.active, row.notes, row.photo,   row.code};
            for (int i = 0; i < clients.FieldCount(); ++i)
                clients.Fields(i).SetAsVariant(values[i]);
            clients.Post();
        }
        vdb::Table log(db, QStringLiteral("Log.DB"));
        log.Open();
        // All log rows are written in one transaction, which is committed before the deletions
        // start.
        vdb::Transaction transaction(db);
        for (int i = 1; i <= 1203; ++i) {
            log.Append();
            log.FieldByName(QStringLiteral("Entry")).SetAsString(QStringLiteral("entry %1").arg(i));
            log.FieldByName(QStringLiteral("Count")).SetAsInteger(i);
            log.Post();
        }
        transaction.Commit();
        // Deletes from the highest record number down, so that each deletion leaves the remaining
        // numbers valid. Going upwards, removing record 1 would shift entry 600 to record 599.
        // This leaves 1203 - 3 = 1200 rows, with gaps at the start, in the middle and at the end.
        for (const int recNo : {1203, 600, 1}) {
            log.SetRecNo(recNo);
            log.Delete();
        }
    }

    // Every table of the two databases, in every index's order: the same definitions, rows, row
    // ids and values.
    static void ExpectSameSite(const vdb::DatabaseLocation& a, const vdb::DatabaseLocation& b)
    {
        vdb::Database dbA(a, QStringLiteral("A"));
        vdb::Database dbB(b, QStringLiteral("B"));
        // An ASSERT in this helper leaves only the helper, and the calling test goes on. It is
        // used where continuing would compare tables or rows that do not belong together.
        ASSERT_EQ(dbA.TableNames(), dbB.TableNames());
        for (const QString& name : dbA.TableNames()) {
            SCOPED_TRACE(name.toStdString());
            // Compared as JSON, which covers a whole definition in one check and shows the
            // difference as readable text.
            EXPECT_EQ(vdb::ToJson(dbA.Definition(name)), vdb::ToJson(dbB.Definition(name)));
            vdb::Table tableA(dbA, name);
            vdb::Table tableB(dbB, name);
            tableA.Open();
            tableB.Open();
            // The first pass sets an empty index name and the later ones go through the indexes,
            // so the two storages must also agree on how they sort texts, nulls and accented
            // letters.
            QStringList orders{QString()};
            for (const vdb::IndexDef& index : tableA.Indexes())
                orders << index.name;
            for (const QString& order : orders) {
                SCOPED_TRACE(order.toStdString());
                tableA.SetIndexName(order);
                tableB.SetIndexName(order);
                ASSERT_EQ(tableA.RecordCount(), tableB.RecordCount());
                tableA.First();
                tableB.First();
                while (!tableA.Eof() && !tableB.Eof()) {
                    // Bookmarks stand for the row ids. Comparing them shows that the gaps were
                    // kept and the rows were not numbered afresh.
                    EXPECT_EQ(tableA.GetBookmark(), tableB.GetBookmark()) << tableA.RecNo();
                    for (int i = 0; i < tableA.FieldCount(); ++i) {
                        EXPECT_EQ(tableA.Fields(i).AsVariant(), tableB.Fields(i).AsVariant())
                            << tableA.Fields(i).FieldName().toStdString() << " of record " << tableA.RecNo();
                    }
                    tableA.Next();
                    tableB.Next();
                }
                // The loop stops as soon as either table ends, so this catches one that still has
                // rows left.
                EXPECT_TRUE(tableA.Eof() && tableB.Eof());
            }
        }
    }

    QTemporaryDir m_dir;
    int m_databases = 0;
};

TEST_P(DatabaseMoveTest, ASiteMovedToTheOtherStorageAndBackComparesEqual)
{
    const vdb::DatabaseLocation original = NewDatabase(GetParam());
    const vdb::DatabaseLocation moved = NewDatabase(Other(GetParam()));
    // The way back uses a third database, so the original stays untouched for comparison and both
    // directions of the copy are checked in one test.
    const vdb::DatabaseLocation back = NewDatabase(GetParam());
    FillSite(original);

    std::vector<vdb::MoveProgress> steps;
    const vdb::MoveSummary there =
        vdb::MoveDatabase(original, moved, [&](const vdb::MoveProgress& step) { steps.push_back(step); });
    EXPECT_EQ(there.tables, 2);
    // Four clients, and the 1200 log rows left after the three deletions.
    EXPECT_EQ(there.rows, 4 + 1200);
    vdb::MoveDatabase(moved, back);

    ExpectSameSite(original, moved);
    // Compared with the original rather than with the moved copy, so a loss on either leg shows
    // up.
    ExpectSameSite(original, back);
    // Progress per batch of each table, ending with the table's whole count.
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.front().table, QStringLiteral("Clients.DB"));
    EXPECT_EQ(steps.back().table, QStringLiteral("Log.DB"));
    EXPECT_EQ(steps.back().tableNumber, 2);
    EXPECT_EQ(steps.back().tableCount, 2);
    EXPECT_EQ(steps.back().rowsCopied, 1200);
    EXPECT_EQ(steps.back().rowsInTable, 1200);
    // Two tables reported once each would make two steps. More than three means the log was
    // reported in several batches.
    EXPECT_GT(steps.size(), 3u);

    // New rows in a copy take row ids after the copied ones.
    for (const vdb::DatabaseLocation& copy : {moved, back}) {
        vdb::Database db(copy, QStringLiteral("Add"));
        vdb::Table log(db, QStringLiteral("Log.DB"));
        log.Open();
        log.Append();
        log.FieldByName(QStringLiteral("Entry")).SetAsString(QStringLiteral("new"));
        log.Post();
        // Without a key the log is ordered by row id, so the new row has to be the last. Had the
        // copy begun counting from the start again, the new row could have landed in the gap left
        // by entry 1, and Last would show an older entry.
        log.Last();
        EXPECT_EQ(log.FieldByName(QStringLiteral("Entry")).AsString(), QStringLiteral("new"));
        EXPECT_EQ(log.RecordCount(), 1201);
    }
}

TEST_P(DatabaseMoveTest, ANonEmptyTargetIsRefusedAndLeftAsItWas)
{
    const vdb::DatabaseLocation source = NewDatabase(GetParam());
    const vdb::DatabaseLocation target = NewDatabase(Other(GetParam()));
    FillSite(source);
    {
        vdb::Database db(target, QStringLiteral("Target"));
        db.EnsureTables({LogTable()});
        vdb::Table log(db, QStringLiteral("Log.DB"));
        log.Open();
        log.Append();
        log.FieldByName(QStringLiteral("Entry")).SetAsString(QStringLiteral("kept"));
        log.Post();
    }

    EXPECT_THROW(vdb::MoveDatabase(source, target), vdb::DatabaseError);

    vdb::Database db(target, QStringLiteral("Check"));
    // Clients.DB must be absent: the refusal has to come before the first table is created.
    EXPECT_EQ(db.TableNames(), QStringList{QStringLiteral("Log.DB")});
    vdb::Table log(db, QStringLiteral("Log.DB"));
    log.Open();
    // One row, not 1201: none of the source's log rows were added to the table of the same name.
    ASSERT_EQ(log.RecordCount(), 1);
    EXPECT_EQ(log.FieldByName(QStringLiteral("Entry")).AsString(), QStringLiteral("kept"));
}

TEST_P(DatabaseMoveTest, AFailureMidCopyLeavesTheTargetEmpty)
{
    const vdb::DatabaseLocation source = NewDatabase(GetParam());
    const vdb::DatabaseLocation target = NewDatabase(Other(GetParam()));
    FillSite(source);

    // The second table half copied: a PostgreSQL target loses its connection, any target is
    // stopped by its progress report.
    bool failed = false;
    const auto failMidway = [&](const vdb::MoveProgress& step) {
        // Reports on the first table are let through, so Clients.DB has been copied when the
        // failure comes and there is something to undo. The flag makes the failure happen just
        // once and later proves that it happened at all.
        if (step.tableNumber < 2 || failed)
            return;
        failed = true;
        if (target.OnServer())
            vtest::CutConnections(target);
        else
            throw vdb::DatabaseError(QStringLiteral("stopped"));
    };
    EXPECT_THROW(vdb::MoveDatabase(source, target, failMidway), vdb::DatabaseError);
    EXPECT_TRUE(failed);

    vdb::Database db(target, QStringLiteral("Check"));
    EXPECT_TRUE(db.TableNames().isEmpty());
    // Asks the storage for the table itself, since an empty list of names could also come from
    // missing definitions while the table was still there.
    EXPECT_FALSE(db.Storage().TableExists(QStringLiteral("Clients")));
    // Nothing in the way of moving again.
    EXPECT_EQ(vdb::MoveDatabase(source, target).rows, 1204);
}

// The server's text cannot hold a NUL character, which the local database keeps: a move there is
// refused naming the table and field, the target stays empty and the site is read as before.
TEST_P(DatabaseMoveTest, ATextTheServerCannotKeepStopsAMoveNamingItsField)
{
    // The source has to be the local database here, so only one of the two directions makes sense.
    if (GetParam() != Storage::Sqlite)
        GTEST_SKIP() << "only the local database keeps such a text";
    const vdb::DatabaseLocation source = NewDatabase(Storage::Sqlite);
    const vdb::DatabaseLocation target = NewDatabase(Storage::Postgres);
    FillSite(source);
    // Put together from three parts so that the NUL is a real character in the middle of a text of
    // length three, and not its end.
    const QString withNul = QStringLiteral("x") + QChar(0) + QStringLiteral("y");
    {
        vdb::Database db(source, QStringLiteral("Fill"));
        vdb::Table clients(db, QStringLiteral("Clients.DB"));
        clients.Open();
        // Client 4 is the last row by key, so the rows before it can be copied before the text is
        // reached, and the target must still end up empty.
        ASSERT_TRUE(clients.FindKey({4}));
        clients.Edit();
        clients.FieldByName(QStringLiteral("Notes")).SetAsString(withNul);
        clients.Post();
    }
    try {
        vdb::MoveDatabase(source, target);
        // Marks the test as failed without leaving it, so the state of both databases is still
        // checked below.
        ADD_FAILURE() << "moved";
    } catch (const vdb::DatabaseError& error) {
        EXPECT_TRUE(error.Message().contains(QLatin1String("'Notes' of table 'Clients.DB'")))
            << error.Message().toStdString();
    }
    // This database is a temporary that is closed at the end of the statement.
    EXPECT_TRUE(vdb::Database(target, QStringLiteral("Check")).TableNames().isEmpty());
    vdb::Database db(source, QStringLiteral("Check"));
    vdb::Table clients(db, QStringLiteral("Clients.DB"));
    clients.Open();
    ASSERT_TRUE(clients.FindKey({4}));
    EXPECT_EQ(clients.FieldByName(QStringLiteral("Notes")).AsString(), withNul);
}

// Runs each test once for every storage that the fixture lists, and GetParam then returns the
// storage of the source.
INSTANTIATE_TEST_SUITE_P(Storages, DatabaseMoveTest, Storages(), CaseName());

} // namespace
} // namespace vdbtest
