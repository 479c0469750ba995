#pragma once

#include "platform/report/Component.h"

#include <QByteArray>

namespace vrep {

// A picture (PNG or JPEG bytes) drawn into the component's rectangle.
class ImageComponent : public Component {
public:
    ImageComponent() : Component(QStringLiteral("Image")) {}
    const QByteArray& Picture() const { return m_picture; }
    void SetPicture(const QByteArray& bytes) { m_picture = bytes; }
    void Write(LayoutNode& node) const override;
    void Read(const LayoutNode& node) override;

protected:
    Piece Generate(PrintContext& context, const Slot& slot) override;

private:
    QByteArray m_picture;
};

// A component drawn with a pen: lines and shapes.
class PenComponent : public Component {
public:
    using Component::Component;
    int PenWidth() const { return m_penWidth; }
    void SetPenWidth(int units) { m_penWidth = units; }
    void Write(LayoutNode& node) const override;
    void Read(const LayoutNode& node) override;

protected:
    // A command of this component's kind with its pen.
    DrawCommand PenCommand(DrawCommand::Kind kind, const QRect& rect) const;

private:
    int m_penWidth = 265; // 3/4 point
};

// A straight line along one edge of the component.
class LineComponent : public PenComponent {
public:
    enum class Position { Top, Bottom, Left, Right };
    LineComponent() : PenComponent(QStringLiteral("Line")) {}
    Position Edge() const { return m_position; }
    void SetEdge(Position position) { m_position = position; }
    void Write(LayoutNode& node) const override;
    void Read(const LayoutNode& node) override;

protected:
    Piece Generate(PrintContext& context, const Slot& slot) override;

private:
    Position m_position = Position::Top;
};

// A rectangle, rounded rectangle or ellipse, outlined and (unless transparent) filled.
class ShapeComponent : public PenComponent {
public:
    enum class Shape { Rectangle, RoundRect, Ellipse };
    ShapeComponent() : PenComponent(QStringLiteral("Shape")) {}
    Shape Form() const { return m_shape; }
    void SetForm(Shape shape) { m_shape = shape; }
    void Write(LayoutNode& node) const override;
    void Read(const LayoutNode& node) override;

protected:
    Piece Generate(PrintContext& context, const Slot& slot) override;

private:
    Shape m_shape = Shape::Rectangle;
};

} // namespace vrep
