#pragma once

#include <QString>

class QObject;
class moxTable;

namespace vdb {
class Database;
class Field;
} // namespace vdb

// The given text while the table is inserting, else the note description of its current record.
QString GetTransactionDescription(moxTable& table, const QString& newRecordText);

// The form's tables (those bound to a database and a table name), in the order they were made.
// Opening passes failures on; closing (backwards, cancelling pending edits) and refreshing (open
// tables in browse state) swallow them.
void OpenFormTables(QObject& form);
void CloseFormTables(QObject& form);
void RefreshFormTables(QObject& form);

// The blob's content becomes these bytes.
void WriteBlobField(vdb::Field& field, const char* buffer, int size);
// Up to size bytes of the blob; the rest of a longer buffer keeps what it held.
void ReadBlobField(const vdb::Field& field, char* buffer, int size);
// Bytes from and into blobs, text otherwise (a blob's bytes up to the first zero byte). Raises
// std::runtime_error "Blob Move Failure." on any failure.
void CopyFieldContents(const vdb::Field& source, vdb::Field& destination);

// "&" becomes "&&", so captions show the character rather than an accelerator.
QString DoubleAmpersands(const QString& text);

// Distinct user names among the programs connected to the database.
int CountDatabaseUsers(const vdb::Database& database);
