/*
 * Paints the month grid and turns mouse, keyboard and tooltip events into changes on the shared
 * event calendar model. The model owns the dates, the active cell, the selected entry and each
 * day's lines; the widget itself keeps only the shown flag and two callbacks. Grid row 0 is the
 * heading, so a day in grid row r belongs to model week r - 1, and that shift recurs wherever the
 * two meet. Clicks and hints go through HitAt, which rests on the same geometry that painting
 * uses, and changes to the model are followed by update() to redraw.
 */
#include "rooms/windows/velEventCalendarGrid.h"

#include "platform/base/RegionalSettings.h"

#include <QFontMetrics>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace vrooms {

namespace {

// The widths of these two glyphs are measured and handed to the line planning, so a different
// glyph changes the arrow layout as well as the picture.
constexpr QChar UpArrow(0x25B2);
constexpr QChar DownArrow(0x25BC);
const QColor Navy(0, 0, 128);
const QColor Maroon(128, 0, 0);

} // namespace

CalendarGrid::CalendarGrid(EventCalendarModel& model, QWidget* parent) : QWidget(parent), m_model(model)
{
    setObjectName(QStringLiteral("Calendar"));
    // Without tracking, Qt reports moves only while a button is held, and OnMouseMoved would stay
    // silent on a plain hover.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // The white palette colour below is painted only because the background is filled
    // automatically; until SetShown(true) the area under the heading is just this white.
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::white);
    setPalette(colours);
}

void CalendarGrid::SetShown(bool shown)
{
    m_shown = shown;
    update();
}

// Geometry measures with this font and PaintDay draws with it. Changing the size in one place only
// would make clicks land on the wrong line.
QFont CalendarGrid::CellFont() const
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(7);
    font.setBold(true);
    return font;
}

// Worked out afresh from the current size on each call, so a resize leaves nothing stale. The line
// height is the box of "Ay", a tall letter and one with a descender, and has to match the same
// measurement in PaintDay.
CalendarGeometry CalendarGrid::Geometry() const
{
    CalendarGeometry geometry;
    geometry.layout = LayoutCalendarCells(width(), height());
    geometry.lineHeight = QFontMetrics(CellFont()).boundingRect(QStringLiteral("Ay")).height();
    return geometry;
}

CalendarHit CalendarGrid::HitAt(const QPoint& point) const
{
    return HitTest(m_model, Geometry(), m_shown, point.x(), point.y());
}

// Row 0 takes the heading height, later rows the day height. The column indexes the width array
// unchecked, so it must lie between 0 and Columns - 1.
QRect CalendarGrid::CellRect(int row, int column) const
{
    const CalendarGeometry geometry = Geometry();
    const int height = row == 0 ? geometry.layout.headingHeight : geometry.layout.rowHeight;
    return {geometry.ColumnLeft(column), geometry.RowTop(row),
            geometry.layout.columnWidths[static_cast<std::size_t>(column)], height};
}

void CalendarGrid::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PaintHeading(painter);
    if (!m_shown)
        return;
    // Starts at 1 because row 0 is the heading, which PaintHeading has already drawn.
    for (int row = 1; row <= EventCalendarModel::Weeks; ++row) {
        for (int column = 0; column < EventCalendarModel::Columns; ++column)
            PaintDay(painter, row, column);
    }
}

void CalendarGrid::PaintHeading(QPainter& painter) const
{
    QFont font = painter.font();
    font.setBold(true);
    painter.setFont(font);
    const QLocale& names = vbase::Regional().dates.names;
    for (int column = 0; column < EventCalendarModel::Columns; ++column) {
        const QRect cell = CellRect(0, column);
        painter.setPen(Qt::lightGray);
        // drawRect puts its right and bottom edges one pixel outside the rectangle's size, hence
        // the -1 that keeps the line within the cell.
        painter.drawRect(cell.adjusted(0, 0, -1, -1));
        // Column 0 is Sunday and column 6 Saturday, so the weekend is red.
        painter.setPen(column == 0 || column == 6 ? Qt::red : Qt::black);
        // Qt counts Monday as 1 and Sunday as 7.
        painter.drawText(cell, Qt::AlignCenter, names.dayName(column == 0 ? 7 : column, QLocale::LongFormat));
    }
}

