#pragma once

#include "platform/base/Variant.h"

#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <vector>

namespace vdb {

class Database;
class Statement;
struct QuerySql;

// One parameterised SQL statement on the tables of a database: SELECT, UPDATE or DELETE. Tables
// are named by file stem or file name ("Catalog", "ClientList.DB"), fields by their names, bare or
// in double quotes ("Customer Number"), letter case ignored. Values are always parameters,
// ":name" or "?", never text in the statement:
//
//   Query query(db);
//   query.SetSql("UPDATE MailingListEntries SET \"Customer Number\" = :New WHERE \"Customer Number\" = :Old");
//   query.SetParam("New", 205);
//   query.SetParam("Old", 100);
//   query.ExecSql();
//
// A parameter compared with or assigned to a field takes that field's type (a currency field
// given 5 compares with 5.0000). An UPDATE or DELETE that would change a row another holder has
// in edit, in this program or another, fails with RecordLocked ("Record locked by <user>.") and
// changes nothing; a table another session holds exclusively refuses the query. Open cursors see
// what a statement changed after Refresh. The database must outlive the query.
class Query final {
public:
    explicit Query(Database& database);
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    // Closes and unprepares; the parameters are kept.
    void SetSql(const QString& sql);
    const QString& Sql() const { return m_sql; }

    // By name (without the colon, letter case ignored) or by the position of a "?" (from 1).
    void SetParam(const QString& name, const vbase::Variant& value);
    void SetParam(int position, const vbase::Variant& value);
    void ClearParams();

    // Checks the statement and its names; raises DatabaseError. Running prepares when needed.
    void Prepare();
    void Unprepare(); // also closes
    bool Prepared() const;

    // UPDATE or DELETE; raises DatabaseError (RecordLocked for a row held in edit).
    void ExecSql();
    int RowsAffected() const { return m_rowsAffected; }

    // SELECT: reads the rows (the first is current).
    void Open();
    void Close();
    bool Active() const { return m_active; }
    bool Eof() const;
    void Next();
    int RecordCount() const;
    QStringList FieldNames() const { return m_columns; }
    // The current row's value of the column (letter case ignored); raises FieldNotFound.
    vbase::Variant Value(const QString& fieldName) const;

private:
    void Bind(Statement& statement) const;

    Database& m_database;
    QString m_sql;
    std::map<QString, vbase::Variant> m_params; // ":name" lower-cased or "?N"
    std::unique_ptr<QuerySql> m_translated;
    std::unique_ptr<Statement> m_statement;
    int m_rowsAffected = 0;
    bool m_active = false;
    QStringList m_columns;
    std::vector<std::vector<vbase::Variant>> m_rows;
    std::size_t m_current = 0;
};

} // namespace vdb
