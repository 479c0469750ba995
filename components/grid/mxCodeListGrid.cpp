/*
 * Shows a code list as a two-column table whose text cells work on the list's own strings, and
 * lets the user pick the default entry. Rows and codes differ by the locked heading rows, so the
 * code converts between them with LockedRows(). Build creates the cells and columns once, on the
 * first Rebuild; each Rebuild then fits the row count to the current list and resets the active
 * cell. Because the cell data points into the list, an edit has to end before another list takes
 * its place.
 */
#include "components/grid/mxCodeListGrid.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int PictureSize = 12;
constexpr int DescriptionWidth = 210;

QPixmap TransparentPicture()
{
    QPixmap picture(PictureSize, PictureSize);
    // A new QPixmap has undefined content, so it must be filled before anything is painted over
    // it.
    picture.fill(Qt::transparent);
    return picture;
}

// A green disc with a white tick: the default entry.
QPixmap DefaultPicture()
{
    QPixmap picture = TransparentPicture();
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0, 100, 0), 1));
    painter.setBrush(QColor(0, 160, 0));
    // The half-pixel inset keeps the outline whole: at size 12 the circle runs from 0.5 to 11.5,
    // and its one-pixel pen reaches exactly 0 and 12.
    painter.drawEllipse(QRectF(0.5, 0.5, PictureSize - 1, PictureSize - 1));
    painter.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath tick;
    tick.moveTo(3.0, 6.2);
    tick.lineTo(5.2, 8.4);
    tick.lineTo(9.0, 3.8);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(tick);
    return picture;
}

// A dark triangle pointing at the row: the active row.
QPixmap SelectorPicture()
{
    QPixmap picture = TransparentPicture();
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(32, 32, 32));
    const QPointF points[] = {{3.0, 1.5}, {10.0, 6.0}, {3.0, 10.5}};
    painter.drawPolygon(points, 3);
    return picture;
}

} // namespace

QPixmap CodeListGridPicture(const QString& name)
{
    if (name == QStringLiteral("CLDEFAULTENABLED"))
        return DefaultPicture();
    if (name == QStringLiteral("CLSELECTOR"))
        return SelectorPicture();
    return {};
}

// ---- moxCLGString

moxCLGString::moxCLGString(QObject* owner) : moxEditCell(owner)
{
}

void moxCLGString::StartEditing(int row, int col, const QRect& rect, const moxCellAttributes& attributes,
                                vui::CellData data)
{
    // The base class has to run first, since it is what brings up the editor the filter is
    // installed on. Qt keeps a single registration per filter object, so repeating this for each
    // edit does not make the filter run twice.
    moxEditCell::StartEditing(row, col, rect, attributes, data);
    // The text cells' editor turns Enter into Left; a list of names is typed one entry per line.
    if (Editor())
        Editor()->installEventFilter(this);
}

bool moxCLGString::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != Editor() || event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    vui::TableGrid* grid = Table();
    if (!grid)
        return false;
    // The row is read before the edit stops. A refused edit returns false and leaves the active
    // cell in place; so does the last row, where with a row limit of 11 row 10 fails the test 11 <
    // 11.
    grid->RunUserAction([grid] {
        const int row = grid->ActiveRow();
        if (grid->StopEditingState(true) && row + 1 < grid->RowLimit())
            grid->SetActiveCell(row + 1, grid->ActiveCol());
    });
    // Enter is consumed even when the edit was refused or there is no next row, so the editor's
    // own handling of it does not run.
    return true;
}

void moxCLGString::SaveEditedData(vui::CellData data)
{
    // The text is stored before the list is flagged, so a save set off by the flag finds the new
    // description. In a grid of another type only the base class's part happens.
    moxEditCell::SaveEditedData(data);
    if (auto* grid = qobject_cast<moxCodeListGrid*>(Table()); grid && grid->CodeList())
        grid->CodeList()->SetNeedsSave(true);
}

// ---- moxCodeListGrid

moxCodeListGrid::moxCodeListGrid(QWidget* parent)
    : vui::TableGrid(parent),
      m_status(*this),
      m_defaultPicture(CodeListGridPicture(QStringLiteral("CLDEFAULTENABLED"))),
      m_selectorPicture(CodeListGridPicture(QStringLiteral("CLSELECTOR")))
{
    const QPalette palette = QApplication::palette();
    SetColorUnused(palette.button().color());
    SetColor(palette.base().color());
    SetAccess(vui::CellAccess::otxNormal);
    Colors().editing = MessageStateStyles(moxMessageStates::msNormal).background;
    Colors().activeUnfocused = palette.base().color();
    Colors().activeUnfocusedText = palette.text().color();
    GridPens().cellWhenFocused.style = Qt::NoPen;
    GridPens().cellWhenUnfocused.style = Qt::NoPen;
    GridPens().normalGrid.style = Qt::SolidLine;
    SetLockedCols(0);
    SetRowLimit(2);
}

