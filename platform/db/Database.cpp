/*
 * Keeps the definitions of a database's tables in memory and in a metadata table, and brings the
 * stored columns and indexes into line with them. It works on SQLite or PostgreSQL through one
 * backend, chosen when the database is opened. Transactions nest by a depth counter, and work
 * queued while one is open runs when the outermost ends. Writes noted per table are weighed
 * against the backend's data version, which gives a stamp telling readers whether their rows are
 * stale. From a mark taken earlier, a reader can then ask which rows changed, answered from this
 * connection's own log or the shared one, or learn that it must read again.
 */
#include "platform/db/Database.h"
#include "platform/db/Backend.h"
#include "platform/db/Errors.h"
#include "platform/db/IndexOrder.h"
#include "platform/db/RowLocks.h"
#include "platform/db/SchemaJson.h"
#include "platform/db/StatementCache.h"
#include "platform/db/TableShape.h"
#include "platform/db/TableLocks.h"
#include "platform/os/FileNames.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace vdb {
namespace {

// One row a table: the lower-cased stem as its key and the definition as JSON.
const QString MetadataTable = QStringLiteral("_vdb_tables");

// Refuses a definition before any statement is run for it. Field and index names are compared in
// lower case, so "Name" and "NAME" in one table count as repeated, and a field may not take the
// name of the backend's row id column.
void Validate(const TableDef& def, const Backend& backend)
{
    if (TableStem(def.fileName).isEmpty())
        throw DatabaseError(QStringLiteral("A table definition has no file name."));
    QSet<QString> names;
    for (const FieldDef& field : def.fields) {
        const QString key = field.name.toLower();
        if (field.name.isEmpty() || key == backend.RowIdColumn() || names.contains(key))
            throw DatabaseError(
                QStringLiteral("Table '%1' has a bad or repeated field name '%2'.").arg(def.fileName, field.name));
        names.insert(key);
    }
    QSet<QString> indexNames;
    for (const IndexDef& index : def.indexes) {
        if (index.name.isEmpty() || index.fields.isEmpty() || indexNames.contains(index.name.toLower()))
            throw DatabaseError(
                QStringLiteral("Table '%1' has a bad or repeated index '%2'.").arg(def.fileName, index.name));
        indexNames.insert(index.name.toLower());
    }
}

} // namespace

// The order of the steps matters: the metadata table must exist before the catalogue is read from
// it, and the catalogue gives the stems whose changes are to be logged. On a server the directory
// is not checked, since the tables do not live there.
Database::Database(const DatabaseLocation& location, QString databaseName, const QString& sessionName)
    : m_location(vos::WithoutTrailingSeparator(location.directory), location.server),
      m_databaseName(std::move(databaseName))
{
    const QString& directory = m_location.directory;
    if (m_location.OnServer()) {
        m_backend = OpenPostgresBackend(m_location.server, sessionName);
    } else {
        if (!QFileInfo(directory).isDir())
            throw DatabaseError(QStringLiteral("The database directory '%1' does not exist.").arg(directory));
        m_backend = OpenSqliteBackend(directory, QLatin1String(FileName), sessionName);
    }
    m_statements = std::make_unique<StatementCache>(*m_backend);
    m_backend->Execute(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (stem TEXT PRIMARY KEY, definition TEXT NOT NULL)")
                           .arg(m_backend->Quote(MetadataTable)));
    LoadCatalogue();
    QStringList stems;
    for (const auto& def : m_catalogue)
        stems << TableStem(def->fileName);
    m_backend->LogChanges(stems);
}

Database::~Database()
{
    // The cache works on the backend it was given by reference, so it goes first, while the
    // connection is still open.
    m_statements.reset();
    m_backend.reset();
}

RowLockSet& Database::RowLocks() const
{
    return m_backend->RowLocks();
}

TableLocks& Database::OpenModes() const
{
    return m_backend->OpenModes();
}

void Database::SetUserName(const QString& userName)
{
    m_backend->Presence().SetUserName(userName);
}

const QString& Database::UserName() const
{
    return m_backend->Presence().UserName();
}

const QString& Database::SessionId() const
{
    return m_backend->Presence().Id();
}

bool Database::IsSessionAlive(const QString& sessionId) const
{
    return m_backend->Presence().IsAlive(sessionId);
}

