/*
 * Turns a component's text into draw commands, one for each printed line. Generate first decides
 * whether the record prints at all, then hands the text to LayOutText, which gets its line breaks
 * and line height from the run's TextFitMemo. Subclasses supply the text and may suppress the
 * piece through TakesNoSpace.
 */
#include "platform/report/TextComponent.h"

#include "platform/report/DataPipeline.h"
#include "platform/report/LayoutNode.h"
#include "platform/report/TextComponents.h"
#include "platform/report/TextFit.h"

#include <algorithm>

namespace vrep {

bool TextComponent::TakesNoSpace(PrintContext&, const QString&)
{
    return false;
}

bool TextComponent::FieldIsZero() const
{
    // Without a pipeline or a field there is nothing to test, so an unbound component is not
    // hidden.
    if (!Pipeline() || DataField().isEmpty())
        return false;
    const vbase::Variant value = Pipeline()->FieldValue(DataField());
    // IsZeroValue looks only at numeric kinds, so null and empty values need their own test here.
    return value.IsNullOrEmpty() || IsZeroValue(value);
}

Piece TextComponent::Generate(PrintContext& context, const Slot& slot)
{
    const bool hidden = m_hideWhenZero && FieldIsZero();
    const QString text = hidden ? QString() : Text(context);
    // A hidden component skips Text altogether, and the short-circuit keeps its empty text from
    // reaching TakesNoSpace.
    if (hidden || TakesNoSpace(context, text)) {
        Piece none;
        none.suppressed = true;
        return none;
    }
    return LayOutText(context.TextFits(), text, slot);
}

Piece TextComponent::LayOutText(TextFitMemo& fits, const QString& text, const Slot& slot) const
{
    Piece piece;
    piece.value = text;
    int width = Width();
    // Auto-sizing only widens: a text narrower than the component keeps the set width.
    if (AutoSize() && !WordWrap())
        width = std::max(width, TextWidth(Font(), text));
    const int lineHeight = fits.LineHeightOf(Font());
    std::size_t lineCount = 0;
    const TextFit* fit = nullptr;
    if (Stretch()) {
        const int start = slot.continuation ? ResumePosition() : 0;
        // The memo owns the fit, and a later Fit call may clear it, so the pointer is used only
        // within this call.
        fit = &fits.Fit(text, Font(), width, start, std::max(0, slot.available - BottomOffset()), WordWrap());
        lineCount = fit->lines.size();
        piece.height = fit->height;
        if (!fit->complete) {
            piece.overflow = true;
            piece.resumeAt = fit->end;
        }
    } else {
        // At least one line height is offered, so a box 3000 high with lines of 4000 still prints
        // its first line.
        fit = &fits.Fit(text, Font(), width, 0, std::max(Height(), lineHeight), WordWrap());
        // Without wrapping, a fixed-height text prints its first line only, even if line breaks in
        // it gave more.
        lineCount = WordWrap() ? fit->lines.size() : std::min<std::size_t>(fit->lines.size(), 1);
        piece.height = Height();
    }
    if (!Transparent())
        piece.commands.push_back(Command(DrawCommand::Kind::Rect, QRect(0, 0, width, piece.height)));
    int y = 0;
    for (std::size_t i = 0; i < lineCount; ++i) {
        const TextLine& line = fit->lines[i];
        DrawCommand command = Command(DrawCommand::Kind::Text, QRect(0, y, width, lineHeight));
        command.text = line.text;
        command.start = line.start;
        command.end = line.end;
        command.fill = 0;
        piece.commands.push_back(std::move(command));
        y += lineHeight;
    }
    return piece;
}

void TextComponent::Write(LayoutNode& node) const
{
    Component::Write(node);
    if (m_blankWhenZero)
        node.Set(QStringLiteral("blankWhenZero"), true);
    if (m_hideWhenZero)
        node.Set(QStringLiteral("hideWhenZero"), true);
}

void TextComponent::Read(const LayoutNode& node)
{
    Component::Read(node);
    m_blankWhenZero = node.Bool(QStringLiteral("blankWhenZero"));
    m_hideWhenZero = node.Bool(QStringLiteral("hideWhenZero"));
}

} // namespace vrep
