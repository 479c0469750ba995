/*
 * Shows a field's value as text in a grid column, either a code list's description or an entry of
 * a plain item list, and edits it in place with a combo-style editor. Drawing, measuring and
 * judging read the record the grid has at hand through RecordField, so they depend on the grid
 * placing that record first. The editor is built at the first StartEditing and reused;
 * SaveEditedData hands its choice back through the caller's int, not to the field. With a code
 * list, a null or zero field counts as blank, and BlankState decides its colour and message state.
 */
#include "components/grid/mxCTEditCell.h"

#include "components/grid/mxBaseGrid.h"
#include "platform/ui/TextHeights.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

// ---- moxCTEditCellEdit

moxCTEditCellEdit::moxCTEditCellEdit(moxCTEditCell& cell, QWidget* parent) : moxCellEditor(cell, parent)
{
}

// The rule passed to RouteKey lets the arrows leave the cell only at the ends of the text: with
// "abc", Right goes to the grid at caret position 3 but moves the caret at position 2.
void moxCTEditCellEdit::keyPressEvent(QKeyEvent* event)
{
    // A list that cannot be typed into has no caret: its text is both started and ended.
    const bool toGrid = m_link.RouteKey(*event, [this](const QKeyEvent& key) {
        const QLineEdit* text = lineEdit();
        switch (key.key()) {
        case Qt::Key_Left: return !text || text->cursorPosition() == 0;
        case Qt::Key_Right: return !text || text->cursorPosition() >= text->text().length();
        default: return false; // Up and Down step through the entries
        }
    });
    if (!toGrid)
        moxCTEdit::keyPressEvent(event);
}

// ---- moxCTEditCell

moxCTEditCell::moxCTEditCell(QObject* owner) : moxBaseTableCell(owner)
{
}

moxCTEditCell::~moxCTEditCell()
{
    // The editor's parent is the grid's viewport, not this cell, so it must be deleted here. If
    // the viewport went first, the QPointer is already null and the delete does nothing.
    delete m_editor.data();
}

void moxCTEditCell::SetCodeList(moxCodeList* list)
{
    if (list == m_codeList)
        return;
    m_codeList = list;
    // An editor that already exists must follow the new list; otherwise StartEditing passes the
    // list on when it creates one.
    if (m_editor)
        m_editor->SetCodeList(list);
    Changed();
}

QWidget* moxCTEditCell::EditorControl() const
{
    return m_editor;
}

// Any index outside the list gives an empty text: with three items, both -1 and 3 do.
QString moxCTEditCell::ItemText(qint64 index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index) : QString();
}

int moxCTEditCell::RecordCode() const
{
    vdb::Field* field = RecordField();
    // Only the displayed or measured code uses the list's default for a null; the blank checks
    // elsewhere take a null as 0.
    if (!field || field->IsNull())
        return m_codeList ? m_codeList->GetDefaultCode() : 0;
    return field->AsInteger();
}

// Sources are tried in order: the caller's int, the code list, a string field's own text, then the
// field as an index into the items. A value that cannot be read yields an empty text, so the
// exception never reaches the painting code.
QString moxCTEditCell::RowText(vui::CellData data) const
{
    try {
        if (int** given = std::get_if<int*>(&data); given && *given)
            return m_codeList ? m_codeList->GetDescription(**given) : ItemText(**given);
        vdb::Field* field = RecordField();
        if (!field)
            return {};
        if (m_codeList)
            return m_codeList->GetDescription(RecordCode());
        if (field->DataType() == vdb::FieldType::String)
            return field->IsNull() ? QString() : field->AsString();
        return ItemText(field->IsNull() ? 0 : field->AsInteger());
    } catch (...) {
        return {};
    }
}

