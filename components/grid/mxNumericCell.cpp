/*
 * A grid cell for numbers of several kinds, which paints them right-aligned and edits them in one
 * in-place editor. Type and range live in the cell until the editor exists; from then on the
 * editor decides, and the cell copies back the range it settled on. Painting, loading and saving
 * use the caller's int or Currency pointer when one is given; without one, painting and loading
 * turn to the bound field.
 */
#include "components/grid/mxNumericCell.h"

#include "components/grid/mxBaseGrid.h"

#include <QKeyEvent>
#include <QPainter>

using vbase::Currency;

namespace {

// Min and max bound what may be asked for at that end; default is what the end becomes when the
// request is refused.
struct RangeLimits {
    Currency hiMin, hiMax, hiDefault;
    Currency loMin, loMax, loDefault;
};

// What a cell without an editor accepts for each end of its range, and the ends a kind starts with.
RangeLimits CellLimits(moxNumericTypes type)
{
    const Currency tenBillion = Currency::FromRaw(99'999'999'999'999); // 9999999999.9999
    switch (type) {
    case moxNumericTypes::ntInteger: {
        // The low default lies one under the lowest accepted value, so asking for -2147483648 is
        // refused and yields that same number.
        const Currency lo = Currency::FromInt(-2147483647);
        const Currency hi = Currency::FromInt(2147483648LL);
        return {lo, hi, hi, lo, hi, Currency::FromInt(-2147483648LL)};
    }
    case moxNumericTypes::ntPercent:
        return {Currency(), Currency::FromInt(500), Currency::FromInt(100),
                Currency(), Currency::FromInt(500), Currency()};
    case moxNumericTypes::ntCurrency:
        return {-tenBillion, tenBillion, tenBillion, -tenBillion, tenBillion, -tenBillion};
    case moxNumericTypes::ntQuantity: {
        const Currency fourNines = Currency::FromRaw(99'999'999);  // 9999.9999
        const Currency fiveNines = Currency::FromRaw(999'999'999); // 99999.9999
        return {-fourNines, fourNines, fourNines, -fiveNines, fiveNines, -fiveNines};
    }
    }
    // A kind outside the switch gets zeros throughout, which makes both ends 0.
    return {};
}

} // namespace

// ---- moxNumericCellEdit

moxNumericCellEdit::moxNumericCellEdit(moxNumericCell& cell, QWidget* parent) : moxCellEditor(cell, parent)
{
}

void moxNumericCellEdit::keyPressEvent(QKeyEvent* event)
{
    // Up and Down qualify wherever the caret stands; Left and Right do once the text is fully
    // selected or the caret is at that end.
    const bool toGrid = m_link.RouteKey(*event, [this](const QKeyEvent& key) {
        switch (key.key()) {
        case Qt::Key_Left: return moxCellEditorLink::AllSelected(*this) || moxCellEditorLink::AtStart(*this);
        case Qt::Key_Right: return moxCellEditorLink::AllSelected(*this) || moxCellEditorLink::AtEnd(*this);
        case Qt::Key_Up:
        case Qt::Key_Down: return true;
        default: return false;
        }
    });
    if (!toGrid)
        moxNumericEdit::keyPressEvent(event);
}

// ---- moxNumericCell

moxNumericCell::moxNumericCell(QObject* owner) : moxBaseTableCell(owner)
{
}

moxNumericCell::~moxNumericCell()
{
    delete m_editor.data();
}

void moxNumericCell::SetNumericType(moxNumericTypes type)
{
    // With an editor, the new kind's ends are read back from it. A repeated type is passed on here
    // too, whereas without an editor it returns early and keeps custom ends.
    if (m_editor) {
        m_editor->SetNumericType(type);
        m_numericType = type;
        m_rangeHi = m_editor->RangeHi();
        m_rangeLo = m_editor->RangeLo();
        return;
    }
    if (type == m_numericType)
        return;
    m_numericType = type;
    const RangeLimits limits = CellLimits(type);
    // A value 0.0001 past the limit is sure to be refused, which makes the setter store the kind's
    // default: for ntPercent 500.0001 gives 100, and -0.0001 gives 0. The new m_numericType must
    // be in place first, as the setters take their limits from it.
    SetRangeHi(limits.hiMax + Currency::FromRaw(1));
    SetRangeLo(limits.loMin - Currency::FromRaw(1));
}

void moxNumericCell::SetRangeHi(Currency value)
{
    if (m_editor) {
        m_editor->SetRangeHi(value);
        m_rangeHi = m_editor->RangeHi();
        return;
    }
    const RangeLimits limits = CellLimits(m_numericType);
    // A refused end is not clamped but replaced by the default: for ntPercent with a low end of
    // 10, both 600 and 5 become 100.
    if (value < limits.hiMin || value > limits.hiMax || value < m_rangeLo)
        value = limits.hiDefault;
    m_rangeHi = value;
}

void moxNumericCell::SetRangeLo(Currency value)
{
    if (m_editor) {
        m_editor->SetRangeLo(value);
        m_rangeLo = m_editor->RangeLo();
        return;
    }
    const RangeLimits limits = CellLimits(m_numericType);
    // Mirrors SetRangeHi: for ntPercent with a high end of 100, 150 becomes 0.
    if (value < limits.loMin || value > limits.loMax || value > m_rangeHi)
        value = limits.loDefault;
    m_rangeLo = value;
}

