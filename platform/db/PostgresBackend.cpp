/*
 * Runs the engine's SQL on a PostgreSQL server and gives it SQLite's manners. Prepare renumbers
 * the parameters and names a server-side statement; PgStatement runs it at the first Step, keeps
 * the whole result and walks through it. Text order is worked out both here and by functions on
 * the server, and the two must agree. An outermost transaction takes advisory lock 1 at its start,
 * while setup and trigger creation take lock 2. After a lost connection, Reconnect restores the
 * session and its locks, then settles a commit whose answer never came; statements prepare
 * themselves again when next used.
 */
#include "platform/db/Backend.h"

#include "platform/db/Collation.h"
#include "platform/db/Errors.h"
#include "platform/db/PgConnection.h"
#include "platform/db/PgLocks.h"
#include "platform/db/TableLocks.h"

#include <QCryptographicHash>
#include <QSet>

#include <libpq-fe.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <optional>
#include <string>
#include <utility>

namespace vdb {
namespace {

// PostgreSQL type ids of the result columns we read.
constexpr Oid BoolOid = 16;
constexpr Oid ByteaOid = 17;
constexpr Oid Int8Oid = 20;
constexpr Oid Int2Oid = 21;
constexpr Oid Int4Oid = 23;
constexpr Oid OidOid = 26;
constexpr Oid Float4Oid = 700;
constexpr Oid Float8Oid = 701;
constexpr Oid NumericOid = 1700;

// Counted in UTF-8 bytes, not characters. The server cuts longer names, so two that agree in their
// first 63 bytes would become one; PhysicalName prevents that for indexes.
constexpr int MaxIdentifierBytes = 63;
// Of the bodies of vdb_key and vdb_key_ci (their keys never change).
const QString KeyFunctionsVersion = QStringLiteral("velmora collation keys 2");

// The engine's statements name parameters "?", "?N" or ":name"; the server wants $1, $2, ... A
// name used twice is one parameter, as in SQLite. Quoted names and texts are left alone.
QString NumberParameters(const QString& sql, QStringList& names)
{
    QString out;
    const int n = int(sql.size());
    const auto isWord = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); };
    for (int i = 0; i < n;) {
        const QChar c = sql[i];
        // A doubled quote needs no care: 'it''s' is read as two quoted pieces side by side, each
        // copied as it stands. A quote that is never closed takes in the rest of the text.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            int end = i + 1;
            while (end < n && sql[end] != c)
                ++end;
            out += sql.mid(i, end + 1 - i);
            i = end + 1;
            continue;
        }
        QString name;
        int end = i + 1;
        // A cast such as x::text is passed on whole, or its second colon would start a parameter
        // named ":text".
        if (c == QLatin1Char(':') && end < n && sql[end] == QLatin1Char(':')) {
            out += QStringLiteral("::");
            i += 2;
            continue;
        }
        if (c == QLatin1Char(':') && end < n && (sql[end].isLetter() || sql[end] == QLatin1Char('_'))) {
            while (end < n && isWord(sql[end]))
                ++end;
            name = sql.mid(i, end - i);
        } else if (c == QLatin1Char('?')) {
            while (end < n && sql[end].isDigit())
                ++end;
            // A bare "?" gets an empty name, which is never looked up, so each one is a parameter
            // of its own.
            name = end > i + 1 ? sql.mid(i, end - i) : QString();
        } else {
            out += c;
            ++i;
            continue;
        }
        // Numbers go by first appearance: "a = :x AND b = ? AND c = :x" becomes "a = $1 AND b = $2
        // AND c = $1", and names holds ":x" and an empty text. Bind's positions are the places in
        // this list.
        qsizetype position = name.isEmpty() ? -1 : names.indexOf(name);
        if (position < 0) {
            names << name;
            position = names.size() - 1;
        }
        out += QLatin1Char('$') + QString::number(position + 1);
        i = end;
    }
    return out;
}

StoredValue FromText(Oid type, const QByteArray& text)
{
    switch (type) {
    case Int2Oid:
    case Int4Oid:
    case Int8Oid:
    case OidOid: return text.toLongLong();
    case Float4Oid:
    case Float8Oid: return text.toDouble();
    // The server gives sums of BIGINT as numeric. "12" comes back as a whole number, while
    // "12.50", or a number too large for 64 bits, comes back as a double.
    case NumericOid: {
        bool whole = false;
        const qint64 number = text.toLongLong(&whole);
        return whole ? StoredValue(number) : StoredValue(text.toDouble());
    }
    // Truth values become 1 and 0, as SQLite gives them.
    case BoolOid: return qint64(text == "t" ? 1 : 0);
    case ByteaOid: return QByteArray::fromHex(text.mid(2)); // "\x..." hex output
    default: return QString::fromUtf8(text);
    }
}

// The weights vdb_key (vdb_key_ci) gives characters at its first two levels, by code point below
// U+10000; every other character weighs itself.
struct KeyWeights {
    std::vector<char32_t> base;
    std::vector<char32_t> folded;
};

const KeyWeights& ServerWeights()
{
    static const KeyWeights weights = [] {
        const TextWeights text = CollationWeights();
        const QList<uint> from = text.from.toUcs4();
        const QList<uint> base = text.base.toUcs4();
        const QList<uint> folded = text.folded.toUcs4();
        KeyWeights w;
        // The tables start with each character weighing itself, and only those listed in from are
        // changed below. They hold 65536 entries, so a listed character must lie below U+10000.
        w.base.resize(0x10000);
        std::iota(w.base.begin(), w.base.end(), char32_t(0));
        w.folded = w.base;
        // The three texts run in parallel: the character at place i of from has its weights at
        // place i of base and of folded. They are indexed by code point, which is why they were
        // turned into UCS-4 first.
        for (qsizetype i = 0; i < from.size(); ++i) {
            w.base[from[i]] = base[i];
            w.folded[from[i]] = folded[i];
        }
        return w;
    }();
    return weights;
}