int Database::CountDatabaseUsers() const
{
    return m_backend->Presence().CountDatabaseUsers();
}

// Built from the directory alone, whichever backend is in use.
QString Database::FilePath() const
{
    return QDir(m_location.directory).filePath(QLatin1String(FileName));
}

void Database::LoadCatalogue()
{
    auto stmt = m_backend->Prepare(
        QStringLiteral("SELECT definition FROM %1 ORDER BY rowid").arg(m_backend->Quote(MetadataTable)));
    while (stmt->Step()) {
        const StoredValue value = stmt->Column(0);
        // The definition may come back from the storage as text or as bytes; the parser takes
        // UTF-8 bytes, so text is converted.
        const QByteArray json =
            std::holds_alternative<QString>(value) ? std::get<QString>(value).toUtf8() : std::get<QByteArray>(value);
        TableDef def = TableDefFromJson(json);
        // The size before the push is the place the new definition is about to take.
        m_byStem[TableStem(def.fileName).toLower()] = m_catalogue.size();
        m_catalogue.push_back(std::make_unique<TableDef>(std::move(def)));
    }
}

void Database::EnsureTables(const std::vector<TableDef>& tables)
{
    // A table stored under the same definition is complete: a program that starts while another
    // holds a long transaction only reads.
    std::vector<const TableDef*> changed;
    for (const TableDef& def : tables) {
        const TableDef* known = FindTable(def.fileName);
        if (!known || *known != def)
            changed.push_back(&def);
    }
    if (changed.empty())
        return;
    // One transaction covers the changed tables together: when one of them raises, the destructor
    // rolls back what was done for those before it.
    Transaction transaction(*this);
    for (const TableDef* def : changed)
        EnsureTable(*def);
    transaction.Commit();
}

// Only adds columns: a stored column that the definition no longer names, or now gives another
// type, is left as it is. Must run inside a transaction, as EnsureTables does, since tables,
// indexes and the stored definition change in separate statements.
void Database::EnsureTable(const TableDef& def)
{
    Validate(def, *m_backend);
    const QString stem = TableStem(def.fileName);
    const QString table = m_backend->Quote(stem);
    if (!m_backend->TableExists(stem)) {
        QStringList columns{m_backend->RowIdDeclaration()};
        for (const FieldDef& field : def.fields)
            columns << m_backend->Quote(field.name) + QLatin1Char(' ') + m_backend->ColumnType(field.type);
        m_backend->CreateTable(stem, columns);
        m_backend->LogChanges({stem});
    } else {
        QSet<QString> existing;
        for (const QString& column : m_backend->ColumnNames(stem))
            existing.insert(column.toLower());
        for (const FieldDef& field : def.fields) {
            if (!existing.contains(field.name.toLower())) {
                m_backend->Execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                                       .arg(table, m_backend->Quote(field.name), m_backend->ColumnType(field.type)));
            }
        }
    }

    // Our SQL indexes are named "<stem>$<index name>"; the primary index is "<stem>$".
    std::map<QString, QString> wanted; // name -> creating statement
    // The statement is kept as text because it is also the test of whether a stored index is still
    // right. For a table "Orders" with a unique index "ByDate", two are wanted: "Orders$ByDate"
    // for the order, and "Orders$ByDate$unique" over the key columns alone to refuse duplicates.
    const auto want = [&](const QString& name, bool unique, const QString& columns) {
        wanted[name] = QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                           .arg(unique ? QStringLiteral("UNIQUE ") : QString(), m_backend->Quote(name), table, columns);
    };
    if (!def.primaryKey.isEmpty())
        want(stem + QLatin1Char('$'), true, IndexOrder(*m_backend, def, nullptr).KeyColumns());
    for (const IndexDef& index : def.indexes) {
        const IndexOrder order(*m_backend, def, &index);
        want(stem + QLatin1Char('$') + index.name, false, order.IndexColumns());
        if (index.unique)
            want(stem + QLatin1Char('$') + index.name + QStringLiteral("$unique"), true, order.KeyColumns());
    }
    const QString prefix = stem.toLower() + QLatin1Char('$');
    // An index whose name and creating statement both match is struck off the wanted list and
    // kept. One that differs or is no longer wanted is dropped here, before the loop below creates
    // what is left, so a changed index can take its old name again. Indexes without the table's
    // prefix are not touched.
    for (const auto& [name, sql] : m_backend->Indexes(stem)) {
        if (!name.toLower().startsWith(prefix))
            continue;
        const auto it = wanted.find(name);
        if (it != wanted.end() && it->second == sql) {
            wanted.erase(it);
            continue;
        }
        m_backend->DropIndex(name);
    }
    for (const auto& [name, sql] : wanted)
        m_backend->CreateIndex(name, sql);

    StoreDefinition(def);
    NoteWrite(stem);
}

