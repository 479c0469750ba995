#pragma once

#include "platform/report/Component.h"

namespace vrep {

// A component that prints a text: one line, or wrapped lines in its rectangle, or (stretching) as
// many lines as the page has room for, going on from the remembered character on the next page.
class TextComponent : public Component {
public:
    using Component::Component;

    // Zero values print empty.
    bool BlankWhenZero() const { return m_blankWhenZero; }
    void SetBlankWhenZero(bool on) { m_blankWhenZero = on; }
    // Prints nothing and takes no space while its data field is zero or empty; a label bound to a
    // field so goes with the amount it captions.
    bool HideWhenZero() const { return m_hideWhenZero; }
    void SetHideWhenZero(bool on) { m_hideWhenZero = on; }

    // The text of the current record.
    virtual QString Text(PrintContext& context) = 0;

    void Write(LayoutNode& node) const override;
    void Read(const LayoutNode& node) override;

protected:
    // Whether the component prints nothing and takes no space for this record.
    virtual bool TakesNoSpace(PrintContext& context, const QString& text);
    Piece Generate(PrintContext& context, const Slot& slot) override;
    // The lines of text for the slot (the heart of every text component).
    Piece LayOutText(TextFitMemo& fits, const QString& text, const Slot& slot) const;

private:
    bool FieldIsZero() const;

    bool m_blankWhenZero = false;
    bool m_hideWhenZero = false;
};

} // namespace vrep