// One level of the server's key for two texts, character by character, the shorter first; weigh
// gets a lone surrogate as itself.
template <typename Weigh>
int CompareKeyLevel(QStringView a, QStringView b, Weigh weigh)
{
    // Reads whole code points, because UTF-16 units sort differently: U+1F600 begins with the unit
    // D83D, below U+FFFD, yet its code point and its UTF-8 bytes come after it.
    const auto next = [](QStringView text, qsizetype& i) -> char32_t {
        const char16_t c = text[i++].unicode();
        if (QChar::isHighSurrogate(c) && i < text.size() && text[i].isLowSurrogate())
            return QChar::surrogateToUcs4(c, text[i++].unicode());
        return c;
    };
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        const char32_t wa = weigh(next(a, i));
        const char32_t wb = weigh(next(b, j));
        if (wa != wb)
            return wa < wb ? -1 : 1;
    }
    // With "ab" against "abc" the first text runs out after two characters and the result is -1.
    // Two texts that end together are equal at this level.
    return i < a.size() ? 1 : (j < b.size() ? -1 : 0);
}

// A character's weight at the first two levels of the server's key (map: base or folded), and at
// the last. A lone surrogate is U+FFFD at the first two levels and "?" at the last, as toUcs4 and
// toUtf8 give it.
char32_t LevelWeight(const std::vector<char32_t>& map, char32_t c)
{
    const char32_t cp = QChar::isSurrogate(c) ? char32_t(QChar::ReplacementCharacter) : c;
    // Characters past the end of the table keep their own code point as their weight.
    return cp < map.size() ? map[cp] : cp;
}

char32_t ExactWeight(char32_t c)
{
    // The tilde gets the highest code point there is, so it sorts after the other characters. The
    // SQL in EnsureSetup makes the same replacement, and the two must stay alike.
    constexpr char32_t TildeCodePoint = 0x10FFFF;
    return QChar::isSurrogate(c) ? char32_t(U'?') : (c == U'~' ? TildeCodePoint : c);
}

// As vdb_key (vdb_key_ci) orders texts on the server: its levels are joined by a zero byte, which
// no server text holds, so they compare one after the other; UTF-8 keeps the code points' order.
int CompareKeys(const QString& a, const QString& b, bool caseInsensitive)
{
    const KeyWeights& weights = ServerWeights();
    const auto level = [](const std::vector<char32_t>& map) {
        return [&map](char32_t c) { return LevelWeight(map, c); };
    };
    // Each level is compared over the whole text before the next one counts. For ASCII letters the
    // first two levels are the lower-case text: "b" comes before "C" at once, while "Ab" and "aB"
    // tie twice and the last level puts "Ab" first, as A is 65 and a is 97. Without regard to case
    // the two are equal.
    if (const int r = CompareKeyLevel(a, b, level(weights.base)))
        return r;
    if (const int r = CompareKeyLevel(a, b, level(weights.folded)))
        return r;
    if (caseInsensitive)
        return 0;
    return CompareKeyLevel(a, b, ExactWeight);
}

// The key vdb_key (vdb_key_ci) makes on the server of the text as sent to it: the levels
// CompareKeys compares, in UTF-8, joined by zero bytes.
QByteArray KeyOf(const QString& text, bool caseInsensitive)
{
    const KeyWeights& weights = ServerWeights();
    // Goes through UTF-8 and back, so that the key is made of the characters the server would
    // receive, with a lone surrogate already replaced.
    const QList<uint> sent = QString::fromUtf8(text.toUtf8()).toUcs4();
    const auto level = [&](const auto& weigh) {
        std::u32string weighed;
        weighed.reserve(std::size_t(sent.size()));
        for (const uint c : sent)
            weighed += weigh(char32_t(c));
        return QString::fromUcs4(weighed.data(), qsizetype(weighed.size())).toUtf8();
    };
    QByteArray key = level([&](char32_t c) { return LevelWeight(weights.base, c); });
    key += '\0';
    key += level([&](char32_t c) { return LevelWeight(weights.folded, c); });
    // "Ab" gives the 8 bytes of "ab", zero, "ab", zero, "Ab"; without regard to case the key stops
    // after the first 5.
    if (!caseInsensitive) {
        key += '\0';
        key += level(ExactWeight);
    }
    return key;
}

class PgBackend;

// A statement prepared on the server under its own name. The first Step runs it with the
// parameters bound by then, and a later Bind takes effect only after a Reset. It uses the
// backend's connection in its destructor too, so it must go before the backend does.
class PgStatement final : public Statement {
public:
    PgStatement(PgBackend& backend, QByteArray name, QString sql, QStringList names, int generation)
        : m_backend(backend),
          m_name(std::move(name)),
          m_sql(std::move(sql)),
          m_names(std::move(names)),
          m_params(std::size_t(m_names.size())),
          m_generation(generation)
    {
    }
    ~PgStatement() override;

    void Bind(int position, const StoredValue& value) override
    {
        if (position < 1 || position > int(m_params.size()))
            throw DatabaseError(QStringLiteral("Database error: parameter %1 out of range.").arg(position));
        // Positions count from 1, the vector from 0. The parameter is emptied first, so a null
        // value, which matches none of the cases below, leaves nothing of an earlier one.
        PgParam& param = m_params[std::size_t(position - 1)];
        param = PgParam{};
        if (const auto* i = std::get_if<qint64>(&value))
            param = PgNumber(*i);
        else if (const auto* d = std::get_if<double>(&value))
            param = PgParam{false, false, QByteArray::number(*d, 'g', 17)};
        else if (const auto* s = std::get_if<QString>(&value))
            param = PgText(*s);
        else if (const auto* b = std::get_if<QByteArray>(&value))
            param = PgParam{false, true, *b};
    }