// Writes the definition to the storage first and to memory after, so a failed statement leaves the
// catalogue as it was.
void Database::StoreDefinition(const TableDef& def)
{
    const QString stem = TableStem(def.fileName);
    StatementLease stmt =
        m_statements->Acquire(QStringLiteral("INSERT INTO %1 (stem, definition) VALUES (?, ?) "
                                             "ON CONFLICT (stem) DO UPDATE SET definition = excluded.definition")
                                  .arg(m_backend->Quote(MetadataTable)));
    stmt->Bind(1, stem.toLower());
    stmt->Bind(2, QString::fromUtf8(ToJson(def)));
    stmt->Step();

    const QString key = stem.toLower();
    const auto it = m_byStem.find(key);
    // A known table is overwritten in place, so pointers handed out by FindTable stay valid but
    // show the new definition. What the statement cache worked out from the old one is forgotten
    // below.
    if (it != m_byStem.end()) {
        *m_catalogue[it->second] = def;
    } else {
        m_byStem[key] = m_catalogue.size();
        m_catalogue.push_back(std::make_unique<TableDef>(def));
    }
    m_statements->Shapes().Forget(stem);
}

bool Database::TableExists(const QString& fileName) const
{
    return FindTable(fileName) != nullptr;
}

// Null when the catalogue has no such table. Each definition has its own allocation, so the
// pointer survives the catalogue growing.
const TableDef* Database::FindTable(const QString& fileName) const
{
    const auto it = m_byStem.find(TableStem(fileName).toLower());
    return it == m_byStem.end() ? nullptr : m_catalogue[it->second].get();
}

const TableDef& Database::Definition(const QString& fileName) const
{
    if (const TableDef* def = FindTable(fileName))
        return *def;
    throw TableNotFound(fileName);
}

QStringList Database::TableNames() const
{
    QStringList names;
    for (const auto& def : m_catalogue)
        names << def->fileName;
    return names;
}

// The backend gets the depth before it is raised: 0 for the outermost, 1 for the first nested one.
// When Begin raises, the depth has not moved and there is nothing to roll back.
void Database::BeginTransaction()
{
    m_backend->Begin(m_transactionDepth);
    ++m_transactionDepth;
}

void Database::Commit()
{
    if (m_transactionDepth == 0)
        throw DatabaseError(QStringLiteral("No transaction is active."));
    // Lowered before the backend is called, so that it gets the same depth Begin got, and so that
    // this level counts as closed even when the commit fails.
    --m_transactionDepth;
    try {
        m_backend->Commit(m_transactionDepth);
    } catch (const CommitInDoubt&) {
        // Nobody knows yet whether the work was stored, so nothing is rolled back and the queued
        // steps stay queued; Reconnect settles the outcome and runs them. The new number tells
        // this lost commit from earlier ones.
        ++m_lostCommit.number;
        m_lostCommit.outcome.reset();
        m_lostCommit.news.reset();
        NoteWrite(QString());
        throw;
    } catch (...) {
        // The commit's own error is the one to report: a rollback that fails as well (or finds
        // the transaction already ended) must not replace it.
        try {
            RollBackStorage();
        } catch (const DatabaseError&) {
        }
        if (m_transactionDepth == 0)
            RunAfterTransactions();
        throw;
    }
    if (m_transactionDepth == 0)
        RunAfterTransactions();
}

void Database::Reconnect()
{
    // When this raises, the depth and the queue stay as they were, and the call can be tried
    // again.
    m_backend->Reconnect();
    // The open levels died with the connection. A Transaction object still alive from before finds
    // depth 0 when it is destroyed, and its destructor swallows the error that Rollback raises.
    m_transactionDepth = 0;
    if (const std::optional<CommitOutcome> settled = m_backend->TakeSettledCommit())
        m_lostCommit.outcome = m_lostCommit.news = settled;
    // Writes noted in the lost transaction may never have been stored, so marks taken before now
    // must not be patched from the shared log.
    NoteWrite(QString());
    RunAfterTransactions();
}

