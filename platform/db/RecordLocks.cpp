#include "platform/db/RecordLocks.h"

#include "platform/db/Errors.h"
#include "platform/db/LiveSession.h"
#include "platform/db/TransactionEnd.h"

#include <QFile>
#include <QtEndian>

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <optional>

namespace vdb {
namespace {

// A lock list entry: the table key and the row id, little-endian; all zero when cleared.
constexpr int kEntrySize = 16;
using Entry = std::array<char, kEntrySize>;

Entry EntryOf(qint64 tableKey, qint64 rowId)
{
    Entry entry{};
    qToLittleEndian(tableKey, entry.data());
    qToLittleEndian(rowId, entry.data() + 8);
    return entry;
}

// A holder lists its row just after it took the byte, and clears the entry just before it lets
// the byte go: a refused program that finds no entry looks again, this many times at most.
constexpr int kNameLookups = 200;

off_t Offset(qint64 tableKey, qint64 rowId)
{
    // Both keys fit in 31 bits.
    return off_t(tableKey) << 31 | off_t(rowId);
}

LockFile OpenFile(const QString& path, mode_t mode)
{
    std::optional<LockFile> file = LockFile::Open(path, O_RDWR | O_CREAT, mode);
    if (!file)
        throw DatabaseError(QStringLiteral("Cannot open the record lock file %1").arg(path));
    return std::move(*file);
}

} // namespace

RecordLocks::RecordLocks(const LiveSession& session, TransactionEnd& transactions)
    : HeldRecordLocks(transactions),
      m_session(session),
      m_rows(OpenFile(session.DatabaseDirectory() + QLatin1Char('/') + QLatin1String(FileName),
                      DirectoryMode(session.DatabaseDirectory()) & 0666)),
      // Others only read it, as they read the session file.
      m_list(OpenFile(LiveSession::LockListPath(session.DatabaseDirectory(), session.Id()),
                      DirectoryMode(session.DatabaseDirectory()) & 0644))
{
}

RecordLocks::~RecordLocks()
{
    try {
        UnlockSession();
    } catch (const DatabaseError&) {
        // Closing the lock file below drops every lock of ours all the same.
    }
    unlink(QFile::encodeName(m_list.Path()).constData());
}

const QString& RecordLocks::SessionUserName() const
{
    return m_session.UserName();
}

RecordLockAttempt RecordLocks::TryLock(const QString& tableStem, qint64 rowId, Holder holder)
{
    try {
        Lock(tableStem, rowId, holder);
    } catch (const RecordLocked& refused) {
        return {false, refused.User()};
    }
    return {true, {}};
}

void RecordLocks::Acquire(const Key& key)
{
    const off_t offset = Offset(key.first, key.second);
    for (int lookup = 0;; ++lookup) {
        if (m_rows.TryLock(LockKind::Exclusive, offset, 1))
            break;
        const QString holderName = HolderName(key);
        if (!holderName.isEmpty())
            throw RecordLocked(holderName);
        // Its holder has not listed it yet, or is letting it go.
        if (lookup == kNameLookups)
            throw RecordLocked(QStringLiteral("another user"));
        sched_yield();
    }
    try {
        List(key);
    } catch (...) {
        m_rows.Unlock(offset, 1);
        throw;
    }
}

void RecordLocks::List(const Key& key)
{
    off_t place = m_listEnd;
    if (!m_freePlaces.empty()) {
        place = m_freePlaces.back();
        m_freePlaces.pop_back();
    } else {
        m_listEnd += kEntrySize;
    }
    try {
        const Entry entry = EntryOf(key.first, key.second);
        m_list.WriteAt(place, entry.data(), entry.size());
    } catch (...) {
        m_freePlaces.push_back(place);
        throw;
    }
    m_places[key] = place;
}

void RecordLocks::Unlist(const Key& key)
{
    const auto place = m_places.find(key);
    if (place == m_places.end())
        return;
    const Entry cleared{};
    m_list.WriteAt(place->second, cleared.data(), cleared.size());
    m_freePlaces.push_back(place->second);
    m_places.erase(place);
}

void RecordLocks::Drop(const Key& key)
{
    Unlist(key);
    m_rows.Unlock(Offset(key.first, key.second), 1);
}

void RecordLocks::KnowPeers()
{
    // A session known already keeps its open files, unless its session file was replaced since
    // (a login publishes a new one, and the old one no longer shows it alive).
    const QString& directory = m_session.DatabaseDirectory();
    std::vector<Peer> peers;
    for (const SessionInfo& session : LiveSession::LiveSessions(directory)) {
        if (session.id == m_session.Id())
            continue;
        const auto known =
            std::find_if(m_peers.begin(), m_peers.end(), [&](const Peer& peer) { return peer.id == session.id; });
        if (known != m_peers.end() && LiveSession::Lives(known->sessionFile)) {
            peers.push_back(std::move(*known));
            continue;
        }
        std::optional<LockFile> sessionFile = LiveSession::OpenSessionFile(directory, session.id);
        std::optional<LockFile> list = LockFile::Open(LiveSession::LockListPath(directory, session.id), O_RDONLY);
        if (sessionFile && list) // else its session ended meanwhile
            peers.push_back(Peer{session.id, session.userName, std::move(*sessionFile), std::move(*list)});
    }
    m_peers = std::move(peers);
}

template <typename Visit>
void RecordLocks::ForEachListedByPeers(Visit visit)
{
    for (auto peer = m_peers.begin(); peer != m_peers.end();) {
        if (!LiveSession::Lives(peer->sessionFile)) {
            peer = m_peers.erase(peer);
            continue;
        }
        const QByteArray list = peer->list.ReadAll();
        for (qsizetype at = 0; at + kEntrySize <= list.size(); at += kEntrySize) {
            const qint64 tableKey = qFromLittleEndian<qint64>(list.constData() + at);
            if (tableKey != 0)
                visit(peer->userName, tableKey, qFromLittleEndian<qint64>(list.constData() + at + 8));
        }
        ++peer;
    }
}

QString RecordLocks::HolderName(const Key& key)
{
    QString holderName;
    const auto look = [&] {
        ForEachListedByPeers([&](const QString& userName, qint64 tableKey, qint64 rowId) {
            if (Key{tableKey, rowId} == key)
                holderName = userName;
        });
    };
    // The sessions known from the last look first: a refusal asked again at once (a counter
    // draw's) reads two files a session, not the whole session folder.
    look();
    if (holderName.isEmpty()) {
        KnowPeers();
        look();
    }
    return holderName;
}

std::vector<LockedRow> RecordLocks::LockedRows(const QString& tableStem)
{
    Transactions().Settle();
    const qint64 tableKey = TableKeyOf(tableStem);
    std::vector<LockedRow> rows;
    for (const auto& [key, holder] : Held()) {
        if (key.first == tableKey)
            rows.push_back(LockedRow{key.second, m_session.UserName()});
    }
    KnowPeers();
    ForEachListedByPeers([&](const QString& userName, qint64 listedTable, qint64 rowId) {
        if (listedTable == tableKey)
            rows.push_back(LockedRow{rowId, userName});
    });
    return rows;
}

} // namespace vdb
