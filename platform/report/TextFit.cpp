/*
 * Measures text and HTML on one in-memory device and reports how much of it fits a given height.
 * FitText breaks plain text with QTextLayout, while FitRichText walks the lines of a laid-out
 * QTextDocument. Both take a start character and return the end reached, which is how a caller
 * carries a long text over several slots. TextFitMemo keeps plain-text results, so repeated
 * layouts need no new measuring. Qt works in dots here; callers see micrometres.
 */
#include "platform/report/TextFit.h"

#include "platform/report/Units.h"

#include <QAbstractTextDocumentLayout>
#include <QHashFunctions>
#include <QFontMetricsF>
#include <QImage>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <cmath>

namespace vrep {

namespace {

constexpr double DotsPerMetre = MeasureDpi / 0.0254;

double ToDots(int units)
{
    return UnitsToDots(units, MeasureDpi);
}
int ToUnits(double dots)
{
    return DotsToUnits(dots, MeasureDpi);
}

} // namespace

QPaintDevice& MeasureDevice()
{
    // Built once, on first use. Only its resolution matters for measuring, not its 8 x 8 pixels.
    static QImage device = [] {
        QImage image(8, 8, QImage::Format_RGB32);
        // QImage takes whole dots per metre, so 1200 dpi (about 47244.09) becomes 47244.
        image.setDotsPerMeterX(static_cast<int>(std::lround(DotsPerMetre)));
        image.setDotsPerMeterY(static_cast<int>(std::lround(DotsPerMetre)));
        return image;
    }();
    return device;
}

QFont ToQFont(const FontSpec& spec)
{
    QFont font(spec.family);
    // The spec holds hundredths of a point: 1050 gives 10.5 points.
    font.setPointSizeF(spec.size / 100.0);
    font.setBold(spec.bold);
    font.setItalic(spec.italic);
    font.setUnderline(spec.underline);
    // Hinting would fit glyphs to the pixel grid and could shift widths, and with them the line
    // breaks.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(true);
    return font;
}

int LineHeight(const FontSpec& font)
{
    return ToUnits(QFontMetricsF(ToQFont(font), &MeasureDevice()).lineSpacing());
}

int TextWidth(const FontSpec& font, const QString& text)
{
    return ToUnits(QFontMetricsF(ToQFont(font), &MeasureDevice()).horizontalAdvance(text));
}

TextFit FitText(const QString& text, const FontSpec& font, int width, int start, int height, bool wrap)
{
    TextFit fit;
    const QFont qfont = ToQFont(font);
    const int lineHeight = LineHeight(font);
    const double lineWidth = ToDots(width);
    QTextOption option;
    option.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    int position = std::clamp(start, 0, static_cast<int>(text.size()));
    fit.end = position;
    // This covers an empty text as well as a continuation whose start is already at the end.
    if (position == text.size()) { // nothing (more) to print
        fit.complete = true;
        return fit;
    }
    // Tests whether one more line fits. With lines of 4000 and a height of 10000, two lines use
    // 8000 and a third would need 12000, so it is refused.
    auto fits = [&] { return height < 0 || fit.height + lineHeight <= height; };
    while (position <= text.size()) {
        qsizetype breakAt = text.indexOf(QLatin1Char('\n'), position);
        const int paragraphEnd = breakAt < 0 ? static_cast<int>(text.size()) : static_cast<int>(breakAt);
        QString paragraph = text.mid(position, paragraphEnd - position);
        // A carriage return before the line break is not laid out. It stands at the paragraph's
        // end, so the character positions of the lines are not shifted.
        if (paragraph.endsWith(QLatin1Char('\r')))
            paragraph.chop(1);
        QTextLayout layout(paragraph, qfont, &MeasureDevice());
        layout.setTextOption(option);
        layout.beginLayout();
        bool first = true;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(lineWidth);
            // On this return complete stays false and fit.end is where the next slot has to go on.
            if (!fits()) {
                layout.endLayout();
                return fit;
            }
            TextLine out;
            out.start = position + line.textStart();
            // The end counts trailing blanks although the loop below drops them from the text, so
            // a continuation does not start with them.
            out.end = out.start + line.textLength();
            out.text = paragraph.mid(line.textStart(), line.textLength());
            while (out.text.endsWith(QLatin1Char(' ')))
                out.text.chop(1);
            fit.lines.push_back(out);
            fit.height += lineHeight;
            fit.end = out.end;
            first = false;
        }
        layout.endLayout();
        if (first) { // an empty paragraph is an empty line
            if (!fits())
                return fit;
            fit.lines.push_back({QString(), position, position});
            fit.height += lineHeight;
        }
        if (breakAt < 0) {
            fit.end = static_cast<int>(text.size());
            break;
        }
        position = paragraphEnd + 1;
        // The end moves past the line break at once; if the next paragraph does not fit, the
        // continuation starts at that paragraph and not at the break.
        fit.end = position;
        // For "a\n" the position is now 2, the text's size, and the result is one line.
        if (position == text.size())
            break; // a closing line break adds no line
    }
    fit.complete = true;
    return fit;
}

