#pragma once

#include "platform/report/Band.h"
#include "platform/report/PageModel.h"
#include "platform/report/PrintContext.h"

#include <set>
#include <vector>

namespace vrep {

class DataPipeline;
class Report;

// Every component of a report and of its sub-reports, depth first.
std::vector<Component*> AllComponents(const Report& report);

// One pass over the data of a report: pages are opened and closed as bands fill them, each with
// its page header and footer; the pages go into the document when there is one (the second pass).
class ReportEngine final {
public:
    ReportEngine(const Report& report, PrintContext& context, Document* output);
    int Run(); // the number of pages

private:
    struct Placed {
        Component* component = nullptr;
        Piece piece;
        int top = 0;
    };
    struct Placement {
        std::vector<Placed> items;
        int height = 0;
        bool fits = true;
        bool overflow = false;
    };
    // A band committed on the page: its serial, where it starts and whether it keeps with the one
    // before it.
    struct Committed {
        int serial = 0;
        int top = 0;
        bool keepWithPrevious = false;
    };

    void RunBody(const Report& body, int left, bool currentRecordOnly);
    void RunRecords(const Report& body, DataPipeline& pipeline, int left);
    void PrintBand(const Band& band, int left);
    // A detail band, in its columns when it has them.
    void PrintDetail(const Band& detail, int left);
    Placement LayOut(const Band& band, int available, bool continuation, const std::set<const Component*>& overflowing);
    void Commit(const Placement& placement, int left, int top);
    void EnsurePage();
    void OpenPage();
    void ClosePage(bool last);
    void NewPage();
    // The bands a band that keeps with its previous takes to the next page, taken off this one;
    // none where taking them would leave the page empty.
    struct KeptBands {
        std::vector<Committed> bands;
        std::vector<DrawCommand> commands;
        int height = 0;
    };
    KeptBands TakeKeptBands();
    void PutKeptBands(KeptBands kept);
    bool AtPageTop() const { return m_y == m_contentTop; }
    void Traversed(const DataPipeline& pipeline);
    void GroupStarted(const QString& group);

    const Report& m_report;
    PrintContext& m_context;
    Document* m_output;
    std::vector<Component*> m_components;
    Page m_page;
    bool m_pageOpen = false;
    int m_pageNumber = 0;
    int m_y = 0;
    int m_contentTop = 0;
    int m_contentBottom = 0;
    int m_bandSerial = 0;
    std::vector<Committed> m_committed; // the bands of the open page below its header
    int m_lastBandTop = 0;
    // The column the next record of a detail band in columns takes, and the top and bottom of its row.
    int m_column = 0;
    int m_rowTop = 0;
    int m_rowBottom = 0;
};

} // namespace vrep
