#include "components/editors/mxLookUpCombo.h"

#include "components/data/mxTable.h"
#include "platform/base/RegionalSettings.h"
#include "platform/ui/MessageBoxes.h"

#include <QAbstractItemView>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStandardItemModel>
#include <QTreeView>

#include <utility>

using vbase::Variant;
using vdb::FieldType;

namespace {

// Blank pixels after each column of the drop-down list.
constexpr int ColumnGap = 12;

bool IsNumeric(FieldType type)
{
    switch (type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::Word:
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::BCD:
    case FieldType::AutoInc: return true;
    default: return false;
    }
}

// Keys of the two tables may be held in fields of different kinds (an integer beside a word).
bool SameKey(const Variant& a, const Variant& b)
{
    if (a.IsNullOrEmpty() || b.IsNullOrEmpty())
        return a.IsNullOrEmpty() && b.IsNullOrEmpty();
    if (a.kind() == b.kind())
        return a == b;
    return a.AsString() == b.AsString();
}

// A date in the program's regional setting, as the grids show it; every other field as it reads.
QString ColumnText(const vdb::Field& field)
{
    if (field.DataType() == FieldType::Date && !field.IsNull())
        return vbase::FormatDateAs(field.AsDateTime(), vbase::Regional().dates.shortDateFormat);
    return field.AsString();
}

void EditRecord(vdb::Table& table)
{
    if (!table.Editing())
        table.Edit();
}

} // namespace

moxLookUpCombo::moxLookUpCombo(QWidget* parent)
    : QComboBox(parent),
      moxDataEditor(*this, {false, false, moxLabelStyling::StateFont}),
      m_rows(new QStandardItemModel(this))
{
    auto* view = new QTreeView(this);
    view->setHeaderHidden(true);
    view->setRootIsDecorated(false);
    view->setUniformRowHeights(true);
    view->setAllColumnsShowFocus(true);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    setModel(m_rows);
    setView(view);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(8);
    connect(this, &QComboBox::activated, this, &moxLookUpCombo::Chosen);
}

moxLookUpCombo::~moxLookUpCombo()
{
    if (m_dataSource)
        m_dataSource->RemoveObserver(m_dataObserver);
    if (m_listSource)
        m_listSource->RemoveObserver(m_listObserver);
}

// ---- The two tables

void moxLookUpCombo::Follow(QPointer<moxTable>& slot, int& observer, moxTable* table, bool list)
{
    if (table == slot)
        return;
    if (slot)
        slot->RemoveObserver(observer);
    slot = table;
    observer = -1;
    if (!table)
        return;
    observer = table->AddObserver([this, list](vdb::Table&, vdb::DataChange change) {
        if (!list) {
            LoadFromField();
        } else if (change == vdb::DataChange::DataSetChanged && !m_readingList) {
            ReadList();
            ShowKey();
        }
    });
}

void moxLookUpCombo::SetDataSource(moxTable* table)
{
    Follow(m_dataSource, m_dataObserver, table, false);
    LoadFromField();
}

void moxLookUpCombo::SetDataField(const QString& name)
{
    m_dataField = moxTableFieldName(name);
    LoadFromField();
}

void moxLookUpCombo::SetListSource(moxTable* table)
{
    Follow(m_listSource, m_listObserver, table, true);
    ReadList();
    ShowKey();
}

void moxLookUpCombo::SetKeyField(const QString& name)
{
    m_keyField = name;
    ReadList();
    ShowKey();
}

void moxLookUpCombo::SetListField(const QString& names)
{
    m_listField = names;
    ReadList();
    ShowKey();
}

vdb::Field* moxLookUpCombo::KeyFieldOfRecord() const
{
    if (!m_dataSource || !m_dataSource->Active() || m_dataField.isEmpty())
        return nullptr;
    return m_dataSource->FindField(m_dataField);
}

bool moxLookUpCombo::ListBrowsing() const
{
    return m_listSource && m_listSource->State() == vdb::DataSetState::Browse;
}

