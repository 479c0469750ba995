/*
 * Draws pictures, lines and shapes as report components. Generate returns a piece of the
 * component's own height holding one draw command, whatever the context or slot. Write and Read
 * call the base class first and then handle their own settings, with edges and shapes stored by
 * name.
 */
#include "platform/report/GraphicComponents.h"

#include "platform/report/FormatError.h"
#include "platform/report/LayoutNode.h"

#include <array>

namespace vrep {

namespace {

// Returns the index of the stored name, which callers cast to their enum. A missing key gives the
// first name, while an unknown one raises FormatError instead of quietly drawing something else.
template <size_t N>
int ReadChoice(const LayoutNode& node, const char* key, const std::array<const char*, N>& names)
{
    const QString value = node.Text(QString::fromLatin1(key), QString::fromLatin1(names[0]));
    for (size_t i = 0; i < N; ++i)
        if (value == QLatin1String(names[i]))
            return static_cast<int>(i);
    throw FormatError(QStringLiteral("The report layout cannot be read (%1 \"%2\").").arg(QLatin1String(key), value));
}

// The order of both lists must follow the enum values, because Write indexes by the enum and Read
// casts the index back. Changing a name would make layouts saved with the old one unreadable.
constexpr std::array<const char*, 4> EdgeNames{"top", "bottom", "left", "right"};
constexpr std::array<const char*, 3> ShapeNames{"rectangle", "roundRect", "ellipse"};

} // namespace

Piece ImageComponent::Generate(PrintContext&, const Slot&)
{
    Piece piece;
    piece.height = Height();
    DrawCommand command = Command(DrawCommand::Kind::Image, QRect(0, 0, Width(), Height()));
    // The picture's bytes go along as stored; nothing is decoded here.
    command.image = m_picture;
    piece.commands.push_back(std::move(command));
    return piece;
}

void ImageComponent::Write(LayoutNode& node) const
{
    Component::Write(node);
    node.SetBytes(QStringLiteral("picture"), m_picture);
}

void ImageComponent::Read(const LayoutNode& node)
{
    Component::Read(node);
    m_picture = node.Bytes(QStringLiteral("picture"));
}

void PenComponent::Write(LayoutNode& node) const
{
    Component::Write(node);
    node.Set(QStringLiteral("penWidth"), m_penWidth);
}

void PenComponent::Read(const LayoutNode& node)
{
    Component::Read(node);
    // A layout without a pen width gets 265.
    m_penWidth = node.Int(QStringLiteral("penWidth"), 265);
}

// Line and shape commands both come through here, so the pen width is applied in one place.
DrawCommand PenComponent::PenCommand(DrawCommand::Kind kind, const QRect& rect) const
{
    DrawCommand command = Command(kind, rect);
    command.penWidth = m_penWidth;
    return command;
}

Piece LineComponent::Generate(PrintContext&, const Slot&)
{
    Piece piece;
    piece.height = Height();
    QRect line;
    // Each line is a rectangle with no extent in one direction, lying on the chosen edge. For a
    // width of 100 and height of 40, Bottom runs at y 40 and Right at x 100.
    switch (m_position) {
    case Position::Top: line = QRect(0, 0, Width(), 0); break;
    case Position::Bottom: line = QRect(0, Height(), Width(), 0); break;
    case Position::Left: line = QRect(0, 0, 0, Height()); break;
    case Position::Right: line = QRect(Width(), 0, 0, Height()); break;
    }
    DrawCommand command = PenCommand(DrawCommand::Kind::Line, line);
    command.fill = 0;
    piece.commands.push_back(std::move(command));
    return piece;
}

void LineComponent::Write(LayoutNode& node) const
{
    PenComponent::Write(node);
    node.Set(QStringLiteral("edge"), EdgeNames[static_cast<size_t>(m_position)]);
}

void LineComponent::Read(const LayoutNode& node)
{
    PenComponent::Read(node);
    m_position = static_cast<Position>(ReadChoice(node, "edge", EdgeNames));
}

Piece ShapeComponent::Generate(PrintContext&, const Slot&)
{
    Piece piece;
    piece.height = Height();
    // Indexed by the shape, so this list must keep the same order as ShapeNames.
    constexpr std::array<DrawCommand::Kind, 3> kinds{DrawCommand::Kind::Rect, DrawCommand::Kind::RoundRect,
                                                     DrawCommand::Kind::Ellipse};
    piece.commands.push_back(PenCommand(kinds[static_cast<size_t>(m_shape)], QRect(0, 0, Width(), Height())));
    return piece;
}

void ShapeComponent::Write(LayoutNode& node) const
{
    PenComponent::Write(node);
    node.Set(QStringLiteral("shape"), ShapeNames[static_cast<size_t>(m_shape)]);
}

void ShapeComponent::Read(const LayoutNode& node)
{
    PenComponent::Read(node);
    m_shape = static_cast<Shape>(ReadChoice(node, "shape", ShapeNames));
}

} // namespace vrep
