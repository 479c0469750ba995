#pragma once

#include "platform/report/Component.h"

namespace vrep {

// Formatted text (HTML); stretching, it goes on over pages from the remembered character.
class RichTextComponent : public Component {
public:
    RichTextComponent();
    const QString& Html() const { return m_html; }
    void SetHtml(const QString& html) { m_html = html; }

    // The HTML of the current record (the mail merge of the later fields replaces it).
    virtual QString PrintedHtml(PrintContext& context);

    void Write(LayoutNode& node) const override;
    void Read(const LayoutNode& node) override;

protected:
    explicit RichTextComponent(QString kind) : Component(std::move(kind)) {}
    Piece Generate(PrintContext& context, const Slot& slot) override;

private:
    QString m_html;
};

} // namespace vrep