void moxCTEditCell::Paint(QPainter& canvas, const QRect& rect, int row, int col, const moxCellAttributes& attributes,
                          vui::CellData data)
{
    // A copy is needed because Highlight changes the text colour, while the caller's attributes
    // are const.
    moxCellAttributes shown = attributes;
    canvas.fillRect(rect, shown.color);
    const QString text = RowText(data);
    if (text.isEmpty() || shown.access == vui::CellAccess::otxInvisible)
        return;
    if (IsActiveCellOfFocusedGrid(row, col))
        Highlight(canvas, rect, shown);
    canvas.save();
    canvas.setFont(shown.font);
    canvas.setPen(shown.fontColor);
    canvas.drawText(rect.adjusted(Margin(), 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, text);
    canvas.restore();
}

// Runs after LoadIfBound and replaces its selection. A string with no matching entry gives -1 from
// findText, which leaves nothing selected, as does a failed read; a null in a non-string field
// selects entry 0.
void moxCTEditCell::ShowRecordEntry()
{
    // Without a code list the editor is a plain list: the record's entry is found here.
    vdb::Field* field = m_editor->DataTable() ? RecordField() : nullptr;
    if (m_codeList || !field)
        return;
    try {
        if (field->DataType() == vdb::FieldType::String)
            m_editor->setCurrentIndex(m_editor->findText(field->AsString()));
        else
            m_editor->setCurrentIndex(field->IsNull() ? 0 : field->AsInteger());
    } catch (...) {
        m_editor->setCurrentIndex(-1);
    }
}

void moxCTEditCell::StartEditing(int row, int col, const QRect& rect, const moxCellAttributes& attributes,
                                 vui::CellData data)
{
    if (!m_editor) {
        m_editor = new moxCTEditCellEdit(*this, Table() ? Table()->viewport() : nullptr);
        m_editor->hide();
        if (m_codeList) {
            m_editor->SetCodeList(m_codeList);
        } else {
            // The items are copied once, when the editor is created, so they have to be filled in
            // before the first edit.
            for (int index = 0; index < m_items.size(); ++index)
                m_editor->addItem(m_items.at(index), index);
        }
        SetUpEditor(*m_editor);
    }
    BeginEdit(row, col);
    // An int supplied by the caller takes precedence over the bound field; with neither, the
    // editor falls back to its default selection.
    if (int** given = std::get_if<int*>(&data); given && *given) {
        if (m_codeList)
            m_editor->SetCode(**given);
        else
            m_editor->setCurrentIndex(**given);
    } else if (DataTable() && !DataField().isEmpty()) {
        m_editor->LoadIfBound();
        ShowRecordEntry();
    } else {
        m_editor->SelectDefault();
    }
    // The state is stored only after the value is loaded, so that it belongs to this row's value
    // and not to the one edited before.
    StoreEditState(m_editor->MsgState());
    DressEditor(*m_editor, attributes);
    EditMove(rect);
}

void moxCTEditCell::SaveEditedData(vui::CellData data)
{
    // Without a code list the result is the entry's index, which is -1 when nothing is selected.
    if (int** given = std::get_if<int*>(&data); given && *given && m_editor)
        **given = m_codeList ? m_editor->GetSelectedCode() : m_editor->currentIndex();
}

// Needs a code list: callers check m_codeList first. Disallowed blanks are errors even if the list
// also asks for a warning.
moxMessageStates moxCTEditCell::BlankState() const
{
    if (!m_codeList->BlankAllow())
        return moxMessageStates::msError;
    return m_codeList->BlankWarn() ? moxMessageStates::msWarn : moxMessageStates::msNormal;
}

void moxCTEditCell::ResolveAttributes(int row, int col, moxCellAttributes& attributes)
{
    moxBaseTableCell::ResolveAttributes(row, col, attributes);
    const vui::TableGrid* grid = Table();
    // Heading rows keep the base colours, and a form's OnResolveAttributes handler has the last
    // word, so neither gets the blank colouring.
    if ((grid && row < grid->LockedRows()) || OnResolveAttributes)
        return;
    vdb::Table* table = RecordTable();
    vdb::Field* field = RecordField();
    if (!table || !field || IsActiveCellOfFocusedGrid(row, col))
        return;
    const moxMessageStates stored = States().GetState(row);
    // Stays -1 when the field cannot be read as a number, so such a row is not mistaken for a
    // blank one.
    int code = -1;
    try {
        code = field->IsNull() ? 0 : field->AsInteger();
    } catch (...) {
    }
    // The blank rule comes before the stored state here, so a blank code takes its background from
    // BlankState even in a row already judged.
    if (m_codeList && code == 0) {
        const moxMessageStates blank = BlankState();
        if (blank == moxMessageStates::msNormal)
            attributes.color = QApplication::palette().base().color();
        else
            attributes.color = MessageStateStyles(blank).background;
    } else if (stored != moxMessageStates::msWarn && stored != moxMessageStates::msError) {
        // A row the form's handler judged keeps its state's colours, so its text stays readable.
        attributes.color = QApplication::palette().base().color();
    }
}

moxMessageStates moxCTEditCell::RowMsgState(int row) const
{
    const moxMessageStates stored = moxBaseTableCell::RowMsgState(row);
    // A stored warning or error outranks the blank rule, which only fills in for rows without
    // either.
    if (stored == moxMessageStates::msWarn || stored == moxMessageStates::msError || !m_codeList)
        return stored;
    vdb::Field* field = RecordField();
    if (!field)
        return stored;
    try {
        if (field->IsNull() || field->AsInteger() == 0)
            return BlankState();
    } catch (...) {
    }
    return stored;
}

// Both the editor's text and the stored value end in one SetMsgState call; a sender that is
// neither leaves msNormal.
void moxCTEditCell::ValidateCell(QObject* sender)
{
    moxMessageStates rslt = moxMessageStates::msNormal;
    try {
        if (m_editor && sender == m_editor) {
            if (OnValidate)
                OnValidate(this, vbase::Variant(m_editor->GetSelectedText()), rslt);
        } else if (sender == this) {
            vdb::Table* table = RecordTable();
            vdb::Field* field = RecordField();
            if (table && table->Active() && table->RecordCount() > 0 && field) {
                const qint64 value = field->IsNull() ? 0 : field->AsInteger();
                if (m_codeList && value == 0)
                    rslt = BlankState();
                // A blank that already warns or is in error settles the result, and the handler is
                // not asked. The comparison relies on msWarn and msError ranking above msNormal in
                // the enum.
                if (int(rslt) < int(moxMessageStates::msWarn) && OnValidate) {
                    vbase::Variant judged = field->IsNull() ? vbase::Variant(0) : field->AsVariant();
                    // The handler receives the text the user sees where there is one: with three
                    // items, value 1 is passed as the second item's text, while value 7 is passed
                    // as the raw number.
                    if (m_codeList)
                        judged = m_codeList->GetDescription(int(value));
                    else if (field->DataType() != vdb::FieldType::String && value >= 0 && value < m_items.size())
                        judged = m_items.at(value);
                    OnValidate(this, judged, rslt);
                }
            }
        }
    } catch (...) {
        // A failed conversion and an exception from the handler both count as an error of the row.
        rslt = moxMessageStates::msError;
    }
    SetMsgState(rslt);
}

int moxCTEditCell::RowHeightFor(const moxCellAttributes& attributes, int width)
{
    const QFontMetrics metrics(attributes.font);
    const int least = metrics.boundingRect(QStringLiteral("9j")).height();
    // This sample stands in when there is no code list or record, or the description cannot be
    // fetched, so the row still gets the height of one short line.
    QString text = QStringLiteral("Aj");
    try {
        if (m_codeList && RecordField())
            text = m_codeList->GetDescription(RecordCode());
    } catch (...) {
    }
    int height = least + Margin();
    if (attributes.access != vui::CellAccess::otxInvisible && !text.isEmpty()) {
        height = vui::TextHeights::Shared().Height(attributes.font, width - Margin(), Qt::AlignLeft | Qt::TextWordWrap,
                                                   text) +
                 Margin();
    }
    // The floor also covers empty and invisible cells: if "9j" is 14 high and the margin 2, the
    // height of 16 is raised to 20.
    return std::max(height, least + 6);
}

#include "moc_mxCTEditCell.cpp"
