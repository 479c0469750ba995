/*
 * A combo box bound to a data field, working in one of two ways. With a code list, each item
 * carries its code as item data, and codes are what is loaded, compared and written; without one,
 * the item's position or text serves instead. Entering the control refills the items and notes the
 * selection in m_atEntry, and SelectionChanged compares each pick with it to set the modified
 * mark. Leaving hands over to LeaveWrite, unless the popup list is merely open. SetCode is the
 * common way to select by code and also applies the code list's rules for blanks.
 */
#include "components/editors/mxCTEdit.h"

#include <QAbstractItemView>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QStylePainter>
#include <algorithm>
#include <vector>

namespace {

// Code-list items: on the combo's colour (highlighted while selected), ImageMargin pixels in,
// centred vertically, ampersand prefixes interpreted; the item with the focus framed.
class moxCTEditItemDelegate final : public QStyledItemDelegate {
public:
    // The combo is also the delegate's parent, so the reference stays valid for the delegate's
    // life.
    explicit moxCTEditItemDelegate(moxCTEdit& combo) : QStyledItemDelegate(&combo), m_combo(combo) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QPalette& palette = m_combo.palette();
        const QRect area = option.rect;
        QColor background = palette.color(QPalette::Base);
        QColor text = palette.color(QPalette::Text);
        if (option.state & QStyle::State_Selected) {
            background = palette.color(QPalette::Highlight);
            text = palette.color(QPalette::HighlightedText);
        }
        // Checked last, so a disabled item keeps the disabled text colour even while highlighted.
        if (!(index.flags() & Qt::ItemIsEnabled) || !(option.state & QStyle::State_Enabled))
            text = palette.color(QPalette::Disabled, QPalette::Text);
        painter->save();
        painter->fillRect(area, background);
        if (option.state & QStyle::State_HasFocus) {
            painter->setPen(palette.color(QPalette::WindowText));
            // A rectangle's outline reaches one pixel past its width and height; the reduction
            // keeps the frame inside the item.
            painter->drawRect(area.adjusted(0, 0, -1, -1));
        }
        painter->setFont(m_combo.font());
        painter->setPen(text);
        const QFontMetrics metrics(m_combo.font());
        const int margin = m_combo.CodeList() ? m_combo.CodeList()->ImageMargin() : 0;
        const int top = (area.height() - metrics.height()) / 2;
        // TextShowMnemonic draws the "&&" that FillItems stores as a single "&".
        painter->drawText(QRect(area.left() + margin, area.top() + top, area.width() - margin, metrics.height()),
                          Qt::AlignLeft | Qt::TextSingleLine | Qt::TextShowMnemonic, index.data().toString());
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QFontMetrics metrics(m_combo.font());
        // The four extra pixels leave two above and two below the text that paint centres.
        return {QStyledItemDelegate::sizeHint(option, index).width(), metrics.height() + 4};
    }

private:
    moxCTEdit& m_combo;
};

} // namespace

moxCTEdit::moxCTEdit(QWidget* parent)
    : QComboBox(parent), moxDataEditor(*this, {true, false, moxLabelStyling::EditorFontFirst})
{
    setMaxVisibleItems(8);
    // Qt emits activated only for picks by the user, so selecting from code in SetCode or
    // LoadFromField does not set the modified mark.
    connect(this, &QComboBox::activated, this, [this] { SelectionChanged(); });
}

// ---- Items

void moxCTEdit::FillItems()
{
    // The selection follows its code: renamed entries sort elsewhere, and the position kept would
    // show one entry while another's code is written.
    const bool selected = currentIndex() >= 0;
    // No selection also reads as code 0; the flag above tells it from a selected code 0.
    const int selectedCode = GetSelectedCode();
    const QSignalBlocker blocker(this);
    clear();
    if (m_codeList) {
        // Where a blank is refused, code 0 is "none" to every editor: an entry a site typed there
        // before would only be offered to be refused.
        const int first = m_codeList->BlankAllow() ? 0 : 1;
        for (int code = first; code < m_codeList->MaxEntries(); ++code) {
            QString description = m_codeList->GetDescription(code);
            // Skipped entries leave gaps, and sorting moves the rest, so an item's position says
            // nothing about its code; the code goes along as item data.
            if (description.isEmpty() || description.compare(moxCodeList::NotUsedText(), Qt::CaseInsensitive) == 0)
                continue;
            addItem(description.replace(u'&', QStringLiteral("&&")), code);
        }
    }
    if (m_sorted)
        SortItems();
    // Adding to an empty combo selects its first item, so the index must be set even when nothing
    // was selected before. A code no longer listed gives -1, no selection.
    setCurrentIndex(selected ? findData(selectedCode) : -1);
}

