/*
 * Turns the rows of one report class into open, linked tables with a pipeline each, and takes them
 * down again. Build works in a fixed order: tables, the caller's additions, pipelines, links,
 * opening; Clear undoes it. m_tables lists the views' and the caller's tables alike, while m_own
 * holds just those made here. Build appends without emptying, so Clear must come before a second
 * Build.
 */
#include "reporting/engine/velRepDataViews.h"

#include "components/data/mxOrderedTable.h"
#include "components/data/mxSubTable.h"
#include "core/engine/velMainDatabase.h"

namespace {

std::unique_ptr<moxTable> NewTableOfType(int type)
{
    switch (type) {
    case 0:
    case 1: return std::make_unique<moxTable>();
    case 2: return std::make_unique<moxSubTable>();
    case 3: return std::make_unique<moxOrderedTable>();
    default: throw velmoraException(QStringLiteral("Unknown Table Type"));
    }
}

QString Text(const vdb::Table& table, const char* field)
{
    return table.FieldByName(QString::fromLatin1(field)).AsString();
}

} // namespace

TReportDataViews::~TReportDataViews()
{
    // No release event runs here; an owner that needs one must call Clear with it beforehand.
    Clear({});
}

moxTable* TReportDataViews::FindTable(const QString& name) const
{
    for (moxTable* table : m_tables) {
        if (table->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return table;
    }
    return nullptr;
}

vrep::DataPipeline* TReportDataViews::FindPipeline(const QString& name) const
{
    for (const auto& pipeline : m_pipelines) {
        if (pipeline->Name().compare(name, Qt::CaseInsensitive) == 0)
            return pipeline.get();
    }
    return nullptr;
}

void TReportDataViews::Build(const QString& reportClass, moxTable& dataViews, vdb::Database& reportsDatabase,
                             const TablesEvent& getTables)
{
    std::vector<Link> links;
    for (dataViews.First(); !dataViews.Eof(); dataViews.Next()) {
        if (Text(dataViews, "Report Class").compare(reportClass, Qt::CaseInsensitive) != 0)
            continue;
        const int type = dataViews.FieldByName(QStringLiteral("Table Type")).AsInteger();
        std::unique_ptr<moxTable> table = NewTableOfType(type);
        const QString pipeline = Text(dataViews, "Pipeline Name");
        table->setObjectName(QStringLiteral("tbl") + pipeline);
        table->SetDatabase(&reportsDatabase);
        table->SetTableName(Text(dataViews, "Table Name"));
        if (const QString index = Text(dataViews, "Index Name"); !index.isEmpty())
            table->SetIndexName(index);
        const QString owner = Text(dataViews, "Link Owner Name");
        // Names are kept instead of pointers because the owner may come from a later row or from
        // getTables.
        if (type >= 2 && !owner.isEmpty())
            links.push_back({table->objectName(), QStringLiteral("tbl") + owner, Text(dataViews, "Link Owner Fields")});
        if (dataViews.FieldByName(QStringLiteral("Main Data Set")).AsBoolean())
            m_mainTable = table.get();
        m_tables.push_back(table.get());
        m_own.push_back(std::move(table));
    }
    if (getTables)
        getTables(m_mainTable, m_tables);
    for (moxTable* table : m_tables) {
        // Three characters are cut unseen: "tblOrders" gives "Orders", so a caller's table needs a
        // prefix of that length too.
        m_pipelines.push_back(std::make_unique<vrep::DataPipeline>(table->objectName().mid(3), *table));
        if (table == m_mainTable)
            m_mainPipeline = m_pipelines.back().get();
    }
    for (const Link& link : links) {
        auto* detail = dynamic_cast<moxSubTable*>(FindTable(link.detail));
        moxTable* owner = FindTable(link.owner);
        // A link is skipped without an error when its owner is absent or its detail is no
        // moxSubTable.
        if (!detail || !owner)
            continue;
        detail->SetLinkOwnerFields(link.fields);
        detail->SetLinkOwner(owner);
    }
    for (moxTable* table : m_tables) {
        // A caller's table may arrive already open and is then left as it is.
        if (!table->Active())
            table->Open();
    }
}

void TReportDataViews::Clear(const TablesEvent& releaseTables)
{
    m_mainPipeline = nullptr;
    // The pipelines were built on the tables, so they go before a table is closed or freed.
    m_pipelines.clear();
    // After a first Clear the list is empty, which keeps a second one from calling releaseTables
    // again.
    if (!m_tables.empty()) {
        for (auto& table : m_own)
            table->Close();
        moxTable* none = nullptr;
        // The list still holds the views' own tables, which m_own frees below; the event must free
        // only what it added.
        if (releaseTables)
            releaseTables(none, m_tables);
    }
    m_tables.clear();
    m_own.clear();
    m_mainTable = nullptr;
}
