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

// A straight line along one edge of the component.
class LineComponent : public Component {
public:
    enum class Position { Top, Bottom, Left, Right };
    LineComponent() : Component(QStringLiteral("Line")) {}
    Position Edge() const { return m_position; }
    void SetEdge(Position position) { m_position = position; }
    int PenWidth() const { return m_penWidth; }
    void SetPenWidth(int units) { m_penWidth = units; }
    void Write(LayoutNode& node) const override;
    void Read(const LayoutNode& node) override;

protected:
    Piece Generate(PrintContext& context, const Slot& slot) override;

private:
    Position m_position = Position::Top;
    int m_penWidth = 265;   // 3/4 point
};

// A rectangle, rounded rectangle or ellipse, outlined and (unless transparent) filled.
class ShapeComponent : public Component {
public:
    enum class Shape { Rectangle, RoundRect, Ellipse };
    ShapeComponent() : Component(QStringLiteral("Shape")) {}
    Shape Form() const { return m_shape; }
    void SetForm(Shape shape) { m_shape = shape; }
    int PenWidth() const { return m_penWidth; }
    void SetPenWidth(int units) { m_penWidth = units; }
    void Write(LayoutNode& node) const override;
    void Read(const LayoutNode& node) override;

protected:
    Piece Generate(PrintContext& context, const Slot& slot) override;

private:
    Shape m_shape = Shape::Rectangle;
    int m_penWidth = 265;
};

} // namespace vrep
