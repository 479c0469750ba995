/*
 * Uses PostgreSQL advisory locks to tell which sessions live, who holds which record and which
 * open modes are taken. The locks belong to one connection, so the server frees them together when
 * it ends. A record's holder is named by going from the process that holds the lock to that
 * process's session lock, and from its number to a row of "_vdb_sessions"; a session therefore
 * registers before it locks records. After a reconnect nothing is held, and each class takes its
 * own locks again in Resume. A record refused then moves to m_lost, where Lock and Confirm find
 * it.
 */
#include "platform/db/PgLocks.h"

#include "platform/base/DateTime.h"
#include "platform/db/Errors.h"
#include "platform/db/LiveSession.h"
#include "platform/db/PgConnection.h"
#include "platform/os/UserName.h"

#include <QSysInfo>

#include <utility>

namespace vdb {
namespace {

// Advisory lock keys. Sessions and records use the two-number form (sessions the first number 1,
// records their table's key, RowLockSet::TableKey); open modes the 63-bit form of TableLocks.
constexpr qint64 SessionSpace = 1;

// pg_locks shows the locks of the whole server, and another database may use the same numbers, so
// each query here narrows its rows to this oid.
const QString& CurrentDatabase()
{
    static const QString sql = QStringLiteral("(SELECT oid FROM pg_database WHERE datname = current_database())");
    return sql;
}

// A lock of a program that just died is freed when the server notices, a moment later: a refused
// lock is waited for that long before it counts as held (outside a transaction only, where a
// timeout would spoil the caller's work). Only the timeout means held; any other failure is raised.
bool TakeAfterAMoment(PgConnection& connection, const QString& lockCall, const std::vector<PgParam>& params)
{
    try {
        // The setting is local to the transaction, which outside BEGIN is this one statement, so
        // the timeout ends with it. It stands before the lock call because it must be in force
        // when the wait starts. The session lock itself outlives the statement.
        connection.Run(QStringLiteral("SELECT set_config('lock_timeout', '200ms', true), %1").arg(lockCall), params);
        return true;
    } catch (const DatabaseBusy&) {
        return false;
    }
}

void Quietly(const std::function<void()>& work)
{
    try {
        work();
    } catch (const DatabaseError&) {
        // The connection is gone, and its locks with it.
    }
}

} // namespace

// ---- Sessions

QString PgSessionPresence::LiveSessionLock(const QString& alias)
{
    // An objsubid of 2 marks a lock taken by two numbers, 1 one taken by a single 64-bit key. The
    // two texts are filled in together, and the number then takes the marker left over, %3.
    return QStringLiteral("%1.locktype = 'advisory' AND %1.database = %2 AND %1.classid = %3 AND %1.objsubid = 2 "
                          "AND %1.granted")
        .arg(alias, CurrentDatabase())
        .arg(SessionSpace);
}

// The id is made once and kept for the object's life. A reconnect changes the number but not the
// id by which IsAlive knows the session.
PgSessionPresence::PgSessionPresence(PgConnection& connection, const QString& sessionName)
    : m_connection(connection),
      m_id(LiveSession::NewId()),
      m_userName(vos::CurrentUserName()),
      m_sessionName(sessionName)
{
    Register();
}

void PgSessionPresence::Resume()
{
    Register();
}

void PgSessionPresence::Register()
{
    // MATERIALIZED keeps nextval to a single evaluation, so the number returned is the number
    // locked. The sequence starts over after 2147483647, which keeps the cast to integer in range.
    const PgResult number = m_connection.Execute(
        QStringLiteral("WITH n AS MATERIALIZED (SELECT nextval('\"_vdb_session_numbers\"') AS number) "
                       "SELECT number, pg_advisory_lock(%1, CAST(number AS integer)) FROM n")
            .arg(SessionSpace));
    m_number = number.Integer(0, 0);
    // Our own new row goes in only after this and after the lock is held, so no other session's
    // clearing can find it without its lock.
    m_connection.Execute(QStringLiteral("DELETE FROM \"_vdb_sessions\" s WHERE NOT EXISTS "
                                        "(SELECT 1 FROM pg_locks l WHERE %1 AND CAST(l.objid AS bigint) = s.number)")
                             .arg(LiveSessionLock(QStringLiteral("l"))));
    // On a conflict the host, session name and start time of the first registration stay. If
    // another session has cleared the row meanwhile, a whole new one is written. Seventeen digits
    // bring a double back exactly.
    m_connection.Run(
        QStringLiteral(
            "INSERT INTO \"_vdb_sessions\" (id, number, user_name, host, session_name, started) "
            "VALUES ($1, $2, $3, $4, $5, $6) ON CONFLICT (id) DO UPDATE SET number = excluded.number, user_name = excluded.user_name"),
        {PgText(m_id), PgNumber(m_number), PgText(m_userName), PgText(QSysInfo::machineHostName()),
         PgText(m_sessionName), PgParam{false, false, QByteArray::number(vbase::Clock::Now(), 'g', 17)}});
}

PgSessionPresence::~PgSessionPresence()
{
    Quietly([this] {
        // This frees the record locks and open modes of the connection too, not just the session's
        // lock. Should the DELETE then fail, the row is left without its lock, and the next
        // session to register clears it.
        m_connection.Execute(QStringLiteral("SELECT pg_advisory_unlock_all()"));
        m_connection.Run(QStringLiteral("DELETE FROM \"_vdb_sessions\" WHERE id = $1"), {PgText(m_id)});
    });
}

void PgSessionPresence::SetUserName(const QString& userName)
{
    // The server comes first: if the update throws, m_userName still agrees with the row.
    m_connection.Run(QStringLiteral("UPDATE \"_vdb_sessions\" SET user_name = $1 WHERE id = $2"),
                     {PgText(userName), PgText(m_id)});
    m_userName = userName;
}

bool PgSessionPresence::IsAlive(const QString& sessionId) const
{
    // The own session is answered without asking the server, and so is a text that is no session
    // id.
    if (sessionId == m_id)
        return true;
    if (!LiveSession::IsId(sessionId))
        return false;
    const PgResult alive = m_connection.Run(
        QStringLiteral("SELECT 1 FROM \"_vdb_sessions\" s JOIN pg_locks l ON %1 AND CAST(l.objid AS bigint) = s.number "
                       "WHERE s.id = $1")
            .arg(LiveSessionLock(QStringLiteral("l"))),
        {PgText(sessionId)});
    return alive.Rows() > 0;
}

int PgSessionPresence::CountDatabaseUsers() const
{
    // Users are counted, not sessions, and letter case is ignored: live sessions of "clerk",
    // "CLERK" and "admin" give 2. Rows of dead sessions fall out at the join.
    const PgResult users =
        m_connection.Execute(QStringLiteral("SELECT count(DISTINCT lower(s.user_name)) FROM \"_vdb_sessions\" s "
                                            "JOIN pg_locks l ON %1 AND CAST(l.objid AS bigint) = s.number")
                                 .arg(LiveSessionLock(QStringLiteral("l"))));
    return int(users.Integer(0, 0));
}

// ---- Record locks

PgRecordLocks::PgRecordLocks(PgConnection& connection, TransactionEnd& transactions, const SessionPresence& session)
    : HeldRecordLocks(transactions), m_connection(connection), m_session(session)
{
}

void PgRecordLocks::Lock(const QString& tableStem, qint64 rowId, Holder holder)
{
    const Key key = KeyOf(tableStem, rowId);
    if (const auto lost = m_lost.find(key); lost != m_lost.end()) {
        // The holder's record may be behind the other program's changes: it must start again.
        if (lost->second.holder == holder)
            throw RecordLocked(lost->second.userName);
        // Another holder in this session asks for the row, so the old loss is dropped and the lock
        // is tried like any other.
        m_lost.erase(lost);
    }
    // Resume has only the table's key at hand and reads the stem here to name a lost row. A key
    // already known keeps its entry.
    m_stems.emplace(key.first, tableStem);
    LockKey(key, holder);
}

// Ends in one of two ways: the lock is held on return, or RecordLocked is thrown with the holder's
// name. Both halves of the key must fit a 32-bit integer, or the server raises an error. Scanning
// w first makes the write lock come before the try.
void PgRecordLocks::Acquire(const Key& key)
{
    for (;;) {
        // Taken under the write lock, so no statement is between looking at the locks and
        // changing rows meanwhile.
        const PgResult taken = m_connection.Run(
            QStringLiteral("WITH w AS MATERIALIZED (SELECT pg_advisory_xact_lock(1)) "
                           "SELECT pg_try_advisory_lock(CAST($1 AS integer), CAST($2 AS integer)) FROM w"),
            {PgNumber(key.first), PgNumber(key.second)});
        if (taken.Text(0, 0) == QLatin1String("t"))
            return;
        // The wait is outside the write lock, which the holder needs to post and let the row go.
        // Once taken, the write lock is waited for: a lock another session gave up inside a
        // transaction still under way counts only after that transaction's end
        // (TransactionsKeepOthersOut).
        if (Transactions().Level() == 0 &&
            TakeAfterAMoment(m_connection, QStringLiteral("pg_advisory_lock(CAST($1 AS integer), CAST($2 AS integer))"),
                             {PgNumber(key.first), PgNumber(key.second)})) {
            // Outside a transaction this lock ends with its own statement: it serves only to wait
            // for the writer under way.
            m_connection.Run(QStringLiteral("SELECT pg_advisory_xact_lock(1)"), {});
            return;
        }
        // Inside a transaction the code comes here straight from the refusal, without the short
        // wait.
        const QString holderName = HolderName(key);
        if (!holderName.isEmpty())
            throw RecordLocked(holderName);
        // Its holder went between the two looks: try again.
    }
}

QString PgRecordLocks::HolderName(const Key& key)
{
    // For example, process 410 holds the record lock (77, 5) and the session lock (1, 12): r finds
    // the process by the first, l gives 12 by the second, and the row numbered 12 in
    // "_vdb_sessions" gives the user.
    const PgResult holderName = m_connection.Run(
        QStringLiteral("SELECT s.user_name FROM pg_locks r "
                       "JOIN pg_locks l ON l.pid = r.pid AND %1 "
                       "JOIN \"_vdb_sessions\" s ON s.number = CAST(l.objid AS bigint) "
                       "WHERE r.locktype = 'advisory' AND r.database = %2 AND r.objsubid = 2 AND r.granted "
                       "AND CAST(r.classid AS bigint) = $1 AND CAST(r.objid AS bigint) = $2 LIMIT 1")
            .arg(PgSessionPresence::LiveSessionLock(QStringLiteral("l")), CurrentDatabase()),
        {PgNumber(key.first), PgNumber(key.second)});
    return holderName.Rows() > 0 ? holderName.Text(0, 0) : QString();
}

void PgRecordLocks::Drop(const Key& key)
{
    // The server counts how often a session takes a key, so one call undoes one Acquire.
    m_connection.Run(QStringLiteral("SELECT pg_advisory_unlock(CAST($1 AS integer), CAST($2 AS integer))"),
                     {PgNumber(key.first), PgNumber(key.second)});
}

void PgRecordLocks::Unlock(const QString& tableStem, qint64 rowId, Holder holder)
{
    const Key key{TableKeyOf(tableStem), rowId};
    // Without this, Lock would go on refusing the row to the same holder after it had let go.
    if (const auto lost = m_lost.find(key); lost != m_lost.end() && lost->second.holder == holder)
        m_lost.erase(lost);
    UnlockKey(key, holder);
}

void PgRecordLocks::Forget(Holder holder)
{
    // m_untold is left alone, so TakeLost still reports a loss whose holder has since let go.
    for (auto it = m_lost.begin(); it != m_lost.end();)
        it = it->second.holder == holder ? m_lost.erase(it) : std::next(it);
}

void PgRecordLocks::UnlockAll(Holder holder)
{
    Forget(holder);
    HeldRecordLocks::UnlockAll(holder);
}

void PgRecordLocks::UnlockSession()
{
    m_lost.clear();
    HeldRecordLocks::UnlockSession();
}

std::vector<LockedRow> PgRecordLocks::LockedRows(const QString& tableStem)
{
    const PgResult rows = m_connection.Run(
        QStringLiteral("SELECT CAST(r.objid AS bigint), s.user_name FROM pg_locks r "
                       "JOIN pg_locks l ON l.pid = r.pid AND %1 "
                       "JOIN \"_vdb_sessions\" s ON s.number = CAST(l.objid AS bigint) "
                       "WHERE r.locktype = 'advisory' AND r.database = %2 AND r.objsubid = 2 AND r.granted "
                       "AND CAST(r.classid AS bigint) = $1")
            .arg(PgSessionPresence::LiveSessionLock(QStringLiteral("l")), CurrentDatabase()),
        {PgNumber(TableKeyOf(tableStem))});
    std::vector<LockedRow> locked;
    for (int row = 0; row < rows.Rows(); ++row) {
        // The query lists this session's own locks as well as those of others. Keys that GivenUp
        // reports are left out although the server still shows them as granted.
        if (!GivenUp({TableKeyOf(tableStem), rows.Integer(row, 0)}))
            locked.push_back(LockedRow{rows.Integer(row, 0), rows.Text(row, 1)});
    }
    return locked;
}

void PgRecordLocks::Confirm(const QString& tableStem, qint64 rowId, Holder holder)
{
    // Looks in memory only, with no round trip, and passes silently for a row that was not lost to
    // this holder.
    if (const auto lost = m_lost.find(Key{TableKeyOf(tableStem), rowId});
        lost != m_lost.end() && lost->second.holder == holder)
        throw RecordLocked(lost->second.userName);
}

std::vector<LostRecordLock> PgRecordLocks::TakeLost()
{
    // Each loss is handed out once, while m_lost keeps refusing the row until its holder lets go.
    return std::exchange(m_untold, {});
}

void PgRecordLocks::Resume()
{
    ForgetGivenUp();
    std::map<Key, Holder>& held = Held();
    for (auto it = held.begin(); it != held.end();) {
        const PgResult taken =
            m_connection.Run(QStringLiteral("SELECT pg_try_advisory_lock(CAST($1 AS integer), CAST($2 AS integer))"),
                             {PgNumber(it->first.first), PgNumber(it->first.second)});
        if (taken.Text(0, 0) == QLatin1String("t")) {
            ++it;
            continue;
        }
        // The refused row counts as lost even when the name comes back empty because its holder
        // has gone by now. The name and the key are read before the entry is erased.
        const QString userName = HolderName(it->first);
        m_lost[it->first] = Lost{it->second, userName};
        m_untold.push_back(LostRecordLock{m_stems[it->first.first], it->first.second, userName});
        it = held.erase(it);
    }
}

// ---- Open modes

bool PgKeyLocks::Take(LockKind kind, qint64 key)
{
    const bool exclusive = kind == LockKind::Exclusive;
    const PgResult taken = m_connection.Run(exclusive ? QStringLiteral("SELECT pg_try_advisory_lock($1)")
                                                      : QStringLiteral("SELECT pg_try_advisory_lock_shared($1)"),
                                            {PgNumber(key)});
    if (taken.Text(0, 0) == QLatin1String("t"))
        return true;
    return m_transactions.Level() == 0 && TakeAfterAMoment(m_connection,
                                                           exclusive ? QStringLiteral("pg_advisory_lock($1)")
                                                                     : QStringLiteral("pg_advisory_lock_shared($1)"),
                                                           {PgNumber(key)});
}

void PgKeyLocks::Drop(LockKind kind, qint64 key)
{
    // The server keeps shared and exclusive holds apart: unlocking in the other mode would free
    // nothing.
    m_connection.Run(kind == LockKind::Exclusive ? QStringLiteral("SELECT pg_advisory_unlock($1)")
                                                 : QStringLiteral("SELECT pg_advisory_unlock_shared($1)"),
                     {PgNumber(key)});
}

bool PgKeyLocks::TryLock(LockKind kind, qint64 key)
{
    const auto held = m_held.find(key);
    if (held != m_held.end() && held->second == kind)
        return true;
    // The new mode is taken before the old one is dropped, so a change of mode leaves no gap in
    // which another program could get in. A session's own locks do not refuse each other. If the
    // new mode is refused, the old one stays.
    if (!Take(kind, key))
        return false;
    // Must come before m_held[key] is set, which overwrites the kind that held points to.
    if (held != m_held.end())
        Drop(held->second, key);
    m_held[key] = kind;
    return true;
}

void PgKeyLocks::Unlock(qint64 key)
{
    const auto held = m_held.find(key);
    if (held == m_held.end())
        return;
    const LockKind kind = held->second;
    // Erased before the server is asked: if Drop throws, a later Resume does not take the key
    // again.
    m_held.erase(held);
    Drop(kind, key);
}

std::optional<LockKind> PgKeyLocks::Conflict(LockKind kind, qint64 key) const
{
    // pg_locks shows a 64-bit key in two halves: 21474836487 is 5 times 4294967296 plus 7, so
    // classid is 5 and objid is 7. Our own process is left out, since its locks do not stand in
    // our way.
    const PgResult modes = m_connection.Run(
        QStringLiteral("SELECT mode FROM pg_locks WHERE locktype = 'advisory' AND database = %1 AND objsubid = 1 "
                       "AND granted AND pid <> pg_backend_pid() AND CAST(classid AS bigint) = $1 "
                       "AND CAST(objid AS bigint) = $2")
            .arg(CurrentDatabase()),
        {PgNumber(quint64(key) >> 32), PgNumber(key & 0xFFFFFFFF)});
    std::optional<LockKind> conflict;
    for (int row = 0; row < modes.Rows(); ++row) {
        if (modes.Text(row, 0) == QLatin1String("ExclusiveLock"))
            return LockKind::Exclusive;
        // Shared modes do not exclude each other, so this counts only against an exclusive
        // request. The loop goes on because an exclusive row may still follow, from a session that
        // holds both for a moment in TryLock.
        if (kind == LockKind::Exclusive)
            conflict = LockKind::Shared;
    }
    return conflict;
}

void PgKeyLocks::Resume()
{
    // A mode that is refused now is dropped from m_held without a report, and a later Unlock of it
    // does nothing.
    for (auto it = m_held.begin(); it != m_held.end();)
        it = Take(it->second, it->first) ? std::next(it) : m_held.erase(it);
}

} // namespace vdb
