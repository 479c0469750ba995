/*
 * Paints captions in place of QLabel's own drawing: a caption of several lines with an optional
 * background, a heading strip coloured by its depth in nested tab pages, and a date with a white
 * shadow. The strip builds on the plain label and only picks its colour, again whenever it gets a
 * new parent or is shown. The date label turns its date and format into text through FormatDate
 * and paints that text twice.
 */
#include "components/editors/mxLabels.h"

#include "components/forms/mxTypSup.h"
#include "platform/base/RegionalSettings.h"

#include <QEvent>
#include <QFontInfo>
#include <QPainter>
#include <QStackedWidget>
#include <algorithm>

namespace {

// A page of a tab widget sits in the tab widget's internal stack.
bool IsTabSheet(QWidget* widget)
{
    QWidget* stack = widget->parentWidget();
    auto* tabs =
        stack && qobject_cast<QStackedWidget*>(stack) ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
    return tabs && tabs->indexOf(widget) >= 0;
}

} // namespace

moxLabel::moxLabel(QWidget* parent) : QLabel(parent)
{
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setWordWrap(true);
}

void moxLabel::SetCaptionLines(const QStringList& lines)
{
    // Painting uses these lines alone; a text set through QLabel::setText is not drawn.
    m_captionLines = lines;
    repaint();
}

QColor moxLabel::Color() const
{
    return palette().color(QPalette::Window);
}

void moxLabel::SetColor(const QColor& colour)
{
    QPalette colours = palette();
    colours.setColor(QPalette::Window, colour);
    setPalette(colours);
}

void moxLabel::SetTransparent(bool transparent)
{
    m_transparent = transparent;
    update();
}

// Joins the lines and cuts blanks and line ends from the end, so "Name", "" and " " give "Name".
// Left in, they would add to the measured height and push centred or bottom-aligned text upwards.
QString moxLabel::DrawnText() const
{
    QString text = m_captionLines.join(u'\n');
    qsizetype end = text.size();
    while (end > 0 && (text[end - 1] == u'\r' || text[end - 1] == u'\n' || text[end - 1] == u' '))
        --end;
    text.truncate(end);
    return text;
}

void moxLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QString text = DrawnText();
    // Only the horizontal alignment goes to the painter; the vertical place is worked out below
    // from the measured height.
    int flags = static_cast<int>(alignment() & Qt::AlignHorizontal_Mask);
    if (wordWrap())
        flags |= Qt::TextWordWrap | Qt::TextExpandTabs;
    const int edge = margin();
    // A QRect made from two points includes both corners, hence the -1: a width of 100 with a
    // margin of 2 gives columns 2 to 97.
    const QPoint bottomRight(width() - edge - 1, height() - edge - 1);
    const int textHeight = painter.boundingRect(QRect(QPoint(edge, edge), bottomRight), flags, text).height();
    int top = edge;
    if (alignment() & Qt::AlignVCenter)
        top = (height() - textHeight) / 2;
    else if (alignment() & Qt::AlignBottom)
        // Above the bottom margin, not into it: the text would be cut by the margin otherwise.
        top = height() - edge - textHeight;
    // Has to come before the text, which it would cover. A transparent label skips it and lets its
    // parent show through.
    if (!m_transparent)
        painter.fillRect(rect(), Color());
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(QRect(QPoint(edge, top), bottomRight), flags | Qt::AlignTop, text);
}

moxTSLabel::moxTSLabel(QWidget* parent) : moxLabel(parent)
{
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setWordWrap(false);
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, Qt::white);
    setPalette(colours);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The strip's height follows the font: 15 pixels give 24.
    setFixedHeight(qRound(QFontInfo(font()).pixelSize() * 1.6));
    ApplyDepthColour();
}

bool moxTSLabel::event(QEvent* event)
{
    const bool handled = moxLabel::event(event);
    // A new parent of the label itself is noticed at once. If a container further up is moved, the
    // label gets no ParentChange, and its colour is corrected when it is next shown.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        ApplyDepthColour();
    return handled;
}

void moxTSLabel::ApplyDepthColour()
{
    int sheets = 0;
    for (QWidget* container = parentWidget(); container && !container->isWindow();
         container = container->parentWidget()) {
        if (IsTabSheet(container))
            ++sheets;
    }
    // The outermost page counts as depth 0, the same as no page at all; two nested pages give 1.
    // The colours repeat after eight depths, so depth 8 has the colour of depth 0.
    m_depth = std::max(sheets - 1, 0);
    SetColor(TabDepthColours()[static_cast<std::size_t>(m_depth % 8)]);
}

moxDateLabel::moxDateLabel(QWidget* parent) : QLabel(parent)
{
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setWordWrap(true);
    QFont arial(QStringLiteral("Arial"), 12);
    arial.setBold(true);
    setFont(arial);
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, QColor(0, 0, 128));
    setPalette(colours);
    setText(FormatDate(dlFormats::dlLong, vbase::Clock::Today()));
}

void moxDateLabel::SetDate(vbase::TDateTime date)
{
    if (date == m_date)
        return;
    m_date = date;
    setText(FormatDate(m_dateFormat, m_date));
}

void moxDateLabel::SetDateFormat(dlFormats format)
{
    if (format == m_dateFormat)
        return;
    m_dateFormat = format;
    setText(FormatDate(m_dateFormat, m_date));
}

QString moxDateLabel::FormatDate(dlFormats format, vbase::TDateTime date)
{
    // A date of 0 or less counts as no date and leaves the label empty.
    if (!(date > 0))
        return {};
    QString pattern;
    switch (format) {
    // The long form follows the regional settings and can differ between machines; the other two
    // patterns are fixed, as in "March 5, 2024" and "5-Mar-2024" with English month names.
    case dlFormats::dlLong: pattern = vbase::Regional().dates.longDateFormat; break;
    case dlFormats::dlMedium: pattern = QStringLiteral("MMMM d, yyyy"); break;
    case dlFormats::dlShort: pattern = QStringLiteral("d-MMM-yyyy"); break;
    default: return {};
    }
    return vbase::FormatDateAs(date, pattern);
}

void moxDateLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect area = contentsRect();
    int flags = static_cast<int>(alignment());
    if (wordWrap())
        flags |= Qt::TextWordWrap;
    // The white copy, one pixel right and down, goes first so that the coloured text lies on top
    // of its shadow.
    painter.setPen(Qt::white);
    painter.drawText(area.translated(1, 1), flags, text());
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(area, flags, text());
}

#include "moc_mxLabels.cpp"
