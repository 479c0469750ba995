/*
 * Holds a whole child layout as one component and writes and reads it nested in its own node. It
 * draws nothing itself.
 */
#include "platform/report/SubReport.h"

#include "platform/report/LayoutFormat.h"
#include "platform/report/LayoutNode.h"
#include "platform/report/Report.h"

namespace vrep {

SubReport::SubReport(QString kind) : Component(std::move(kind)), m_child(std::make_unique<Report>())
{
}
SubReport::~SubReport() = default;

Piece SubReport::Generate(PrintContext&, const Slot&)
{
    return {}; // the engine prints the child in the page flow below this place
}

void SubReport::Write(LayoutNode& node) const
{
    Component::Write(node);
    if (m_currentRecordOnly)
        node.Set(QStringLiteral("currentRecordOnly"), true);
    WriteReport(*m_child, node.AddChild(QStringLiteral("report")));
}

void SubReport::Read(const LayoutNode& node)
{
    Component::Read(node);
    m_currentRecordOnly = node.Bool(QStringLiteral("currentRecordOnly"));
    // Reading starts from a fresh child, so nothing of the earlier layout is mixed in. References
    // taken from Child() before this call are no longer valid.
    m_child = std::make_unique<Report>();
    for (const LayoutNode& child : node.Children())
        if (child.Type() == QLatin1String("report"))
            ReadReport(child, *m_child);
}

} // namespace vrep
