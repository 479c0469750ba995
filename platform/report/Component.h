#pragma once

#include "platform/report/PageModel.h"
#include "platform/report/PrintContext.h"

#include <QRect>
#include <QString>
#include <vector>

namespace vrep {

class DataPipeline;
class LayoutNode;
class Report;

// The space a component gets on the page it prints on.
struct Slot {
    int available = 0;         // height from the component's top to the end of the page's space
    bool continuation = false; // printing the rest of an overflow on a new page
};

// What a component prints for one band on one page, drawn relative to its own top-left corner.
struct Piece {
    bool suppressed = false; // prints nothing and takes no space
    int height = 0;
    bool overflow = false; // the rest prints on the next page
    int resumeAt = 0;      // the character the rest starts at
    QString value;         // what "suppress repeated values" compares
    std::vector<DrawCommand> commands;
};

// A printable component of a band: geometry, text style and the behaviour every report field
// builds on. Positions are micrometres from the band's top-left corner.
class Component {
public:
    explicit Component(QString kind);
    virtual ~Component();

    const QString& Kind() const { return m_kind; }
    const QString& Name() const { return m_name; }
    void SetName(const QString& name) { m_name = name; }

    int Left() const { return m_rect.left(); }
    int Top() const { return m_rect.top(); }
    int Width() const { return m_rect.width(); }
    int Height() const { return m_rect.height(); }
    int Bottom() const { return m_rect.top() + m_rect.height(); }
    void SetBounds(int left, int top, int width, int height) { m_rect = QRect(left, top, width, height); }

    const FontSpec& Font() const { return m_font; }
    void SetFont(const FontSpec& font) { m_font = font; }
    quint32 Color() const { return m_color; } // text and pen
    void SetColor(quint32 argb) { m_color = argb; }
    quint32 FillColor() const { return m_fill; }
    void SetFillColor(quint32 argb) { m_fill = argb; }
    bool Transparent() const { return m_transparent; }
    void SetTransparent(bool transparent) { m_transparent = transparent; }
    Alignment TextAlignment() const { return m_alignment; }
    void SetAlignment(Alignment alignment) { m_alignment = alignment; }
    bool Visible() const { return m_visible; }
    void SetVisible(bool visible) { m_visible = visible; }

    // The record source of data components ("" for none).
    const QString& DataPipelineName() const { return m_pipeline; }
    void SetDataPipeline(const QString& name) { m_pipeline = name; }
    const QString& DataField() const { return m_field; }
    void SetDataField(const QString& field) { m_field = field; }
    const QString& DisplayFormat() const { return m_displayFormat; }
    void SetDisplayFormat(const QString& format) { m_displayFormat = format; }

    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool on) { m_autoSize = on; }
    bool WordWrap() const { return m_wordWrap; }
    void SetWordWrap(bool on) { m_wordWrap = on; }
    // Grows (or shrinks) to its content and continues on the next page when the page is full.
    bool Stretch() const { return m_stretch; }
    void SetStretch(bool on) { m_stretch = on; }
    // Moves up and down with what is printed above it (stretching, or taking no space).
    bool ShiftWithParent() const { return m_shiftWithParent; }
    void SetShiftWithParent(bool on) { m_shiftWithParent = on; }
    // Keeps its distance below the named component however that one stretches.
    const QString& ShiftRelativeTo() const { return m_shiftRelativeTo; }
    void SetShiftRelativeTo(const QString& component) { m_shiftRelativeTo = component; }
    // Prints again on the page where its band continues an overflow.
    bool ReprintOnOverflow() const { return m_reprintOnOverflow; }
    void SetReprintOnOverflow(bool on) { m_reprintOnOverflow = on; }
    bool SuppressRepeatedValues() const { return m_suppressRepeated; }
    void SetSuppressRepeatedValues(bool on) { m_suppressRepeated = on; }
    int BottomOffset() const { return m_bottomOffset; } // kept free below a stretching part
    void SetBottomOffset(int units) { m_bottomOffset = units; }
    int OverflowOffset() const { return m_overflowOffset; } // its top on a continuation page
    void SetOverflowOffset(int units) { m_overflowOffset = units; }

    // Running the report.
    DataPipeline* Pipeline() const { return m_boundPipeline; }
    void Bind(const PrintContext& context);       // finds the pipeline by name
    virtual void StartRun(PrintContext& context); // state back to the start
    virtual void RecordTraversed(PrintContext& context, const DataPipeline& pipeline);
    virtual void GroupStarted(const QString& group);
    // Prints for one band on one page; applies visibility and repeated values around Generate.
    Piece Print(PrintContext& context, const Slot& slot);
    // The band was placed with this piece: the component's position in its text moves on.
    virtual void Printed(const Piece& piece);
    int ResumePosition() const { return m_resumeAt; }

    // The layout format: the properties every component has, then its own.
    virtual void Write(LayoutNode& node) const;
    virtual void Read(const LayoutNode& node);

    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

protected:
    virtual Piece Generate(PrintContext& context, const Slot& slot) = 0;
    // A draw command of this component with its colours, at rect relative to the component.
    DrawCommand Command(DrawCommand::Kind kind, const QRect& rect) const;

private:
    QString m_kind;
    QString m_name;
    QRect m_rect;
    FontSpec m_font;
    quint32 m_color = 0xff000000;
    quint32 m_fill = 0xffffffff;
    bool m_transparent = true;
    Alignment m_alignment = Alignment::Left;
    bool m_visible = true;
    QString m_pipeline;
    QString m_field;
    QString m_displayFormat;
    bool m_autoSize = false;
    bool m_wordWrap = false;
    bool m_stretch = false;
    bool m_shiftWithParent = false;
    QString m_shiftRelativeTo;
    bool m_reprintOnOverflow = false;
    bool m_suppressRepeated = false;
    int m_bottomOffset = 0;
    int m_overflowOffset = 0;

    DataPipeline* m_boundPipeline = nullptr;
    int m_resumeAt = 0;
    bool m_hasLastValue = false;
    QString m_lastValue;
};

} // namespace vrep
