/*
 * Keeps apart the work rows of reports printed at the same time. The constructor clears abandoned
 * runs, draws an id and locks it; the caller then writes rows under Id(), and the destructor
 * deletes them and releases the lock. The lock row and the session named in it decide whether a
 * run is still alive.
 */
#include "core/engine/ReportRun.h"

#include "components/data/mxSeqNo.h"
#include "core/engine/NamedLocks.h"
#include "core/engine/velMainDatabase.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"

#include <QSet>

namespace vcore {

namespace {

bool RunIsHeld(TMainDatabase& module, int runId)
{
    // A run counts as held only if its lock row exists and the session that wrote it is alive; a
    // lock row left by a killed program does not protect its rows.
    vdb::Table locks(module.db(), module.Semaphors.TableName());
    locks.Open();
    if (!locks.Locate(QStringLiteral("Key"), ReportRun::LockKey(runId)))
        return false;
    return module.db().IsSessionAlive(locks.FieldByName(QStringLiteral("Session Id")).AsString());
}

} // namespace

ReportRun::ReportRun(TMainDatabase& module, QStringList workTables)
    : m_module(module), m_workTables(std::move(workTables))
{
    RemoveAbandonedRuns(m_module, m_workTables);
    m_id = NextSequenceValue(m_module.db(), QStringLiteral("Report Run Number"));
    // A fresh key: nobody else can hold it, so this never waits.
    m_module.Locks().AcquireSemaphore(nullptr, LockKey(m_id), {});
}

ReportRun::~ReportRun()
{
    // The rows go while the lock is still held, so a run starting elsewhere does not take them for
    // abandoned and delete them at the same time.
    try {
        RemoveRunRows(m_module, m_workTables, m_id);
    } catch (const std::exception&) {
        // The lock goes anyway, so the next run removes what is left.
    }
    try {
        m_module.Locks().ReleaseSemaphore(LockKey(m_id));
    } catch (const std::exception&) {
        // A lock row left behind dies with this session.
    }
}

QString ReportRun::LockKey(int runId)
{
    return QStringLiteral("REPORT RUN %1").arg(runId);
}

void ReportRun::RangeOnRun(vdb::Table& rows, int runId)
{
    // A primary key led by "Run Id" can be ranged on directly; otherwise a secondary index must be
    // chosen before SetRange.
    const vdb::TableDef& definition = rows.Definition();
    if (definition.primaryKey.value(0) != QLatin1String("Run Id"))
        for (const vdb::IndexDef& index : definition.indexes)
            if (index.fields.value(0) == QLatin1String("Run Id")) {
                rows.SetIndexName(index.name);
                break;
            }
    rows.SetRange({runId}, {runId});
}

void ReportRun::RemoveRunRows(TMainDatabase& module, const QStringList& workTables, int runId)
{
    vdb::Database& db = module.db();
    vdb::Transaction transaction(db);
    for (const QString& file : workTables) {
        vdb::Table rows(db, file);
        rows.Open();
        RangeOnRun(rows, runId);
        // There is no Next() because the loop counts on Delete to leave the cursor on the
        // following row.
        for (rows.First(); !rows.Eof();)
            rows.Delete();
    }
    transaction.Commit();
}

void ReportRun::RemoveAbandonedRuns(TMainDatabase& module, const QStringList& workTables)
{
    // The ids are gathered before anything is deleted, and the set has each run checked once
    // however many rows it left.
    QSet<int> runs;
    for (const QString& file : workTables) {
        vdb::Table rows(module.db(), file);
        rows.Open();
        for (rows.First(); !rows.Eof(); rows.Next())
            runs.insert(rows.FieldByName(QStringLiteral("Run Id")).AsInteger());
    }
    for (const int run : runs)
        if (!RunIsHeld(module, run))
            RemoveRunRows(module, workTables, run);
}

} // namespace vcore