// Paints in layers, each over the one before: background and border, the tint of the active cell,
// day name and number, then the entries and the "more..." line. Moving a fill further down would
// wipe out the text under it.
void CalendarGrid::PaintDay(QPainter& painter, int row, int column)
{
    const QRect cell = CellRect(row, column);
    const vbase::TDateTime date = m_model.CellDate(row, column);
    QFont font = CellFont();
    painter.setFont(font);
    const QFontMetrics metrics(font);
    const int lineHeight = metrics.boundingRect(QStringLiteral("Ay")).height();
    painter.fillRect(cell, Qt::white);
    painter.setPen(Qt::lightGray);
    painter.drawRect(cell.adjusted(0, 0, -1, -1));
    const bool active = row == m_model.ActiveRow() && column == m_model.ActiveColumn();
    if (active && hasFocus())
        painter.fillRect(cell.adjusted(1, 1, -2, -2), QColor(235, 240, 255));

    // Room for two digits is kept on each day, so the number boxes are equally wide whether the
    // day is 5 or 25.
    const int digitsWidth = metrics.horizontalAdvance(QStringLiteral("99"));
    if (const CalendarDayName* name = m_model.DayNameOf(date)) {
        QFont italic = font;
        italic.setBold(false);
        italic.setItalic(true);
        painter.setFont(italic);
        painter.setPen(Qt::red);
        // The 6 is the 2 pixel left margin plus the 4 extra pixels of the number box. In a cell
        // 100 wide with digits 12 wide the name gets 82 pixels, from 2 to 84, and the box starts
        // at 84.
        const int room = cell.width() - 6 - digitsWidth;
        painter.drawText(QRect(cell.left() + 2, cell.top(), room, lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetrics(italic).elidedText(name->name, Qt::ElideRight, room));
        painter.setFont(font);
    }
    // QRect::right() is the last pixel inside the cell, so 1 is added to reach the true edge.
    const QRect box(cell.right() + 1 - digitsWidth - 4, cell.top(), digitsWidth + 4, lineHeight);
    painter.fillRect(box, m_model.InDisplayedMonth(date) ? Navy : QColor(Qt::gray));
    painter.setPen(Qt::white);
    const int day = vbase::ToQDate(date).day();
    // A one-digit day is pushed right by the width of a 9, so that its digit stands under the
    // units of the two-digit days.
    painter.drawText(box.adjusted(2 + (day < 10 ? metrics.horizontalAdvance(QLatin1Char('9')) : 0), 0, 0, 0),
                     Qt::AlignLeft | Qt::AlignVCenter, QString::number(day));
    if (active)
        painter.drawRect(cell.adjusted(1, 1, -2, -2));

    tDayHeader* list = m_model.DayHeader(row - 1, column);
    if (!list)
        return;
    // Entries are drawn in the plain weight, yet keep the line height measured from the bold font,
    // as the geometry does.
    font.setBold(false);
    painter.setFont(font);
    const QFontMetrics lineMetrics(font);
    const CellMetrics cellMetrics{lineHeight, lineMetrics.horizontalAdvance(UpArrow),
                                  lineMetrics.horizontalAdvance(DownArrow)};
    // The plan yields indexes into list->lines. It gets the day header itself, and the "more..."
    // position and arrow fields are read only after this call.
    const std::vector<int> lines = PlanDayLines(*list, cell.width(), cell.height(), cellMetrics);
    const int guestsRight = lineMetrics.horizontalAdvance(QStringLiteral("9999")) + 2;
    const auto selection = m_model.Selected();
    // Offsets count from the top of the cell; the first entry starts one line down, below the day
    // name and number.
    int top = lineHeight;
    for (const int index : lines) {
        const tDayLine& line = list->lines[static_cast<std::size_t>(index)];
        // The first event of a chain speaks for the whole line: its kind, guests and company are
        // shown. A line with an empty chain would be invalid here.
        const tEventDescriptor& head = line.chain.front();
        const QRect text(cell.left(), cell.top() + top, cell.width(), lineHeight);
        const bool selected = selection.column == column && selection.week == row - 1 && selection.index == index;
        if (selected) {
            painter.fillRect(text, palette().color(QPalette::Highlight));
            painter.setPen(palette().color(QPalette::HighlightedText));
        } else {
            painter.setPen(KindColour(head.kind));
        }
        painter.drawText(QRect(text.left(), text.top(), guestsRight, lineHeight), Qt::AlignRight | Qt::AlignVCenter,
                         GuestsText(head.guests));
        painter.drawText(QRect(text.left() + guestsRight + 2, text.top(), text.width() - guestsRight - 2, lineHeight),
                         Qt::AlignLeft | Qt::AlignVCenter, head.company);
        top += lineHeight;
    }
    // Zero means the day has no "more..." line, and then no arrows either.
    if (list->moreTop == 0)
        return;
    painter.setPen(Maroon);
    const int moreTop = cell.top() + list->moreTop;
    painter.drawText(QRect(cell.left() + 2, moreTop, cell.width(), lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("more..."));
    painter.setPen(Qt::black);
    if (list->canScrollUp)
        painter.drawText(QRect(cell.left() + list->upArrowLeft, moreTop, cellMetrics.upArrowWidth, lineHeight),
                         Qt::AlignCenter, QString(UpArrow));
    if (list->canScrollDown)
        painter.drawText(QRect(cell.left() + list->downArrowLeft, moreTop, cellMetrics.downArrowWidth, lineHeight),
                         Qt::AlignCenter, QString(DownArrow));
}

// A code of zero or more is the index of the entry hit; the negative codes stand for other parts
// of the day. Selection comes first, then the active cell is taken from it, and scrolling last.
void CalendarGrid::MouseDownAt(const QPoint& point, Qt::MouseButton button)
{
    const CalendarHit hit = HitAt(point);
    if (hit.code == hcNotADay)
        return;
    const auto selection = m_model.Selected();
    // A click on the title or an arrow of the day already selected keeps its entry; on another day
    // it clears the choice to -1.
    if (hit.code >= 0)
        m_model.Select(hit.column, hit.row - 1, hit.code);
    else if (selection.column != hit.column || selection.week != hit.row - 1 || !hit.day)
        m_model.Select(hit.column, hit.row - 1, -1);
    m_model.SetActiveCell(m_model.Selected().week + 1, m_model.Selected().column);
    // Other buttons only select, so a right click on an arrow does not scroll.
    if (button == Qt::LeftButton && hit.day) {
        if (hit.code == hcScrollUp)
            ScrollCellUp(m_model, *hit.day);
        else if (hit.code == hcScrollDown)
            ScrollCellDown(m_model, *hit.day);
    }
    update();
}

void CalendarGrid::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    MouseDownAt(event->position().toPoint(), event->button());
}

void CalendarGrid::mouseMoveEvent(QMouseEvent* event)
{
    QWidget::mouseMoveEvent(event);
    if (OnMouseMoved)
        OnMouseMoved();
}

// Arrows move the active day (a week up and down), Page Up and Down the month; with Ctrl, Up and
// Down choose the entry of the active day; the menu key opens the Properties menu.
void CalendarGrid::keyPressEvent(QKeyEvent* event)
{
    const vbase::TDateTime active = m_model.ActiveCellDate();
    const bool control = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_Left: m_model.GoToDate(active - 1); break;
    case Qt::Key_Right: m_model.GoToDate(active + 1); break;
    case Qt::Key_Up:
        if (control)
            MoveEntry(-1);
        else
            m_model.GoToDate(active - 7);
        break;
    case Qt::Key_Down:
        if (control)
            MoveEntry(1);
        else
            m_model.GoToDate(active + 7);
        break;
    // The month number is passed on unclamped; rolling over at either end of the year is left to
    // ChangeMonth.
    case Qt::Key_PageUp: m_model.ChangeMonth(m_model.DisplayedMonth() - 1); break;
    case Qt::Key_PageDown: m_model.ChangeMonth(m_model.DisplayedMonth() + 1); break;
    // The menu is anchored at the centre of the active cell, as a key press has no pointer
    // position of its own.
    case Qt::Key_Menu:
        if (OnPropertiesKey)
            OnPropertiesKey(mapToGlobal(CellRect(m_model.ActiveRow(), m_model.ActiveColumn()).center()));
        return;
    default: QWidget::keyPressEvent(event); return;
    }
    // After a move to another day the old entry no longer applies, so the selection follows the
    // active cell with no entry chosen. Ctrl with Up or Down has already selected within the
    // active day and keeps its entry.
    const auto selection = m_model.Selected();
    if (selection.week != m_model.ActiveRow() - 1 || selection.column != m_model.ActiveColumn())
        m_model.Select(m_model.ActiveColumn(), m_model.ActiveRow() - 1, -1);
    update();
}

