#pragma once

#include "platform/db/Schema.h"

#include <QString>
#include <QStringList>
#include <map>

namespace vdb {

class Backend;
class Database;

enum class QueryKind { Select, Update, Delete };

// A query's text made safe to hand to the storage: one SELECT, UPDATE or DELETE statement whose
// table names (file stems or file names) and field names, bare or double-quoted, letter case
// ignored, are replaced by the storage's quoted identifiers. Values are parameters only: ":name"
// (matched without regard to case) or "?", which become "?1", "?2", ... in order. The functions
// are COUNT, SUM, MIN, MAX, AVG, UPPER and LOWER. A name that is neither a table, a field of the
// statement's tables, an alias, a keyword nor a function raises FieldNotFound; an unknown table
// TableNotFound; any other function, a quoted string, a second statement or any other kind of
// statement DatabaseError.
struct QuerySql {
    QueryKind kind = QueryKind::Select;
    QString sql;
    QStringList tables;      // the file names of the tables the statement reads or changes
    QString target;          // UPDATE and DELETE: the stem of the table changed
    QString affectedRowsSql; // UPDATE and DELETE: the row ids the statement would change
    // Parameter (":name" lower-cased, or "?N") -> the field it is compared with or assigned to,
    // when the statement says so; its value is converted to that field's type.
    std::map<QString, FieldDef> parameterFields;
};

QuerySql TranslateQuery(const QString& text, const Database& database);

} // namespace vdb