std::size_t TextFitMemo::KeyHash::operator()(const Key& key) const
{
    // Equality compares the whole key, so a member left out of the hash would cost speed but not
    // give a wrong fit.
    return qHashMulti(0, key.text, key.font.family, key.font.size, key.font.bold, key.font.italic, key.font.underline,
                      key.width, key.start, key.height, key.wrap);
}

const TextFit& TextFitMemo::Fit(const QString& text, const FontSpec& font, int width, int start, int height, bool wrap)
{
    Key key{text, font, width, start, height, wrap};
    if (const auto found = m_fits.find(key); found != m_fits.end())
        return found->second;
    // Clearing drops all entries and ends the life of references returned earlier. Plain insertion
    // does not, since unordered_map keeps its elements in place.
    if (m_fits.size() >= MaxFits)
        m_fits.clear();
    TextFit fit = FitText(text, font, width, start, height, wrap);
    return m_fits.emplace(std::move(key), std::move(fit)).first->second;
}

int TextFitMemo::LineHeightOf(const FontSpec& font)
{
    for (const auto& [known, height] : m_lineHeights) {
        if (known == font)
            return height;
    }
    const int height = LineHeight(font);
    m_lineHeights.emplace_back(font, height);
    return height;
}

void LayOutRichText(QTextDocument& document, const QString& html, int width)
{
    document.documentLayout()->setPaintDevice(&MeasureDevice());
    // Qt's default document margin would take space from the given width.
    document.setDocumentMargin(0);
    document.setHtml(html);
    document.setTextWidth(ToDots(width));
}

RichTextFit FitRichText(const QString& html, int width, int start, int height)
{
    QTextDocument document;
    LayOutRichText(document, html, width);
    RichTextFit fit;
    double sliceTop = -1;
    bool stopped = false;
    for (QTextBlock block = document.begin(); block.isValid() && !stopped; block = block.next()) {
        const double blockTop = document.documentLayout()->blockBoundingRect(block).top();
        QTextLayout* layout = block.layout();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            const int lineStart = block.position() + line.textStart();
            const int lineEnd = lineStart + line.textLength();
            // Skips lines that end at or before start. With start 12, the line [5, 12) is skipped
            // and [12, 20) is kept; the second test also keeps an empty line standing exactly at
            // 12.
            if (lineEnd <= start && !(lineStart == start))
                continue;
            const double top = blockTop + line.y();
            const double bottom = top + line.height();
            if (sliceTop < 0)
                sliceTop = top;
            // The height is taken from the slice top to this line's bottom and rounded once, so
            // rounding errors do not add up line by line.
            if (height >= 0 && ToUnits(bottom - sliceTop) > height) {
                stopped = true;
                break;
            }
            if (fit.start < 0)
                fit.start = lineStart;
            fit.end = lineEnd;
            fit.height = ToUnits(bottom - sliceTop);
        }
    }
    fit.complete = !stopped;
    // A slice top found for a line that then did not fit is not reported.
    if (fit.start >= 0)
        fit.sliceTop = ToUnits(sliceTop);
    return fit;
}

} // namespace vrep
