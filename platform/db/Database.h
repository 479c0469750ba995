#pragma once

#include "platform/base/NoCaseLess.h"
#include "platform/db/Backend.h"
#include "platform/db/DatabaseLocation.h"
#include "platform/db/Schema.h"

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace vdb {

class IndexOrder;
class RowLockSet;
class StatementCache;
class TableLocks;

// One row written by a cursor of this connection, with its stored values before the write (none
// for a new row; only the fields of indexes are kept); or a row the shared change log names, whose
// values before are not known.
struct RowWrite {
    qint64 rowId = 0;
    std::vector<StoredValue> before;
    bool beforeKnown = true;
    quint64 stamp = 0; // the change stamp this connection's write made
    // Where the first cursor to patch the write in, one holding the whole table in an index's
    // order, found the row before and puts it now (places counted without it): another cursor of
    // that order with as many rows checks the places instead of searching for them.
    struct Places {
        const IndexOrder* order = nullptr;
        std::size_t rows = 0; // the cursor's rows before the patch
        std::optional<std::size_t> from;
        std::optional<std::size_t> to;
    };
    std::optional<Places> places;
};

// Work done by the engine, counted for tests and benchmarks when handed to a database.
struct WorkCounts {
    quint64 statements = 0;  // statements run through the statement cache
    quint64 keysetReads = 0; // keysets read whole from the storage
    quint64 keysetPasses = 0; // keysets passed over whole to take rows out
};

// The storage engine under the databases, by name and version ("SQLite 3.45.1").
QString EngineVersion();

// A database is a site directory; its tables live in one file there ("velmora.sqlite") or, when
// its location names a server, in that PostgreSQL database. Tables are
// addressed by their file name ("OrderHeaders.DB"), letter case ignored. The catalogue of table
// definitions is kept here (and stored in the file, so a database opened without a catalogue
// still knows its tables).
//
// Several programs (and several sessions of one program) may open one database at once. Each
// database object is a live session there, known to the others by its user name: record locks
// name it ("Record locked by <user>.") and CountDatabaseUsers counts it, until the object is
// destroyed or its process dies.
class Database final {
public:
    static constexpr const char* FileName = "velmora.sqlite";

    // Opens the database at location (a directory alone converts), creating the file when
    // missing, for the named session (informative only). Registers under the account name
    // (vos::CurrentUserName) until SetUserName. Raises DatabaseError when the directory does not
    // exist or the file or server cannot be opened.
    explicit Database(const DatabaseLocation& location, QString databaseName = {}, const QString& sessionName = {});
    ~Database(); // releases every record lock of the session

    const QString& Directory() const { return m_location.directory; }
    const DatabaseLocation& Location() const { return m_location; }
    const QString& DatabaseName() const { return m_databaseName; }
    QString FilePath() const;

    // Creates every missing table with its indexes and adds missing fields and indexes to existing
    // tables; rows are kept. The definitions become the catalogue entries of their tables.
    void EnsureTables(const std::vector<TableDef>& tables);
    bool TableExists(const QString& fileName) const;
    const TableDef* FindTable(const QString& fileName) const;  // nullptr when unknown; stays valid
    const TableDef& Definition(const QString& fileName) const; // raises TableNotFound
    QStringList TableNames() const;                            // file names, catalogue order

    // Nestable; a post outside a transaction is committed at once.
    void BeginTransaction();
    void Commit();
    void Rollback();
    bool InTransaction() const { return m_transactionDepth > 0; }
    // Runs work at once outside a transaction, else once the outermost one ends, committed or
    // rolled back (also by a reconnect): for what must hold whichever way it ended. Work tells of
    // its own failures; one it raises there is dropped.
    void AfterTransactions(std::function<void()> work);
    // After ConnectionLost: connects again (Backend::Reconnect); the transactions under way are
    // gone, and every cursor reads its rows again. Raises DatabaseError when the server is still
    // out of reach.
    void Reconnect();
    // Commits that raised CommitInDoubt so far, the last one's number.
    quint64 LostCommitNumber() const { return m_lostCommit.number; }
    // What became of that lost commit, once a reconnect has settled it; none before, and for an
    // earlier one.
    std::optional<CommitOutcome> LostCommitOutcome(quint64 number) const
    {
        return number == m_lostCommit.number ? m_lostCommit.outcome : std::nullopt;
    }
    // The outcome a reconnect settled since the last call, for the user: told once.
    std::optional<CommitOutcome> TakeLostCommitNews() { return std::exchange(m_lostCommit.news, std::nullopt); }

    // Who this connection is to the other programs.
    void SetUserName(const QString& userName); // the logged-in user, say
    const QString& UserName() const;
    // Names this connection's live session in shared tables (rows that must die with it).
    const QString& SessionId() const;
    // False once the session of that id has ended or its process died.
    bool IsSessionAlive(const QString& sessionId) const;
    // Distinct user names among the live sessions on the database: two copies of the program
    // run by one user count once.
    int CountDatabaseUsers() const;

    // Changes whenever this connection writes to the table or rolls back, or another connection
    // commits a change of it (SQLite: of any table, it does not say which).
    quint64 ChangeStamp(const QString& tableStem) const;
    // The change stamp as this connection last learnt it, without asking the storage, for a
    // cursor that asks on every move (the table is looked up once).
    class TableStamp;
    TableStamp StampOfTable(const QString& tableStem) const;

    // The engine's own parts, for the cursors of this folder.
    Backend& Storage() const { return *m_backend; }
    // How the connection to the database server is protected ("encrypted (TLSv1.3)", "not
    // encrypted"); empty for a local database.
    QString ConnectionSecurity() const;
    StatementCache& Statements() const { return *m_statements; }
    RowLockSet& RowLocks() const;
    TableLocks& OpenModes() const;
    void NoteWrite(const QString& tableStem); // empty stem: every table
    // A write of one row, which other cursors of this connection can patch their keysets from.
    void NoteRowWrite(const QString& tableStem, RowWrite write);
    // The places a cursor found for this connection's write of that stamp, for the others.
    void NotePlaces(const QString& tableStem, quint64 stamp, const RowWrite::Places& places);
    // Where a keyset stands: the change stamp it was read or patched at, the storage's data
    // version of the table then, and this connection's count of roll-backs and reconnections.
    struct KeysetMark {
        quint64 stamp = 0;
        quint64 version = 0;
        quint64 general = 0;
    };
    KeysetMark MarkOf(const QString& tableStem) const; // asks the storage, as ChangeStamp does
    // The rows written to the table after since, with now set to the mark after them: this
    // connection's writes with their values before when only they changed the table, else the
    // rows the shared change log names (every program's). None when neither explains the change,
    // or it was too much to patch.
    std::optional<std::vector<RowWrite>> RowWritesSince(const QString& tableStem, const KeysetMark& since,
                                                        KeysetMark& now) const;

    // Counts the work done into counts until set to nullptr; counts must outlive that.
    void SetWorkCounts(WorkCounts* counts);
    WorkCounts* Counts() const { return m_counts; }

    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

private:
    void RollBackStorage();
    void RunAfterTransactions();
    std::optional<std::vector<RowWrite>> OwnRowWritesSince(const QString& tableStem, quint64 since, quint64 now) const;
    std::optional<std::vector<RowWrite>> LoggedRowWritesSince(const QString& tableStem, const KeysetMark& since,
                                                              const KeysetMark& now) const;
    void LoadCatalogue();
    void EnsureTable(const TableDef& def);
    void StoreDefinition(const TableDef& def);

    DatabaseLocation m_location;
    QString m_databaseName;
    std::unique_ptr<Backend> m_backend;
    std::unique_ptr<StatementCache> m_statements;
    std::vector<std::unique_ptr<TableDef>> m_catalogue;
    std::map<QString, std::size_t> m_byStem; // lower-cased stem -> catalogue position
    int m_transactionDepth = 0;
    struct {
        quint64 number = 0;
        std::optional<CommitOutcome> outcome;
        std::optional<CommitOutcome> news;
    } m_lostCommit;
    std::vector<std::function<void()>> m_afterTransactions;
    struct Stamp {
        quint64 writes = 0;   // this connection's writes
        quint64 version = 0;  // the storage's data version last seen
        quint64 ownSteps = 0; // steps of it our writes made since
        quint64 changes = 0;  // times it differed from what our own writes explain
        struct Logged {
            quint64 stamp; // the change stamp the write made
            RowWrite write;
        };
        std::deque<Logged> log; // the last row writes
    };
    quint64 StampOf(const Stamp& stamp) const { return stamp.changes + m_writeCount + stamp.writes; }
    WorkCounts* m_counts = nullptr;
    quint64 m_writeCount = 0;                  // writes that may touch every table
    mutable std::map<QString, Stamp, vbase::NoCaseLess> m_stamps; // by stem
};

class Database::TableStamp final {
public:
    TableStamp() = default;
    explicit operator bool() const { return m_stamp != nullptr; }
    quint64 Known() const { return m_database->StampOf(*m_stamp); }

private:
    friend class Database;
    TableStamp(const Database* database, const Stamp* stamp) : m_database(database), m_stamp(stamp) {}
    const Database* m_database = nullptr;
    const Stamp* m_stamp = nullptr; // a map's node: it stays where it is
};

// Reads that may share one view of the database, outside any transaction: on SQLite one read
// transaction for them all (see Backend::BeginReads).
class ReadsTogether final {
public:
    explicit ReadsTogether(Database& database)
        : m_storage(database.Storage()), m_begun(m_storage.BeginReads())
    {
    }
    ~ReadsTogether()
    {
        if (m_begun) {
            try {
                m_storage.EndReads();
            } catch (...) {
            }
        }
    }
    ReadsTogether(const ReadsTogether&) = delete;
    ReadsTogether& operator=(const ReadsTogether&) = delete;

private:
    Backend& m_storage;
    bool m_begun;
};

// Begins a transaction; rolls it back on destruction unless committed.
class Transaction final {
public:
    explicit Transaction(Database& database);
    ~Transaction();
    void Commit();
    void Rollback();

    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

private:
    Database& m_database;
    bool m_open = true;
};

} // namespace vdb
