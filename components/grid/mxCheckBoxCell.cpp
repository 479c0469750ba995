/*
 * Draws a Boolean grid cell and edits it in place with a check box. Painting and editing choose
 * the value in the same order: a bool handed over by the grid in the cell data, then the record's
 * field, then false. The editor widget is created hidden on the first edit and reused for later
 * cells, so the margin and caption are kept in the cell and copied into the widget. A finished
 * edit is written back only when the cell data carries a bool.
 */
#include "components/grid/mxCheckBoxCell.h"

#include "components/editors/mxCheckBoxGlyphs.h"
#include "components/grid/mxBaseGrid.h"

#include <QKeyEvent>
#include <QPainter>

// ---- moxCheckBoxEdit

moxCheckBoxEdit::moxCheckBoxEdit(moxCheckBoxCell& cell, QWidget* parent) : moxCellEditor(cell, parent)
{
}

void moxCheckBoxEdit::keyPressEvent(QKeyEvent* event)
{
    // The order of the tests matters: short-circuiting keeps Space and Escape from reaching
    // RouteKey, whose predicate accepts any key it is asked about.
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Escape ||
        !m_link.RouteKey(*event, [](const QKeyEvent&) { return true; }))
        moxCheckBox::keyPressEvent(event);
}

// ---- moxCheckBoxCell

moxCheckBoxCell::moxCheckBoxCell(QObject* owner) : moxBaseTableCell(owner), m_images(CreateCheckBoxImages())
{
}

moxCheckBoxCell::~moxCheckBoxCell()
{
    // The QPointer turns null if the parent viewport has already destroyed the editor, so the
    // widget is deleted at most once.
    delete m_editor.data();
}

void moxCheckBoxCell::SetImageMargin(int margin)
{
    if (margin == m_imageMargin)
        return;
    m_imageMargin = margin;
    if (m_editor)
        m_editor->SetImageMargin(margin);
}

void moxCheckBoxCell::SetCaption(const QString& caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
    if (m_editor)
        m_editor->SetCaption(caption);
}

QWidget* moxCheckBoxCell::EditorControl() const
{
    return m_editor;
}

bool moxCheckBoxCell::RowValue(vui::CellData data) const
{
    // The variant can hold a bool* that is itself null, so both are tested before the record is
    // read.
    if (bool** given = std::get_if<bool*>(&data); given && *given)
        return **given;
    try {
        vdb::Field* field = RecordField();
        return field && !field->IsNull() && field->AsBoolean();
    } catch (...) {
        return false;
    }
}

void moxCheckBoxCell::Paint(QPainter& canvas, const QRect& rect, int row, int col, const moxCellAttributes& attributes,
                            vui::CellData data)
{
    if (attributes.access == vui::CellAccess::otxInvisible)
        return;
    moxCellAttributes shown = attributes;
    const bool active = IsActiveCellOfFocusedGrid(row, col);
    if (active)
        Highlight(canvas, rect, shown);
    else
        canvas.fillRect(rect, shown.color);
    const bool checked = RowValue(data);
    const bool enabled = !Table() || Table()->isEnabled();
    // A checked row in a disabled grid gives index 2, an unchecked one 3. The bounds test below
    // skips drawing when the list is shorter than that.
    const int index = enabled ? (checked ? IndexChecked : IndexNotChecked)
                              : (checked ? IndexCheckedDisabled : IndexNotCheckedDisabled);
    if (!m_images || index >= m_images->Count())
        return;
    const QPixmap picture = m_images->Picture(index);
    const int x = rect.left() + (rect.width() - picture.width()) / 2;
    // Tall rows keep the glyph near the top. With a 13-pixel picture, a 20-pixel row centres it at
    // top + 3, while a row of 39 pixels or more puts it at top + 2.
    const int y =
        rect.height() < 3 * picture.height() ? rect.top() + (rect.height() - picture.height()) / 2 : rect.top() + 2;
    if (active) {
        Draw3DFrame(canvas, x, y, picture.width(), picture.height());
        canvas.drawPixmap(x, y, picture);
    } else if (checked) {
        canvas.drawPixmap(x, y, picture);
    }
}

void moxCheckBoxCell::StartEditing(int row, int col, const QRect& rect, const moxCellAttributes& attributes,
                                   vui::CellData data)
{
    if (!m_editor) {
        m_editor = new moxCheckBoxEdit(*this, Table() ? Table()->viewport() : nullptr);
        m_editor->hide();
        m_editor->SetAutoSize(false);
        m_editor->SetAlignment(moxCheckBoxAlignment::Centre);
        m_editor->SetImageMargin(m_imageMargin);
        m_editor->SetCaption(m_caption);
        SetUpEditor(*m_editor);
    }
    BeginEdit(row, col);
    if (bool** given = std::get_if<bool*>(&data); given && *given)
        m_editor->SetChecked(**given);
    else if (DataTable() && !DataField().isEmpty())
        m_editor->LoadIfBound();
    else
        m_editor->SetChecked(false);
    StoreEditState(m_editor->MsgState());
    DressEditor(*m_editor, attributes);
    EditMove(rect);
}

void moxCheckBoxCell::SaveEditedData(vui::CellData data)
{
    if (bool** given = std::get_if<bool*>(&data); given && *given && m_editor)
        **given = m_editor->Checked();
}

void moxCheckBoxCell::ValidateCell(QObject* sender)
{
    if (!OnValidate)
        return;
    if (m_editor && sender == m_editor) {
        // A call from the editor judges the value still being edited; a call from the cell itself
        // judges the one stored in the record.
        Judge(vbase::Variant(m_editor->Checked()), moxHandlerErrors::MakeError);
    } else if (sender == this && RecordTable() && RecordTable()->Active() && !DataField().isEmpty()) {
        vdb::Field* field = RecordField();
        Judge(field ? field->AsVariant() : vbase::Variant(), moxHandlerErrors::MakeError);
    }
}

int moxCheckBoxCell::RowHeightFor(const moxCellAttributes&, int)
{
    // The list must reach index 3 before its glyphs are measured. Glyphs 13 pixels high with a
    // margin of 2 then give a height of 17.
    if (!m_images || m_images->Count() <= IndexNotCheckedDisabled)
        return 16;
    const int enabled = m_images->Picture(IndexChecked).height() + 2 * m_imageMargin;
    const int disabled = m_images->Picture(IndexCheckedDisabled).height() + 2 * m_imageMargin;
    return std::max(enabled, disabled);
}

#include "moc_mxCheckBoxCell.cpp"
