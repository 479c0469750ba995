#include "DbFixture.h"
#include "platform/db/Query.h"
#include "KeysetCheck.h"
#include "tests/support/ForkedProcess.h"

#include <cmath>
#include <functional>
#include <numeric>
#include <random>
#include <set>
#include <sstream>

namespace vdbtest {
namespace {

// How the watched cursor is set up: an index, a range on it, a filter text, a record filter.
struct CursorCase {
    const char* name;
    const char* index;
    std::vector<Variant> rangeStart;
    std::vector<Variant> rangeEnd;
    const char* filter;
    bool oddIdsOnly;
};

enum class Writer { ThisCursor, OtherCursor, OtherConnection, ForkedProgram };

void PrintTo(const CursorCase& c, std::ostream* os)
{
    *os << c.name;
}

void PrintTo(Writer writer, std::ostream* os)
{
    *os << int(writer);
}

const char* const Names[] = {"apple", "Apple",  "ÄPFEL", "banana", "Éclair", "eclair",
                             "zebra", "Zebra~", "",      "mango",  "Mañana", "kiwi"};

QString NameOf(unsigned number)
{
    return QString::fromUtf8(Names[number % std::size(Names)]);
}

void SetUpCursor(vdb::Table& table, const CursorCase& c)
{
    table.SetIndexName(QString::fromUtf8(c.index));
    table.Open();
    if (!c.rangeStart.empty())
        table.SetRange(c.rangeStart, c.rangeEnd);
    if (*c.filter)
        table.SetFilter(QString::fromUtf8(c.filter));
    if (c.oddIdsOnly) {
        table.SetOnFilterRecord(
            [](vdb::Table& t, bool& accept) { accept = t.FieldByName(QStringLiteral("Id")).AsInteger() % 2 == 1; });
    }
    if (*c.filter || c.oddIdsOnly)
        table.SetFiltered(true);
}

// One write of a walk, "<kind> <id> <value> <new id>" on the cursor target: a rename, a move in
// state and date, an append, a delete, or a rename rolled back. Another program is sent the same
// line, so every writer writes alike. Answers "ok", "rolled back", or "not found" for a row the
// target does not show.
std::string Write(vdb::Database& db, vdb::Table& target, const std::string& line)
{
    std::istringstream words(line);
    unsigned kind = 0, value = 0;
    int id = 0, newId = 0;
    words >> kind >> id >> value >> newId;
    if (kind == 2) {
        target.Append();
        target.FieldByName(QStringLiteral("Id")).SetAsInteger(newId);
        target.FieldByName(QStringLiteral("Name")).SetAsString(NameOf(value));
        target.FieldByName(QStringLiteral("State")).SetAsInteger(int(value % 3));
        target.FieldByName(QStringLiteral("Joined")).SetAsDateTime(40000 + int(value % 7));
        target.Post();
        return "ok";
    }
    if (!target.Locate(QStringLiteral("Id"), id))
        return "not found";
    if (kind == 3) {
        target.Delete();
        return "ok";
    }
    std::optional<vdb::Transaction> undone;
    if (kind == 4)
        undone.emplace(db);
    target.Edit();
    if (kind == 1) {
        target.FieldByName(QStringLiteral("State")).SetAsInteger(int(value % 3));
        target.FieldByName(QStringLiteral("Joined")).SetAsDateTime(40000 + int(value % 7));
    } else {
        target.FieldByName(QStringLiteral("Name")).SetAsString(NameOf(value));
    }
    target.Post();
    if (!undone)
        return "ok";
    undone->Rollback();
    return "rolled back";
}

// Another program on the database, forked, writing what it is sent with Write.
std::unique_ptr<ForkedProcess> StartWriter(const vdb::DatabaseLocation& location)
{
    return std::make_unique<ForkedProcess>([location](ForkedProcess::Channel& channel) {
        vdb::Database db(location, QStringLiteral("Writer"));
        vdb::Table people(db, QStringLiteral("People.DB"));
        people.Open();
        for (std::string line = channel.Receive(); !line.empty(); line = channel.Receive()) {
            try {
                channel.Send(Write(db, people, line));
            } catch (const std::exception& error) {
                channel.Send(error.what());
            }
        }
        return 0;
    });
}

// Ascending, descending, case-insensitive, ranged and filtered cursors.
const std::vector<CursorCase>& CursorCases()
{
    static const std::vector<CursorCase> cases{
        {"primary", "", {}, {}, "", false},
        {"name", "by Name", {}, {}, "", false},
        {"nameNoCase", "by Name NoCase", {}, {}, "", false},
        {"nameDescending", "by Name Desc", {}, {}, "", false},
        {"ranged", "by State & Name", {1, "b"}, {2, "m"}, "", false},
        {"filtered", "by Name NoCase", {}, {}, "'State' = 1", false},
        {"recordFilter", "by Reverse Joined", {}, {}, "", true},
    };
    return cases;
}

using KeysetParam = std::tuple<Storage, CursorCase, Writer>;

// Forty people in three states and seven dates, their names repeating in differing case.
template <typename Param>
class PeopleRowsTest : public DbTestOn<Param> {
protected:
    void SetUp() override
    {
        DbTestOn<Param>::SetUp();
        if (this->IsSkipped())
            return;
        this->Db().EnsureTables({PeopleTable()});
        auto people = this->OpenTable(QStringLiteral("People.DB"));
        vdb::Transaction transaction(this->Db());
        for (int id = 1; id <= 40; ++id) {
            this->AddRow(*people,
                         {{"Id", id}, {"Name", NameOf(unsigned(id))}, {"State", id % 3}, {"Joined", 40000 + id % 7}});
            m_ids.insert(id);
        }
        transaction.Commit();
    }

