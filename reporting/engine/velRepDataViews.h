#pragma once

#include "components/data/mxTable.h"
#include "platform/report/DataPipeline.h"

#include <functional>
#include <memory>
#include <vector>

namespace vdb {
class Database;
}

// The tables a report of one class reads, as "ReportDataViews.DB" describes them, with a data
// pipeline per table named like the table less its "tbl". The tables made from the rows belong to
// the views; a caller may add its own (and replace the main table) before the pipelines are made,
// and keeps owning those.
class TReportDataViews final {
public:
    // Main table by reference, and the list of tables: what the callers' events receive.
    using TablesEvent = std::function<void(moxTable*& mainTable, std::vector<moxTable*>& tables)>;

    TReportDataViews() = default;
    ~TReportDataViews();

    // Makes the tables of the class's rows on the reports database (types 0 and 1 plain tables,
    // 2 and 3 detail tables) and marks the main one; then lets getTables add its own; then links the
    // details to their owners, makes the pipelines and opens every table. A type outside 0 to 3
    // raises velmoraException "Unknown Table Type"; the tables made so far stay until Clear.
    void Build(const QString& reportClass, moxTable& dataViews, vdb::Database& reportsDatabase,
               const TablesEvent& getTables);
    // Closes the tables, frees the pipelines, lets releaseTables free what it added, then frees
    // the views' own tables.
    void Clear(const TablesEvent& releaseTables);

    moxTable* MainTable() const { return m_mainTable; }
    vrep::DataPipeline* MainPipeline() const { return m_mainPipeline; }
    const std::vector<moxTable*>& Tables() const { return m_tables; }
    const std::vector<std::unique_ptr<vrep::DataPipeline>>& Pipelines() const { return m_pipelines; }
    bool Empty() const { return m_tables.empty(); }

    // The table of that component name, letter case ignored.
    moxTable* FindTable(const QString& name) const;
    // The pipeline of that name, letter case ignored.
    vrep::DataPipeline* FindPipeline(const QString& name) const;

    TReportDataViews(const TReportDataViews&) = delete;
    TReportDataViews& operator=(const TReportDataViews&) = delete;

private:
    struct Link {
        QString detail;
        QString owner;
        QString fields;
    };

    std::vector<std::unique_ptr<moxTable>> m_own;
    std::vector<moxTable*> m_tables;
    std::vector<std::unique_ptr<vrep::DataPipeline>> m_pipelines;
    moxTable* m_mainTable = nullptr;
    vrep::DataPipeline* m_mainPipeline = nullptr;
};