    bool Step() override;

    void Reset() override
    {
        // The bindings are cleared as well, so every parameter must be bound again before the next
        // run.
        m_result = PgResult();
        m_executed = false;
        std::fill(m_params.begin(), m_params.end(), PgParam{});
    }

    StoredValue Column(int column) const override
    {
        if (m_result.IsNull(m_row, column))
            return std::monostate{};
        // libpq's pointer lasts only as long as the result, so the bytes are copied. The length is
        // passed along rather than looking for a terminating zero.
        const char* text = PQgetvalue(m_result.Get(), m_row, column);
        return FromText(PQftype(m_result.Get(), column), QByteArray(text, PQgetlength(m_result.Get(), m_row, column)));
    }

    qint64 ColumnInt64(int column) const override { return m_result.Integer(m_row, column); }
    // Can be asked before the first Step; the server is then asked to describe the statement.
    int ColumnCount() const override { return PQnfields(Described()); }
    QString ColumnName(int column) const override { return QString::fromUtf8(PQfname(Described(), column)); }
    QPair<QString, QString> ColumnOrigin(int column) const override;
    int ParameterCount() const override { return int(m_names.size()); }
    // Empty for a bare "?" and for a position out of range.
    QString ParameterName(int position) const override { return m_names.value(position - 1); }

private:
    // The shape of the result: the result itself once run, else the server's description.
    pg_result* Described() const;
    // Prepared again on a connection made again since.
    void EnsurePrepared() const;

    PgBackend& m_backend;
    QByteArray m_name;
    QString m_sql; // as the server takes it
    QStringList m_names;
    std::vector<PgParam> m_params;
    PgResult m_result;
    // Fetched when first needed by methods that are const, hence mutable.
    mutable PgResult m_description;
    bool m_executed = false;
    // Stands before the first row until Step moves it, so a column may be read only after Step has
    // returned true.
    int m_row = -1;
    // The connection's generation for which m_name was last prepared; EnsurePrepared compares the
    // two.
    mutable int m_generation;
};

class PgBackend final : public Backend {
public:
    PgBackend(const QString& connection, const QString& sessionName) : m_connection(connection)
    {
        // Must come first: registering the session uses the sequence and the table made here. The
        // record locks in turn need the session for its user name.
        EnsureSetup();
        m_presence = std::make_unique<PgSessionPresence>(m_connection, sessionName);
        m_rowLocks = std::make_unique<PgRecordLocks>(m_connection, m_transactions, *m_presence);
        auto keyLocks = std::make_unique<PgKeyLocks>(m_connection, m_transactions);
        // TableLocks owns the object from the next line on. The plain pointer is kept because
        // Reconnect must call its Resume.
        m_keyLocks = keyLocks.get();
        m_openModes = std::make_unique<TableLocks>(std::move(keyLocks));
    }

    PgConnection& Connection() { return m_connection; }
    void NoteChanges(qint64 changes) { m_changes = changes; }

    QPair<QString, QString> Origin(Oid table, int column)
    {
        // An answer is kept for the life of the backend, an empty one included, so each column
        // costs at most one round trip.
        const auto key = std::pair{table, column};
        auto found = m_origins.find(key);
        if (found == m_origins.end()) {
            const PgResult names = m_connection.Run(
                QStringLiteral("SELECT c.relname, a.attname FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid "
                               "WHERE a.attrelid = $1 AND a.attnum = $2"),
                {PgNumber(table), PgNumber(column)});
            const QPair<QString, QString> origin =
                names.Rows() > 0 ? qMakePair(names.Text(0, 0), names.Text(0, 1)) : QPair<QString, QString>();
            found = m_origins.emplace(key, origin).first;
        }
        return found->second;
    }

    std::unique_ptr<Statement> Prepare(const QString& sql) override
    {
        QStringList names;
        const QString numbered = NumberParameters(sql, names);
        // The names v1, v2 and so on are not used twice, since the server refuses to prepare a
        // second statement under a name still in use.
        const QByteArray name = "v" + QByteArray::number(++m_statementCount);
        m_connection.PrepareNamed(name, numbered, int(names.size()));
        return std::make_unique<PgStatement>(*this, name, numbered, names, m_connection.Generation());
    }

    void Execute(const QString& sql) override { m_changes = m_connection.Execute(sql).ChangedRows(); }
    qint64 Changes() const override { return m_changes; }
    quint64 RoundTrips() const override { return quint64(m_connection.RoundTrips()); }
    QString ConnectionSecurity() const override { return m_connection.Security(); }
    quint64 Compilations() const override { return m_connection.Compilations(); }
    bool InTransaction() const override { return m_connection.InTransaction(); }

    // The transaction's own setting wins over the stored row, and a table never changed gives 0.
    // If the row stood at 41, the first changing statement writes 42 to the row and the setting,
    // and the second moves only the setting, to 43: this transaction then reads 43. The empty text
    // is turned into null because that is how the server leaves such a setting after a
    // transaction.
    quint64 DataVersion(const QString& tableStem) override
    {
        // This connection's transaction keeps its steps of the stamp beside the row (EnsureSetup).
        const PgResult stamp = m_connection.Run(
            QStringLiteral("SELECT coalesce(nullif(current_setting(\"_vdb_stamp_setting\"($1), true), '')::bigint, "
                           "(SELECT stamp FROM \"_vdb_changes\" WHERE stem = $1), 0)"),
            {PgText(tableStem)});
        return quint64(stamp.Integer(0, 0));
    }

