/*
 * Draws what surrounds a grid's data rows: the state label above it, the heading row and the row
 * selector. A state change is stored first, then reported to the toolbar, then shown on the label,
 * which reads the stored state. Headings are kept as a list of texts and rebuilt at the next paint
 * after something marked them stale, and the rebuild also makes the heading row high enough. The
 * selector keeps no row of its own and asks the grid for the active row at each paint.
 */
#include "components/grid/mxBaseGrid.h"

#include "components/grid/mxBaseTableCell.h"

#include <QFontMetrics>
#include <QPainter>

// ---- moxGridStatus

moxGridStatus::~moxGridStatus()
{
    // The QPointer is null if the label has already been destroyed elsewhere, and deleting null
    // does nothing.
    delete m_label.data();
}

void moxGridStatus::SetMsgState(moxMessageStates state)
{
    // An unchanged state is not reported to the toolbar again, nor is the label restyled.
    if (state == m_state)
        return;
    m_state = state;
    NotifyToolBar(&m_grid, m_caption, QString(), m_state, moxToolBarNotice::ControlStatus);
    ApplyLabelState();
}

void moxGridStatus::SetEsLabelVisible(bool visible)
{
    if (visible == m_labelInfo.visible)
        return;
    // Switching the label on or off puts both offsets back to 0, so offsets have to be set after
    // this call, not before it.
    m_labelInfo = {visible, 0, 0};
    delete m_label.data();
    if (!visible || !m_grid.parentWidget())
        return;
    m_label = new vui::AttachedLabel(m_grid, m_caption);
    ApplyLabelState();
    m_label->raise();
}

void moxGridStatus::SetEsLabelOffsets(int offsetX, int offsetY)
{
    m_labelInfo.offsetX = offsetX;
    m_labelInfo.offsetY = offsetY;
    if (m_label)
        m_label->SetOffsets(offsetX, offsetY);
}

// The caption is kept even without a label: a label created later starts with it, and the toolbar
// notices carry it.
void moxGridStatus::SetEsLabelCaption(const QString& caption)
{
    if (m_label)
        m_label->setText(caption);
    m_caption = caption;
}

void moxGridStatus::ApplyLabelState()
{
    // The grid's own tool tip is cleared even when there is no label to colour.
    m_grid.setToolTip(QString());
    if (!m_label || !m_label->parentWidget())
        return;
    const moxMessageStateStyle& style = MessageStateStyles(m_state);
    QPalette palette = m_label->palette();
    palette.setColor(QPalette::Window, style.background);
    palette.setColor(QPalette::WindowText, style.fontColour);
    m_label->setFont(style.font);
    m_label->setAutoFillBackground(true);
    m_label->setPalette(palette);
    m_label->setToolTip(QString());
    // The font set above can change the room the caption needs, so the label is placed last.
    m_label->Reposition();
}

void moxGridStatus::Enter()
{
    if (m_state == moxMessageStates::msWarn || m_state == moxMessageStates::msError)
        NotifyToolBar(&m_grid, m_caption, m_caption, m_state, moxToolBarNotice::Message);
    else
        SetMsgState(moxMessageStates::msNormal);
}

void moxGridStatus::Leave(const std::function<void()>& validate)
{
    validate();
    // Validation runs first because it may raise the state. A warning or error therefore stays
    // after the focus has left, and Enter can send it to the message line next time.
    if (m_state == moxMessageStates::msNormal)
        SetMsgState(moxMessageStates::msNone);
}

void moxGridStatus::Loaded(const QString& promptName)
{
    if (m_label && m_label->parentWidget()) {
        ApplyLabelState();
        if (!promptName.isEmpty())
            SetEsLabelCaption(GetFieldPrompt(promptName, m_caption));
    }
    // Reported directly because SetMsgState stays silent for an unchanged state, so a grid still
    // at msNone would not be announced. It comes after the caption change so that the notice
    // carries the site's prompt.
    NotifyToolBar(&m_grid, m_caption, QString(), m_state, moxToolBarNotice::ControlStatus);
}

// ---- moxColumnHeadings

moxColumnHeadings::moxColumnHeadings(QObject* owner) : vui::ColumnHeadingCell(owner)
{
    SetShowLetters(false);
    SetAdjust(vui::CellAdjust::otaCenter);
    SetUseWordWrap(true);
}

void moxColumnHeadings::RebuildHeadings()
{
    // Without a moxBaseGrid the headings stay stale, so a later paint tries again.
    auto* grid = qobject_cast<moxBaseGrid*>(Table());
    if (!grid)
        return;
    QStringList headings;
    for (int col = 0; col < grid->ColCount(); ++col) {
        QString heading;
        if (auto* cell = qobject_cast<moxBaseTableCell*>(grid->ColDefaultCell(col))) {
            heading = cell->ColumnHeading();
            if (heading.isEmpty())
                heading = cell->DataField();
            // A fixed column without a heading or field (a row selector) stays blank.
            if (heading.isEmpty() && col >= grid->LockedCols())
                heading = cell->objectName();
        }
        headings << heading;
    }
    // The texts must be in place before FitHeadingRow, which measures them through Headings().
    ReplaceHeadings(headings);
    m_stale = false;
    FitHeadingRow(*grid);
}

