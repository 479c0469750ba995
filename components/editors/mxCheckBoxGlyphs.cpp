/*
 * Paints the check marks with pen strokes instead of loading pictures. A glyph name selects a
 * shape and a colour, DrawGlyph strokes them into a new pixmap, and CreateCheckBoxImages gathers
 * the results into a list that the caller owns.
 */
#include "components/editors/mxCheckBoxGlyphs.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int GlyphSize = 16;

enum class Mark { Tick, Cross };

QPixmap DrawGlyph(Mark mark, const QColor& colour)
{
    QPixmap glyph(GlyphSize, GlyphSize);
    glyph.fill(Qt::transparent);
    QPainter painter(&glyph);
    painter.setRenderHint(QPainter::Antialiasing);
    // A dark rim under the stroke keeps the mark readable on light and dark backgrounds.
    const auto stroke = [&painter, &colour](const QPainterPath& path) {
        // The 3.6 wide dark stroke shows 0.7 pixels on either side of the 2.2 wide coloured one.
        // The whole path is drawn dark first, so no rim cuts through the middle of the cross.
        painter.setPen(QPen(colour.darker(160), 3.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(path);
        painter.setPen(QPen(colour, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(path);
    };
    QPainterPath path;
    if (mark == Mark::Tick) {
        path.moveTo(3.0, 8.5);
        path.lineTo(6.5, 12.0);
        path.lineTo(13.0, 3.5);
    } else {
        // The second moveTo starts a separate bar, so no line joins the two strokes.
        path.moveTo(4.0, 4.0);
        path.lineTo(12.0, 12.0);
        path.moveTo(12.0, 4.0);
        path.lineTo(4.0, 12.0);
    }
    stroke(path);
    return glyph;
}

} // namespace

QPixmap CheckBoxGlyph(const QString& name)
{
    const QColor grey(128, 128, 128);
    if (name == QLatin1String("CHECKBOXCHECKEDE"))
        return DrawGlyph(Mark::Tick, QColor(0, 160, 0));
    if (name == QLatin1String("CHECKBOXCHECKEDNOTE"))
        return DrawGlyph(Mark::Cross, QColor(220, 0, 0));
    if (name == QLatin1String("CHECKBOXCHECKEDD"))
        return DrawGlyph(Mark::Tick, grey);
    if (name == QLatin1String("CHECKBOXCHECKEDNOTD"))
        return DrawGlyph(Mark::Cross, grey);
    return {};
}

std::unique_ptr<vui::ImageList> CreateCheckBoxImages()
{
    auto images = std::make_unique<vui::ImageList>();
    // The order is fixed by the default indexes of moxCheckBox: 0 and 1 when enabled, 2 and 3 when
    // disabled.
    for (const char* name : {"CHECKBOXCHECKEDE", "CHECKBOXCHECKEDNOTE", "CHECKBOXCHECKEDD", "CHECKBOXCHECKEDNOTD"})
        images->Add(CheckBoxGlyph(QLatin1String(name)));
    return images;
}