    void LogChanges(const QStringList& tables) override
    {
        // The delete trigger stands for the whole set: a table's triggers are made together in one
        // transaction, so where it exists the others do too.
        const PgResult logged = m_connection.Execute(QStringLiteral(
            "SELECT c.relname FROM pg_trigger t JOIN pg_class c ON c.oid = t.tgrelid "
            "WHERE t.tgname = '_vdb_logged_delete' AND c.relnamespace = current_schema()::regnamespace"));
        QSet<QString> present;
        for (int row = 0; row < logged.Rows(); ++row)
            present.insert(logged.Text(row, 0));
        QString sql;
        for (const QString& table : tables) {
            if (present.contains(table))
                continue;
            // A table of an older site moved its stamp alone, for every statement and TRUNCATE.
            sql += QStringLiteral("DROP TRIGGER IF EXISTS \"_vdb_changed\" ON %1;").arg(Quote(table));
            // One trigger for each event, because the server allows a transition table only on a
            // trigger with a single event. The rows come from NEW for insert and update and from
            // OLD for delete, but always under the name changed, which "_vdb_logged" selects from.
            for (const auto& [event, rows] : {std::pair{"insert", "NEW"}, {"update", "NEW"}, {"delete", "OLD"}}) {
                sql += QStringLiteral("CREATE OR REPLACE TRIGGER \"_vdb_logged_%1\" AFTER %2 ON %3 REFERENCING %4 "
                                      "TABLE AS changed FOR EACH STATEMENT EXECUTE FUNCTION \"_vdb_logged\"();")
                           .arg(QLatin1String(event), QString::fromLatin1(event).toUpper(), Quote(table),
                                QLatin1String(rows));
            }
            // TRUNCATE offers no transition table, so its trigger only steps the stamp and logs no
            // rows.
            sql += QStringLiteral("CREATE OR REPLACE TRIGGER \"_vdb_truncated\" AFTER TRUNCATE ON %1 FOR EACH "
                                  "STATEMENT EXECUTE FUNCTION \"_vdb_changed\"();")
                       .arg(Quote(table));
        }
        if (sql.isEmpty())
            return;
        // Within the caller's transaction the triggers are stored or undone with its other work,
        // so no BEGIN or COMMIT of our own may come in here.
        if (InTransaction()) {
            m_connection.Execute(sql);
            return;
        }
        try {
            // Lock 2 is the one EnsureSetup takes, so two programs do not create triggers or
            // functions at the same time.
            m_connection.Execute(QStringLiteral("BEGIN; SELECT pg_advisory_xact_lock(2);") + sql +
                                 QStringLiteral("COMMIT"));
        } catch (...) {
            // Without the ROLLBACK the connection would stay in the failed transaction and refuse
            // further statements. A failure of the ROLLBACK itself is swallowed, so that the
            // caller learns the first error.
            try {
                m_connection.Execute(QStringLiteral("ROLLBACK"));
            } catch (...) {
            }
            throw;
        }
    }

    int CompareOrdered(const QString& a, const QString& b, bool caseInsensitive) const override
    {
        return CompareKeys(a, b, caseInsensitive);
    }

    // Each statement is a round trip already: a snapshot would cost two more.
    bool BeginReads() override { return false; }
    void EndReads() override {}

    void Begin(int depth) override
    {
        if (depth > 0) {
            m_connection.Execute(QStringLiteral("SAVEPOINT v%1").arg(depth));
        } else {
            // Waiting for lock 1 here makes writers follow one another; the server frees it at the
            // end of the transaction. The result is that of the last SELECT, whose column 0 is the
            // lock call and column 1 the transaction's id. BEGIN may have worked although the lock
            // failed, hence the ROLLBACK below.
            try {
                // The transaction's id tells after a lost connection whether its commit was stored.
                const PgResult begun =
                    m_connection.Execute(QStringLiteral("BEGIN; SELECT pg_advisory_xact_lock(1), txid_current()"));
                m_transactionId = begun.Integer(0, 1);
            } catch (...) {
                try {
                    m_connection.Execute(QStringLiteral("ROLLBACK"));
                } catch (...) {
                }
                throw;
            }
        }
        // Reached only when the server has accepted the start, so the recorded depth does not run
        // ahead of it.
        m_transactions.Began(depth);
    }

    void Commit(int depth) override
    {
        if (depth > 0) {
            // Releasing a savepoint stores nothing yet: its changes become part of the level
            // around it and can still be rolled back there.
            m_connection.Execute(QStringLiteral("RELEASE v%1").arg(depth));
            m_transactions.Committed(depth);
            return;
        }
        PgResult result;
        try {
            result = m_connection.Execute(QStringLiteral("COMMIT"));
        } catch (const ConnectionLost&) {
            // The server may have stored it before the answer was lost: settled at the reconnect.
            // Until then the locks given up in it count as held, which the reconnect takes again.
            m_transactions.RolledBack(0);
            // The process id is noted now because it belongs to the lost connection; after the
            // reconnect another process serves us.
            m_inDoubt = InDoubt{m_transactionId, m_connection.BackendPid()};
            throw CommitInDoubt();
        } catch (...) {
            // A commit the server refused ends the transaction there.
            if (!m_connection.InTransaction())
                m_transactions.RolledBack(0);
            throw;
        }
        // The server does not report an error for COMMIT in a failed transaction: it rolls back
        // and says so in the command's status, so success has to be checked here.
        if (result.Status() == "ROLLBACK") {
            // A statement failed inside it: the server has thrown the transaction away.
            m_transactions.RolledBack(0);
            throw DatabaseError(QStringLiteral("The transaction failed and nothing of it was stored."));
        }
        m_transactions.Committed(0);
    }