// The heading row grows to hold every heading as it wraps in its column, so none is cut.
void moxColumnHeadings::FitHeadingRow(moxBaseGrid& grid)
{
    int needed = 0;
    for (int col = 0; col < grid.ColCount() && col < Headings().size(); ++col) {
        if (grid.ColHidden(col) || Headings().at(col).isEmpty())
            continue;
        moxCellAttributes attributes;
        ResolveAttributes(0, col, attributes);
        const QFontMetrics metrics(attributes.font);
        // Wrapping is measured in the column's width less both margins, with 1000 as ample height.
        // A column 80 wide with a margin of 2 leaves 76, and a heading that wraps to a height of
        // 30 needs a row of 34. The lower limit of 1 covers columns narrower than their margins.
        const QRect room(0, 0, std::max(1, grid.ColWidth(col) - 2 * Margin()), 1000);
        const int height = metrics.boundingRect(room, Qt::AlignHCenter | Qt::TextWordWrap, Headings().at(col)).height();
        needed = std::max(needed, height + 2 * Margin());
    }
    // The row is only ever made higher, so a height larger than needed is kept, and the loop stops
    // at the first row it grows.
    for (int row = 0; row < grid.LockedRows(); ++row)
        if (grid.LockedRowsCell() == this && needed > grid.RowHeight(row)) {
            grid.SetRowHeight(row, needed);
            break;
        }
}

void moxColumnHeadings::ColumnsChanged(int col1, int col2, vui::TableAction action)
{
    vui::ColumnHeadingCell::ColumnsChanged(col1, col2, action);
    if (action != vui::TableAction::taExchange)
        m_stale = true;
}

void moxColumnHeadings::PaintCell(QPainter& canvas, const QRect& rect, int row, int col,
                                  const moxCellAttributes& attributes, vui::CellData data)
{
    // The rebuild has to come before the text is read below, since it replaces the list.
    if (m_stale)
        RebuildHeadings();
    if (ShowLetters() || attributes.access == vui::CellAccess::otxInvisible || !qobject_cast<moxBaseGrid*>(Table())) {
        vui::ColumnHeadingCell::PaintCell(canvas, rect, row, col, attributes, data);
        return;
    }
    canvas.fillRect(rect, attributes.color);
    const QString text = col < Headings().size() ? Headings().at(col) : QString();
    if (text.isEmpty())
        return;
    const int flags = Qt::AlignHCenter | Qt::TextWordWrap;
    const QFontMetrics metrics(attributes.font);
    const int textHeight = metrics.boundingRect(rect, flags, text).height();
    QRect textRect = rect;
    // Moves the top down so that the text ends one margin above the bottom. In a cell from 0 to 39
    // with a margin of 2, a text 15 high starts at 23. A text too high for that starts at the top
    // of the cell.
    if (textHeight < rect.height() - Margin())
        textRect.setTop(rect.bottom() + 1 - textHeight - Margin());
    canvas.save();
    canvas.setFont(attributes.font);
    canvas.setPen(attributes.fontColor);
    canvas.drawText(textRect, flags, text);
    canvas.restore();
}

// ---- moxSelectionColumnCell

moxSelectionColumnCell::moxSelectionColumnCell(QObject* owner) : vui::TableCell(owner)
{
}

void moxSelectionColumnCell::SetImageList(vui::ImageList* images)
{
    if (images == m_imageList)
        return;
    m_imageList = images;
    Changed();
}

void moxSelectionColumnCell::SetImageIndexCurrent(int index)
{
    if (index == m_imageIndexCurrent)
        return;
    m_imageIndexCurrent = index;
    Changed();
}

void moxSelectionColumnCell::SetImageIndexSelected(int index)
{
    if (index == m_imageIndexSelected)
        return;
    m_imageIndexSelected = index;
    Changed();
}

void moxSelectionColumnCell::PaintCell(QPainter& canvas, const QRect& rect, int row, int,
                                       const moxCellAttributes& attributes, vui::CellData)
{
    // The background is filled for all rows, so a row that is no longer active loses its picture
    // when repainted.
    canvas.fillRect(rect, attributes.color);
    const vui::TableGrid* grid = Table();
    if (!grid || row < grid->LockedRows() || row != grid->ActiveRow() || !m_imageList || m_imageIndexCurrent < 0)
        return;
    const QPixmap picture = m_imageList->Picture(m_imageIndexCurrent);
    if (picture.isNull())
        return;
    const int x = rect.right() + 1 - picture.width();
    // Centred in the height, but a picture higher than the row starts at the row's top instead of
    // above it: 16 in a row of 12 would otherwise begin 2 too high.
    const int y = std::max(rect.top(), rect.top() + (rect.height() - picture.height()) / 2);
    canvas.drawPixmap(x, y, picture);
}