// Every row of the list table in its order, read with its users and controls held off; the table
// stays on the record it was on. A list table being edited is not moved (that would post it): the
// rows read before stay until its next change.
void moxLookUpCombo::ReadList()
{
    if (m_listSource && m_listSource->Active() && !ListBrowsing())
        return;
    m_rows->clear();
    m_keys.clear();
    if (!ListBrowsing())
        return;
    vdb::Field* key = m_listSource->FindField(m_keyField);
    std::vector<vdb::Field*> columns;
    for (const QString& name : m_listField.split(u';', Qt::SkipEmptyParts)) {
        if (vdb::Field* field = m_listSource->FindField(name.trimmed()))
            columns.push_back(field);
    }
    if (!key || columns.empty())
        return;
    m_readingList = true;
    try {
        moxUpdateScope scope(*m_listSource);
        const vdb::Bookmark mark = m_listSource->GetBookmark();
        for (m_listSource->First(); !m_listSource->Eof(); m_listSource->Next()) {
            QList<QStandardItem*> row;
            for (vdb::Field* column : columns)
                row.append(new QStandardItem(ColumnText(*column)));
            m_rows->appendRow(row);
            m_keys.push_back(key->AsVariant());
        }
        if (!mark.IsNull() && m_listSource->BookmarkValid(mark))
            m_listSource->GotoBookmark(mark);
    } catch (const std::exception&) {
        // A list that cannot be read shows what was read.
    }
    m_readingList = false;
    if (auto* tree = qobject_cast<QTreeView*>(view())) {
        for (int column = 0; column < m_rows->columnCount(); ++column)
            tree->setColumnWidth(column, view()->sizeHintForColumn(column) + ColumnGap);
    }
}

// ---- The key

void moxLookUpCombo::LoadFromField()
{
    vdb::Field* field = KeyFieldOfRecord();
    Variant key;
    try {
        if (field)
            key = field->AsVariant();
    } catch (const std::exception&) {
        key = Variant();
    }
    SetKeyValue(key);
}

void moxLookUpCombo::SetKeyValue(const Variant& key)
{
    m_keyValue = key;
    ShowKey();
}

void moxLookUpCombo::ShowKey()
{
    int row = -1;
    if (!m_keyValue.IsNullOrEmpty()) {
        for (std::size_t i = 0; i < m_keys.size(); ++i) {
            if (SameKey(m_keys[i], m_keyValue)) {
                row = static_cast<int>(i);
                break;
            }
        }
    }
    if (row >= 0 && ListBrowsing()) {
        try {
            m_listSource->Locate(m_keyField, m_keyValue);
        } catch (const std::exception&) {
            // The list keeps its record; the text still shows the choice.
        }
    }
    // A typed key no row has is still shown, so what was typed can be read.
    if (m_typedKeys)
        setPlaceholderText(row < 0 && !m_keyValue.IsNullOrEmpty() ? m_keyValue.AsString() : QString());
    setCurrentIndex(row);
}

void moxLookUpCombo::Chosen(int row)
{
    if (row < 0 || row >= static_cast<int>(m_keys.size()))
        return;
    if (ReadOnly()) {
        ShowKey();
        return;
    }
    const Variant key = m_keys[static_cast<std::size_t>(row)];
    if (vdb::Field* field = KeyFieldOfRecord()) {
        try {
            if (!SameKey(field->AsVariant(), key)) {
                EditRecord(*m_dataSource);
                field->SetAsVariant(key);
            }
        } catch (const std::exception& error) {
            vui::ShowError(error);
            LoadFromField();
            return;
        }
    }
    SetKeyValue(key);
}

// True when the key was cleared; a key already clear is left as it is.
bool moxLookUpCombo::ClearKey()
{
    vdb::Field* field = KeyFieldOfRecord();
    if (!field || ReadOnly())
        return false;
    const bool numeric = IsNumeric(field->DataType());
    const bool clear = numeric ? !field->IsNull() && field->AsFloat() == 0 : field->IsNull();
    if (!clear) {
        EditRecord(*m_dataSource);
        if (numeric)
            field->SetAsInteger(0);
        else
            field->SetAsString(QString());
    }
    SetKeyValue(field->AsVariant());
    return true;
}

// ---- Typed keys

