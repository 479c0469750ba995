#pragma once

#include "platform/report/SubReport.h"

#include <QStringList>

namespace vrep {
class DataPipeline;
class Report;
} // namespace vrep

// A sub-report that prints one of the stored letterhead layouts once, over the current record of
// the "Letterheads" pipeline.
class mogLetterHead final : public vrep::SubReport {
public:
    static QString PipelineName() { return QStringLiteral("Letterheads"); }

    mogLetterHead();

    // The index into the sorted letterhead names; -1 for none.
    int LetterHeadLayout() const { return m_layout; }
    // Remembered until the layout is applied; an index past the names is then ignored.
    void SetLetterHeadLayout(int index) { m_pending = index; }
    // The "Report Name" of every letterhead, sorted: the layout editor's value list.
    static QStringList LetterHeadNames(vrep::DataPipeline& letterheads);
    // Loads the chosen letterhead from the pipeline's layouts table.
    void Apply(vrep::DataPipeline* letterheads);

    void Write(vrep::LayoutNode& node) const override;
    void Read(const vrep::LayoutNode& node) override;

private:
    int m_layout = -1;
    int m_pending = -1;
};

// After a layout has loaded: every letterhead of the report loads its stored layout.
void ApplyLetterHeads(vrep::Report& report);
