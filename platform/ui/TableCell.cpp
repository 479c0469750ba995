/*
 * Holds the look of a table's cells and draws them, with a plain base cell and a heading cell on
 * top of it. Setters store a value and call Changed, which asks the grid to repaint. For a drawn
 * cell, ResolveAttributes merges the cell's values with the grid's and fills what is still unset;
 * Paint then offers the result to the owner-draw handler before falling back to PaintCell. The
 * editing methods are defaults that move, show or hide whatever widget EditorControl returns.
 */
#include "platform/ui/TableCell.h"

#include "platform/ui/TableGrid.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QWidget>
#include <algorithm>

namespace vui {

// ---- TableCell

TableCell::TableCell(QObject* owner) : QObject(owner)
{
}

TableCell::~TableCell() = default;

void TableCell::SetTable(TableGrid* table)
{
    m_table = table;
}

void TableCell::Changed()
{
    // The QPointer turns null when the grid is destroyed, so a cell that outlives its grid, or has
    // none yet, can still be changed.
    if (m_table)
        m_table->InvalidateTable();
}

void TableCell::SetAccess(CellAccess access)
{
    if (access != m_access) {
        m_access = access;
        Changed();
    }
}

void TableCell::SetAdjust(CellAdjust adjust)
{
    if (adjust != m_adjust) {
        m_adjust = adjust;
        Changed();
    }
}

void TableCell::SetColor(const QColor& colour)
{
    m_color = colour;
    // A colour of its own takes effect only with the table colour off. SetTableColor(true) leaves
    // m_color stored, so switching back later restores it.
    m_tableColor = false;
    Changed();
}

void TableCell::SetTableColor(bool on)
{
    m_tableColor = on;
    Changed();
}

void TableCell::SetFont(const QFont& font)
{
    m_font = font;
    m_tableFont = false;
    Changed();
}

void TableCell::SetFontColor(const QColor& colour)
{
    // Unlike SetFont this leaves m_tableFont alone: ResolveAttributes passes the font colour on
    // even when the font is the table's.
    m_fontColor = colour;
    Changed();
}

void TableCell::SetTableFont(bool on)
{
    m_tableFont = on;
    Changed();
}

void TableCell::SetTextHiColor(const QColor& colour)
{
    m_textHiColor = colour;
    Changed();
}

void TableCell::SetTextStyle(CellTextStyle style)
{
    m_textStyle = style;
    Changed();
}

void TableCell::SetMargin(int margin)
{
    if (margin != m_margin) {
        m_margin = margin;
        Changed();
    }
}

void TableCell::Paint(QPainter& canvas, const QRect& rect, int row, int col, const moxCellAttributes& attributes,
                      CellData data)
{
    if (!DoOwnerDraw(canvas, rect, row, col, attributes, data))
        PaintCell(canvas, rect, row, col, attributes, data);
}

void TableCell::PaintCell(QPainter& canvas, const QRect& rect, int, int, const moxCellAttributes& attributes, CellData)
{
    canvas.fillRect(rect, attributes.color);
}

void TableCell::EditHide()
{
    if (QWidget* editor = EditorControl())
        editor->hide();
}

void TableCell::EditMove(const QRect& rect)
{
    if (QWidget* editor = EditorControl()) {
        // Setting the geometry only when it differs spares the editor a needless layout when the
        // table merely repaints.
        if (editor->geometry() != rect)
            editor->setGeometry(rect);
        editor->show();
        editor->update();
    }
}

bool TableCell::CanStopEditing(bool)
{
    return true;
}

TableKeyWant TableCell::FilterTableKey(const QKeyEvent& key) const
{
    return m_table ? m_table->FilterKey(key) : TableKeyWant::No;
}

void TableCell::SaveEditedData(CellData)
{
}

void TableCell::StartEditing(int, int, const QRect&, const moxCellAttributes&, CellData)
{
}

void TableCell::StopEditing(bool, CellData)
{
    // Neither argument is used here: a cell that edits has to store its value in its own override.
    EditHide();
}

bool TableCell::DoOwnerDraw(QPainter& canvas, const QRect& rect, int row, int col, const moxCellAttributes& attributes,
                            CellData data)
{
    bool done = false;
    if (OnOwnerDraw)
        OnOwnerDraw(*this, canvas, rect, row, col, attributes, data, done);
    return done;
}

void TableCell::ResolveAttributes(int row, int col, moxCellAttributes& attributes)
{
    attributes.access = m_access;
    attributes.adjust = m_adjust;
    attributes.textStyle = m_textStyle;
    // An invalid colour marks "not set"; the grid's AdjustAttributes replaces it with the locked
    // or the normal table colour.
    attributes.color = m_tableColor ? QColor() : m_color;
    attributes.font = m_font;
    attributes.fontColor = m_fontColor;
    attributes.textHiColor =
        m_textHiColor.isValid() ? m_textHiColor : QApplication::palette().highlightedText().color();
    // The grid comes after the cell's own values because it fills only unset colours and can only
    // tighten the access. The fallbacks below come last, so they also cover a cell without a grid
    // and a colour that the grid's attribute event left invalid.
    if (m_table) {
        if (m_tableFont)
            attributes.font = m_table->font();
        m_table->AdjustAttributes(row, col, attributes);
    }
    if (!attributes.color.isValid())
        attributes.color = QApplication::palette().base().color();
    if (!attributes.fontColor.isValid())
        attributes.fontColor = QApplication::palette().text().color();
    if (attributes.access == CellAccess::otxDefault)
        attributes.access = CellAccess::otxNormal;
    if (attributes.adjust == CellAdjust::otaDefault)
        attributes.adjust = CellAdjust::otaCenterLeft;
}

// ---- ColumnHeadingCell

ColumnHeadingCell::ColumnHeadingCell(QObject* owner) : TableCell(owner)
{
    SetAdjust(CellAdjust::otaCenter);
}

void ColumnHeadingCell::SetHeadings(const QStringList& headings)
{
    m_headings = headings;
    Changed();
}

void ColumnHeadingCell::SetShowLetters(bool on)
{
    m_showLetters = on;
    Changed();
}

void ColumnHeadingCell::SetUseWordWrap(bool on)
{
    m_useWordWrap = on;
    Changed();
}

void ColumnHeadingCell::ColumnsChanged(int col1, int col2, TableAction action)
{
    switch (action) {
    case TableAction::taExchange:
        // Headings may be fewer than columns, so the list is padded until both indexes exist. With
        // 2 headings, exchanging columns 1 and 4 first grows it to 5.
        while (m_headings.size() <= std::max(col1, col2))
            m_headings.append(QString());
        if (col1 >= 0 && col2 >= 0)
            m_headings.swapItemsAt(col1, col2);
        break;
    case TableAction::taInsert:
        // An index equal to the size appends. Beyond that nothing needs to move, as a column
        // without a heading is drawn blank.
        if (col1 >= 0 && col1 <= m_headings.size())
            m_headings.insert(col1, QString());
        break;
    case TableAction::taDelete:
        if (col1 >= 0 && col1 < m_headings.size())
            m_headings.removeAt(col1);
        break;
    default: break;
    }
}

void ColumnHeadingCell::PaintCell(QPainter& canvas, const QRect& rect, int, int col,
                                  const moxCellAttributes& attributes, CellData)
{
    canvas.fillRect(rect, attributes.color);
    if (attributes.access == CellAccess::otxInvisible)
        return;
    QString text;
    if (m_showLetters) {
        // Letters are built from the last to the first; the -1 is there because A stands for 0 at
        // the end but counts as 1 further left. Column 25 gives Z; column 26 gives A, then 26 / 26
        // - 1 = 0 gives another A, so AA; column 701 gives ZZ.
        for (int n = col; n >= 0; n = n / 26 - 1)
            text.prepend(QChar('A' + n % 26));
    } else if (col < m_headings.size()) {
        text = m_headings.at(col);
    }
    int flags = Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextShowMnemonic;
    // Only the horizontal part of the adjustment is used; the text stays vertically centred.
    switch (attributes.adjust) {
    case CellAdjust::otaTopLeft:
    case CellAdjust::otaCenterLeft:
    case CellAdjust::otaBottomLeft: flags = (flags & ~Qt::AlignHCenter) | Qt::AlignLeft; break;
    case CellAdjust::otaTopRight:
    case CellAdjust::otaCenterRight:
    case CellAdjust::otaBottomRight: flags = (flags & ~Qt::AlignHCenter) | Qt::AlignRight; break;
    default: break;
    }
    if (m_useWordWrap)
        flags |= Qt::TextWordWrap;
    // The font and pen are restored afterwards so that they do not leak into the cells painted
    // next with the same painter.
    canvas.save();
    canvas.setFont(attributes.font);
    canvas.setPen(attributes.fontColor);
    canvas.drawText(rect.adjusted(Margin(), 0, -Margin(), 0), flags & ~Qt::TextShowMnemonic, text);
    canvas.restore();
}

} // namespace vui

#include "moc_TableCell.cpp"