bool moxLookUpCombo::TypedKeyPress(const QKeyEvent& event)
{
    if (event.modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier))
        return false;
    const QString text = event.text();
    if (text.size() == 1 && text.front().isDigit()) {
        m_typed += text;
        ShowTyped();
        return true;
    }
    if (m_typed.isEmpty())
        return false;
    switch (event.key()) {
    case Qt::Key_Backspace:
        m_typed.chop(1);
        ShowTyped();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: EndTyping(); return true;
    case Qt::Key_Escape:
        m_typed.clear();
        ShowKey();
        return true;
    default: return false;
    }
}

// Nothing is chosen while typing: the row shown is only what the digits would choose.
void moxLookUpCombo::ShowTyped()
{
    int row = -1;
    if (!m_typed.isEmpty()) {
        for (std::size_t i = 0; i < m_keys.size() && row < 0; ++i) {
            if (m_keys[i].AsString().startsWith(m_typed))
                row = static_cast<int>(i);
        }
    }
    if (m_typed.isEmpty()) {
        ShowKey();
        return;
    }
    setPlaceholderText(m_typed);
    setCurrentIndex(row);
}

void moxLookUpCombo::EndTyping()
{
    const QString typed = std::exchange(m_typed, QString());
    const int row = currentIndex();
    if (row >= 0 && row < static_cast<int>(m_keys.size())) {
        Chosen(row);
        emit KeyTyped(m_keys[static_cast<std::size_t>(row)].AsString());
    } else {
        // The digits stay in view until the key is set again.
        setPlaceholderText(typed);
        emit KeyTyped(typed);
    }
}

// ---- Protocol

void moxLookUpCombo::Validate()
{
    if ((!m_dataSource || m_dataSource->Active()) && OnValidate)
        OnValidate(this);
}

void moxLookUpCombo::focusInEvent(QFocusEvent* event)
{
    QComboBox::focusInEvent(event);
    m_typed.clear();
    if (!Entering(*event))
        return;
    const moxMessageStates state = MsgState();
    if (state == moxMessageStates::msWarn || state == moxMessageStates::msError)
        NotifyToolBar(this, EsLabelCaption(), EsLabelCaption() + QStringLiteral(": ") + GetMessageText(), state,
                      moxToolBarNotice::Message);
    else
        SetMsgState(moxMessageStates::msNormal);
}

void moxLookUpCombo::focusOutEvent(QFocusEvent* event)
{
    QComboBox::focusOutEvent(event);
    if (!m_typed.isEmpty() && event->reason() != Qt::PopupFocusReason)
        EndTyping();
    if (!Leaving(*event) || EndInPlaceEdit())
        return;
    Validate();
    if (MsgState() == moxMessageStates::msNormal)
        SetMsgState(moxMessageStates::msNone);
}

void moxLookUpCombo::keyPressEvent(QKeyEvent* event)
{
    if (m_typedKeys && !ReadOnly() && TypedKeyPress(*event)) {
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
        bool cleared = false;
        try {
            cleared = ClearKey();
        } catch (const std::exception& error) {
            vui::ShowError(error);
            event->accept();
            return;
        }
        if (cleared) {
            event->accept();
            if (OnClear)
                OnClear(this);
            return;
        }
    }
    QComboBox::keyPressEvent(event);
}

void moxLookUpCombo::showPopup()
{
    if (!m_typed.isEmpty()) {
        m_typed.clear();
        ShowKey();
    }
    QComboBox::showPopup();
    QWidget* popup = view()->window();
    if (m_dropDownWidth > popup->width())
        popup->resize(m_dropDownWidth, popup->height());
}

void moxLookUpCombo::hidePopup()
{
    // Qt also hides the popup when the combo itself is hidden, as its window is destroyed: only a
    // drop-down that was open closes up.
    const bool wasOpen = view()->window()->isVisible();
    QComboBox::hidePopup();
    // Qt closes the list before it reports the row chosen in it: the close-up comes once the
    // choice is written, so its handlers see the chosen record.
    if (wasOpen)
        QMetaObject::invokeMethod(this, &moxLookUpCombo::CloseUp, Qt::QueuedConnection);
}

#include "moc_mxLookUpCombo.cpp"