    void Reconnect() override
    {
        m_connection.Reconnect();
        // An open transaction died with the old connection, so it is ended here before any lock is
        // taken again.
        if (m_transactions.Level() > 0)
            m_transactions.RolledBack(0);
        // The session comes first, since other programs find the holder of a record through its
        // session lock and row. The doubtful commit is settled last; if an earlier step throws,
        // m_inDoubt is still there for the next Reconnect.
        m_presence->Resume();
        m_rowLocks->Resume();
        m_keyLocks->Resume();
        if (m_inDoubt)
            m_settled = Settle(*std::exchange(m_inDoubt, std::nullopt));
    }

    // Gives the outcome once, and nothing when no commit was in doubt.
    std::optional<CommitOutcome> TakeSettledCommit() override { return std::exchange(m_settled, std::nullopt); }

    void Rollback(int depth) override
    {
        try {
            // ROLLBACK TO undoes the work but leaves the savepoint standing, so RELEASE removes it
            // as well. The depth is recorded as rolled back even if the server call throws.
            m_connection.Execute(depth == 0 ? QStringLiteral("ROLLBACK")
                                            : QStringLiteral("ROLLBACK TO v%1; RELEASE v%1").arg(depth));
        } catch (...) {
            m_transactions.RolledBack(depth);
            throw;
        }
        m_transactions.RolledBack(depth);
    }

    void CreateTable(const QString& table, const QStringList& columns) override
    {
        m_connection.Execute(
            QStringLiteral("CREATE TABLE %1 (%2)").arg(Quote(table), columns.join(QStringLiteral(", "))));
    }

    bool TableExists(const QString& table) override
    {
        return m_connection
                   .Run(
                       QStringLiteral(
                           "SELECT 1 FROM pg_tables WHERE schemaname = current_schema() AND lower(tablename) = lower($1)"),
                       {PgText(table)})
                   .Rows() > 0;
    }

    QStringList ColumnNames(const QString& table) override
    {
        // to_regclass gives null for a table that does not exist, so the list is then empty.
        // Negative attribute numbers are system columns, and dropped columns keep a place in the
        // catalog. The row id column is in the list.
        const PgResult names = m_connection.Run(
            QStringLiteral("SELECT attname FROM pg_attribute WHERE attrelid = to_regclass($1) AND attnum > 0 "
                           "AND NOT attisdropped ORDER BY attnum"),
            {PgText(Quote(table))});
        QStringList columns;
        for (int row = 0; row < names.Rows(); ++row)
            columns << names.Text(row, 0);
        return columns;
    }

    QList<QPair<QString, QString>> Indexes(const QString& table) override
    {
        // The join with pg_indexes leaves out entries whose index no longer exists, for instance
        // because its table was dropped. The names and SQL returned are the engine's own, not the
        // shortened ones.
        const PgResult rows = m_connection.Run(
            QStringLiteral("SELECT i.name, i.sql FROM \"_vdb_indexes\" i JOIN pg_indexes p ON p.indexname = i.physical "
                           "AND p.schemaname = current_schema() WHERE p.tablename = $1"),
            {PgText(table)});
        QList<QPair<QString, QString>> indexes;
        for (int row = 0; row < rows.Rows(); ++row)
            indexes.append({rows.Text(row, 0), rows.Text(row, 1)});
        return indexes;
    }

    void CreateIndex(const QString& name, const QString& sql) override
    {
        const QString physical = PhysicalName(name);
        // The SQL must write the index name the way Quote does, or the replacement finds nothing.
        // A name that is short enough is replaced by itself. The SQL is stored below as it was
        // given.
        m_connection.Execute(QString(sql).replace(Quote(name), Quote(physical)));
        m_connection.Run(
            QStringLiteral("INSERT INTO \"_vdb_indexes\" (name, physical, sql) VALUES ($1, $2, $3) "
                           "ON CONFLICT (name) DO UPDATE SET physical = excluded.physical, sql = excluded.sql"),
            {PgText(name), PgText(physical), PgText(sql)});
    }

    void DropIndex(const QString& name) override
    {
        // IF EXISTS lets the entry be removed even when the index itself has already gone with its
        // table.
        m_connection.Execute(QStringLiteral("DROP INDEX IF EXISTS %1").arg(Quote(PhysicalName(name))));
        m_connection.Run(QStringLiteral("DELETE FROM \"_vdb_indexes\" WHERE name = $1"), {PgText(name)});
    }

    // The last argument, false, makes the value set the very next one given out: with a highest
    // row id of 40 the next row gets 41, and an empty table starts at 1. Otherwise a later insert
    // could draw an id that is already taken.
    void RowIdsGiven(const QString& table) override
    {
        // The identity's sequence knows nothing of row ids given explicitly.
        m_connection.Run(QStringLiteral("SELECT setval(pg_get_serial_sequence($1, '_vrow'), "
                                        "(SELECT coalesce(max(_vrow), 0) + 1 FROM %1), false)")
                             .arg(Quote(table)),
                         {PgText(Quote(table))});
    }

    SessionPresence& Presence() override { return *m_presence; }
    RowLockSet& RowLocks() override { return *m_rowLocks; }
    TableLocks& OpenModes() override { return *m_openModes; }

    QString Quote(const QString& identifier) const override { return QuoteIdentifier(identifier); }

    QString ColumnType(FieldType type) const override
    {
        switch (type) {
        case FieldType::String:
        case FieldType::Memo:
            return QStringLiteral("TEXT COLLATE \"C\""); // plain comparisons by code point, as in SQLite
        case FieldType::Float:
        case FieldType::Date:
        case FieldType::Time:
        case FieldType::DateTime: return QStringLiteral("DOUBLE PRECISION");
        case FieldType::FormattedMemo:
        case FieldType::Graphic:
        case FieldType::Blob:
        case FieldType::Bytes: return QStringLiteral("BYTEA");
        default: return QStringLiteral("BIGINT");
        }
    }