void Database::Rollback()
{
    if (m_transactionDepth == 0)
        throw DatabaseError(QStringLiteral("No transaction is active."));
    --m_transactionDepth;
    RollBackStorage();
    if (m_transactionDepth == 0)
        RunAfterTransactions();
}

// Outside a transaction the work runs at once and its exceptions reach the caller; queued work
// runs after a roll-back as well as after a commit, and its exceptions are dropped.
void Database::AfterTransactions(std::function<void()> work)
{
    if (m_transactionDepth == 0) {
        work();
        return;
    }
    m_afterTransactions.push_back(std::move(work));
}

// Every step runs, however an earlier one failed: a step tells of its own failures, and the
// transaction's end (a commit that stored its work, say) must not look failed for it.
void Database::RunAfterTransactions()
{
    std::vector<std::function<void()>> steps;
    // The list is emptied before the steps run, so a step that opens and ends a transaction of its
    // own does not run these steps a second time.
    steps.swap(m_afterTransactions);
    for (const auto& step : steps) {
        try {
            step();
        } catch (...) {
        }
    }
}

void Database::RollBackStorage()
{
    // Counted before the backend is asked, so the count moves even when its roll-back raises or is
    // not needed.
    NoteWrite(QString());
    // A failed commit or statement may have ended the whole transaction already.
    if (m_backend->InTransaction())
        m_backend->Rollback(m_transactionDepth);
}

// An empty stem stands for the whole database and moves the general count. For a single table,
// ownSteps records how far this connection expects the data version to have moved, until
// ChangeStamp compares the two.
void Database::NoteWrite(const QString& tableStem)
{
    if (tableStem.isEmpty()) {
        ++m_writeCount;
        return;
    }
    Stamp& stamp = m_stamps[tableStem];
    ++stamp.writes;
    ++stamp.ownSteps;
}

namespace {

constexpr std::size_t LoggedRowWrites = 64; // beyond that a keyset is read again anyway

} // namespace

// The write is logged under the stamp the table has just after it. Only the newest 64 are kept; a
// reader further behind finds too few entries and reads again.
void Database::NoteRowWrite(const QString& tableStem, RowWrite write)
{
    NoteWrite(tableStem);
    Stamp& stamp = m_stamps[tableStem];
    stamp.log.push_back({StampOf(stamp), std::move(write)});
    if (stamp.log.size() > LoggedRowWrites)
        stamp.log.pop_front();
}

// Adds the places to a write already logged, searching from the newest. Places given earlier are
// kept, and an entry that has dropped out of the log is passed over.
void Database::NotePlaces(const QString& tableStem, quint64 stamp, const RowWrite::Places& places)
{
    std::deque<Stamp::Logged>& log = m_stamps[tableStem].log;
    const auto logged =
        std::find_if(log.rbegin(), log.rend(), [stamp](const Stamp::Logged& entry) { return entry.stamp == stamp; });
    if (logged != log.rend() && !logged->write.places)
        logged->write.places = places;
}

Database::KeysetMark Database::MarkOf(const QString& tableStem) const
{
    // Must come before the version is read below, because ChangeStamp is what brings that version
    // up to date.
    const quint64 now = ChangeStamp(tableStem);
    return {now, m_stamps[tableStem].version, m_writeCount};
}

// An empty list means nothing changed; no value means the changes cannot be told row by row and
// the rows must be read again. The own log is tried first, as it needs no query and holds the full
// writes.
std::optional<std::vector<RowWrite>> Database::RowWritesSince(const QString& tableStem, const KeysetMark& since,
                                                              KeysetMark& now) const
{
    now = MarkOf(tableStem);
    if (now.stamp == since.stamp)
        return std::vector<RowWrite>();
    if (const auto own = OwnRowWritesSince(tableStem, since.stamp, now.stamp))
        return own;
    return LoggedRowWritesSince(tableStem, since, now);
}

