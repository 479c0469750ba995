#pragma once

#include "platform/report/PageModel.h"

#include <QFont>
#include <QString>
#include <unordered_map>
#include <utility>
#include <vector>

class QPaintDevice;
class QTextDocument;

namespace vrep {

// Text is measured on one device of fixed resolution, so a layout breaks its lines the same way
// on every machine and every output (the fonts come with the program or its tests).
constexpr double MeasureDpi = 1200.0;
QPaintDevice& MeasureDevice();
QFont ToQFont(const FontSpec& spec);

int LineHeight(const FontSpec& font);                     // micrometres
int TextWidth(const FontSpec& font, const QString& text); // micrometres, one line

struct TextLine {
    QString text;  // without the line break and trailing blanks
    int start = 0; // characters [start, end) of the whole text
    int end = 0;
};

struct TextFit {
    std::vector<TextLine> lines; // the lines that fit, from the start position
    int height = 0;              // their height
    int end = 0;                 // the character after the last one that fits
    bool complete = false;       // every character from the start position fits
};

// The lines of text from start that fit width x height (height < 0: any height); lines break at
// word boundaries (or anywhere inside a word longer than the width) when wrap is set, and only at
// line breaks when not.
TextFit FitText(const QString& text, const FontSpec& font, int width, int start, int height, bool wrap);

// The fits and line heights of one report run, whose second pass (and each copy) lays out the same
// texts as its first. Bounded: past MaxFits it starts again.
class TextFitMemo final {
public:
    const TextFit& Fit(const QString& text, const FontSpec& font, int width, int start, int height, bool wrap);
    int LineHeightOf(const FontSpec& font);

private:
    static constexpr std::size_t MaxFits = 1 << 16;
    struct Key {
        QString text;
        FontSpec font;
        int width, start, height;
        bool wrap;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const;
    };
    std::unordered_map<Key, TextFit, KeyHash> m_fits;
    std::vector<std::pair<FontSpec, int>> m_lineHeights;
};

struct RichTextFit {
    int start = -1; // -1 when not even one line fits
    int end = -1;
    int sliceTop = 0; // top of the first fitting line on the laid-out document
    int height = 0;
    bool complete = false;
};

// HTML laid out at width on the measuring device.
void LayOutRichText(QTextDocument& document, const QString& html, int width);
// How many characters of the HTML, from start, fit a rectangle of width x height.
RichTextFit FitRichText(const QString& html, int width, int start, int height);

} // namespace vrep