void moxNumericCell::SetDPointsDisplay(int decimals)
{
    if (decimals != m_dPointsDisplay) {
        m_dPointsDisplay = decimals;
        Changed();
    }
}

void moxNumericCell::SetBlankIfZero(bool blank)
{
    if (blank != m_blankIfZero) {
        m_blankIfZero = blank;
        Changed();
    }
}

QString moxNumericCell::DisplayText(Currency value) const
{
    // The exact amount is tested, not its rounded display, so 0.0001 is still formatted.
    if (m_blankIfZero && value.IsZero())
        return {};
    return FormatNumericDigits(m_numericType, m_dPointsDisplay, value);
}

QWidget* moxNumericCell::EditorControl() const
{
    return m_editor;
}

void moxNumericCell::CreateEditor()
{
    m_editor = new moxNumericCellEdit(*this, Table() ? Table()->viewport() : nullptr);
    m_editor->hide();
    m_editor->SetShowButton(false);
    // The type goes in before the ends because it brings the editor's own ends for that kind,
    // which would replace the cell's. The ends are read back afterwards so that cell and editor
    // agree.
    m_editor->SetNumericType(m_numericType);
    m_editor->SetRangeHi(m_rangeHi);
    m_editor->SetRangeLo(m_rangeLo);
    m_rangeHi = m_editor->RangeHi();
    m_rangeLo = m_editor->RangeLo();
    SetUpEditor(*m_editor);
}

void moxNumericCell::Paint(QPainter& canvas, const QRect& rect, int row, int col, const moxCellAttributes& attributes,
                           vui::CellData data)
{
    moxCellAttributes shown = attributes;
    canvas.fillRect(rect, shown.color);
    Currency value;
    if (int** integer = std::get_if<int*>(&data); integer && *integer) {
        value = Currency::FromInt(**integer);
    } else if (Currency** amount = std::get_if<Currency*>(&data); amount && *amount) {
        value = **amount;
    } else {
        try {
            if (vdb::Field* field = RecordField())
                value = field->AsCurrency();
        } catch (...) {
            value = Currency();
        }
    }
    if (shown.access == vui::CellAccess::otxInvisible)
        return;
    const QString text = DisplayText(value);
    // Highlight goes before the text so that it cannot cover it, and gets the local copy of the
    // attributes, from which the text then takes its font and colour.
    if (IsActiveCellOfFocusedGrid(row, col))
        Highlight(canvas, rect, shown);
    canvas.save();
    canvas.setFont(shown.font);
    canvas.setPen(shown.fontColor);
    canvas.drawText(rect.adjusted(0, 0, -Margin(), 0), Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, text);
    canvas.restore();
}

void moxNumericCell::StartEditing(int row, int col, const QRect& rect, const moxCellAttributes& attributes,
                                  vui::CellData data)
{
    if (!m_editor)
        CreateEditor();
    BeginEdit(row, col);
    if (int** integer = std::get_if<int*>(&data); integer && *integer)
        m_editor->SetAsInteger(**integer);
    else if (Currency** amount = std::get_if<Currency*>(&data); amount && *amount)
        m_editor->SetAsCurrency(**amount);
    else if (DataTable() && !DataField().isEmpty())
        m_editor->LoadIfBound();
    else
        m_editor->SetAsCurrency(Currency());
    StoreEditState(m_editor->MsgState());
    DressEditor(*m_editor, attributes);
    EditMove(rect);
}

void moxNumericCell::EditMove(const QRect& rect)
{
    if (m_editor)
        m_editor->SetShowButton(false);
    moxBaseTableCell::EditMove(rect);
}

std::optional<int> moxNumericCell::TypedInteger() const
{
    if (!m_editor)
        return std::nullopt;
    return m_editor->GetAsInteger();
}

void moxNumericCell::SaveEditedData(vui::CellData data)
{
    if (!m_editor)
        return;
    // An int target takes the editor's integer and a Currency target its amount; with neither,
    // nothing is written.
    if (int** integer = std::get_if<int*>(&data); integer && *integer)
        **integer = m_editor->GetAsInteger();
    else if (Currency** amount = std::get_if<Currency*>(&data); amount && *amount)
        **amount = m_editor->GetAsCurrency();
}

void moxNumericCell::ValidateCell(QObject* sender)
{
    // Set before the try block, so that a throw before the handler runs still stores msNormal.
    moxMessageStates rslt = moxMessageStates::msNormal;
    if (OnValidate) {
        try {
            if (m_editor && sender == m_editor) {
                OnValidate(this, vbase::Variant(m_editor->GetAsCurrency()), rslt);
            } else if (sender == this && RecordTable() && RecordTable()->Active() && !DataField().isEmpty()) {
                vdb::Field* field = RecordField();
                OnValidate(this, field ? field->AsVariant() : vbase::Variant(), rslt);
            }
        } catch (...) {
            // The numeric cell keeps the state the handler had set.
        }
    }
    SetMsgState(rslt);
}

#include "moc_mxNumericCell.cpp"