void moxCTEdit::SortItems()
{
    std::vector<std::pair<QString, QVariant>> items;
    for (int i = 0; i < count(); ++i)
        items.emplace_back(itemText(i), itemData(i));
    // Entries that differ only in letter case keep the order they were added in.
    std::stable_sort(items.begin(), items.end(),
                     [](const auto& a, const auto& b) { return a.first.compare(b.first, Qt::CaseInsensitive) < 0; });
    const int selected = currentIndex();
    const QString selectedText = selected >= 0 ? itemText(selected) : QString();
    const QVariant selectedData = selected >= 0 ? itemData(selected) : QVariant();
    const QSignalBlocker blocker(this);
    clear();
    int newSelected = -1;
    for (const auto& [text, value] : items) {
        // count() is the position the entry is about to get. Text and data must both match, and
        // the first match wins among duplicates.
        if (newSelected < 0 && selected >= 0 && text == selectedText && value == selectedData)
            newSelected = count();
        addItem(text, value);
    }
    setCurrentIndex(newSelected);
}

void moxCTEdit::SetSorted(bool sorted)
{
    // Switching sorting off leaves the present order; only the next FillItems returns to code
    // order.
    m_sorted = sorted;
    if (sorted)
        SortItems();
}

void moxCTEdit::ReloadItems()
{
    if (m_codeList)
        FillItems();
}

void moxCTEdit::SetCodeList(moxCodeList* list)
{
    if (list == m_codeList)
        return;
    m_codeList = list;
    if (!list)
        return;
    setItemDelegate(new moxCTEditItemDelegate(*this));
    setCurrentIndex(-1);
    // Set directly instead of through SetSorted, which would sort the old items just before
    // FillItems replaces them.
    m_sorted = true;
    FillItems();
    vdb::Field* field = BoundField();
    if (field && DataTable()->RecNo() >= 1 && !field->IsNull())
        SetCode(field->AsInteger());
    else
        SetCode(list->GetDefaultCode());
}

// ---- Selection

int moxCTEdit::GetSelectedCode() const
{
    const int index = currentIndex();
    return index < 0 ? 0 : itemData(index).toInt();
}

QString moxCTEdit::GetSelectedText() const
{
    const int index = currentIndex();
    return index < 0 ? QString() : itemText(index);
}

int moxCTEdit::SelectedKey() const
{
    // Both ways of working yield an int, so m_atEntry can be compared with either; it must be
    // filled the same way in focusInEvent.
    return m_codeList ? GetSelectedCode() : currentIndex();
}

bool moxCTEdit::IsBlank(int code) const
{
    // Needs a code list. Code 0 is blank whatever its description; another code is blank once its
    // description is empty.
    return code == 0 || m_codeList->GetDescription(code).isEmpty();
}

void moxCTEdit::ApplyBlankRules(int code)
{
    if (!IsBlank(code))
        return;
    // Refusing blanks outranks warning about them. Where a blank is allowed without a warning, the
    // message state is left as it was.
    if (!m_codeList->BlankAllow())
        SetMsgState(moxMessageStates::msError);
    else if (m_codeList->BlankWarn())
        SetMsgState(moxMessageStates::msWarn);
}

void moxCTEdit::SetCode(int code)
{
    if (!m_codeList)
        return;
    // Tries the code's own item, then an entry "Unknown" in any letter case; with neither, the
    // selection stays and the blank rules are not applied.
    int index = findData(code);
    if (index < 0)
        index = findText(QStringLiteral("Unknown"), Qt::MatchFixedString);
    if (index < 0)
        return;
    setCurrentIndex(index);
    // The rules look at the code asked for, not at the "Unknown" entry that may stand in for it.
    ApplyBlankRules(code);
}

