/*
 * Runs one pass over a report's data and fills pages with positioned draw commands. Run opens the
 * first page, and RunBody sends title, detail records with their group bands, and summary through
 * PrintBand, calling itself for sub-reports. PrintBand measures a band with LayOut, then either
 * places it with Commit or starts a new page and tries again. All of them share m_y, the next free
 * position on the open page, which must stay between m_contentTop and m_contentBottom for the fit
 * tests to mean anything. Closed pages go to the output document, or are dropped when there is
 * none.
 */
#include "platform/report/ReportEngine.h"

#include "platform/report/DataCalc.h"

#include "platform/report/DataPipeline.h"
#include "platform/report/Report.h"
#include "platform/report/SubReport.h"

#include <algorithm>
#include <map>

namespace vrep {

namespace {

// A sub-report's components follow directly after the sub-report itself, and group bands come
// after the plain bands.
void Collect(const Report& report, std::vector<Component*>& out)
{
    const auto addBand = [&](const Band& band) {
        for (const auto& component : band.Components()) {
            out.push_back(component.get());
            if (auto* sub = dynamic_cast<SubReport*>(component.get()))
                Collect(sub->Child(), out);
        }
    };
    for (const auto& band : report.Bands())
        addBand(*band);
    for (const auto& group : report.Groups()) {
        addBand(group->Header());
        addBand(group->Footer());
    }
}

struct Interval {
    int from;
    int to;
};

// The length of [from, to) covered by a suppressed component and by no printed one: the space
// that closes up.
int Collapsed(int from, int to, const std::vector<Interval>& suppressed, const std::vector<Interval>& printed)
{
    if (to <= from || suppressed.empty())
        return 0;
    // The range is cut at every interval edge inside it, so each slice is wholly covered or not by
    // any one interval. Example: for 0 to 400 with suppressed 100-200 and printed 150-300, only
    // the slice 100-150 counts, giving 50.
    std::vector<int> points{from, to};
    for (const auto& list : {&suppressed, &printed})
        for (const Interval& i : *list) {
            if (i.from > from && i.from < to)
                points.push_back(i.from);
            if (i.to > from && i.to < to)
                points.push_back(i.to);
        }
    std::sort(points.begin(), points.end());
    const auto covered = [](const std::vector<Interval>& list, int a, int b) {
        return std::any_of(list.begin(), list.end(), [&](const Interval& i) { return i.from <= a && i.to >= b; });
    };
    int total = 0;
    for (size_t k = 0; k + 1 < points.size(); ++k) {
        const int a = points[k];
        const int b = points[k + 1];
        if (a < b && covered(suppressed, a, b) && !covered(printed, a, b))
            total += b - a;
    }
    return total;
}

} // namespace

std::vector<Component*> AllComponents(const Report& report)
{
    std::vector<Component*> out;
    Collect(report, out);
    return out;
}

// The component list is taken once here, so the layout must not change while the engine runs.
ReportEngine::ReportEngine(const Report& report, PrintContext& context, Document* output)
    : m_report(report), m_context(context), m_output(output), m_components(AllComponents(report))
{
}

int ReportEngine::Run()
{
    // This must finish before OpenPage, which already prints the page header's components.
    for (Component* component : m_components) {
        component->Bind(m_context);
        component->StartRun(m_context);
    }
    // Opening a page up front means that even a report without bands or records yields one page.
    OpenPage();
    RunBody(m_report, 0, false);
    ClosePage(true);
    return m_pageNumber;
}

void ReportEngine::Traversed(const DataPipeline& pipeline)
{
    for (Component* component : m_components)
        component->RecordTraversed(m_context, pipeline);
}

void ReportEngine::GroupStarted(const QString& group)
{
    for (Component* component : m_components)
        component->GroupStarted(group);
}

void ReportEngine::RunBody(const Report& body, int left, bool currentRecordOnly)
{
    // A sub-report's calculations are its own run's: a count under each owner's lines counts
    // that owner's lines only.
    if (&body != &m_report)
        for (const auto& band : body.Bands())
            for (const auto& component : band->Components())
                if (auto* calc = dynamic_cast<DataCalc*>(component.get()))
                    calc->StartRun(m_context);
    if (const Band* title = body.FindBand(BandKind::Title))
        PrintBand(*title, left);
    const Band* detail = body.FindBand(BandKind::Detail);
    DataPipeline* pipeline =
        body.DataPipelineName().isEmpty() ? nullptr : m_context.FindPipeline(body.DataPipelineName());
    // Here the detail prints once. With currentRecordOnly the pipeline is neither opened, moved
    // nor closed, because whoever positioned it is still using it.
    if (!pipeline || currentRecordOnly) {
        if (pipeline)
            Traversed(*pipeline);
        if (detail)
            PrintBand(*detail, left);
    } else {
        pipeline->Open();
        RunRecords(body, *pipeline, left);
    }
    if (const Band* summary = body.FindBand(BandKind::Summary))
        PrintBand(*summary, left);
    // Closed only after the summary, so that the pipeline is still open while the summary band
    // prints.
    if (pipeline && !currentRecordOnly)
        pipeline->Close();
}

void ReportEngine::RunRecords(const Report& body, DataPipeline& pipeline, int left)
{
    const Band* detail = body.FindBand(BandKind::Detail);
    const auto& groups = body.Groups();
    const size_t groupCount = groups.size();
    if (pipeline.Eof()) {
        if (!pipeline.PrintWithoutRecords())
            return;
        // Without records the groups still print as a full frame: headers from the outside in, the
        // detail once, footers from the inside out. Traversed is not called, as there is no record
        // to count.
        for (const auto& group : groups) {
            GroupStarted(group->Name());
            PrintBand(group->Header(), left);
        }
        if (detail)
            PrintBand(*detail, left);
        for (size_t g = groupCount; g-- > 0;)
            PrintBand(groups[g]->Footer(), left);
        return;
    }
    std::vector<vbase::Variant> keys(groupCount);
    m_column = 0;
    size_t level = 0; // the outermost group that starts with this record
    bool firstRecord = true;
    while (!pipeline.Eof()) {
        // For the first record level is 0 and every group starts; for a record inside running
        // groups level equals groupCount and no header prints.
        for (size_t g = level; g < groupCount; ++g) {
            keys[g] = pipeline.FieldValue(groups[g]->BreakField());
            // The page left closes with the group before.
            if (!firstRecord && groups[g]->Header().NewPageBefore() && m_pageOpen && !AtPageTop())
                NewPage();
            // Components hear of the new group before its header prints, so anything they reset is
            // already reset there.
            GroupStarted(groups[g]->Name());
            PrintBand(groups[g]->Header(), left);
        }
        // Comes before the detail, so components have been told of this record by the time its
        // line prints.
        Traversed(pipeline);
        if (detail)
            PrintDetail(*detail, left);
        // Looks one record ahead, since a group's end shows only in the next record's key or at
        // the end of the data.
        pipeline.Next();
        firstRecord = false;
        level = groupCount;
        if (pipeline.Eof()) {
            level = 0;
        } else {
            // The outermost changed key decides, and all groups inside it end too. With keys (A,
            // 1) followed by (B, 1) level becomes 0, so the inner group restarts although its own
            // key is the same.
            for (size_t g = 0; g < groupCount; ++g)
                if (!(pipeline.FieldValue(groups[g]->BreakField()) == keys[g])) {
                    level = g;
                    break;
                }
        }
        if (level < groupCount) {
            // A group's footers start under its last row.
            m_column = 0;
            // The footers print over the group's last record.
            pipeline.Prior();
            // Footers close from the innermost group outwards, down to the group that broke.
            for (size_t g = groupCount; g-- > level;)
                PrintBand(groups[g]->Footer(), left);
            // Undoes the step back, so the loop goes on with the record that the look-ahead had
            // reached.
            pipeline.Next();
        }
    }
    m_column = 0;
}

// Only measures and collects pieces; nothing reaches the page until Commit. PrintBand may discard
// a result and call this again for the same band with a different available height, so Print can
// run more than once per printed piece.
ReportEngine::Placement ReportEngine::LayOut(const Band& band, int available, bool continuation,
                                             const std::set<const Component*>& overflowing)
{
    std::vector<Component*> order;
    for (const auto& component : band.Components())
        order.push_back(component.get());
    // Shifting looks only at components already placed, so those higher in the design must come
    // first. Equal tops keep their order in the band.
    std::stable_sort(order.begin(), order.end(),
                     [](const Component* a, const Component* b) { return a->Top() < b->Top(); });

    Placement placement;
    std::vector<Interval> suppressed;
    std::vector<Interval> printed;
    // Where a point of the design moves to, given what is placed above it.
    const auto shifted = [&](int designY) {
        // Starts from the design position less the closed-up space, then lets each printed
        // component above push it down. Example: a component designed at 100-200 that grew to a
        // height of 250 moves the point 230 to 100 + 250 + 30 = 380.
        int y = designY - Collapsed(0, designY, suppressed, printed);
        for (const Placed& p : placement.items) {
            if (p.piece.suppressed || p.component->Bottom() > designY)
                continue;
            const int gap =
                designY - p.component->Bottom() - Collapsed(p.component->Bottom(), designY, suppressed, printed);
            y = std::max(y, p.top + p.piece.height + gap);
        }
        return y;
    };
    for (Component* component : order) {
        Placed placed;
        placed.component = component;
        const bool continuing = continuation && overflowing.count(component) > 0;
        // Only a component placed earlier can be the anchor; if the name matches none of them, the
        // rules below decide as if no anchor were set.
        const Placed* anchor = nullptr;
        if (!component->ShiftRelativeTo().isEmpty())
            for (const Placed& p : placement.items)
                if (p.component->Name().compare(component->ShiftRelativeTo(), Qt::CaseInsensitive) == 0)
                    anchor = &p;
        // A continued component starts at its overflow offset. An anchored one keeps its design
        // distance from the anchor's bottom: with the anchor designed at 100-200, placed at 100
        // and 300 high, a component designed at 220 goes to 420. If the anchor is suppressed its
        // height counts as 0, giving 120.
        if (continuing)
            placed.top = component->OverflowOffset();
        else if (anchor)
            placed.top = anchor->top + (anchor->piece.suppressed ? 0 : anchor->piece.height) + component->Top() -
                         anchor->component->Bottom();
        else if (component->ShiftWithParent())
            placed.top = shifted(component->Top());
        else
            placed.top = component->Top();
        // A component that was finished on the page before stays out of the continuation unless it
        // reprints, and its space can close up like that of any suppressed one.
        if (continuation && !continuing && !component->ReprintOnOverflow()) {
            placed.piece.suppressed = true;
        } else {
            placed.piece = component->Print(m_context, {available - placed.top, continuing});
        }
        // Design coordinates, not the placed ones, because Collapsed compares them with other
        // design positions.
        const Interval design{component->Top(), component->Bottom()};
        (placed.piece.suppressed ? suppressed : printed).push_back(design);
        placement.overflow = placement.overflow || placed.piece.overflow;
        // This catches a fixed component past the page end even when another one overflows, a case
        // in which the height test below is not reached.
        if (!placed.piece.suppressed && !component->Stretch() && placed.top + placed.piece.height > available)
            placement.fits = false;
        placement.items.push_back(std::move(placed));
    }
    int height = shifted(band.Height());
    for (const Placed& p : placement.items)
        if (!p.piece.suppressed)
            height = std::max(height, p.top + p.piece.height);
    // A band that overflows takes up at least the rest of the page, and is not unfit for its
    // height alone, since PrintBand continues it on the next page.
    if (placement.overflow)
        height = std::max(height, available);
    else if (height > available)
        placement.fits = false;
    placement.height = height;
    return placement;
}

void ReportEngine::Commit(const Placement& placement, int left, int top)
{
    // The serial marks every command of this band, which lets TakeKeptBands pick them out of the
    // page later.
    ++m_bandSerial;
    const int x = m_report.PrinterSetup().marginLeft + left;
    for (const Placed& p : placement.items) {
        // Suppressed components are told as well, so this call stays ahead of the skip.
        p.component->Printed(p.piece);
        if (p.piece.suppressed)
            continue;
        for (DrawCommand command : p.piece.commands) {
            command.rect.translate(x + p.component->Left(), top + p.top);
            command.band = m_bandSerial;
            m_page.commands.push_back(std::move(command));
        }
    }
}

void ReportEngine::PrintDetail(const Band& detail, int left)
{
    if (detail.Columns() <= 1) {
        PrintBand(detail, left);
        return;
    }
    const int pageBefore = m_pageNumber;
    // Later columns go back up to the top of the row. With two columns and a row top of 1000, a
    // first record ending at 1500 and a second at 1700 leave m_y at 1700 for the next row.
    if (m_column > 0)
        m_y = m_rowTop;
    PrintBand(detail, left + m_column * detail.ColumnWidth());
    if (m_column == 0 || m_pageNumber != pageBefore) {
        // A new row, or a column that went on a new page: it starts the row there.
        m_rowTop = m_lastBandTop;
        m_rowBottom = m_y;
        m_column = 0;
    }
    m_rowBottom = std::max(m_rowBottom, m_y);
    m_y = m_rowBottom;
    m_column = (m_column + 1) % detail.Columns();
}

void ReportEngine::PrintBand(const Band& band, int left)
{
    // Returns before EnsurePage, so an empty or hidden band never opens a page. A band of height 0
    // that has components still prints.
    if (!band.Visible() || (band.Height() == 0 && band.Components().empty()))
        return;
    bool continuation = false;
    std::set<const Component*> overflowing;
    for (;;) {
        EnsurePage();
        Placement placement = LayOut(band, m_contentBottom - m_y, continuation, overflowing);
        // At the page top the band is printed even if it does not fit, as another empty page would
        // offer no more room; that ends the retries.
        if (!placement.fits && !AtPageTop()) {
            // The kept bands must be taken off before NewPage, which hands the page to the
            // document, and put back before the band is laid out again below them.
            KeptBands kept = band.KeepWithPrevious() ? TakeKeptBands() : KeptBands{};
            NewPage();
            if (!kept.bands.empty())
                PutKeptBands(std::move(kept));
            continue;
        }
        if (placement.overflow && AtPageTop()) {
            // A part that does not fit on an empty page would never end: it is cut here.
            const bool progress = std::any_of(placement.items.begin(), placement.items.end(), [](const Placed& p) {
                return p.piece.overflow && p.piece.resumeAt > p.component->ResumePosition();
            });
            if (!progress) {
                for (Placed& p : placement.items)
                    p.piece.overflow = false;
                placement.overflow = false;
            }
        }
        const int bandTop = m_y;
        const int pageBefore = m_pageNumber;
        m_lastBandTop = bandTop;
        Commit(placement, left, bandTop);
        // Recorded after Commit, which assigns the serial. A continuation counts as not keeping
        // with its previous, so the walk back in TakeKeptBands stops at it.
        m_committed.push_back({m_bandSerial, bandTop, band.KeepWithPrevious() && !continuation});
        m_y = bandTop + placement.height;
        // Sub-reports run with the first part of the band only, so a continuation does not print
        // them again.
        if (!continuation) {
            const int bandBottom = m_y;
            for (const Placed& p : placement.items)
                if (auto* sub = dynamic_cast<SubReport*>(p.component); sub && !p.piece.suppressed) {
                    // The child body starts at the sub-report's own top inside the band, not below
                    // the band.
                    m_y = std::min(m_y, bandTop + p.top);
                    RunBody(sub->Child(), left + sub->Left(), sub->CurrentRecordOnly());
                    // The band's bottom is a position on the page where it was placed, so it says
                    // nothing once the child has moved to another page.
                    if (m_pageNumber == pageBefore)
                        m_y = std::max(m_y, bandBottom);
                }
        }
        if (!placement.overflow)
            return;
        overflowing.clear();
        // Only the cut components resume; LayOut uses this set to tell them from the finished
        // ones.
        for (const Placed& p : placement.items)
            if (p.piece.overflow)
                overflowing.insert(p.component);
        NewPage();
        continuation = true;
    }
}

ReportEngine::KeptBands ReportEngine::TakeKeptBands()
{
    // The band before, and the ones before it while each keeps with its own previous.
    size_t first = m_committed.size();
    while (first > 0) {
        --first;
        if (!m_committed[first].keepWithPrevious)
            break;
    }
    // Bands that already start at the content top would gain nothing by moving. Returning none
    // lets the calling band go on alone, which keeps PrintBand from carrying the same bands from
    // page to page.
    if (first == m_committed.size() || m_committed[first].top <= m_contentTop)
        return {};
    KeptBands kept;
    kept.height = m_y - m_committed[first].top;
    kept.bands.assign(m_committed.begin() + static_cast<std::ptrdiff_t>(first), m_committed.end());
    m_committed.resize(first);
    std::set<int> serials;
    for (const Committed& band : kept.bands)
        serials.insert(band.serial);
    std::vector<DrawCommand> staying;
    // Both lists keep the drawing order, so what overlaps still overlaps the same way.
    for (DrawCommand& command : m_page.commands)
        (serials.count(command.band) ? kept.commands : staying).push_back(std::move(command));
    m_page.commands = std::move(staying);
    m_y = kept.bands.front().top;
    return kept;
}

void ReportEngine::PutKeptBands(KeptBands kept)
{
    // Bands kept from 9000 that land at 1000 shift by -8000, so one that started at 9400 now
    // starts at 1400.
    const int shift = m_y - kept.bands.front().top;
    std::map<int, int> serials; // the serial on the page before -> the serial on this one
    for (Committed band : kept.bands) {
        // OpenPage restarted the serials, so the old numbers could clash with bands already on
        // this page, such as its header.
        serials[band.serial] = ++m_bandSerial;
        band.serial = m_bandSerial;
        band.top += shift;
        m_committed.push_back(band);
    }
    for (DrawCommand& command : kept.commands) {
        command.band = serials[command.band];
        command.rect.translate(0, shift);
        m_page.commands.push_back(std::move(command));
    }
    m_y += kept.height;
}

void ReportEngine::EnsurePage()
{
    if (!m_pageOpen)
        OpenPage();
}

void ReportEngine::OpenPage()
{
    const PageSetup& setup = m_report.PrinterSetup();
    ++m_pageNumber;
    m_context.SetPage(m_pageNumber);
    m_page = Page{m_pageNumber, m_context.CopyNumber(), setup.paperWidth, setup.paperHeight, {}};
    m_pageOpen = true;
    m_bandSerial = 0;
    m_committed.clear();
    m_y = setup.marginTop;
    const Band* footer = m_report.FindBand(BandKind::Footer);
    // The footer's space is set aside by its design height before any band prints; ClosePage later
    // places it exactly there.
    m_contentBottom = setup.paperHeight - setup.marginBottom - (footer && footer->Visible() ? footer->Height() : 0);
    if (const Band* header = m_report.FindBand(BandKind::Header); header && header->Visible()) {
        // The header bypasses PrintBand, which could itself ask for a new page. It is also left
        // out of m_committed, so it never moves along with kept bands.
        const Placement placement = LayOut(*header, m_contentBottom - m_y, false, {});
        Commit(placement, 0, m_y);
        m_y += placement.height;
    }
    // Taken after the header, so AtPageTop means that no band has used any space below it yet.
    m_contentTop = m_y;
}

void ReportEngine::ClosePage(bool last)
{
    if (const Band* footer = m_report.FindBand(BandKind::Footer); footer && footer->Visible()) {
        // Laid out only now, after the page's bands have been committed, and given just its own
        // design height.
        const Placement placement = LayOut(*footer, footer->Height(), false, {});
        Commit(placement, 0, m_contentBottom);
    }
    m_pageOpen = false;
    if (m_report.OnEndPage)
        m_report.OnEndPage({m_pageNumber, m_context.PageCount(), last, m_context.SecondPass(), m_context.CopyNumber()});
    // The event above comes first, while the page is still held here; without an output the page
    // is simply dropped.
    if (m_output)
        m_output->pages.push_back(std::move(m_page));
    // Gives the moved-from page a defined, empty state again.
    m_page = {};
}

void ReportEngine::NewPage()
{
    ClosePage(false);
    OpenPage();
}

} // namespace vrep
