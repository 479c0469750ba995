#pragma once

#include "platform/report/Component.h"

#include <memory>

namespace vrep {

class Report;

// Prints another layout in the page flow below its place in the band, once for every record of
// the band: the child's title, its detail per record of its own pipeline (or once over the
// current record), its groups and summary. The child's page header and footer are not used.
class SubReport : public Component {
public:
    SubReport() : SubReport(QStringLiteral("SubReport")) {}
    ~SubReport() override;

    Report& Child() { return *m_child; }
    const Report& Child() const { return *m_child; }
    // The child's detail prints once, over its pipeline's current record, even without records.
    bool CurrentRecordOnly() const { return m_currentRecordOnly; }
    void SetCurrentRecordOnly(bool on) { m_currentRecordOnly = on; }

    void Write(LayoutNode& node) const override;
    void Read(const LayoutNode& node) override;

protected:
    explicit SubReport(QString kind);
    Piece Generate(PrintContext& context, const Slot& slot) override;

private:
    std::unique_ptr<Report> m_child;
    bool m_currentRecordOnly = false;
};

} // namespace vrep