std::optional<std::vector<RowWrite>> Database::OwnRowWritesSince(const QString& tableStem, quint64 since,
                                                                 quint64 now) const
{
    // Every event moves the stamp by one, so the logged writes explain the change only when they
    // are as many as the steps.
    if (now < since)
        return std::nullopt;
    const Stamp& stamp = m_stamps[tableStem];
    std::vector<RowWrite> writes;
    for (const Stamp::Logged& logged : stamp.log) {
        if (logged.stamp > since) {
            writes.push_back(logged.write);
            writes.back().stamp = logged.stamp;
        }
    }
    // From stamp 5 to 8 the log must hold three writes, the last stamped 8. If another program's
    // change took one of those steps, or old entries were dropped, there are fewer and the log
    // cannot explain the change.
    if (writes.size() != now - since || (!writes.empty() && stamp.log.back().stamp != now))
        return std::nullopt;
    return writes;
}

std::optional<std::vector<RowWrite>> Database::LoggedRowWritesSince(const QString& tableStem, const KeysetMark& since,
                                                                    const KeysetMark& now) const
{
    // A roll-back or reconnection undoes what the log says; a change that moved no version (the
    // table's definition) is not in it at all.
    if (now.general != since.general || now.version <= since.version || now.version - since.version > LoggedRowWrites)
        return std::nullopt;
    // The limit is one more than is accepted, so that too many rows show up as 65 and are refused
    // below, without reading the rest.
    StatementLease stmt = m_statements->Acquire(
        QStringLiteral("SELECT stamp, row_id FROM \"_vdb_row_log\" WHERE stem = ? AND stamp > ? AND stamp <= ? "
                       "ORDER BY stamp LIMIT %1")
            .arg(LoggedRowWrites + 1));
    stmt->Bind(1, tableStem);
    stmt->Bind(2, qint64(since.version));
    stmt->Bind(3, qint64(now.version));
    std::vector<RowWrite> writes;
    quint64 steps = 0;
    quint64 last = since.version;
    while (stmt->Step()) {
        const auto step = quint64(stmt->ColumnInt64(0));
        // One step may name several rows, so only a new stamp counts; the ordering keeps equal
        // stamps together. From version 7 to 9, two rows at 8 and one at 9 give three writes but
        // two steps, which is the two needed.
        if (step != last)
            ++steps;
        last = step;
        RowWrite& write = writes.emplace_back();
        write.rowId = stmt->ColumnInt64(1);
        // The log holds row ids only, so what the row held before is not known.
        write.beforeKnown = false;
    }
    // Each step of the version must name its rows, and not too many of them.
    if (steps != now.version - since.version || writes.size() > LoggedRowWrites)
        return std::nullopt;
    return writes;
}

void Database::SetWorkCounts(WorkCounts* counts)
{
    m_counts = counts;
    m_statements->SetWorkCounts(counts);
}

// Tells this connection's writes from others'. With version 10 last seen and two own writes noted,
// 12 means nobody else wrote; 13 adds one to changes, however many foreign writes there were. A
// single SQLite statement that changes five rows but is noted once also counts as foreign, which
// costs a fresh read but misses nothing.
quint64 Database::ChangeStamp(const QString& tableStem) const
{
    Stamp& stamp = m_stamps[tableStem];
    const quint64 version = m_backend->DataVersion(tableStem);
    if (version != stamp.version + stamp.ownSteps)
        ++stamp.changes;
    stamp.version = version;
    stamp.ownSteps = 0;
    return StampOf(stamp);
}

// The entry is made here when missing, so the pointer handed over is never null.
Database::TableStamp Database::StampOfTable(const QString& tableStem) const
{
    return TableStamp(this, &m_stamps[tableStem]);
}

// When beginning raises, the object was never built, so its destructor does not run and no
// roll-back is tried.
Transaction::Transaction(Database& database) : m_database(database)
{
    m_database.BeginTransaction();
}

Transaction::~Transaction()
{
    if (m_open) {
        // An exception may already be on its way when this runs, and a second one leaving the
        // destructor would end the program.
        try {
            m_database.Rollback();
        } catch (...) {
        }
    }
}

void Transaction::Commit()
{
    // Cleared before the call: Database::Commit closes this level itself even when it fails, and a
    // second roll-back from the destructor would hit the enclosing transaction.
    m_open = false;
    m_database.Commit();
}

void Transaction::Rollback()
{
    m_open = false;
    m_database.Rollback();
}

QString Database::ConnectionSecurity() const
{
    return m_backend->ConnectionSecurity();
}

} // namespace vdb
