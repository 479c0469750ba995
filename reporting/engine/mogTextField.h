#pragma once

#include "platform/report/TextComponents.h"

// A memo or string field printed as a stretching text with its tags merged.
class mogTextField final : public vrep::DataMemo {
public:
    mogTextField();

    // Off: the record's "<field>Fmt" format gives font, alignment and background.
    bool OverrideFieldFormatting() const { return m_overrideFormatting; }
    void SetOverrideFieldFormatting(bool on);
    bool DoNotMergeDataFields() const { return m_doNotMerge; }
    void SetDoNotMergeDataFields(bool on) { m_doNotMerge = on; }
    bool IsName() const { return m_isName; }
    void SetIsName(bool on) { m_isName = on; }

    QString Text(vrep::PrintContext& context) override;
    void Write(vrep::LayoutNode& node) const override;
    void Read(const vrep::LayoutNode& node) override;

protected:
    vrep::Piece Generate(vrep::PrintContext& context, const vrep::Slot& slot) override;

private:
    bool m_overrideFormatting = true;
    bool m_doNotMerge = false;
    bool m_isName = false;
};