    QString Ordered(const QString& textSql, bool caseInsensitive) const override
    {
        // Indexes and comparisons must write this expression alike, since the server uses an index
        // on an expression only for the same expression.
        return (caseInsensitive ? QStringLiteral("vdb_key_ci(%1)") : QStringLiteral("vdb_key(%1)")).arg(textSql);
    }
    // Not wrapped in vdb_key, because OrderedArgument already supplies the finished key as bytes.
    QString OrderedParameter(bool) const override { return QStringLiteral("?"); }
    StoredValue OrderedArgument(const QString& text, bool caseInsensitive) const override
    {
        return KeyOf(text, caseInsensitive);
    }

    QString Same(const QString& a, const QString& b, bool same) const override
    {
        // Unlike = and <>, these give true or false for nulls too: two nulls are the same, and a
        // null differs from any value.
        return a + (same ? QStringLiteral(" IS NOT DISTINCT FROM ") : QStringLiteral(" IS DISTINCT FROM ")) + b;
    }

    QString OrderTerm(const QString& sql, bool descending) const override
    {
        // SQLite takes null as lower than every value, while PostgreSQL by default takes it as
        // higher, so the place of nulls is always written out. IndexTerm's NULLS FIRST fits both
        // directions: read backwards, such an index gives DESC NULLS LAST.
        return sql + (descending ? QStringLiteral(" DESC NULLS LAST") : QStringLiteral(" NULLS FIRST"));
    }

    QString IndexTerm(const QString& sql) const override { return sql + QStringLiteral(" NULLS FIRST"); }

    QString QueryWord(const QString& upperCaseWord) const override
    {
        // INTEGER and REAL are 4 bytes wide on this server, so they become the 8-byte types that
        // match SQLite's values. A word not in the table is returned unchanged.
        static const std::map<QString, QString> words = {
            {QStringLiteral("NOCASE"), QStringLiteral("vtext_nocase")},
            {QStringLiteral("LIKE"), QStringLiteral("ILIKE")}, // SQLite's LIKE ignores letter case
            {QStringLiteral("INTEGER"), QStringLiteral("BIGINT")},
            {QStringLiteral("REAL"), QStringLiteral("DOUBLE PRECISION")},
            {QStringLiteral("BLOB"), QStringLiteral("BYTEA")},
        };
        const auto found = words.find(upperCaseWord);
        return found == words.end() ? upperCaseWord : found->second;
    }

    QString RowIdColumn() const override { return QStringLiteral("_vrow"); }
    QString RowIdDeclaration() const override
    {
        // BY DEFAULT, not ALWAYS, lets an insert give its own row id; RowIdsGiven then brings the
        // sequence up to date.
        return QStringLiteral("_vrow BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY");
    }
    // An SQLite index carries the row id as its last part, a PostgreSQL one does not, so an order
    // that breaks ties by row id has to name the column.
    bool IndexesEndWithRowId() const override { return false; }
    bool ReadsPagesByIdArray() const override { return true; }

private:
    // A transaction whose commit was sent as the connection was lost, and the server process
    // that ran it.
    struct InDoubt {
        qint64 transactionId = 0;
        int backendPid = 0;
    };

    // Whether the server stored it. A server process that has not noticed its lost connection yet
    // still runs the transaction: it is ended (and waited for) first, which leaves it rolled back
    // unless it had committed.
    CommitOutcome Settle(const InDoubt& inDoubt)
    {
        // The server answers null for a transaction too old for it to remember, which becomes an
        // empty text here and Unknown in the end.
        const auto status = [&] {
            const PgResult result =
                m_connection.Run(QStringLiteral("SELECT txid_status($1)"), {PgNumber(inDoubt.transactionId)});
            return result.IsNull(0, 0) ? QString() : result.Text(0, 0);
        };
        QString outcome = status();
        if (outcome == QLatin1String("in progress")) {
            // Waits up to 10 seconds for the process to end. txid_current counts in 64 bits but
            // backend_xid shows the low 32, so 4294967396 is looked for as 100. Comparing it as
            // well as the process id spares a process that has moved on to other work or taken
            // over the number.
            m_connection.Run(QStringLiteral("SELECT pg_terminate_backend(pid, 10000) FROM pg_stat_activity "
                                            "WHERE pid = $1 AND backend_xid::text = ($2 % 4294967296)::text"),
                             {PgNumber(inDoubt.backendPid), PgNumber(inDoubt.transactionId)});
            // Asked again because the commit may still have gone through before the process ended.
            // If the transaction is in progress even now, the outcome is Unknown.
            outcome = status();
        }
        if (outcome == QLatin1String("committed"))
            return CommitOutcome::Stored;
        if (outcome == QLatin1String("aborted"))
            return CommitOutcome::NotStored;
        return CommitOutcome::Unknown;
    }

