/*
 * A combo box that lists a table's indexes and sets the table's order from the user's choice. A
 * stale flag drives the list: binding, the table's opening and the first showing raise it, and
 * LoadIndexList refreshes the list and clears it, doing nothing while the table is closed. Items
 * keep their position in the index list as data, because sorting changes their place in the combo
 * box. ApplySelection turns that position back into an index name, then informs the grid and the
 * searcher.
 */
#include "components/grid/mxIndexSelector.h"

#include "components/grid/mxBaseGrid.h"
#include "components/grid/mxTableSearcher.h"

#include <QFocusEvent>
#include <QSignalBlocker>

namespace {

// The position of the named index in the list; -1 when absent.
int IndexPosition(const std::vector<vdb::IndexDef>& indexes, const QString& name)
{
    for (std::size_t i = 0; i < indexes.size(); ++i) {
        if (!indexes[i].name.isEmpty() && indexes[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

// The primary index is recognised by its empty name and looked for at the front of the list alone.
const vdb::IndexDef* PrimaryIndex(const std::vector<vdb::IndexDef>& indexes)
{
    return !indexes.empty() && indexes.front().name.isEmpty() ? &indexes.front() : nullptr;
}

} // namespace

moxIndexSelector::moxIndexSelector(QWidget* parent) : moxCTEdit(parent)
{
    SetSorted(true);
    // The activated signal comes from the user's choice, not from setCurrentIndex, so a restored
    // or preselected item does not reorder the table.
    connect(this, &QComboBox::activated, this, [this] { ApplySelection(); });
    vui::SetMessageHandler(*this, WM_SEARCHCONTROLSHOWN, [this](const vui::Message&) {
        if (m_linkedGrid && DataTable() && DataTable()->Active()) {
            m_stale = true;
            LoadIndexList();
        }
    });
}

moxIndexSelector::~moxIndexSelector() = default;

QString moxIndexSelector::PrimaryIndexText(const vdb::IndexDef& primary)
{
    return QStringLiteral("by ") + primary.fields.join(u',');
}

// ---- Binding

void moxIndexSelector::SetDataTable(moxTable* table)
{
    if (DataTable() && DataTable() != table)
        DataTable()->UnregisterUser(this);
    moxDataEditor::SetDataTable(table);
    m_stale = true;
    if (!table)
        return;
    if (!table->Active()) {
        table->RegisterUser(
            this, nullptr, nullptr, nullptr, nullptr, [this](moxTable&) { LoadIfBound(); }, nullptr);
        return;
    }
    LoadIndexList();
}

void moxIndexSelector::LoadIfBound()
{
    m_stale = true;
    LoadIndexList();
}

// ---- The list

void moxIndexSelector::LoadIndexList()
{
    moxTable* table = DataTable();
    if (!m_stale || !table || !table->Active())
        return;
    const std::vector<vdb::IndexDef> indexes = table->Indexes();
    if (!m_customList)
        BuildItems(indexes);
    SelectCurrentIndex(indexes);
    m_stale = false;
}

void moxIndexSelector::BuildItems(const std::vector<vdb::IndexDef>& indexes)
{
    const QSignalBlocker blocker(this);
    clear();
    // Only a real primary key is listed as the primary index: a table without one has its
    // secondary indexes alone, each chosen by name.
    for (std::size_t i = 0; i < indexes.size(); ++i) {
        if (indexes[i].name.isEmpty())
            addItem(PrimaryIndexText(indexes[i]));
        else
            addItem(indexes[i].name, int(i));
    }
    if (Sorted())
        SetSorted(true);
}

void moxIndexSelector::SelectCurrentIndex(const std::vector<vdb::IndexDef>& indexes)
{
    const QSignalBlocker blocker(this);
    const QString& current = DataTable()->IndexName();
    int item = -1;
    if (current.isEmpty()) {
        // In a custom list too, the primary item is found by this exact text; without a match
        // nothing is selected.
        if (const vdb::IndexDef* primary = PrimaryIndex(indexes))
            item = findText(PrimaryIndexText(*primary), Qt::MatchExactly);
    } else if (const int position = IndexPosition(indexes, current); position >= 0) {
        item = findData(position);
    }
    setCurrentIndex(item);
}

void moxIndexSelector::ApplySelection()
{
    moxTable* table = DataTable();
    const int item = currentIndex();
    if (item < 0 || !table)
        return;
    try {
        if (const moxNotifyEvent handler = OnBeforeChange)
            handler(this);
        // An edit in progress is committed while the table still has its old order. Should that
        // throw a std::exception, the index stays as it was and the remaining steps are skipped.
        if (m_linkedGrid)
            m_linkedGrid->CommitEdit();
        const QVariant position = itemData(item);
        QString name;
        // No data means the primary index, whose name is empty. A position is checked against a
        // freshly read index list, and one that is out of range leaves the order alone.
        if (position.isValid()) {
            const std::vector<vdb::IndexDef> indexes = table->Indexes();
            const int at = position.toInt();
            if (at < 0 || at >= int(indexes.size()))
                return;
            name = indexes[std::size_t(at)].name;
        }
        table->SetIndexName(name);
        table->ApplyRange();
        if (const moxNotifyEvent handler = OnAfterChange)
            handler(this);
        if (m_linkedGrid)
            m_linkedGrid->IndexChanged();
        if (m_linkedSearcher)
            m_linkedSearcher->ResetSearch();
    } catch (const std::exception&) {
    }
}

// ---- Entering and showing

void moxIndexSelector::focusInEvent(QFocusEvent* event)
{
    LoadIndexList();
    moxCTEdit::focusInEvent(event);
}

void moxIndexSelector::showEvent(QShowEvent* event)
{
    moxCTEdit::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        // Posted rather than called, so the handler runs after the show event has finished, and
        // m_shown keeps it to the first showing.
        vui::PostMessage(this, WM_SEARCHCONTROLSHOWN);
    }
}

#include "moc_mxIndexSelector.cpp"