    std::set<int> m_ids;
};

class KeysetTest : public PeopleRowsTest<KeysetParam> {
protected:
    // The order, record numbers and bookmarks of the watched cursor equal a fresh cursor's, and it
    // stands on the same record as before at that record's place.
    void ExpectSameAsFresh(vdb::Table& watched, const std::string& step)
    {
        SCOPED_TRACE(step);
        vdb::Table fresh(Db(), QStringLiteral("People.DB"));
        SetUpCursor(fresh, std::get<1>(GetParam()));
        vtest::ExpectSameAsFresh(watched, fresh, QStringLiteral("Id"));
    }
};

// Renames, moves in and out of range and filter, appends, deletes and a rolled-back edit, by the
// watched cursor itself, by another cursor of its connection, by another connection of the
// program and by another program.
TEST_P(KeysetTest, AfterEveryWriteTheKeysetEqualsAFreshOne)
{
    const CursorCase& c = std::get<1>(GetParam());
    const Writer writer = std::get<2>(GetParam());
    // SQLite's state of an open file does not survive a fork: the writer goes first.
    std::unique_ptr<ForkedProcess> forked;
    if (writer == Writer::ForkedProgram) {
        m_db.reset();
        forked = StartWriter(Location());
        m_db = std::make_unique<vdb::Database>(Location(), QStringLiteral("Work"));
    }
    vdb::Table watched(Db(), QStringLiteral("People.DB"));
    SetUpCursor(watched, c);
    watched.RecordCount();

    std::unique_ptr<vdb::Database> other = writer == Writer::OtherConnection ? OtherConnection() : nullptr;
    vdb::Database& writerDb = other ? *other : Db();
    std::unique_ptr<vdb::Table> otherCursor;
    if (writer == Writer::OtherCursor || writer == Writer::OtherConnection) {
        otherCursor = std::make_unique<vdb::Table>(writerDb, QStringLiteral("People.DB"));
        otherCursor->Open();
        otherCursor->RecordCount();
    }
    vdb::Table& target = otherCursor ? *otherCursor : watched;

    vdb::WorkCounts counts;
    Db().SetWorkCounts(&counts);
    std::mt19937 random(7);
    int nextId = 100;
    unsigned rollbacks = 0;
    for (int step = 0; step < 30; ++step) {
        const auto kind = static_cast<unsigned>(random() % 5);
        auto pick = m_ids.begin();
        std::advance(pick, random() % m_ids.size());
        const int id = *pick;
        const std::string line = std::to_string(kind) + ' ' + std::to_string(id) + ' ' + std::to_string(random()) +
                                 ' ' + std::to_string(nextId);
        const std::string outcome = forked ? forked->Ask(line) : Write(writerDb, target, line);
        ASSERT_TRUE(outcome == "ok" || outcome == "rolled back" || outcome == "not found") << outcome;
        if (outcome == "rolled back")
            ++rollbacks;
        else if (kind == 2)
            m_ids.insert(nextId++);
        else if (kind == 3 && outcome == "ok")
            m_ids.erase(id);
        watched.Refresh();
        watched.RecNo();
        const quint64 rebuilt = counts.keysetReads;
        ExpectSameAsFresh(watched, "step " + std::to_string(step));
        counts.keysetReads = rebuilt;
    }
    Db().SetWorkCounts(nullptr);
    // Only a rollback makes the cursors read their keysets again: another program's writes are
    // patched in from the change log.
    EXPECT_LE(counts.keysetReads, 2 * rollbacks);
}

std::string KeysetCaseName(const ::testing::TestParamInfo<KeysetParam>& info)
{
    static const char* const writers[] = {"this", "otherCursor", "otherConnection", "forkedProgram"};
    return std::string(std::get<1>(info.param).name) + '_' + writers[int(std::get<2>(info.param))] + '_' +
           vtest::StorageName(std::get<0>(info.param));
}

INSTANTIATE_TEST_SUITE_P(Storages, KeysetTest,
                         ::testing::Combine(Storages(), ::testing::ValuesIn(CursorCases()),
                                            ::testing::Values(Writer::ThisCursor, Writer::OtherCursor,
                                                              Writer::OtherConnection, Writer::ForkedProgram)),
                         KeysetCaseName);

// What another program writes at once, and whether that is too much for a cursor to patch.
struct BatchCase {
    const char* name;
    std::function<void(vdb::Database&)> write;
    bool rebuilds;
};

void ExecSql(vdb::Database& db, const QString& sql, const std::vector<Variant>& params)
{
    vdb::Query query(db);
    query.SetSql(sql);
    for (std::size_t i = 0; i < params.size(); ++i)
        query.SetParam(int(i) + 1, params[i]);
    query.ExecSql();
}

void RenameOneByOne(vdb::Database& db, int times)
{
    vdb::Table people(db, QStringLiteral("People.DB"));
    people.Open();
    for (int i = 0; i < times; ++i) {
        people.SetRecNo(1 + i % people.RecordCount());
        people.Edit();
        people.FieldByName(QStringLiteral("Name")).SetAsString(NameOf(unsigned(i * 7)));
        people.Post();
    }
}

using KeysetBatchTest = PeopleRowsTest<std::tuple<Storage, BatchCase>>;

// Every kind of cursor at once sees another program's statements of several rows and its long
// transaction as a fresh cursor does; only what is too much to patch is read again.
TEST_P(KeysetBatchTest, EveryCursorPatchesAFewRowsAndReadsAgainAfterMany)
{
    const BatchCase& batch = std::get<1>(GetParam());
    std::vector<std::unique_ptr<vdb::Table>> cursors;
    for (const CursorCase& c : CursorCases()) {
        cursors.push_back(std::make_unique<vdb::Table>(Db(), QStringLiteral("People.DB")));
        SetUpCursor(*cursors.back(), c);
        cursors.back()->RecordCount();
        cursors.back()->SetRecNo(3);
    }
    batch.write(*OtherConnection());

    vdb::WorkCounts counts;
    Db().SetWorkCounts(&counts);
    for (const auto& cursor : cursors)
        cursor->Refresh();
    Db().SetWorkCounts(nullptr);
    EXPECT_EQ(counts.keysetReads, batch.rebuilds ? cursors.size() : 0u);
    for (std::size_t i = 0; i < cursors.size(); ++i) {
        SCOPED_TRACE(CursorCases()[i].name);
        vdb::Table fresh(Db(), QStringLiteral("People.DB"));
        SetUpCursor(fresh, CursorCases()[i]);
        vtest::ExpectSameAsFresh(*cursors[i], fresh, QStringLiteral("Id"));
    }
}

std::string BatchCaseName(const ::testing::TestParamInfo<std::tuple<Storage, BatchCase>>& info)
{
    return std::string(std::get<1>(info.param).name) + '_' + vtest::StorageName(std::get<0>(info.param));
}

INSTANTIATE_TEST_SUITE_P(
    Storages, KeysetBatchTest,
    ::testing::
        Combine(Storages(),
                ::testing::Values(
                    BatchCase{"queryRenamingSeveral",
                              [](vdb::Database& db) {
                                  ExecSql(db, QStringLiteral("UPDATE People SET Name = ?, State = ? WHERE State = ?"),
                                          {QStringLiteral("moved"), 1, 2});
                              },
                              false},
                    BatchCase{"queryDeletingSeveral",
                              [](vdb::Database& db) {
                                  ExecSql(db, QStringLiteral("DELETE FROM People WHERE State = ?"), {0});
                              },
                              false},
                    BatchCase{"queryDeletingAll",
                              [](vdb::Database& db) { ExecSql(db, QStringLiteral("DELETE FROM People"), {}); }, false},
                    BatchCase{
                        "appendsInOneTransaction",
                        [](vdb::Database& db) {
                            vdb::Transaction transaction(db);
                            vdb::Table people(db, QStringLiteral("People.DB"));
                            people.Open();
                            for (int id = 100; id < 170; ++id) {
                                people.Append();
                                people.FieldByName(QStringLiteral("Id")).SetAsInteger(id);
                                people.FieldByName(QStringLiteral("Name")).SetAsString(NameOf(unsigned(id)));
                                people.Post();
                            }
                            transaction.Commit();
                        },
                        true},
                    BatchCase{"postsPastTheLog", [](vdb::Database& db) { RenameOneByOne(db, 300); }, true})),
    BatchCaseName);

// Forty people, and another program's cursor on them by name.
class KeysetTransactionTest : public PeopleRowsTest<Storage> {
protected:
    void SetUp() override
    {
        PeopleRowsTest<Storage>::SetUp();
        if (IsSkipped())
            return;
        m_other = OtherConnection();
        m_theirs = std::make_unique<vdb::Table>(*m_other, QStringLiteral("People.DB"));
        m_theirs->SetIndexName(QStringLiteral("by Name NoCase"));
        m_theirs->Open();
        ASSERT_EQ(m_theirs->RecordCount(), 40);
    }

    // Their cursor's Refresh, after which it equals a fresh one; the keysets it read.
    quint64 RefreshTheirs()
    {
        vdb::WorkCounts counts;
        m_other->SetWorkCounts(&counts);
        m_theirs->Refresh();
        m_theirs->RecNo();
        m_other->SetWorkCounts(nullptr);
        vdb::Table fresh(*m_other, QStringLiteral("People.DB"));
        fresh.SetIndexName(QStringLiteral("by Name NoCase"));
        fresh.Open();
        vtest::ExpectSameAsFresh(*m_theirs, fresh, QStringLiteral("Id"));
        return counts.keysetReads;
    }