void moxCTEdit::SelectDefault()
{
    if (m_codeList)
        SetCode(m_codeList->GetDefaultCode());
    else if (count() > 0)
        setCurrentIndex(0);
}

void moxCTEdit::SelectionChanged()
{
    if (ReadOnly()) {
        // Puts back the code noted on entry, which undoes the pick.
        if (m_codeList)
            SetCode(m_atEntry);
        return;
    }
    const int key = SelectedKey();
    // Picking the entry value again clears the modified mark.
    SetModified(key != m_atEntry);
    if (!m_codeList)
        return;
    if (key != 0)
        SetMsgState(moxMessageStates::msNormal);
    else
        ApplyBlankRules(0);
}

// ---- Protocol

void moxCTEdit::LoadFromField()
{
    // Must come before SetCode, whose blank rules may raise the state to a warning or an error.
    SetMsgState(moxMessageStates::msNormal);
    if (m_codeList) {
        // A code without an item must not go on showing the previous record's entry.
        setCurrentIndex(-1);
        vdb::Field* field = BoundField();
        // A value that raises while being read as an integer is shown as the default code, like a
        // null field.
        try {
            if (!field || field->IsNull())
                SetCode(m_codeList->GetDefaultCode());
            else
                SetCode(field->AsInteger());
        } catch (const std::exception&) {
            SetCode(m_codeList->GetDefaultCode());
        }
    }
    Validate();
    // Selecting the default above does not count as an edit by the user.
    SetModified(false);
    repaint();
}

void moxCTEdit::WriteToField()
{
    if (!ReadyToWrite())
        return;
    EnsureEditMode();
    vdb::Field* field = BoundField();
    // With a code list, no selection is written as 0. Without one, a string field gets the item
    // text and other types the position, which is -1 for no selection.
    if (m_codeList)
        field->SetAsInteger(GetSelectedCode());
    else if (field->DataType() == vdb::FieldType::String)
        field->SetAsString(GetSelectedText());
    else
        field->SetAsInteger(currentIndex());
    SetModified(false);
}

void moxCTEdit::Loaded()
{
    ReloadItems();
    moxDataEditor::Loaded();
}

void moxCTEdit::focusInEvent(QFocusEvent* event)
{
    QComboBox::focusInEvent(event);
    if (!Entering(*event))
        return;
    if (m_codeList) {
        // Refilling at each entry picks up changes made to the code list since the last fill,
        // while FillItems keeps the selected code.
        FillItems();
        if (currentIndex() < 0)
            SelectDefault();
        // Taken after the default was chosen, so accepting that default is not seen as a change,
        // and a read-only combo returns to it.
        m_atEntry = GetSelectedCode();
        if (m_atEntry == 0)
            ApplyBlankRules(0);
    } else {
        if (currentIndex() < 0 && count() > 0)
            setCurrentIndex(0);
        m_atEntry = currentIndex();
    }
    EnterEditor();
}

void moxCTEdit::focusOutEvent(QFocusEvent* event)
{
    QComboBox::focusOutEvent(event);
    // The list opened by a click takes the focus: not a leave, or closing it would enter anew and
    // refill the items under the pick, which then selects nothing.
    if (view()->isVisible())
        return;
    // EndInPlaceEdit runs only for a real leave, and LeaveWrite only if it returns false.
    if (Leaving(*event) && !EndInPlaceEdit())
        LeaveWrite();
}

void moxCTEdit::keyPressEvent(QKeyEvent* event)
{
    // Escape is offered to the data editor first; the combo sees only keys not handled there.
    if (!HandleEscape(*event))
        QComboBox::keyPressEvent(event);
}

void moxCTEdit::paintEvent(QPaintEvent* event)
{
    if (!m_codeList) {
        QComboBox::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // Items of a code list hold doubled ampersands, so the closed combo's text goes through
    // moxShownItemText before the style draws it.
    option.currentText = moxShownItemText(option.currentText);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

#include "moc_mxCTEdit.cpp"