moxCodeListGrid::~moxCodeListGrid()
{
    // Qt cuts connections to this object only in the QObject destructor. A list destroyed while
    // the grid is being torn down would otherwise run the lambda on a partly destroyed grid.
    QObject::disconnect(m_listDestroyed);
}

void moxCodeListGrid::Build()
{
    m_headings = new vui::ColumnHeadingCell(this);
    m_headings->SetHeadings({QString(), QStringLiteral("Description")});
    m_headings->SetShowLetters(false);
    m_headings->SetAdjust(vui::CellAdjust::otaCenter);
    SetLockedRowsCell(m_headings);

    m_rowHeaders = new vui::TableCell(this);
    m_rowHeaders->SetAccess(vui::CellAccess::otxReadOnly);
    m_rowHeaders->OnOwnerDraw = [this](vui::TableCell&, QPainter& canvas, const QRect& rect, int row, int,
                                       const moxCellAttributes&, vui::CellData,
                                       bool& done) { PaintRowHeader(canvas, rect, row, done); };

    m_description = new moxCLGString(this);
    m_description->setObjectName(QStringLiteral("Description"));
    m_description->SetAccess(vui::CellAccess::otxDefault);
    m_description->SetMaxLength(CodeListEntry::MaxDescriptionLength);
    m_description->SetCp1252Only(true);

    // With 12-pixel pictures the rows are 16 high. Showing both marks makes column 0 33 wide: two
    // pictures and gaps of 3 before, between and after them. One mark takes 18, none 6. With both,
    // the grid is resized to 33 + 210 + 20 = 263.
    const int pictureHeight = m_defaultPicture.height();
    SetDefaultRowHeight(pictureHeight >= 12 ? pictureHeight + 4 : 16);
    const int pictureWidth = m_defaultPicture.width();
    int headerWidth = 6;
    if (m_showDefault && m_showSelector)
        headerWidth = 2 * pictureWidth + 9;
    else if (m_showDefault || m_showSelector)
        headerWidth = pictureWidth + 6;
    SetColCount(2);
    SetColDefaultCell(0, m_rowHeaders);
    SetColDefaultCell(1, m_description);
    SetColWidth(0, headerWidth);
    SetColWidth(1, DescriptionWidth);
    resize(headerWidth + DescriptionWidth + 20, height());
    m_built = true;
}

void moxCodeListGrid::Rebuild()
{
    vui::TablePaintPause pause(*this);
    if (!m_built)
        Build();
    // The limit counts the locked rows too: a list of 10 entries under one locked row gives 11.
    // Without a list one empty row remains below the headings, so the active cell set next still
    // has a row to stand on.
    SetRowLimit(m_codeList ? m_codeList->MaxEntries() + LockedRows() : LockedRows() + 1);
    SetActiveCell(FirstEntryRow(), 1);
    InvalidateTable();
}

void moxCodeListGrid::SetCodeList(moxCodeList* list)
{
    if (list == m_codeList)
        return;
    // The edit reads and writes the entry of the list shown: the typed text belongs to this one.
    EndCellEdit();
    // If the old connection stayed, the destruction of a list no longer shown would clear the one
    // that replaced it.
    QObject::disconnect(m_listDestroyed);
    m_codeList = list;
    if (list) {
        // The destroyed signal comes from the QObject destructor, when the moxCodeList part is
        // already gone. The edit is therefore dropped with false, as keeping it would write into
        // strings that no longer exist.
        m_listDestroyed = connect(list, &QObject::destroyed, this, [this] {
            m_codeList = nullptr;
            StopEditingState(false);
            Rebuild();
        });
    }
    Rebuild();
}

void moxCodeListGrid::EndCellEdit()
{
    if (InEditingState() && !StopEditingState(true))
        StopEditingState(false);
}

void moxCodeListGrid::SetShowSelector(bool show)
{
    if (show == m_showSelector)
        return;
    m_showSelector = show;
    InvalidateTable();
}

void moxCodeListGrid::SetShowDefault(bool show)
{
    if (show == m_showDefault)
        return;
    m_showDefault = show;
    InvalidateTable();
}

int moxCodeListGrid::FirstEntryRow() const
{
    // With one locked row and a blank code 0, a list of 10 entries starts at row 2. A list with a
    // single entry starts at row 1 even then, because there is no later row to go to.
    return LockedRows() + (m_codeList && m_codeList->FlagsBlank() && m_codeList->MaxEntries() > 1 ? 1 : 0);
}

bool moxCodeListGrid::IsNoneRow(int row) const
{
    return m_codeList && m_codeList->FlagsBlank() && row == LockedRows();
}