    // An index name the server keeps whole (63 bytes at most).
    static QString PhysicalName(const QString& name)
    {
        if (name.toUtf8().size() <= MaxIdentifierBytes)
            return name;
        // Keeps up to 46 bytes of the name and adds "$" and 16 hex digits: an ASCII name of 80
        // letters becomes 46 + 1 + 16 = 63 bytes. The digest is taken of the full name, so names
        // with the same beginning stay apart, and DropIndex arrives at the same result as
        // CreateIndex.
        QString shortened;
        for (const QChar c : name) {
            if ((shortened + c).toUtf8().size() > MaxIdentifierBytes - 17)
                break;
            shortened += c;
        }
        const QByteArray digest = QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha256);
        return shortened + QLatin1Char('$') + QString::fromLatin1(digest.toHex().left(16));
    }

    // The engine's own tables and functions, made once per database by whichever program comes
    // first.
    void EnsureSetup()
    {
        // The key functions' comment names the version of their body: an older (slower) body giving
        // the same keys is replaced, and the indexes built on it stay good.
        const PgResult present = m_connection.Execute(
            QStringLiteral(
                "SELECT coalesce(obj_description(to_regprocedure('vdb_key_ci(text)'), 'pg_proc') = '%1', false) "
                "AND to_regclass('\"_vdb_indexes\"') IS NOT NULL")
                .arg(KeyFunctionsVersion) +
            QStringLiteral(", to_regprocedure('\"_vdb_logged\"()') IS NOT NULL "
                           "AND to_regprocedure('\"_vdb_stamp_setting\"(text)') IS NOT NULL"));
        // If either answer is false the whole script below runs. Its statements create what is
        // absent or replace what is there, so running it on a database set up before keeps the
        // stored rows.
        if (present.Text(0, 0) == QLatin1String("t") && present.Text(0, 1) == QLatin1String("t"))
            return;
        const TextWeights weights = CollationWeights();
        // The weights go into the function bodies as quoted texts. They come from CollationWeights
        // like those in ServerWeights, which keeps the server's order and CompareKeys in step. The
        // three markers are filled in one call, so a percent sign inside a text is not taken for a
        // marker.
        const QString from = QuoteText(weights.from);
        // An all-ASCII text (the most common) takes the quick way.
        const QString levels =
            QStringLiteral(
                "CASE WHEN octet_length(t) = char_length(t) "
                "THEN convert_to(replace(lower(t COLLATE \"C\"), '~', E'\\U0010FFFF'), 'UTF8') || '\\x00'::bytea "
                "|| convert_to(replace(lower(t COLLATE \"C\"), '~', E'\\U0010FFFF'), 'UTF8') "
                "ELSE convert_to(translate(t, %1, %2), 'UTF8') || '\\x00'::bytea "
                "|| convert_to(translate(t, %1, %3), 'UTF8') END")
                .arg(from, QuoteText(weights.base), QuoteText(weights.folded));
        // The last level, which vdb_key has and vdb_key_ci leaves out. It is the SQL counterpart
        // of ExactWeight.
        const QString exact = QStringLiteral("convert_to(replace(t, '~', E'\\U0010FFFF'), 'UTF8')");
        // All in one transaction, so another program sees either none of it or the whole. With a
        // stored stamp of 41, three changing statements go like this: the first writes 42 to the
        // row, the second sets 43 and adds a row to "_vdb_open_stamps", the third sets 44 alone;
        // at the commit the deferred trigger writes 44 and removes that row. The log is trimmed
        // when a stamp divides by 256: at 512, entries up to 256 go.
        const QString setup =
            QStringLiteral(
                "BEGIN; SELECT pg_advisory_xact_lock(2);"
                "CREATE TABLE IF NOT EXISTS \"_vdb_tables\" (rowid BIGINT GENERATED ALWAYS AS IDENTITY, "
                "stem TEXT PRIMARY KEY, definition TEXT NOT NULL);"
                "CREATE TABLE IF NOT EXISTS \"_vdb_changes\" (stem TEXT PRIMARY KEY, stamp BIGINT NOT NULL);"
                "CREATE SEQUENCE IF NOT EXISTS \"_vdb_session_numbers\" MAXVALUE 2147483647 CYCLE;"
                "CREATE TABLE IF NOT EXISTS \"_vdb_sessions\" (id TEXT PRIMARY KEY, number BIGINT NOT NULL, "
                "user_name TEXT NOT NULL, host TEXT, session_name TEXT, started DOUBLE PRECISION);"
                // A table's stamp steps once a statement. Its row is written at a transaction's
                // first step, which holds it to the commit (so stamps follow the commits' order),
                // and at the commit once more when there were further steps: a row written at
                // every step grows a version each time, which every later step of the transaction
                // reads past. The steps between are a setting of the transaction, which this
                // connection's look at the stamp takes first.
                "CREATE UNLOGGED TABLE IF NOT EXISTS \"_vdb_open_stamps\" (stem TEXT NOT NULL);"
                "CREATE OR REPLACE FUNCTION \"_vdb_stamp_setting\"(t TEXT) RETURNS TEXT LANGUAGE sql IMMUTABLE STRICT "
                "PARALLEL SAFE AS $f$ SELECT 'vdb.s' || md5(t) $f$;"
                "CREATE OR REPLACE FUNCTION \"_vdb_step\"(t TEXT) RETURNS BIGINT LANGUAGE plpgsql AS $f$ "
                "DECLARE g TEXT := \"_vdb_stamp_setting\"(t); s BIGINT; BEGIN "
                "IF coalesce(current_setting(g, true), '') = '' THEN "
                "INSERT INTO \"_vdb_changes\" (stem, stamp) VALUES (t, 1) "
                "ON CONFLICT (stem) DO UPDATE SET stamp = \"_vdb_changes\".stamp + 1 RETURNING stamp INTO s; "
                "ELSE s := current_setting(g)::bigint + 1; "
                "IF current_setting(g || 'o', true) IS DISTINCT FROM 't' THEN "
                "INSERT INTO \"_vdb_open_stamps\" (stem) VALUES (t); PERFORM set_config(g || 'o', 't', true); "
                "END IF; END IF; "
                "PERFORM set_config(g, s::text, true); RETURN s; END $f$;"
                "CREATE OR REPLACE FUNCTION \"_vdb_close_stamp\"() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN "
                "UPDATE \"_vdb_changes\" SET stamp = current_setting(\"_vdb_stamp_setting\"(NEW.stem))::bigint "
                "WHERE stem = NEW.stem; DELETE FROM \"_vdb_open_stamps\" WHERE ctid = NEW.ctid; RETURN NULL; END $f$;"
                "DROP TRIGGER IF EXISTS \"_vdb_close_stamp\" ON \"_vdb_open_stamps\";"
                "CREATE CONSTRAINT TRIGGER \"_vdb_close_stamp\" AFTER INSERT ON \"_vdb_open_stamps\" "
                "DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION \"_vdb_close_stamp\"();"
                "CREATE OR REPLACE FUNCTION \"_vdb_changed\"() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN "
                "PERFORM \"_vdb_step\"(TG_TABLE_NAME); RETURN NULL; END $f$;"
                // The change log: a statement's step of the stamp names up to 65 of its rows, one
                // more than a cursor patches its keyset from. The oldest entries go as new ones come.
                "CREATE TABLE IF NOT EXISTS \"_vdb_row_log\" (stem TEXT NOT NULL, stamp BIGINT NOT NULL, "
                "row_id BIGINT NOT NULL, PRIMARY KEY (stem, stamp, row_id));"
                "CREATE OR REPLACE FUNCTION \"_vdb_logged\"() RETURNS trigger LANGUAGE plpgsql AS $f$ "
                "DECLARE s BIGINT := \"_vdb_step\"(TG_TABLE_NAME); BEGIN "
                "INSERT INTO \"_vdb_row_log\" (stem, stamp, row_id) SELECT TG_TABLE_NAME, s, _vrow FROM changed LIMIT 65; "
                "IF s % 256 = 0 THEN DELETE FROM \"_vdb_row_log\" WHERE stem = TG_TABLE_NAME AND stamp <= s - 256; END IF; "
                "RETURN NULL; END $f$;"
                "CREATE OR REPLACE FUNCTION vdb_key(t text) RETURNS bytea LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE "
                "AS $f$ SELECT %1 || '\\x00'::bytea || %2 $f$;"
                "CREATE OR REPLACE FUNCTION vdb_key_ci(t text) RETURNS bytea LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE "
                "AS $f$ SELECT %1 $f$;"
                "CREATE COLLATION IF NOT EXISTS vtext_nocase (provider = icu, locale = 'und-u-ks-level2', deterministic = false);"
                "CREATE TABLE IF NOT EXISTS \"_vdb_indexes\" (name TEXT PRIMARY KEY, physical TEXT NOT NULL, sql TEXT NOT NULL);"
                "COMMENT ON FUNCTION vdb_key_ci(text) IS '%3';"
                "COMMIT")
                .arg(levels, exact, KeyFunctionsVersion);
        try {
            // The script opens its own transaction, so a failure part way leaves that open until
            // the ROLLBACK below.
            m_connection.Execute(setup);
        } catch (...) {
            try {
                m_connection.Execute(QStringLiteral("ROLLBACK"));
            } catch (...) {
            }
            throw;
        }
    }

    // Declared first and so destroyed last: the session's destructor still sends its farewell over
    // it.
    PgConnection m_connection;
    TransactionEnd m_transactions;
    std::unique_ptr<PgSessionPresence> m_presence; // goes last: it ends every lock
    std::unique_ptr<PgRecordLocks> m_rowLocks;
    std::unique_ptr<TableLocks> m_openModes;
    PgKeyLocks* m_keyLocks = nullptr; // the open modes' locks
    qint64 m_changes = 0;
    qint64 m_transactionId = 0; // of the outermost transaction under way
    // Set by Commit when the connection is lost under it, and taken by Reconnect, which leaves the
    // answer in m_settled.
    std::optional<InDoubt> m_inDoubt;
    std::optional<CommitOutcome> m_settled;
    quint64 m_statementCount = 0;
    std::map<std::pair<Oid, int>, QPair<QString, QString>> m_origins;
};

