/*
 * Prints a block of HTML and stores it with the layout. Generate takes the markup from
 * PrintedHtml, lets FitRichText find which characters fit, and emits one draw command holding the
 * whole HTML together with the character range and slice top to show.
 */
#include "platform/report/RichTextComponent.h"

#include "platform/report/LayoutNode.h"
#include "platform/report/TextFit.h"

#include <algorithm>

namespace vrep {

RichTextComponent::RichTextComponent() : Component(QStringLiteral("RichText"))
{
}

QString RichTextComponent::PrintedHtml(PrintContext&)
{
    return m_html;
}

Piece RichTextComponent::Generate(PrintContext& context, const Slot& slot)
{
    Piece piece;
    const QString html = PrintedHtml(context);
    piece.value = html;
    RichTextFit fit;
    if (Stretch()) {
        const int start = slot.continuation ? ResumePosition() : 0;
        fit = FitRichText(html, Width(), start, std::max(0, slot.available - BottomOffset()));
        piece.height = fit.height;
        if (!fit.complete) {
            piece.overflow = true;
            // When not even one line fits, fit.end is -1; start is kept then, so the resume
            // position stays a valid character.
            piece.resumeAt = fit.end >= 0 ? fit.end : start;
        }
    } else {
        fit = FitRichText(html, Width(), 0, Height());
        piece.height = Height();
    }
    // With no fitted line there is nothing to draw, but the value, height and overflow set above
    // still go back.
    if (fit.start < 0)
        return piece;
    DrawCommand command = Command(DrawCommand::Kind::RichText, QRect(0, 0, Width(), Stretch() ? fit.height : Height()));
    command.text = html;
    command.start = fit.start;
    command.end = fit.end;
    command.sliceTop = fit.sliceTop;
    piece.commands.push_back(std::move(command));
    return piece;
}

void RichTextComponent::Write(LayoutNode& node) const
{
    Component::Write(node);
    node.Set(QStringLiteral("html"), m_html);
}

void RichTextComponent::Read(const LayoutNode& node)
{
    Component::Read(node);
    m_html = node.Text(QStringLiteral("html"));
}

} // namespace vrep
