#pragma once

#include <QString>

class moxCodeList;
class moxTable;

// The code list of TCodeLists with this component name (letter case ignored); nullptr without one.
moxCodeList* FindCodeList(const QString& name);

// The code list "CodeListFields.db" names for the field (table and field compared without regard
// to case); nullptr when the field is not coded. A row naming no code list raises
// velmoraException "Unable to locate code list "<name>".".
moxCodeList* CodeListOfField(moxTable& codedFields, const QString& tableName, const QString& fieldName);
// On the central data module's "CodeListFields.db".
moxCodeList* CodeListOfField(const QString& tableName, const QString& fieldName);
// The code list a report component asks for: the lines' contract and work-order categories, which
// the order documents print on a site that has not listed those fields, else the field's own.
moxCodeList* ReportFieldCodeList(const QString& tableName, const QString& fieldName);
