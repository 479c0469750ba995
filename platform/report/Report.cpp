/*
 * Holds a report's layout and turns it into a Document of pages. Generate makes one PrintContext
 * and passes it to a fresh ReportEngine for each pass: first, in two-pass mode, a counting pass
 * without output, then one pass per copy, which appends to the same Document. Print runs Generate
 * for a device's type and hands it the result. Bands and groups are owned here, while pipelines
 * are plain pointers that must stay alive as long as they are registered.
 */
#include "platform/report/Report.h"

#include "platform/base/DateTime.h"
#include "platform/report/DataPipeline.h"
#include "platform/report/Device.h"
#include "platform/report/ReportEngine.h"

#include <algorithm>
#include <stdexcept>

namespace vrep {

DataPipeline* PrintContext::FindPipeline(const QString& name) const
{
    return m_report.FindPipeline(name);
}

Report::Report() = default;
Report::~Report() = default;

Band& Report::AddBand(BandKind kind)
{
    if (kind == BandKind::GroupHeader || kind == BandKind::GroupFooter)
        throw std::invalid_argument("group bands belong to their group");
    // Asking again for a kind returns the band already there, with its components, so FindBand has
    // one match at most.
    if (Band* existing = FindBand(kind))
        return *existing;
    return *m_bands.emplace_back(std::make_unique<Band>(kind));
}

Band* Report::FindBand(BandKind kind) const
{
    for (const auto& band : m_bands)
        if (band->Kind() == kind)
            return band.get();
    return nullptr;
}

Group& Report::AddGroup(const QString& name, const QString& breakField)
{
    return *m_groups.emplace_back(std::make_unique<Group>(name, breakField));
}

Component* Report::FindComponent(const QString& name) const
{
    for (Component* component : AllComponents(*this))
        if (component->Name().compare(name, Qt::CaseInsensitive) == 0)
            return component;
    return nullptr;
}

// Pipelines, owner and event callbacks survive; references to the old bands, groups and components
// do not.
void Report::ClearLayout()
{
    m_setup = {};
    m_pipelineName.clear();
    m_twoPass = true;
    m_bands.clear();
    m_groups.clear();
    m_templateTable = nullptr;
    m_templateName.clear();
}

void Report::AddPipeline(DataPipeline& pipeline)
{
    // Duplicates are told by address, not name; of two pipelines with one name, FindPipeline
    // returns the first added.
    if (std::find(m_pipelines.begin(), m_pipelines.end(), &pipeline) == m_pipelines.end())
        m_pipelines.push_back(&pipeline);
}

void Report::ClearPipelines()
{
    m_pipelines.clear();
}

DataPipeline* Report::FindPipeline(const QString& name) const
{
    for (DataPipeline* pipeline : m_pipelines)
        if (pipeline->Name().compare(name, Qt::CaseInsensitive) == 0)
            return pipeline;
    return nullptr;
}

Document Report::Generate(DeviceType device)
{
    Document document;
    document.setup = m_setup;
    // 0 or a negative number still gives one copy, and 5000 gives 999.
    document.copies = std::clamp(m_setup.copies, 1, 999);
    PrintContext context(*this);
    context.SetDevice(device);
    context.SetStarted(vbase::Clock::Now());
    if (BeforePrint)
        BeforePrint();
    int pageCount = 0;
    if (m_twoPass) {
        context.StartPass(false, 0, 1);
        pageCount = ReportEngine(*this, context, nullptr).Run();
        if (OnStartSecondPass)
            OnStartSecondPass();
    }
    for (int copy = 1; copy <= document.copies; ++copy) {
        context.StartPass(m_twoPass, pageCount, copy);
        const int pages = ReportEngine(*this, context, &document).Run();
        // With 3 copies of 4 pages the Document holds 12 pages, but pageCount stays 4.
        if (copy == 1)
            document.pageCount = pages;
    }
    return document;
}

// Unlike Generate this raises neither BeforePrint nor OnStartSecondPass; OnEndPage still comes
// from the engine.
int Report::CountPages(DeviceType device)
{
    PrintContext context(*this);
    context.SetDevice(device);
    context.SetStarted(vbase::Clock::Now());
    context.StartPass(false, 0, 1);
    return ReportEngine(*this, context, nullptr).Run();
}

void Report::Print(Device& device)
{
    device.TakeReportEvents(*this);
    device.Print(Generate(device.Type()));
}

} // namespace vrep
