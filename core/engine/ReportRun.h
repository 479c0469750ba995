#pragma once

#include <QString>
#include <QStringList>

class TMainDatabase;

namespace vdb {
class Table;
}

namespace vcore {

// One print of a report over work tables whose rows carry a "Run Id" leading every
// index. The run draws its id from "Report Run Number" and holds the named lock "REPORT RUN <id>"
// while it lives, so other programs can tell its rows from those a killed program left behind;
// those are removed when a run starts. The destructor removes the run's rows and releases the
// lock, however the print ended.
class ReportRun final {
public:
    ReportRun(TMainDatabase& module, QStringList workTables);
    ~ReportRun();
    ReportRun(const ReportRun&) = delete;
    ReportRun& operator=(const ReportRun&) = delete;

    int Id() const { return m_id; }

    static QString LockKey(int runId);
    // Ranges the open table on the run, through the first of its indexes that "Run Id" leads.
    static void RangeOnRun(vdb::Table& rows, int runId);
    // Deletes the rows of the run in every work table, in one transaction.
    static void RemoveRunRows(TMainDatabase& module, const QStringList& workTables, int runId);
    // Deletes the rows of every run that no live program holds.
    static void RemoveAbandonedRuns(TMainDatabase& module, const QStringList& workTables);

private:
    TMainDatabase& m_module;
    QStringList m_workTables;
    int m_id = 0;
};

} // namespace vcore
