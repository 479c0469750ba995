/*
 * Builds the user-facing message of each database error in its constructor and hands it down to
 * the common base, so a handler for the base can show any of them without knowing the kind.
 */
#include "platform/db/Errors.h"

namespace vdb {

// The text is stored as UTF-8, which Message() relies on when it turns what() back into a QString.
DatabaseError::DatabaseError(const QString& message) : std::runtime_error(message.toStdString())
{
}

KeyViolation::KeyViolation() : DatabaseError(QStringLiteral("Key violation."))
{
}

RecordLocked::RecordLocked(const QString& user)
    : DatabaseError(QStringLiteral("Record locked by %1.").arg(user)), m_user(user)
{
}

DatabaseBusy::DatabaseBusy() : DatabaseError(QStringLiteral("The database is busy; try again."))
{
}

StorageError::StorageError(const QString& message) : DatabaseError(message)
{
}

ConnectionLost::ConnectionLost()
    : DatabaseError(QStringLiteral("The connection to the database server was lost; nothing since the last completed "
                                   "save was stored. Reconnect and try again."))
{
}

// Lets a derived error replace the text while handlers for ConnectionLost still catch it; one that
// treats a doubtful commit differently must catch CommitInDoubt first.
ConnectionLost::ConnectionLost(const QString& message) : DatabaseError(message)
{
}

CommitInDoubt::CommitInDoubt()
    : ConnectionLost(QStringLiteral("The connection to the database server was lost while a save was being completed; "
                                    "reconnect to learn whether it was stored."))
{
}

TableNotFound::TableNotFound(const QString& tableName)
    : DatabaseError(QStringLiteral("Table '%1' not found.").arg(tableName))
{
}

FieldNotFound::FieldNotFound(const QString& fieldName)
    : DatabaseError(QStringLiteral("Field '%1' not found.").arg(fieldName))
{
}

IndexNotFound::IndexNotFound(const QString& indexName)
    : DatabaseError(QStringLiteral("Index '%1' not found.").arg(indexName))
{
}

// The closing full stop is added here, so the reason is passed without one.
FilterError::FilterError(const QString& reason) : DatabaseError(QStringLiteral("Invalid filter: %1.").arg(reason))
{
}

} // namespace vdb
