/*
 * Holds what report components share: the state of a run, the frame around printing, and the
 * common layout properties. Bind and StartRun come before printing; Print then calls the derived
 * class's Generate and may blank a repeated value. Printed, called once the piece is placed,
 * records where the text goes on and which value was last seen, and the next Print relies on both.
 * Write leaves out properties at their defaults and Read puts the same defaults back, so the two
 * must change together.
 */
#include "platform/report/Component.h"

#include "platform/report/DataPipeline.h"
#include "platform/report/FormatError.h"
#include "platform/report/LayoutNode.h"

namespace vrep {

namespace {

// Padded to eight hex digits, alpha first: 0x00ff0000 gives "#00ff0000". ReadColor insists on that
// length.
QString ColorText(quint32 argb)
{
    return QStringLiteral("#%1").arg(argb, 8, 16, QLatin1Char('0'));
}

quint32 ReadColor(const LayoutNode& node, const QString& key, quint32 fallback)
{
    if (!node.Has(key))
        return fallback;
    const QString text = node.Text(key);
    // The length and the # are checked first; toUInt then reports bad digits through the same
    // flag.
    bool ok = text.size() == 9 && text.startsWith(QLatin1Char('#'));
    const quint32 value = ok ? text.mid(1).toUInt(&ok, 16) : 0;
    if (!ok)
        throw FormatError(QStringLiteral("The report layout cannot be read (\"%1\" is no colour).").arg(key));
    return value;
}

const char* AlignmentName(Alignment alignment)
{
    switch (alignment) {
    case Alignment::Center: return "center";
    case Alignment::Right: return "right";
    default: return "left";
    }
}

// The inverse of AlignmentName, matching case exactly. An unknown word is refused rather than read
// as left.
Alignment ReadAlignment(const QString& text)
{
    if (text == QLatin1String("left"))
        return Alignment::Left;
    if (text == QLatin1String("center"))
        return Alignment::Center;
    if (text == QLatin1String("right"))
        return Alignment::Right;
    throw FormatError(QStringLiteral("The report layout cannot be read (alignment \"%1\").").arg(text));
}

} // namespace

Component::Component(QString kind) : m_kind(std::move(kind))
{
}
Component::~Component() = default;

// Keeps a plain pointer that the component does not own. Without a pipeline name it is null, which
// Print allows for.
void Component::Bind(const PrintContext& context)
{
    m_boundPipeline = m_pipeline.isEmpty() ? nullptr : context.FindPipeline(m_pipeline);
}

// Without this, a second run could start in the middle of a text or blank its first value as a
// repeat.
void Component::StartRun(PrintContext&)
{
    m_resumeAt = 0;
    m_hasLastValue = false;
    m_lastValue.clear();
}

void Component::RecordTraversed(PrintContext&, const DataPipeline&)
{
}
void Component::GroupStarted(const QString&)
{
}

Piece Component::Print(PrintContext& context, const Slot& slot)
{
    // Generate is not called for a hidden component, and the suppressed piece takes no space.
    if (!m_visible) {
        Piece none;
        none.suppressed = true;
        return none;
    }
    Piece piece = Generate(context, slot);
    // A continuation is exempt: Printed has already stored the value with the first part, so the
    // rest would look like a repeat and vanish.
    if (m_suppressRepeated && !piece.suppressed && !slot.continuation) {
        // The first record prints its value even if the last one seen before it was equal.
        if (m_boundPipeline && m_boundPipeline->IsFirstRecord())
            m_hasLastValue = false;
        // Only the drawing goes; height and value stay, so the row keeps its space. Values A, A, B
        // print as A, blank, B.
        if (m_hasLastValue && piece.value == m_lastValue)
            piece.commands.clear();
    }
    return piece;
}

void Component::Printed(const Piece& piece)
{
    // If a piece overflows at character 120, ResumePosition gives 120 for the next one; a piece
    // that ends the text sets it back to 0.
    m_resumeAt = piece.overflow ? piece.resumeAt : 0;
    // A suppressed piece leaves the last value alone, so A, hidden, A still blanks the second A.
    if (m_suppressRepeated && !piece.suppressed) {
        m_lastValue = piece.value;
        m_hasLastValue = true;
    }
}

DrawCommand Component::Command(DrawCommand::Kind kind, const QRect& rect) const
{
    DrawCommand command;
    command.kind = kind;
    command.component = m_name;
    command.rect = rect;
    command.font = m_font;
    command.color = m_color;
    // Zero has no alpha, so a transparent component carries no fill whatever its fill colour is.
    command.fill = m_transparent ? 0 : m_fill;
    command.alignment = m_alignment;
    return command;
}

void Component::Write(LayoutNode& node) const
{
    node.Set(QStringLiteral("left"), Left());
    node.Set(QStringLiteral("top"), Top());
    node.Set(QStringLiteral("width"), Width());
    node.Set(QStringLiteral("height"), Height());
    // Compared with a default FontSpec, the same source Read takes its fallbacks from.
    static const FontSpec defaultFont;
    if (m_font.family != defaultFont.family)
        node.Set(QStringLiteral("font.family"), m_font.family);
    if (m_font.size != defaultFont.size)
        node.Set(QStringLiteral("font.size"), m_font.size);
    if (m_font.bold)
        node.Set(QStringLiteral("font.bold"), true);
    if (m_font.italic)
        node.Set(QStringLiteral("font.italic"), true);
    if (m_font.underline)
        node.Set(QStringLiteral("font.underline"), true);
    if (m_color != 0xff000000)
        node.Set(QStringLiteral("color"), ColorText(m_color));
    if (m_fill != 0xffffffff)
        node.Set(QStringLiteral("fillColor"), ColorText(m_fill));
    // Transparent and visible default to true, so they are written only when false, unlike the
    // flags below.
    if (!m_transparent)
        node.Set(QStringLiteral("transparent"), false);
    if (m_alignment != Alignment::Left)
        node.Set(QStringLiteral("alignment"), AlignmentName(m_alignment));
    if (!m_visible)
        node.Set(QStringLiteral("visible"), false);
    const auto text = [&](const char* key, const QString& value) {
        if (!value.isEmpty())
            node.Set(QString::fromLatin1(key), value);
    };
    const auto flag = [&](const char* key, bool value) {
        if (value)
            node.Set(QString::fromLatin1(key), true);
    };
    // Zero is the default and is left out; negative offsets are written.
    const auto number = [&](const char* key, int value) {
        if (value)
            node.Set(QString::fromLatin1(key), value);
    };
    text("dataPipeline", m_pipeline);
    text("dataField", m_field);
    text("displayFormat", m_displayFormat);
    flag("autoSize", m_autoSize);
    flag("wordWrap", m_wordWrap);
    flag("stretch", m_stretch);
    flag("shiftWithParent", m_shiftWithParent);
    text("shiftRelativeTo", m_shiftRelativeTo);
    flag("reprintOnOverflow", m_reprintOnOverflow);
    flag("suppressRepeatedValues", m_suppressRepeated);
    number("bottomOffset", m_bottomOffset);
    number("overflowOffset", m_overflowOffset);
}

void Component::Read(const LayoutNode& node)
{
    // The name belongs to the node itself, so Write does not set it as a property.
    m_name = node.Name();
    const int width = node.Int(QStringLiteral("width"));
    const int height = node.Int(QStringLiteral("height"));
    if (width < 0 || height < 0)
        throw FormatError(QStringLiteral("The report layout cannot be read (a negative size)."));
    SetBounds(node.Int(QStringLiteral("left")), node.Int(QStringLiteral("top")), width, height);
    const FontSpec defaultFont;
    m_font.family = node.Text(QStringLiteral("font.family"), defaultFont.family);
    m_font.size = node.Int(QStringLiteral("font.size"), defaultFont.size);
    // Sizes from 1 to 100000 pass; a missing size has already become the default.
    if (m_font.size <= 0 || m_font.size > 100000)
        throw FormatError(QStringLiteral("The report layout cannot be read (a font size out of range)."));
    m_font.bold = node.Bool(QStringLiteral("font.bold"));
    m_font.italic = node.Bool(QStringLiteral("font.italic"));
    m_font.underline = node.Bool(QStringLiteral("font.underline"));
    m_color = ReadColor(node, QStringLiteral("color"), 0xff000000);
    m_fill = ReadColor(node, QStringLiteral("fillColor"), 0xffffffff);
    m_transparent = node.Bool(QStringLiteral("transparent"), true);
    m_alignment = ReadAlignment(node.Text(QStringLiteral("alignment"), QStringLiteral("left")));
    m_visible = node.Bool(QStringLiteral("visible"), true);
    m_pipeline = node.Text(QStringLiteral("dataPipeline"));
    m_field = node.Text(QStringLiteral("dataField"));
    m_displayFormat = node.Text(QStringLiteral("displayFormat"));
    m_autoSize = node.Bool(QStringLiteral("autoSize"));
    m_wordWrap = node.Bool(QStringLiteral("wordWrap"));
    m_stretch = node.Bool(QStringLiteral("stretch"));
    m_shiftWithParent = node.Bool(QStringLiteral("shiftWithParent"));
    m_shiftRelativeTo = node.Text(QStringLiteral("shiftRelativeTo"));
    m_reprintOnOverflow = node.Bool(QStringLiteral("reprintOnOverflow"));
    m_suppressRepeated = node.Bool(QStringLiteral("suppressRepeatedValues"));
    m_bottomOffset = node.Int(QStringLiteral("bottomOffset"));
    m_overflowOffset = node.Int(QStringLiteral("overflowOffset"));
}

} // namespace vrep
