#include "platform/db/PgConnection.h"

#include "platform/db/Errors.h"

#include <QRegularExpression>

#include <libpq-fe.h>

#include <utility>

namespace vdb {
namespace {

// A lock of another program that is not given up within this time is reported as busy.
constexpr const char* LockTimeout = "5s";

void IgnoreNotice(void*, const char*)
{
}

struct ParamArrays {
    explicit ParamArrays(const std::vector<PgParam>& params)
    {
        for (const PgParam& param : params) {
            values.push_back(param.null ? nullptr : param.data.constData());
            lengths.push_back(int(param.data.size()));
            formats.push_back(param.binary ? 1 : 0);
        }
    }
    int Count() const { return int(values.size()); }
    std::vector<const char*> values;
    std::vector<int> lengths;
    std::vector<int> formats;
};

// A password by its keyword, or in a URI's user information ("postgresql://user:secret@host").
bool MayHoldPassword(const QString& connection)
{
    static const QRegularExpression uriPassword(QStringLiteral("^\\s*postgres(ql)?://[^@]*:[^@]*@"),
                                                QRegularExpression::CaseInsensitiveOption);
    return connection.contains(QLatin1String("password"), Qt::CaseInsensitive) ||
           uriPassword.match(connection).hasMatch();
}

} // namespace

PgResult::~PgResult()
{
    PQclear(m_result);
}

PgResult::PgResult(PgResult&& other) noexcept : m_result(std::exchange(other.m_result, nullptr))
{
}

PgResult& PgResult::operator=(PgResult&& other) noexcept
{
    if (this != &other) {
        PQclear(m_result);
        m_result = std::exchange(other.m_result, nullptr);
    }
    return *this;
}

int PgResult::Rows() const
{
    return PQntuples(m_result);
}

int PgResult::Columns() const
{
    return PQnfields(m_result);
}

bool PgResult::IsNull(int row, int column) const
{
    return PQgetisnull(m_result, row, column) != 0;
}

QString PgResult::Text(int row, int column) const
{
    return QString::fromUtf8(PQgetvalue(m_result, row, column), PQgetlength(m_result, row, column));
}

qint64 PgResult::Integer(int row, int column) const
{
    return QByteArray(PQgetvalue(m_result, row, column), PQgetlength(m_result, row, column)).toLongLong();
}

qint64 PgResult::ChangedRows() const
{
    return QByteArray(PQcmdTuples(m_result)).toLongLong();
}

QByteArray PgResult::Status() const
{
    return QByteArray(PQcmdStatus(m_result));
}

PgConnection::PgConnection(const QString& connection)
{
    const QByteArray text = connection.toUtf8();
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(text.constData(), &error);
    if (!options) {
        const QString reason = error ? QString::fromUtf8(error).trimmed() : QString();
        PQfreemem(error);
        // An unreadable connection may hold a password anywhere, and the parser quotes the words it
        // stopped at: neither is shown then.
        if (MayHoldPassword(connection))
            throw DatabaseError(QStringLiteral("The database server connection cannot be read; it is not shown, as it "
                                               "names a password. Check its quotes and \"keyword=value\" pairs."));
        throw DatabaseError(
            QStringLiteral("The database server connection '%1' cannot be read: %2").arg(connection, reason));
    }
    bool hasPassword = false;
    for (PQconninfoOption* option = options; option->keyword; ++option)
        hasPassword = hasPassword || (QByteArray(option->keyword) == "password" && option->val && *option->val);
    PQconninfoFree(options);
    if (hasPassword) {
        throw DatabaseError(QStringLiteral("The database server connection must not hold a password; "
                                           "keep it in the PostgreSQL password file (~/.pgpass)."));
    }

    // Defaults first: what the connection string says wins. Keepalives notice a dead network.
    const char* keywords[] = {"sslmode",          "connect_timeout", "application_name",
                              "keepalives",       "keepalives_idle", "keepalives_interval",
                              "keepalives_count", "dbname",          nullptr};
    const char* values[] = {"prefer", "10", "velmora", "1", "30", "10", "3", text.constData(), nullptr};
    m_connection = PQconnectdbParams(keywords, values, 1);
    if (PQstatus(m_connection) != CONNECTION_OK) {
        const QString reason = QString::fromUtf8(PQerrorMessage(m_connection)).trimmed();
        PQfinish(m_connection);
        throw DatabaseError(QStringLiteral("Unable to connect to the database server: %1").arg(reason));
    }
    PQsetNoticeProcessor(m_connection, IgnoreNotice, nullptr);
    try {
        Configure();
    } catch (...) {
        PQfinish(m_connection);
        throw;
    }
}

void PgConnection::Configure()
{
    m_backendPid = PQbackendPID(m_connection); // libpq forgets it with the connection
    // The server notices a dead workstation within about a minute, and frees its locks.
    Execute(QStringLiteral("SET lock_timeout = '%1'; SET tcp_keepalives_idle = 30; SET tcp_keepalives_interval = 10; "
                           "SET tcp_keepalives_count = 3; SET client_encoding = 'UTF8'")
                .arg(QLatin1String(LockTimeout)));
    const PgResult encoding = Execute(QStringLiteral("SHOW server_encoding"));
    if (encoding.Text(0, 0) != QLatin1String("UTF8"))
        throw DatabaseError(QStringLiteral("The database on the server must use the UTF8 encoding."));
}

void PgConnection::Reconnect()
{
    PQreset(m_connection);
    ++m_generation;
    if (PQstatus(m_connection) != CONNECTION_OK) {
        throw DatabaseError(QStringLiteral("Unable to connect to the database server: %1")
                                .arg(QString::fromUtf8(PQerrorMessage(m_connection)).trimmed()));
    }
    Configure();
}

int PgConnection::BackendPid() const
{
    return m_backendPid;
}

QString PgConnection::Security() const
{
    if (!PQsslInUse(m_connection))
        return QStringLiteral("not encrypted");
    const char* protocol = PQsslAttribute(m_connection, "protocol");
    return protocol ? QStringLiteral("encrypted (%1)").arg(QString::fromLatin1(protocol)) : QStringLiteral("encrypted");
}

PgConnection::~PgConnection()
{
    PQfinish(m_connection);
}

PgResult PgConnection::Check(pg_result* raw, const QString& context)
{
    ++m_roundTrips;
    PgResult result(raw);
    const ExecStatusType status = raw ? PQresultStatus(raw) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
        return result;
    if (PQstatus(m_connection) != CONNECTION_OK)
        throw ConnectionLost();
    const QByteArray state = raw ? QByteArray(PQresultErrorField(raw, PG_DIAG_SQLSTATE)) : QByteArray();
    if (state == "23505")
        throw KeyViolation();
    // Only another connection's lock (or a conflict with its transaction) is worth waiting for.
    if (state == "55P03" || state == "40P01" || state == "40001")
        throw DatabaseBusy();
    const QString reason = QString::fromUtf8(raw ? PQresultErrorMessage(raw) : PQerrorMessage(m_connection)).trimmed();
    // What the server refused to store: the user must learn which database and why.
    const QString database = QString::fromUtf8(PQdb(m_connection));
    if (state == "25006")
        throw StorageError(
            QStringLiteral("The database %1 cannot be written: it is read-only (%2).").arg(database, reason));
    if (state == "42501")
        throw StorageError(
            QStringLiteral("The database %1 cannot be used: permission denied (%2).").arg(database, reason));
    if (state == "53100")
        throw StorageError(QStringLiteral("The disk is full: the database %1 could not be written.").arg(database));
    if (state == "58030")
        throw StorageError(
            QStringLiteral("Database error: %1 in the database %2 (%3).").arg(reason, database, context));
    throw DatabaseError(QStringLiteral("Database error: %1 (%2).").arg(reason, context));
}

bool PgConnection::InTransaction() const
{
    const PGTransactionStatusType status = PQtransactionStatus(m_connection);
    return status == PQTRANS_INTRANS || status == PQTRANS_INERROR || status == PQTRANS_ACTIVE;
}

PgResult PgConnection::Execute(const QString& sql)
{
    ++m_compilations;
    return Check(PQexec(m_connection, sql.toUtf8().constData()), sql);
}

PgResult PgConnection::Run(const QString& sql, const std::vector<PgParam>& params)
{
    ++m_compilations;
    const ParamArrays arrays(params);
    return Check(PQexecParams(m_connection, sql.toUtf8().constData(), arrays.Count(), nullptr, arrays.values.data(),
                              arrays.lengths.data(), arrays.formats.data(), 0),
                 sql);
}

void PgConnection::PrepareNamed(const QByteArray& name, const QString& sql, int parameterCount)
{
    ++m_compilations;
    Check(PQprepare(m_connection, name.constData(), sql.toUtf8().constData(), parameterCount, nullptr), sql);
}

PgResult PgConnection::Describe(const QByteArray& name)
{
    return Check(PQdescribePrepared(m_connection, name.constData()), QString::fromUtf8(name));
}

PgResult PgConnection::RunPrepared(const QByteArray& name, const std::vector<PgParam>& params)
{
    const ParamArrays arrays(params);
    return Check(PQexecPrepared(m_connection, name.constData(), arrays.Count(), arrays.values.data(),
                                arrays.lengths.data(), arrays.formats.data(), 0),
                 QString::fromUtf8(name));
}

PgParam PgText(const QString& value)
{
    // The server's text ends at a NUL, so the rest would be dropped without a word; the local
    // database keeps it. Refused here, the write stores nothing and the edit stays.
    if (value.contains(QChar(0)))
        throw DatabaseError(QStringLiteral("A text to be stored holds a NUL character, which the database server "
                                           "cannot store; nothing was written. Remove the character and save again."));
    return PgParam{false, false, value.toUtf8()};
}

PgParam PgNumber(qint64 value)
{
    return PgParam{false, false, QByteArray::number(value)};
}

} // namespace vdb