    std::unique_ptr<vdb::Database> m_other;
    std::unique_ptr<vdb::Table> m_theirs;
};

// Forty posts in one transaction, two of them in a nested one rolled back: a cursor of this
// connection patches each without reading its keyset again, and after the commit another
// program's cursor patches them all from the change log. On PostgreSQL the table's stamp row is
// written by the first post alone until the commit, not by every post.
TEST_P(KeysetTransactionTest, ALongTransactionIsPatchedPostByPostAndByOthersAfterItsCommit)
{
    auto watched = OpenTable(QStringLiteral("People.DB"), QStringLiteral("by Name NoCase"));
    ASSERT_EQ(watched->RecordCount(), 40);
    auto form = OpenTable(QStringLiteral("People.DB"));
    // The stamp row's place in the heap moves with every version written.
    const auto stampRow = [&] {
        std::unique_ptr<vdb::Statement> stmt = Db().Storage().Prepare(
            QStringLiteral("SELECT ctid::text FROM \"_vdb_changes\" WHERE stem = 'People'"));
        return stmt->Step() ? std::get<QString>(stmt->Column(0)) : QString();
    };

    vdb::WorkCounts counts;
    Db().SetWorkCounts(&counts);
    QString firstStampRow;
    {
        vdb::Transaction transaction(Db());
        for (int post = 0; post < 40; ++post) {
            SCOPED_TRACE("post " + std::to_string(post));
            std::optional<vdb::Transaction> undone;
            if (post == 20 || post == 21)
                undone.emplace(Db());
            if (post % 2 == 0) {
                AddRow(*form, {{"Id", 100 + post}, {"Name", NameOf(unsigned(post * 7))}});
            } else {
                ASSERT_TRUE(form->Locate(QStringLiteral("Id"), 1 + post % 20));
                form->Edit();
                form->FieldByName(QStringLiteral("Name")).SetAsString(NameOf(unsigned(post * 5)));
                form->Post();
            }
            if (undone)
                undone->Rollback();
            watched->Refresh();
            watched->RecNo();
            const quint64 reads = counts.keysetReads;
            auto fresh = OpenTable(QStringLiteral("People.DB"), QStringLiteral("by Name NoCase"));
            vtest::ExpectSameAsFresh(*watched, *fresh, QStringLiteral("Id"));
            counts.keysetReads = reads;
            if (Kind() == Storage::Postgres) {
                if (post == 0)
                    firstStampRow = stampRow();
                else
                    EXPECT_EQ(stampRow(), firstStampRow);
            }
        }
        transaction.Commit();
    }
    Db().SetWorkCounts(nullptr);
    // The nested roll-back reads the keysets again: what it undid is not in any log.
    EXPECT_LE(counts.keysetReads, 2u);

    EXPECT_EQ(RefreshTheirs(), 0u);
    EXPECT_EQ(m_theirs->RecordCount(), 59);
}

// The change log drops its oldest entries as it grows, never the newest, which the table's
// version is: a cursor that missed more than the log holds reads its keyset again, and one that
// missed a post after that patches it.
TEST_P(KeysetTransactionTest, TheChangeLogKeepsItsNewestEntries)
{
    auto form = OpenTable(QStringLiteral("People.DB"));
    const auto rename = [&](int id, unsigned name) {
        ASSERT_TRUE(form->Locate(QStringLiteral("Id"), id));
        form->Edit();
        form->FieldByName(QStringLiteral("Name")).SetAsString(NameOf(name));
        form->Post();
    };
    {
        const quint64 start = Db().Storage().DataVersion(QStringLiteral("People"));
        vdb::Transaction transaction(Db());
        for (int post = 0; post < 600; ++post) {
            rename(1 + post % 40, unsigned(post));
            ASSERT_EQ(Db().Storage().DataVersion(QStringLiteral("People")), start + quint64(post) + 1);
        }
        transaction.Commit();
    }
    std::unique_ptr<vdb::Statement> log = Db().Storage().Prepare(
        QStringLiteral("SELECT count(*), max(stamp) FROM \"_vdb_row_log\" WHERE stem = 'People'"));
    ASSERT_TRUE(log->Step());
    EXPECT_GE(log->ColumnInt64(0), 1);
    EXPECT_LT(log->ColumnInt64(0), 512);
    EXPECT_EQ(quint64(log->ColumnInt64(1)), Db().Storage().DataVersion(QStringLiteral("People")));
    log.reset();

    EXPECT_EQ(RefreshTheirs(), 1u);
    rename(7, 3);
    EXPECT_EQ(RefreshTheirs(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Storages, KeysetTransactionTest, Storages(), CaseName());

// Five people written by this version, the site then put as an older program left it.
class KeysetUpgradeTest : public DbTest {
protected:
    void AddFivePeople()
    {
        Db().EnsureTables({PeopleTable()});
        auto people = OpenTable(QStringLiteral("People.DB"));
        for (int id = 1; id <= 5; ++id)
            AddRow(*people, {{"Id", id}, {"Name", NameOf(unsigned(id))}});
    }

    void Reopen()
    {
        m_db.reset();
        m_db = std::make_unique<vdb::Database>(Location(), QStringLiteral("Work"));
    }

    // After the upgrade at open, another program's append and rename are patched into a cursor's
    // keyset from the change log.
    void ExpectAnotherProgramsWritesPatched()
    {
        auto watched = OpenTable(QStringLiteral("People.DB"), QStringLiteral("by Name NoCase"));
        ASSERT_EQ(watched->RecordCount(), 5);
        std::unique_ptr<vdb::Database> other = OtherConnection();
        vdb::Table people(*other, QStringLiteral("People.DB"));
        people.Open();
        Write(*other, people, "2 0 3 6"); // an append
        Write(*other, people, "0 1 4 0"); // a rename
        vdb::WorkCounts counts;
        Db().SetWorkCounts(&counts);
        watched->Refresh();
        Db().SetWorkCounts(nullptr);
        EXPECT_EQ(counts.keysetReads, 0u);
        auto fresh = OpenTable(QStringLiteral("People.DB"), QStringLiteral("by Name NoCase"));
        vtest::ExpectSameAsFresh(*watched, *fresh, QStringLiteral("Id"));
    }
};

// A site made before the change log gains it at open: another program's writes are patched in.
TEST_P(KeysetUpgradeTest, ASiteWithoutTheChangeLogGainsItAtOpen)
{
    AddFivePeople();
    // As an older program left it.
    if (Kind() == Storage::Sqlite) {
        Db().Storage().Execute(QStringLiteral(
            "DROP TRIGGER \"_vdb_logged_insert$People\"; DROP TRIGGER \"_vdb_logged_update$People\"; "
            "DROP TRIGGER \"_vdb_logged_delete$People\"; DROP TABLE \"_vdb_row_log\""));
    } else {
        Db().Storage().Execute(QStringLiteral(
            "DROP TRIGGER \"_vdb_logged_insert\" ON \"People\"; DROP TRIGGER \"_vdb_logged_update\" ON \"People\"; "
            "DROP TRIGGER \"_vdb_logged_delete\" ON \"People\"; DROP TRIGGER \"_vdb_truncated\" ON \"People\"; "
            "CREATE TRIGGER \"_vdb_changed\" AFTER INSERT OR UPDATE OR DELETE OR TRUNCATE ON \"People\" "
            "FOR EACH STATEMENT EXECUTE FUNCTION \"_vdb_changed\"(); "
            "DROP TABLE \"_vdb_row_log\"; DROP FUNCTION \"_vdb_logged\"()"));
    }
    Reopen();
    ExpectAnotherProgramsWritesPatched();
}

// A site whose triggers stepped a stamp row beside the log: the stamps go on from where that row
// stood, so cursors of the upgraded site patch on, and the stamp rows' table goes.
TEST_P(KeysetUpgradeTest, ASiteWithStampRowsKeepsItsStampsAndLogsAnew)
{
    if (Kind() != Storage::Sqlite)
        GTEST_SKIP() << "PostgreSQL keeps its stamp rows.";
    AddFivePeople();
    // As an older program left it, one more write made through its triggers.
    QString older = QStringLiteral(
        "DROP TRIGGER \"_vdb_row_log_trim\"; "
        "CREATE TABLE \"_vdb_changes\" (stem TEXT PRIMARY KEY, stamp INTEGER NOT NULL) WITHOUT ROWID; "
        "INSERT INTO \"_vdb_changes\" VALUES ('People', 5); "
        "CREATE TRIGGER \"_vdb_log_trim\" AFTER UPDATE OF stamp ON \"_vdb_changes\" WHEN new.stamp % 256 = 0 "
        "BEGIN DELETE FROM \"_vdb_row_log\" WHERE stem = new.stem AND stamp <= new.stamp - 256; END;");
    for (const auto& [event, row] : {std::pair{"insert", "new"}, {"update", "new"}, {"delete", "old"}}) {
        older += QStringLiteral("DROP TRIGGER \"_vdb_logged_%1$People\"; "
                                "CREATE TRIGGER \"_vdb_logged_%1$People\" AFTER %2 ON \"People\" BEGIN "
                                "UPDATE \"_vdb_changes\" SET stamp = stamp + 1 WHERE stem = 'People'; "
                                "INSERT INTO \"_vdb_row_log\" (stem, stamp, row_id) "
                                "SELECT stem, stamp, %3._vrow FROM \"_vdb_changes\" WHERE stem = 'People'; END;")
                     .arg(QLatin1String(event), QString::fromLatin1(event).toUpper(), QLatin1String(row));
    }
    older += QStringLiteral("UPDATE \"People\" SET \"Name\" = 'kiwi' WHERE \"Id\" = 1");
    Db().Storage().Execute(older);
    Reopen();
    EXPECT_FALSE(Db().Storage().TableExists(QStringLiteral("_vdb_changes")));
    EXPECT_EQ(Db().Storage().DataVersion(QStringLiteral("People")), 6u);
    ExpectAnotherProgramsWritesPatched();
    EXPECT_EQ(Db().Storage().DataVersion(QStringLiteral("People")), 8u);
}

INSTANTIATE_TEST_SUITE_P(Storages, KeysetUpgradeTest, Storages(), CaseName());

using KeysetWorkTest = DbTest;

// A form edits rows by record number while a grid's cursor shows the table: neither reads its
// keyset again, and a post costs as many statements at 6,000 rows as at 1,000, where a binary
// search would read two rows more for every doubling.
TEST_P(KeysetWorkTest, EditPostAndMoveReadNoKeysetAgain)
{
    constexpr int Steps = 20;
    Db().EnsureTables({PeopleTable()});
    // Five hundred rows a statement.
    const auto fill = [&](int from, int to) {
        for (int first = from; first <= to; first += 500) {
            QStringList rows;
            for (int id = first; id <= std::min(to, first + 499); ++id)
                rows << QStringLiteral("(%1, '%2 %3')").arg(id).arg(NameOf(unsigned(id))).arg(id * 7919 % 6007);
            Db().Storage().Execute(QStringLiteral("INSERT INTO \"People\" (\"Id\", \"Name\") VALUES ") +
                                   rows.join(QStringLiteral(", ")));
        }
    };
    // Statements per step of the form's edits and the grid's refreshes.
    const auto editAndMove = [&](int rows) {
        auto form = OpenTable(QStringLiteral("People.DB"), QStringLiteral("by Name NoCase"));
        auto grid = OpenTable(QStringLiteral("People.DB"), QStringLiteral("by Name NoCase"));
        EXPECT_EQ(form->RecordCount(), rows);
        EXPECT_EQ(grid->RecordCount(), rows);
        vdb::WorkCounts counts;
        Db().SetWorkCounts(&counts);
        for (int step = 0; step < Steps; ++step) {
            form->SetRecNo(1 + step * 37 % rows);
            form->Edit();
            form->FieldByName(QStringLiteral("Name"))
                .SetAsString(QStringLiteral("%1 %2").arg(NameOf(unsigned(step * 5))).arg(step * 4973 % 6007));
            form->Post();
            form->Next();
            grid->Refresh();
            grid->RecNo();
        }
        Db().SetWorkCounts(nullptr);
        EXPECT_EQ(counts.keysetReads, 0u);
        EXPECT_EQ(form->RecordCount(), rows);

        for (vdb::Table* cursor : {form.get(), grid.get()}) {
            auto fresh = OpenTable(QStringLiteral("People.DB"), QStringLiteral("by Name NoCase"));
            vtest::ExpectSameAsFresh(*cursor, *fresh, QStringLiteral("Id"));
        }
        return double(counts.statements) / Steps;
    };
    fill(1, 1000);
    const double few = editAndMove(1000);
    fill(1001, 6000);
    const double many = editAndMove(6000);
    // The reads and writes of the row, one look into the SQL index per cursor, the grid's check of
    // the place it was told; at 6,000 rows the search's first halvings as well, mostly kept.
    EXPECT_LE(few, 14);
    EXPECT_LE(many, few + 1);
}

// Lines appended at the end of an order: each cursor on the table, the whole table or one
// order's range, places the new row after its last one from the values it kept, with no look into
// the SQL index for the row after it (which read every row of the range), and shows what a fresh
// cursor shows.
TEST_P(KeysetWorkTest, RowsAppendedAtTheEndTakeNoLookForTheirNextRow)
{
    constexpr int Rows = 400;
    constexpr int Appended = 40;
    Db().EnsureTables({PeopleTable()});
    auto appender = OpenTable(QStringLiteral("People.DB"));
    {
        vdb::Transaction transaction(Db());
        for (int id = 1; id <= Rows; ++id)
            AddRow(*appender, {{"Id", id}, {"Name", NameOf(unsigned(id))}});
        transaction.Commit();
    }
    auto whole = OpenTable(QStringLiteral("People.DB"));
    auto ranged = OpenTable(QStringLiteral("People.DB"));
    ranged->SetRange({Rows / 2}, {Rows + Appended});
    ASSERT_EQ(whole->RecordCount(), Rows);
    ASSERT_EQ(ranged->RecordCount(), Rows / 2 + 1);
    vdb::WorkCounts counts;
    Db().SetWorkCounts(&counts);
    for (int id = Rows + 1; id <= Rows + Appended; ++id) {
        AddRow(*appender, {{"Id", id}, {"Name", NameOf(unsigned(id))}});
        whole->Refresh();
        ranged->Refresh();
        EXPECT_EQ(whole->RecordCount(), id);
        EXPECT_EQ(ranged->RecordCount(), id - Rows / 2 + 1);
    }
    Db().SetWorkCounts(nullptr);
    EXPECT_EQ(counts.keysetReads, 0u);
    // The append's own statements and each cursor's read of the new row, six an append; a look
    // for the row after it would add one a cursor.
    EXPECT_LE(counts.statements, std::uint64_t(Appended) * 6 + 8);
    for (vdb::Table* cursor : {appender.get(), whole.get()}) {
        auto fresh = OpenTable(QStringLiteral("People.DB"));
        vtest::ExpectSameAsFresh(*cursor, *fresh, QStringLiteral("Id"));
    }
    auto freshRanged = OpenTable(QStringLiteral("People.DB"));
    freshRanged->SetRange({Rows / 2}, {Rows + Appended});
    vtest::ExpectSameAsFresh(*ranged, *freshRanged, QStringLiteral("Id"));
}

INSTANTIATE_TEST_SUITE_P(Storages, KeysetWorkTest, Storages(), CaseName());

// "p000", "p001", ...: the same order in every name index and collation.
QString PlaceName(int place)
{
    return QStringLiteral("p%1").arg(place, 3, 10, QLatin1Char('0'));
}

class WalkTest : public DbTest {
protected:
    // People named by their places, id place + 1.
    void FillPlaced(int rows)
    {
        Db().EnsureTables({PeopleTable()});
        auto people = OpenTable(QStringLiteral("People.DB"));
        vdb::Transaction transaction(Db());
        for (int place = 0; place < rows; ++place)
            AddRow(*people, {{"Id", place + 1}, {"Name", PlaceName(place)}});
        transaction.Commit();
    }
};

// A cursor walked row by row, either way, gives a fresh cursor's order without reading its keyset
// again, reading its rows in windows, and shows what this program's other cursors wrote meanwhile,
// and another program's commits from its Refresh on.
TEST_P(WalkTest, EitherWayGivesTheIndexOrderAndShowsEveryWriteMeanwhile)
{
    constexpr int Rows = 200;
    Db().EnsureTables({PeopleTable()});
    {
        auto people = OpenTable(QStringLiteral("People.DB"));
        vdb::Transaction transaction(Db());
        for (int id = 1; id <= Rows; ++id)
            AddRow(*people,
                   {{"Id", id}, {"Name", QStringLiteral("%1 %2").arg(NameOf(unsigned(id))).arg(id)}, {"Age", id % 90}});
        transaction.Commit();
    }
    auto fresh = OpenTable(QStringLiteral("People.DB"), QStringLiteral("by Name Desc"));
    std::vector<int> expected;
    for (fresh->First(); !fresh->Eof(); fresh->Next())
        expected.push_back(fresh->FieldByName(QStringLiteral("Id")).AsInteger());
    ASSERT_EQ(int(expected.size()), Rows);

    auto walker = OpenTable(QStringLiteral("People.DB"), QStringLiteral("by Name Desc"));
    ASSERT_EQ(walker->RecordCount(), Rows);
    for (const bool forward : {true, false}) {
        SCOPED_TRACE(forward ? "forward" : "backward");
        vdb::WorkCounts counts;
        Db().SetWorkCounts(&counts);
        std::vector<int> walked;
        if (forward) {
            for (walker->First(); !walker->Eof(); walker->Next())
                walked.push_back(walker->FieldByName(QStringLiteral("Id")).AsInteger());
        } else {
            for (walker->Last(); !walker->Bof(); walker->Prior())
                walked.insert(walked.begin(), walker->FieldByName(QStringLiteral("Id")).AsInteger());
        }
        Db().SetWorkCounts(nullptr);
        EXPECT_EQ(walked, expected);
        EXPECT_EQ(counts.keysetReads, 0u);
        EXPECT_LE(counts.statements, 2u + Rows / 32);
    }

    std::unique_ptr<vdb::Database> other = OtherConnection();
    vdb::Table otherPeople(*other, QStringLiteral("People.DB"));
    otherPeople.Open();
    auto sibling = OpenTable(QStringLiteral("People.DB"));
    walker->First();
    walker->Next();
    ASSERT_TRUE(otherPeople.Locate(QStringLiteral("Id"), expected[2]));
    otherPeople.Edit();
    otherPeople.FieldByName(QStringLiteral("Age")).SetAsInteger(101);
    otherPeople.Post();
    walker->Next();
    walker->Refresh();
    EXPECT_EQ(walker->FieldByName(QStringLiteral("Id")).AsInteger(), expected[2]);
    EXPECT_EQ(walker->FieldByName(QStringLiteral("Age")).AsInteger(), 101);
    ASSERT_TRUE(sibling->Locate(QStringLiteral("Id"), expected[3]));
    sibling->Edit();
    sibling->FieldByName(QStringLiteral("Age")).SetAsInteger(102);
    sibling->Post();
    walker->Next();
    EXPECT_EQ(walker->FieldByName(QStringLiteral("Id")).AsInteger(), expected[3]);
    EXPECT_EQ(walker->FieldByName(QStringLiteral("Age")).AsInteger(), 102);
}

// A walk goes on from the rows it read along the index: a row another program added there since
// the keyset was read is passed over, and one it moved away is read alone, with its new values.
TEST_P(WalkTest, ReadingAheadPassesOverRowsAddedSinceAndReadsMovedRowsAlone)
{
    constexpr int Rows = 200;
    FillPlaced(Rows);
    auto walker = OpenTable(QStringLiteral("People.DB"), QStringLiteral("by Name"));
    ASSERT_EQ(walker->RecordCount(), Rows);
    std::vector<int> walked;
    walker->First();
    for (int step = 0; step < 60; ++step, walker->Next())
        walked.push_back(walker->FieldByName(QStringLiteral("Id")).AsInteger());

    std::unique_ptr<vdb::Database> other = OtherConnection();
    vdb::Table theirs(*other, QStringLiteral("People.DB"));
    theirs.Open();
    AddRow(theirs, {{"Id", 1000}, {"Name", QStringLiteral("p100a")}});
    ASSERT_TRUE(theirs.Locate(QStringLiteral("Id"), 121));
    theirs.Edit();
    theirs.FieldByName(QStringLiteral("Name")).SetAsString(QStringLiteral("zzz"));
    theirs.Post();

    QString moved;
    for (; !walker->Eof(); walker->Next()) {
        walked.push_back(walker->FieldByName(QStringLiteral("Id")).AsInteger());
        if (walked.back() == 121)
            moved = walker->FieldByName(QStringLiteral("Name")).AsString();
    }
    std::vector<int> expected(Rows);
    std::iota(expected.begin(), expected.end(), 1);
    EXPECT_EQ(walked, expected);
    EXPECT_EQ(moved, QStringLiteral("zzz"));

    walker->Refresh();
    walked.clear();
    for (walker->First(); !walker->Eof(); walker->Next())
        walked.push_back(walker->FieldByName(QStringLiteral("Id")).AsInteger());
    expected.erase(std::find(expected.begin(), expected.end(), 121));
    expected.insert(std::find(expected.begin(), expected.end(), 102), 1000);
    expected.push_back(121);
    EXPECT_EQ(walked, expected);
}

// A walk from the first row before any record number was asked reads no keyset: each window is
// a fresh read along the index, so it shows the rows other programs committed ahead of it, and
// a record filter is asked about every row it brings.
TEST_P(WalkTest, AWalkWithoutRecordNumbersGoesAlongTheIndexAndShowsWhatWasCommittedAhead)
{
    FillPlaced(300);
    auto walker = OpenTable(QStringLiteral("People.DB"), QStringLiteral("by Name"));
    walker->SetOnFilterRecord(
        [](vdb::Table& t, bool& accept) { accept = t.FieldByName(QStringLiteral("Id")).AsInteger() % 3 != 0; });
    walker->SetFiltered(true);
    vdb::WorkCounts counts;
    Db().SetWorkCounts(&counts);
    std::vector<int> walked;
    walker->First();
    for (int step = 0; step < 10; ++step, walker->Next())
        walked.push_back(walker->FieldByName(QStringLiteral("Id")).AsInteger());

    std::unique_ptr<vdb::Database> other = OtherConnection();
    vdb::Table theirs(*other, QStringLiteral("People.DB"));
    theirs.Open();
    AddRow(theirs, {{"Id", 1000}, {"Name", QStringLiteral("p250a")}});
    AddRow(theirs, {{"Id", 1002}, {"Name", QStringLiteral("p250b")}});
    for (; !walker->Eof(); walker->Next())
        walked.push_back(walker->FieldByName(QStringLiteral("Id")).AsInteger());
    Db().SetWorkCounts(nullptr);

    std::vector<int> expected;
    for (int id = 1; id <= 300; ++id) {
        if (id % 3 != 0)
            expected.push_back(id);
        if (id == 251)
            expected.push_back(1000); // 1002 is refused by the record filter
    }
    EXPECT_EQ(walked, expected);
    EXPECT_EQ(counts.keysetReads, 0u);
    EXPECT_LE(counts.statements, 8u);
    EXPECT_EQ(walker->RecNo(), int(expected.size()));
}

INSTANTIATE_TEST_SUITE_P(Storages, WalkTest, Storages(), CaseName());

// How a long walk is set up: an index and a range on it.
struct WalkCase {
    const char* name;
    const char* index;
    std::vector<Variant> rangeStart;
    std::vector<Variant> rangeEnd;
};

void PrintTo(const WalkCase& c, std::ostream* os)
{
    *os << c.name;
}

using WalkAheadTest = DbTestOn<std::tuple<Storage, WalkCase>>;

// A long walk reads more ahead each time, along the index from the last row it read: it gives the
// order of the record numbers, nulls and repeated values at either end and within ranges
// included, in a few statements.
TEST_P(WalkAheadTest, GivesTheOrderOfTheRecordNumbersInAFewStatements)
{
    constexpr int Rows = 700;
    Db().EnsureTables({PeopleTable()});
    {
        auto people = OpenTable(QStringLiteral("People.DB"));
        vdb::Transaction transaction(Db());
        for (int id = 1; id <= Rows; ++id) {
            AddRow(
                *people,
                {{"Id", id}, {"Name", NameOf(unsigned(id) * 7)}, {"State", id % 5 == 0 ? Variant() : Variant(id % 3)}});
        }
        transaction.Commit();
    }
    const WalkCase& c = Case();
    auto walker = OpenTable(QStringLiteral("People.DB"), QString::fromUtf8(c.index));
    if (!c.rangeStart.empty())
        walker->SetRange(c.rangeStart, c.rangeEnd);
    const int count = walker->RecordCount();
    ASSERT_GT(count, 150);
    // Record numbers from the last to the first read their rows by row id, never along the index.
    std::vector<int> expected(std::size_t(count), 0);
    for (int recNo = count; recNo >= 1; --recNo) {
        walker->SetRecNo(recNo);
        expected[std::size_t(recNo - 1)] = walker->FieldByName(QStringLiteral("Id")).AsInteger();
    }

    // Walked with its keyset read, and by a cursor that never reads one.
    auto streamer = OpenTable(QStringLiteral("People.DB"), QString::fromUtf8(c.index));
    if (!c.rangeStart.empty())
        streamer->SetRange(c.rangeStart, c.rangeEnd);
    for (vdb::Table* cursor : {walker.get(), streamer.get()}) {
        SCOPED_TRACE(cursor == walker.get() ? "keyset read" : "no keyset");
        vdb::WorkCounts counts;
        Db().SetWorkCounts(&counts);
        std::vector<int> walked;
        for (cursor->First(); !cursor->Eof(); cursor->Next())
            walked.push_back(cursor->FieldByName(QStringLiteral("Id")).AsInteger());
        Db().SetWorkCounts(nullptr);
        EXPECT_EQ(walked, expected);
        EXPECT_EQ(counts.keysetReads, 0u);
        EXPECT_LE(counts.statements, 10u);
    }
    // Record numbers after such a walk read the keyset and find the row the walk stopped on.
    EXPECT_EQ(streamer->RecNo(), count);
    streamer->Prior();
    EXPECT_EQ(streamer->FieldByName(QStringLiteral("Id")).AsInteger(), expected[std::size_t(count - 2)]);
}

INSTANTIATE_TEST_SUITE_P(
    Walks, WalkAheadTest,
    ::testing::Combine(
        Storages(),
        ::testing::Values(WalkCase{"Primary", "", {}, {}}, WalkCase{"ByName", "by Name", {}, {}},
                          WalkCase{"ByNameDescending", "by Name Desc", {}, {}},
                          WalkCase{"ByStateAndName", "by State & Name", {}, {}},
                          WalkCase{"StateOne", "by State & Name", {1}, {1}},
                          WalkCase{"NamesBToM", "by Name NoCase", {QStringLiteral("b")}, {QStringLiteral("m")}})),
    CaseName());

// People named by their places, id place + 1, their states by turns.
template <typename Param>
class PlacedPeopleTest : public DbTestOn<Param> {
protected:
    void Fill(int rows)
    {
        this->Db().EnsureTables({PeopleTable()});
        auto people = this->OpenTable(QStringLiteral("People.DB"));
        vdb::Transaction transaction(this->Db());
        for (int place = 0; place < rows; ++place)
            this->AddRow(*people, {{"Id", place + 1}, {"Name", PlaceName(place)}, {"State", place % 3}});
        transaction.Commit();
    }

    static void Rename(vdb::Table& cursor, int id, const QString& name, std::optional<int> state = std::nullopt)
    {
        ASSERT_TRUE(cursor.Locate(QStringLiteral("Id"), id));
        cursor.Edit();
        cursor.FieldByName(QStringLiteral("Name")).SetAsString(name);
        if (state)
            cursor.FieldByName(QStringLiteral("State")).SetAsInteger(*state);
        cursor.Post();
    }

    void ExpectSameAsFresh(vdb::Table& watched)
    {
        vdb::Table fresh(this->Db(), QStringLiteral("People.DB"));
        fresh.SetIndexName(watched.IndexName());
        fresh.Open();
        vtest::ExpectSameAsFresh(watched, fresh, QStringLiteral("Id"));
    }
};

// What makes a cursor read its keyset again after its patches probed the middle row ("p100", id
// 101, state 1) and kept what they read.
enum class Reread { AnotherProgramsBatch, Rollback, OtherIndex };

struct RereadCase {
    const char* name;
    Reread what;
    const char* between; // a name (state 1) between the middle row's values kept before and now
};

void PrintTo(const RereadCase& c, std::ostream* os)
{
    *os << c.name;
}

using KeptProbesTest = PlacedPeopleTest<std::tuple<Storage, RereadCase>>;

// A row put next to the middle row is placed by probing it: with a value kept from before the
// keyset was read again it would land on the wrong side.
TEST_P(KeptProbesTest, NoValueKeptOutlivesAReadingAgain)
{
    const RereadCase& c = Case();
    Fill(200);
    vdb::Table watched(Db(), QStringLiteral("People.DB"));
    watched.SetIndexName(QStringLiteral("by Name"));
    watched.Open();
    ASSERT_EQ(watched.RecordCount(), 200);
    Rename(watched, 11, QStringLiteral("p190x")); // both searches begin at the middle row
    watched.RecNo();

    switch (c.what) {
    case Reread::AnotherProgramsBatch: {
        // Too many rows at once to patch; the middle row goes to the end.
        std::unique_ptr<vdb::Database> other = OtherConnection();
        vdb::Table theirs(*other, QStringLiteral("People.DB"));
        theirs.Open();
        vdb::Transaction transaction(*other);
        Rename(theirs, 101, QStringLiteral("zzz"));
        for (int id = 1000; id < 1070; ++id)
            AddRow(theirs, {{"Id", id}, {"Name", QStringLiteral("q%1").arg(id)}});
        transaction.Commit();
        break;
    }
    case Reread::Rollback: {
        // The middle row's move is patched in, and its new values kept, before it is undone.
        vdb::Transaction transaction(Db());
        Rename(watched, 101, QStringLiteral("zzz"));
        watched.RecNo();
        transaction.Rollback();
        break;
    }
    case Reread::OtherIndex: watched.SetIndexName(QStringLiteral("by State & Name")); break;
    }
    watched.Refresh();

    vdb::WorkCounts counts;
    Db().SetWorkCounts(&counts);
    Rename(watched, 6, QString::fromUtf8(c.between), 1);
    watched.RecNo();
    Db().SetWorkCounts(nullptr);
    EXPECT_EQ(counts.keysetReads, 0u); // placed by a patch
    ExpectSameAsFresh(watched);
}

std::string RereadCaseName(const ::testing::TestParamInfo<std::tuple<Storage, RereadCase>>& info)
{
    return std::string(std::get<1>(info.param).name) + '_' + vtest::StorageName(std::get<0>(info.param));
}

INSTANTIATE_TEST_SUITE_P(
    Storages, KeptProbesTest,
    ::testing::Combine(Storages(),
                       ::testing::Values(RereadCase{"anotherProgramsBatch", Reread::AnotherProgramsBatch, "zzy"},
                                         RereadCase{"rollback", Reread::Rollback, "p100a"},
                                         // The values kept have no state, which this order begins with.
                                         RereadCase{"otherIndex", Reread::OtherIndex, "p0999"})),
    RereadCaseName);

using KeptProbesSequenceTest = PlacedPeopleTest<Storage>;

// Rows at the top of the binary searches moved next to one another, by a watched cursor, another
// cursor of the connection and another program in turns: every cursor keeps a fresh cursor's
// order, patched without reading its keyset again.
TEST_P(KeptProbesSequenceTest, MovesNextToProbedRowsByEveryWriterKeepTheOrder)
{
    constexpr int Rows = 200;
    Fill(Rows);
    std::vector<std::unique_ptr<vdb::Table>> watched;
    for (const char* index : {"by Name", "by Name NoCase", "by Name Desc", "by State & Name"}) {
        watched.push_back(OpenTable(QStringLiteral("People.DB"), QString::fromUtf8(index)));
        ASSERT_EQ(watched.back()->RecordCount(), Rows);
    }
    auto sibling = OpenTable(QStringLiteral("People.DB"));
    std::unique_ptr<vdb::Database> other = OtherConnection();
    vdb::Table theirs(*other, QStringLiteral("People.DB"));
    theirs.Open();
    vdb::Table* const writers[] = {watched.front().get(), sibling.get(), &theirs};

    auto byName = OpenTable(QStringLiteral("People.DB"), QStringLiteral("by Name"));
    byName->RecordCount();

    vdb::WorkCounts counts;
    Db().SetWorkCounts(&counts);
    const int tops[] = {100, 50, 150, 25, 75, 125, 175};
    for (int step = 0; step < 12; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        // The row at one of those places goes just after (or before) the row at another.
        byName->Refresh();
        byName->SetRecNo(tops[step % 7] + 1);
        const int moved = byName->FieldByName(QStringLiteral("Id")).AsInteger();
        byName->SetRecNo(tops[(step + 3) % 7] + 1);
        const QString next = byName->FieldByName(QStringLiteral("Name")).AsString();
        const QString name = step % 2 == 0 ? next + QLatin1Char('a') : next.left(next.size() - 1);
        Rename(*writers[step % 3], moved, name, step % 3);
        for (const auto& cursor : watched) {
            cursor->Refresh();
            const quint64 reads = counts.keysetReads;
            ExpectSameAsFresh(*cursor);
            counts.keysetReads = reads;
        }
    }
    Db().SetWorkCounts(nullptr);
    EXPECT_EQ(counts.keysetReads, 0u);
}

INSTANTIATE_TEST_SUITE_P(Storages, KeptProbesSequenceTest, Storages(), CaseName());

// A form's cursor moves a row and a grid's cursor refreshes, over 1,000 rows: the form finds the
// row's new place by one look into the SQL index and reads no row of its keyset; the grid checks
// the places the form found (the row where the form had it, and the rows either side of its new
// place) and searches not.
class KeptProbesWorkTest : public PlacedPeopleTest<Storage> {
protected:
    static constexpr int Rows = 1000;

    void SetUp() override
    {
        PlacedPeopleTest<Storage>::SetUp();
        if (IsSkipped())
            return;
        Fill(Rows);
        form = OpenTable(QStringLiteral("People.DB"), QStringLiteral("by Name NoCase"));
        grid = OpenTable(QStringLiteral("People.DB"), QStringLiteral("by Name NoCase"));
        ASSERT_EQ(form->RecordCount(), Rows);
        ASSERT_EQ(grid->RecordCount(), Rows);
    }

    // The statements of the move, which reads no keyset again.
    quint64 Move(int id, const QString& name)
    {
        vdb::WorkCounts counts;
        Db().SetWorkCounts(&counts);
        Rename(*form, id, name);
        form->Next();
        grid->Refresh();
        grid->RecNo();
        Db().SetWorkCounts(nullptr);
        EXPECT_EQ(counts.keysetReads, 0u);
        return counts.statements;
    }

    std::unique_ptr<vdb::Table> form;
    std::unique_ptr<vdb::Table> grid;
};

// A row moved back and forth between two places, then the first row moved to the end twelve
// times, every other row shifting by one place: no move costs more than the first. The grid reads
// the rows either side of a new place once and keeps them: from the third move between the same
// places on, it reads neither.
TEST_P(KeptProbesWorkTest, NoMoveReadsRowsToSearchAndTheGridKeepsWhatItChecked)
{
    std::vector<quint64> statements;
    for (int step = 0; step < 6; ++step)
        statements.push_back(Move(500, step % 2 == 0 ? QStringLiteral("p100a") : PlaceName(499)));
    EXPECT_EQ(statements[1], statements[0]);
    for (int step = 2; step < 6; ++step)
        EXPECT_EQ(statements[std::size_t(step)], statements[0] - 2) << "move " << step;

    quint64 shifting = 0;
    for (int step = 0; step < 12; ++step)
        shifting += Move(step + 1, QStringLiteral("z%1").arg(step, 3, 10, QLatin1Char('0')));
    EXPECT_LE(shifting, 12 * statements[0]);
    EXPECT_EQ(form->RecordCount(), Rows);
    ExpectSameAsFresh(*grid);
}

// The grid's patch after the form's: the data version, the row, and the two rows around the
// place the form found for it. A grid that holds only part of the table checks nothing and
// searches, as cheaply: the row where it stands is looked for among the places, and the SQL
// index names the row after its new one.
TEST_P(KeptProbesWorkTest, TheGridChecksThePlacesTheFormFound)
{
    const auto gridPatch = [&](vdb::Table& watcher, int id, const QString& name) {
        Rename(*form, id, name);
        form->Next();
        vdb::WorkCounts counts;
        Db().SetWorkCounts(&counts);
        watcher.Refresh();
        watcher.RecNo();
        Db().SetWorkCounts(nullptr);
        EXPECT_EQ(counts.keysetReads, 0u);
        return counts.statements;
    };
    EXPECT_LE(gridPatch(*grid, 700, QStringLiteral("p250a")), 5u);
    ExpectSameAsFresh(*grid);
    EXPECT_LE(gridPatch(*grid, 3, QStringLiteral("p999z")), 5u);
    ExpectSameAsFresh(*grid);

    auto ranged = OpenTable(QStringLiteral("People.DB"), QStringLiteral("by Name NoCase"));
    ranged->SetRange({QStringLiteral("p")}, {QStringLiteral("p~")});
    ASSERT_EQ(ranged->RecordCount(), Rows);
    EXPECT_LE(gridPatch(*ranged, 400, QStringLiteral("p600a")), 5u);
    ExpectSameAsFresh(*ranged);
    grid->Refresh();
    ExpectSameAsFresh(*grid);
}

INSTANTIATE_TEST_SUITE_P(Storages, KeptProbesWorkTest, Storages(), CaseName());

// Rows another writer moves before the form's cursor posts its current row ("p100", id 101, at
// place 100 when it last looked).
struct CrossingCase {
    const char* name;
    bool otherConnection;
    std::vector<std::pair<int, const char*>> renames; // id, new name
};

void PrintTo(const CrossingCase& c, std::ostream* os)
{
    *os << c.name;
}

using KnownPlaceTest = PlacedPeopleTest<std::tuple<Storage, CrossingCase>>;

// The cursor takes the row it posted out of its keyset where it last saw it, when that row is
// still there: rows moved across that place meanwhile, or the row itself moved, leave the order
// right, patched without reading the keyset again.
TEST_P(KnownPlaceTest, ThePostedRowLeavesItsPlaceWhateverMovedMeanwhile)
{
    const CrossingCase& c = std::get<1>(GetParam());
    Fill(200);
    auto form = OpenTable(QStringLiteral("People.DB"), QStringLiteral("by Name"));
    ASSERT_EQ(form->RecordCount(), 200);
    form->SetRecNo(101);
    auto sibling = OpenTable(QStringLiteral("People.DB"));
    std::unique_ptr<vdb::Database> other = OtherConnection();
    vdb::Table theirs(*other, QStringLiteral("People.DB"));
    theirs.Open();
    vdb::Table& writer = c.otherConnection ? theirs : *sibling;

    vdb::WorkCounts counts;
    Db().SetWorkCounts(&counts);
    for (const auto& [id, name] : c.renames)
        Rename(writer, id, QString::fromUtf8(name));
    form->Edit();
    form->FieldByName(QStringLiteral("Name")).SetAsString(QStringLiteral("p175a"));
    form->Post();
    form->RecNo();
    Db().SetWorkCounts(nullptr);
    EXPECT_EQ(counts.keysetReads, 0u);
    EXPECT_EQ(form->FieldByName(QStringLiteral("Id")).AsInteger(), 101);
    ExpectSameAsFresh(*form);
}

std::string CrossingCaseName(const ::testing::TestParamInfo<std::tuple<Storage, CrossingCase>>& info)
{
    return std::string(std::get<1>(info.param).name) + '_' + vtest::StorageName(std::get<0>(info.param));
}

const std::vector<std::pair<int, const char*>> AcrossBothWays{{151, "p050a"}, {31, "p150a"}};
const std::vector<std::pair<int, const char*>> NeighboursSwapped{{100, "p100a"}, {102, "p099a"}};
const std::vector<std::pair<int, const char*>> ItsOwnRow{{101, "p020a"}, {21, "p100a"}};

INSTANTIATE_TEST_SUITE_P(
    Storages, KnownPlaceTest,
    ::testing::Combine(Storages(), ::testing::Values(CrossingCase{"acrossSibling", false, AcrossBothWays},
                                                     CrossingCase{"acrossTheirs", true, AcrossBothWays},
                                                     CrossingCase{"neighboursSibling", false, NeighboursSwapped},
                                                     CrossingCase{"neighboursTheirs", true, NeighboursSwapped},
                                                     CrossingCase{"ownRowSibling", false, ItsOwnRow},
                                                     CrossingCase{"ownRowTheirs", true, ItsOwnRow})),
    CrossingCaseName);

using PatchRaceTest = PlacedPeopleTest<Storage>;

// Another program commits while a cursor patches in its previous commit: the row the search
// probes first ("p100", id 101) moves to the end between the keyset's mark and that probe, so its
// place no longer says its order. On PostgreSQL the cursor reads its keyset again rather than keep
// a row placed by it; SQLite's patch reads one view of the table, in which that commit has not
// happened yet, and the next Refresh patches it in.
TEST_P(PatchRaceTest, ACommitDuringAPatchMakesTheKeysetBeReadAgain)
{
    Fill(200);
    std::unique_ptr<vdb::Database> other = OtherConnection();
    vdb::Table theirs(*other, QStringLiteral("People.DB"));
    theirs.Open();
    bool armed = false;
    vdb::Table watched(Db(), QStringLiteral("People.DB"));
    watched.SetIndexName(QStringLiteral("by Name"));
    watched.Open();
    watched.SetOnFilterRecord([&](vdb::Table& row, bool& accept) {
        accept = true;
        if (armed && row.FieldByName(QStringLiteral("Id")).AsInteger() == 51) {
            armed = false;
            Rename(theirs, 101, QStringLiteral("zzz"));
        }
    });
    watched.SetFiltered(true);
    ASSERT_EQ(watched.RecordCount(), 200);

    // "p050" goes after "p150": placed by a search that begins at "p100", which is "zzz" by then.
    Rename(theirs, 51, QStringLiteral("p150x"));
    armed = true;
    vdb::WorkCounts counts;
    Db().SetWorkCounts(&counts);
    watched.Refresh();
    watched.RecNo();
    Db().SetWorkCounts(nullptr);
    EXPECT_FALSE(armed);
    EXPECT_EQ(counts.keysetReads, GetParam() == Storage::Sqlite ? 0u : 1u);
    watched.Refresh();
    ExpectSameAsFresh(watched);
}

INSTANTIATE_TEST_SUITE_P(Storages, PatchRaceTest, Storages(), CaseName());

using ForeignPostTest = PlacedPeopleTest<Storage>;

// Another program's post names its row, not the row's values before. A row whose place in the
// cursor's order it did not change stays where it is, found there by its values now, with no
// pass over the keyset; one it moved, or a new one, still costs the pass.
TEST_P(ForeignPostTest, ARowThatKeepsItsPlaceIsFoundThereWithoutAPass)
{
    Fill(300);
    std::unique_ptr<vdb::Database> other = OtherConnection();
    vdb::Table theirs(*other, QStringLiteral("People.DB"));
    theirs.Open();
    auto byName = OpenTable(QStringLiteral("People.DB"), QStringLiteral("by Name"));
    auto byState = OpenTable(QStringLiteral("People.DB"), QStringLiteral("by State & Name"));
    ASSERT_EQ(byName->RecordCount(), 300);
    ASSERT_EQ(byState->RecordCount(), 300);
    const auto refreshed = [&](vdb::Table& watched) {
        vdb::WorkCounts counts;
        Db().SetWorkCounts(&counts);
        watched.Refresh();
        watched.RecNo();
        Db().SetWorkCounts(nullptr);
        EXPECT_EQ(counts.keysetReads, 0u);
        return counts.keysetPasses;
    };

    // A new state moves the row in one order and leaves it in the other; so does a new age, in
    // neither. The first row, the last and one between.
    for (const int id : {1, 150, 300}) {
        ASSERT_TRUE(theirs.Locate(QStringLiteral("Id"), id));
        theirs.Edit();
        theirs.FieldByName(QStringLiteral("State")).SetAsInteger(theirs.FieldByName(QStringLiteral("State")).AsInteger() + 1);
        theirs.Post();
        EXPECT_EQ(refreshed(*byName), 0u) << id;
        EXPECT_EQ(refreshed(*byState), 1u) << id;
        ExpectSameAsFresh(*byName);
        ExpectSameAsFresh(*byState);

        ASSERT_TRUE(theirs.Locate(QStringLiteral("Id"), id));
        theirs.Edit();
        theirs.FieldByName(QStringLiteral("Age")).SetAsInteger(40 + id % 7);
        theirs.Post();
        EXPECT_EQ(refreshed(*byName), 0u) << id;
        EXPECT_EQ(refreshed(*byState), 0u) << id;
    }
    Rename(theirs, 200, QStringLiteral("p010a"));
    EXPECT_EQ(refreshed(*byName), 1u);
    AddRow(theirs, {{"Id", 900}, {"Name", QStringLiteral("p123a")}, {"State", 2}});
    EXPECT_EQ(refreshed(*byName), 1u);
    ExpectSameAsFresh(*byName);
    byState->Refresh();
    ExpectSameAsFresh(*byState);
}

INSTANTIATE_TEST_SUITE_P(Storages, ForeignPostTest, Storages(), CaseName());

} // namespace
} // namespace vdbtest
