#pragma once

#include "platform/report/PageSetup.h"

#include <QByteArray>
#include <QRect>
#include <QString>
#include <QtGlobal>
#include <vector>

namespace vrep {

enum class Alignment : quint8 { Left, Center, Right };

// A font as layouts and archives keep it: the family, the size in hundredths of a point.
struct FontSpec {
    QString family = QStringLiteral("DejaVu Sans");
    int size = 1000;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool operator==(const FontSpec&) const = default;
};

// One thing drawn on a page, in micrometres from the paper's top-left corner. Lines run from the
// rectangle's top-left to its bottom-right (width or height 0 for straight ones).
struct DrawCommand {
    enum class Kind : quint8 { Text, Line, Rect, RoundRect, Ellipse, Image, RichText };
    static constexpr int KindCount = 7;

    Kind kind = Kind::Text;
    QString component; // the name of the component that drew it
    int band = 0;      // which printed band (a running number per page): one line of a text file
    QRect rect;
    FontSpec font;
    quint32 color = 0xff000000; // text and pen, ARGB
    quint32 fill = 0;           // brush, ARGB; alpha 0: none
    int penWidth = 0;
    Alignment alignment = Alignment::Left;
    QString text;     // Text: one printed line; RichText: the HTML
    QByteArray image; // Image: PNG or JPEG bytes
    int start = 0;    // Text and RichText: characters [start, end) of the component's text
    int end = 0;
    int sliceTop = 0; // RichText: where on the laid-out document this part begins
    bool operator==(const DrawCommand&) const = default;
};

struct Page {
    int number = 0; // 1-based within its copy
    int copy = 1;
    int width = 0;
    int height = 0;
    std::vector<DrawCommand> commands;
    bool operator==(const Page&) const = default;
};

// The pages of one run, every copy, in the order they were generated (copy by copy).
struct Document {
    PageSetup setup;
    int pageCount = 0; // pages of one copy
    int copies = 1;
    std::vector<Page> pages;

    // Indexes into pages in the order a printer gets them: copy by copy when collated, else each
    // page's copies together.
    std::vector<int> PrintOrder() const;
    bool operator==(const Document&) const = default;
};

} // namespace vrep