// From no entry (-1), a step down gives 0 and a step up is clamped from -2 to 0. The empty day
// returns early because clamping to an upper bound of -1 would be undefined.
void CalendarGrid::MoveEntry(int step)
{
    tDayHeader* day = m_model.DayHeader(m_model.ActiveRow() - 1, m_model.ActiveColumn());
    if (!day || day->Count() == 0)
        return;
    const int index = std::clamp(m_model.Selected().index + step, 0, day->Count() - 1);
    m_model.Select(day->column, day->week, index);
    while (index < day->topIndex)
        ScrollCellUp(m_model, *day);
    // A drawn count of zero gives no measure of what is visible, so nothing scrolls. With 4 lines
    // drawn from index 0, entry 3 needs no scroll and entry 4 does.
    while (day->drawnLineCount > 0 && index >= day->topIndex + day->drawnLineCount && day->topIndex < day->Count() - 1)
        ScrollCellDown(m_model, *day);
}

QString CalendarGrid::HintAt(const QPoint& point) const
{
    const CalendarHit hit = HitAt(point);
    if (hit.code >= 0 && hit.day)
        return EntryHint(hit.day->lines[static_cast<std::size_t>(hit.code)], hit.date);
    if (hit.code == hcTitleLine) {
        const CalendarDayName* name = m_model.DayNameOf(hit.date);
        // A day without a name still gets a hint; the last argument tells DayNameHint which case
        // it has.
        return DayNameHint(name ? name->name : QString(), name ? name->notes : QString(), hit.date, name != nullptr);
    }
    return MoreLineHint(hit.code);
}

// Qt delivers tooltip requests here rather than to a handler of their own. An empty hint hides the
// old one and ignores the event; a hint of 50 characters stays for 1000 + 5000 = 6000
// milliseconds.
bool CalendarGrid::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString hint = HintAt(help->pos());
        if (hint.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            // Long hints stay longer: a second plus a tenth of a second per character.
            QToolTip::showText(help->globalPos(), QString(hint).replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
                               this, {}, 1000 + 100 * static_cast<int>(hint.size()));
        }
        return true;
    }
    return QWidget::event(event);
}

} // namespace vrooms

#include "moc_velEventCalendarGrid.cpp"
