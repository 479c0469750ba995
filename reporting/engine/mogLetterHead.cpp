/*
 * Loads a stored letterhead layout into the child report of a sub-report. Read and
 * SetLetterHeadLayout only note an index; the layout itself is loaded by Apply, so
 * ApplyLetterHeads has to run after the report's layout has been read. The index counts in the
 * sorted names, not in table order.
 */
#include "reporting/engine/mogLetterHead.h"

#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "platform/report/DataPipeline.h"
#include "platform/report/LayoutFormat.h"
#include "platform/report/LayoutNode.h"
#include "platform/report/Report.h"
#include "platform/report/ReportEngine.h"

mogLetterHead::mogLetterHead() : SubReport(QStringLiteral("mogLetterHead"))
{
    SetCurrentRecordOnly(true);
}

QStringList mogLetterHead::LetterHeadNames(vrep::DataPipeline& letterheads)
{
    QStringList names;
    vdb::Table& table = letterheads.Table();
    if (!table.Active())
        return names;
    // The loop leaves the table at its end, so the caller's row is marked first and restored
    // afterwards.
    const vdb::Bookmark position = table.GetBookmark();
    for (table.First(); !table.Eof(); table.Next())
        names << table.FieldByName(QStringLiteral("Report Name")).AsString();
    if (!position.IsNull() && table.BookmarkValid(position))
        table.GotoBookmark(position);
    names.sort(Qt::CaseInsensitive);
    return names;
}

void mogLetterHead::Apply(vrep::DataPipeline* letterheads)
{
    if (!letterheads)
        return;
    const QStringList names = LetterHeadNames(*letterheads);
    // With three names, index 3 is ignored and the present layout stays, while -1 passes this test
    // and clears the child.
    if (m_pending >= names.size() || m_pending == m_layout)
        return;
    m_layout = m_pending;
    Child().ClearLayout();
    if (m_layout < 0)
        return;
    vrep::LoadLayoutFromTable(letterheads->Table(), PipelineName() + QLatin1Char(':') + names.at(m_layout), Child());
}

void ApplyLetterHeads(vrep::Report& report)
{
    for (vrep::Component* component : vrep::AllComponents(report))
        if (auto* letterhead = dynamic_cast<mogLetterHead*>(component))
            letterhead->Apply(report.FindPipeline(mogLetterHead::PipelineName()));
}

void mogLetterHead::Write(vrep::LayoutNode& node) const
{
    // The letterhead is stored by its index, not as a copy of its layout.
    vrep::Component::Write(node);
    node.Set(QStringLiteral("letterHeadLayout"), m_layout);
}

void mogLetterHead::Read(const vrep::LayoutNode& node)
{
    vrep::Component::Read(node);
    // Resetting the applied index makes Apply see a stored one as a change and load it.
    m_layout = -1;
    m_pending = node.Int(QStringLiteral("letterHeadLayout"), -1);
}
