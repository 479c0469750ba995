/*
 * Finds the code list behind a table field. Report components enter through ReportFieldCodeList,
 * which tries two fixed lists and then the main database's mapping rows; the list name in such a
 * row is resolved among the lists of the current TCodeLists. An unmapped field gives nullptr,
 * while a row whose list cannot be found raises.
 */
#include "reporting/engine/velRepCodeListSupport.h"

#include "core/engine/velCodeLists.h"
#include "core/engine/velMainDatabase.h"

moxCodeList* FindCodeList(const QString& name)
{
    const TCodeLists* codeLists = TCodeLists::Current();
    if (!codeLists)
        return nullptr;
    const std::vector<moxCodeList*>& lists = codeLists->Lists();
    // The search runs from the back, so of two lists with the same name the later one in Lists()
    // wins.
    for (auto list = lists.rbegin(); list != lists.rend(); ++list) {
        if ((*list)->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return *list;
    }
    return nullptr;
}

moxCodeList* CodeListOfField(moxTable& codedFields, const QString& tableName, const QString& fieldName)
{
    if (!codedFields.Locate(QStringLiteral("Table Name;Field Name"), {tableName, fieldName}, {.caseInsensitive = true}))
        return nullptr;
    const QString name = codedFields.FieldByName(QStringLiteral("Code List Name")).AsString();
    moxCodeList* list = FindCodeList(name);
    if (!list)
        throw velmoraException(QStringLiteral("Unable to locate code list \"%1\".").arg(name));
    return list;
}

moxCodeList* CodeListOfField(const QString& tableName, const QString& fieldName)
{
    return CodeListOfField(RequireMainDatabase().CodeListFields, tableName, fieldName);
}

moxCodeList* ReportFieldCodeList(const QString& tableName, const QString& fieldName)
{
    // These two match on the field name alone, whatever the table; without a current TCodeLists
    // the mapping rows decide.
    if (TCodeLists* lists = TCodeLists::Current()) {
        if (fieldName.compare(QLatin1String("Contract Category"), Qt::CaseInsensitive) == 0)
            return &lists->clContractCategory;
        if (fieldName.compare(QLatin1String("Work Order Category"), Qt::CaseInsensitive) == 0)
            return &lists->clWorkOrderCats;
    }
    return CodeListOfField(tableName, fieldName);
}