PgStatement::~PgStatement()
{
    try {
        // The server would otherwise keep the prepared statement for as long as the connection
        // lasts.
        m_backend.Connection().Execute(QStringLiteral("DEALLOCATE ") + QString::fromLatin1(m_name));
    } catch (...) {
        // Gone with a lost connection anyway.
    }
}

void PgStatement::EnsurePrepared() const
{
    PgConnection& connection = m_backend.Connection();
    if (m_generation == connection.Generation())
        return;
    // The old name can be used again, as a new connection starts with no prepared statements. The
    // generation is noted only afterwards, so a failed attempt is repeated at the next use.
    connection.PrepareNamed(m_name, m_sql, int(m_names.size()));
    m_generation = connection.Generation();
    m_description = PgResult();
}

bool PgStatement::Step()
{
    // Only the first call after construction or Reset reaches the server; the others move through
    // the rows already fetched. A statement that returns no rows gives false at once, but it has
    // run and its count of changed rows is noted.
    if (!m_executed) {
        EnsurePrepared();
        m_result = m_backend.Connection().RunPrepared(m_name, m_params);
        m_executed = true;
        m_row = -1;
        m_backend.NoteChanges(m_result.ChangedRows());
    }
    return ++m_row < m_result.Rows();
}

pg_result* PgStatement::Described() const
{
    if (m_executed)
        return m_result.Get();
    // Comes before the test of m_description, because preparing again throws the old description
    // away.
    EnsurePrepared();
    if (!m_description.Get())
        m_description = m_backend.Connection().Describe(m_name);
    return m_description.Get();
}

QPair<QString, QString> PgStatement::ColumnOrigin(int column) const
{
    pg_result* shape = Described();
    const Oid table = PQftable(shape, column);
    // A computed column, such as a sum, belongs to no table and has an empty origin.
    if (table == InvalidOid)
        return {};
    return m_backend.Origin(table, PQftablecol(shape, column));
}

} // namespace

std::unique_ptr<Backend> OpenPostgresBackend(const QString& connection, const QString& sessionName)
{
    // The constructor has set up the database and registered the session by the time this returns;
    // a failure there comes out as an exception.
    return std::make_unique<PgBackend>(connection, sessionName);
}

} // namespace vdb