vui::CellData moxCodeListGrid::DoGetCellData(int row, int col)
{
    vui::CellData cell = vui::TableGrid::DoGetCellData(row, col);
    // Only a cell the base class left without data is filled here, so data supplied there takes
    // precedence. A null description pointer leaves the cell empty as well.
    if (std::holds_alternative<std::monostate>(cell) && row >= LockedRows() && col == 1 && m_codeList) {
        if (QString* description = m_codeList->GetDescriptionPtr(row - LockedRows())) {
            // What the editors show for "none": a text the program gave it, or nothing.
            const bool unnamed =
                description->isEmpty() || description->compare(moxCodeList::NotUsedText(), Qt::CaseInsensitive) == 0;
            // The cell receives an address, not a copy, so the replacement text has to be a member
            // that outlives this call.
            cell = IsNoneRow(row) && unnamed ? &m_noneText : description;
        }
    }
    return cell;
}

void moxCodeListGrid::AdjustAttributes(int row, int col, moxCellAttributes& attributes) const
{
    // The base class runs first so that the read-only access and grey text of the "none" row are
    // applied over whatever it sets.
    vui::TableGrid::AdjustAttributes(row, col, attributes);
    if (col == 1 && IsNoneRow(row)) {
        attributes.access = vui::CellAccess::otxReadOnly;
        attributes.fontColor = QApplication::palette().color(QPalette::Disabled, QPalette::Text);
    }
}

void moxCodeListGrid::DoBeginEdit(int row, int col, bool& allowIt)
{
    // This override can only tighten the base class's answer: it turns allowIt to false and never
    // back to true.
    vui::TableGrid::DoBeginEdit(row, col, allowIt);
    if (IsNoneRow(row))
        allowIt = false;
}

void moxCodeListGrid::DoActiveCellChanged(int row, int col)
{
    vui::TableGrid::DoActiveCellChanged(row, col);
    if (col != 0 || row < LockedRows() || !m_codeList || Access() == vui::CellAccess::otxReadOnly)
        return;
    // With one locked row, moving into column 0 of row 4 selects code 3. Nothing changes for an
    // entry without a description, for the present default or for the "none" row.
    const int code = row - LockedRows();
    const QString* description = m_codeList->GetDescriptionPtr(code);
    const int previous = m_codeList->GetDefaultCode();
    if (!description || description->isEmpty() || code == previous || IsNoneRow(row))
        return;
    // Both rows need repainting, the old one to lose its mark and the new one to gain it. The
    // previous code was read above because SetDefaultCode replaces it.
    InvalidateRow(previous + LockedRows());
    InvalidateRow(row);
    m_codeList->SetDefaultCode(code);
    if (m_codeList->NeedsSave())
        m_codeList->SetNeedsSave(true);
}

void moxCodeListGrid::PaintRowHeader(QPainter& canvas, const QRect& rect, int row, bool& done) const
{
    if (row < LockedRows() || !m_codeList)
        return;
    canvas.fillRect(rect, QApplication::palette().button().color());
    const int defaultLeft = rect.left() + 3;
    auto drawCentred = [&](const QPixmap& picture, int left) {
        canvas.drawPixmap(left, rect.top() + (rect.height() - picture.height()) / 2, picture);
    };
    if (m_showDefault && row - LockedRows() == m_codeList->GetDefaultCode())
        drawCentred(m_defaultPicture, defaultLeft);
    // The selector stands to the right of the space kept for the default mark, whether or not this
    // row is the default. In a cell starting at 0 that is 3 + 12 + 3 = 18; with the default mark
    // switched off it moves to 3.
    if (m_showSelector && row == ActiveRow())
        drawCentred(m_selectorPicture, m_showDefault ? defaultLeft + m_defaultPicture.width() + 3 : defaultLeft);
    done = true;
}

void moxCodeListGrid::Validate()
{
    if (OnValidate)
        OnValidate(this);
}

void moxCodeListGrid::Loaded()
{
    if (m_codeList)
        Rebuild();
    m_status.Loaded(m_userFieldName);
}

void moxCodeListGrid::focusInEvent(QFocusEvent* event)
{
    vui::TableGrid::focusInEvent(event);
    // Focus coming back from another window or a popup is not a new entry into the grid, so the
    // status is left alone.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        m_status.Enter();
}

void moxCodeListGrid::focusOutEvent(QFocusEvent* event)
{
    vui::TableGrid::focusOutEvent(event);
    // Focus passing to the cell's own editor, a popup or another window does not count as leaving.
    // Validation is handed to m_status only when focus really goes elsewhere.
    if (InEditingState() || event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    m_status.Leave([this] { Validate(); });
}

#include "moc_mxCodeListGrid.cpp"
