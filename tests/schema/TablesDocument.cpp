#include "tests/schema/TablesDocument.h"

QString TablesDocument(const std::vector<vdb::TableDef>& tables)
{
    QString text;
    text += "# Tables\n\n";
    text += "Every table of the system, in the order of the catalogue (`VelmoraTables()`, core/tables).\n";
    text += "Generated from the catalogue: do not edit. `VELMORA_WRITE_TABLES_DOC=1 test_schema` rewrites it,\n";
    text += "and test_schema fails while it is stale.\n\n";
    text += "| Table file | Subsystem | Purpose | Fields | Indexes | Primary key |\n";
    text += "|---|---|---|---|---|---|\n";
    for (const vdb::TableDef& table : tables) {
        const QString key = table.primaryKey.isEmpty() ? QString("none (insertion order)")
                                                       : "\"" + table.primaryKey.join("\", \"") + "\"";
        text += QString("| %1 | %2 | %3 | %4 | %5 | %6 |\n")
                    .arg(table.fileName, table.subsystem, table.purpose)
                    .arg(table.fields.size())
                    .arg(table.indexes.size())
                    .arg(key);
    }
    text += QString("\n%1 tables. Indexes counts the named secondary indexes.\n").arg(tables.size());
    return text;
}
