/*
 * An edit that searches a table's current index for the text typed into it. A key release starts
 * the delay timer, whose tick runs ExecuteSearch: it moves the table to the nearest row, takes
 * that row's text and record number, and puts the table back. The linked grid is sent to the row
 * by a posted resync, and m_foundRow lets TableScrolled tell that arrival from other scrolls,
 * which replace the text with the current row's value. m_lastSearch holds the key of the last
 * search, so that a release leaving that same text starts no new one.
 */
#include "components/grid/mxTableSearcher.h"

#include "components/data/mxTimeEditText.h"
#include "components/grid/mxBaseGrid.h"
#include "platform/db/Collation.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <optional>

namespace {

bool IsDateField(const vdb::Field& field)
{
    return field.DataType() == vdb::FieldType::Date || field.DataType() == vdb::FieldType::DateTime;
}

// The row's value as the user reads it and types it: dates with the century, so that a completed
// date can be searched again.
QString SearchText(const vdb::Field& field)
{
    if (field.IsNull())
        return {};
    if (!IsDateField(field))
        return field.AsString();
    const vbase::TDateTime value = field.AsDateTime();
    QString text = FormatEditDate(vbase::DateOf(value), vbase::Regional().dates);
    // Midnight counts as a date without a time and shows the date alone; a value at 14:30 gets a
    // space and the short time added.
    if (field.DataType() == vdb::FieldType::DateTime && vbase::TimeOf(value) != 0)
        text += u' ' + FormatShortTime(value, vbase::Regional().dates);
    return text;
}

// Back to where a search started; a row gone meanwhile leaves the table where it is.
void ReturnTo(moxTable& table, const vdb::Bookmark& start) noexcept
{
    // ExecuteSearch also calls this from its exception handler, and the function is noexcept, so a
    // failing move has to end here.
    try {
        if (table.BookmarkValid(start))
            table.GotoBookmark(start);
    } catch (const std::exception&) {
    }
}

} // namespace

moxTableSearcher::moxTableSearcher(QWidget* parent) : QLineEdit(parent), moxDataEditor(*this, {})
{
    m_keyDelay.SetEnabled(false);
    m_keyDelay.SetInterval(1000);
    m_keyDelay.OnTimer = [this] {
        // Disabled before the search runs, so one pause in the typing gives one search.
        m_keyDelay.SetEnabled(false);
        ExecuteSearch();
    };
    vui::SetMessageHandler(*this, WM_SEARCHCONTROLSHOWN, [this](const vui::Message&) {
        if (DataTable() && DataTable()->Active())
            UpdateCaption();
    });
}

moxTableSearcher::~moxTableSearcher() = default;

// ---- Binding

void moxTableSearcher::SetDataTable(moxTable* table)
{
    // A table given up for another must not keep a callback into this searcher.
    if (DataTable() && DataTable() != table)
        DataTable()->UnregisterUser(this);
    m_foundRow = {};
    moxDataEditor::SetDataTable(table);
    if (!table)
        return;
    if (!table->Active()) {
        table->RegisterUser(
            this, [this](moxTable&, bool&) { TableScrolled(); }, nullptr, nullptr, nullptr, nullptr, nullptr);
        return;
    }
    ShowCurrentValue();
}

vdb::Field* moxTableSearcher::SearchField() const
{
    moxTable* table = DataTable();
    const int position = m_firstFieldIsPrefix ? 1 : 0;
    if (!table || !table->Active() || table->IndexFieldCount() <= position)
        return nullptr;
    return &table->IndexFields(position);
}

QString moxTableSearcher::SearchFieldName() const
{
    moxTable* table = DataTable();
    if (!table || !table->Active())
        return {};
    // Taken from the index definition rather than from a field object, so the error text can name
    // the field even when its value cannot be read. With a prefix, an index on Owner and Name
    // gives Name.
    const QStringList fields = table->CurrentIndex().fields;
    const int position = m_firstFieldIsPrefix ? 1 : 0;
    return position < fields.size() ? fields.at(position) : QString();
}

// ---- Showing

void moxTableSearcher::TableScrolled()
{
    moxTable* table = DataTable();
    // A found row counts for one scroll: arriving there keeps the completed text, and since
    // m_foundRow is cleared either way, the next scroll shows the current row's value.
    const bool reachedFoundRow = !m_foundRow.IsNull() && table && table->GetBookmark() == m_foundRow;
    m_foundRow = {};
    if (!reachedFoundRow)
        ShowCurrentValue();
}

void moxTableSearcher::ShowCurrentValue()
{
    moxTable* table = DataTable();
    if (!table || !table->Active())
        return;
    SetMsgState(hasFocus() ? moxMessageStates::msNormal : moxMessageStates::msNone);
    // Left without a value, this means no field or an unreadable one and leads to the error state
    // below; a null field gives an empty text, which is no error.
    std::optional<QString> value;
    try {
        if (vdb::Field* field = SearchField())
            value = SearchText(*field);
    } catch (const std::exception&) {
    }
    setText(value.value_or(QString()));
    if (!value) {
        SetMsgState(moxMessageStates::msError);
        setToolTip(QStringLiteral("ERROR: invalid value or unknown field \"%1\".").arg(SearchFieldName()));
    }
    setModified(false);
    if (hasFocus())
        selectAll();
}

void moxTableSearcher::ResetSearch()
{
    // A search still waiting would otherwise run on the cleared text.
    m_keyDelay.SetEnabled(false);
    m_lastSearch.clear();
    m_foundRow = {};
    clear();
    if (DataTable() && DataTable()->Active())
        UpdateCaption();
    else
        SetEsLabelCaption(QStringLiteral("Search "));
    SetMsgState(hasFocus() ? moxMessageStates::msNormal : moxMessageStates::msNone);
}

void moxTableSearcher::UpdateCaption()
{
    SetEsLabelCaption(QStringLiteral("Search For ") + SearchFieldName());
}

// ---- Searching

QString moxTableSearcher::SearchKeyOf(const QString& typed) const
{
    // Folding serves the comparison with the last search: after smith, SMITH starts no new search
    // unless CaseSensitive is set.
    return m_caseSensitive ? typed : typed.toCaseFolded();
}

bool moxTableSearcher::DiffersFromLastSearch(const QString& typed) const
{
    return SearchKeyOf(typed) != m_lastSearch;
}

void moxTableSearcher::GoNearest(moxTable& table, const vbase::Variant& key)
{
    if (!m_firstFieldIsPrefix) {
        table.FindNearest({key});
        return;
    }
    // Read before FindNearest moves the table, because the current row supplies the prefix. With
    // prefix 7 ending at Baker, the key Carr lands on the first row of prefix 8, and Prior goes
    // back to Baker.
    const vbase::Variant prefix = table.IndexFields(0).AsVariant();
    table.FindNearest({prefix, key});
    // Beyond the prefix's last row the nearest row belongs to the next prefix; the row before it
    // is the prefix's last. Past every row the table already stands on the prefix's last row.
    if (!table.Eof() && !(table.IndexFields(0).AsVariant() == prefix))
        table.Prior();
}

void moxTableSearcher::ExecuteSearch()
{
    moxTable* table = DataTable();
    if (!table || !table->Active() || table->IndexFieldCount() < 1)
        return;
    vdb::Field* field = SearchField();
    // Nothing to find in an empty list: the typed text stays.
    if (!field || table->IsEmpty())
        return;
    const QString typed = text();
    const bool dateSearch = IsDateField(*field);
    vbase::Variant key(typed);
    if (dateSearch) {
        // A shorter text is taken for a date still being typed: 1/2/2020 has 8 characters and is
        // searched, 1/2/20 has 6 and is left alone.
        if (typed.size() < 8)
            return;
        const std::optional<vbase::TDateTime> date = ParseEditDate(typed, vbase::Regional().dates);
        if (!date || *date <= vbase::EncodeDate(1986, 1, 1))
            return;
        key = vbase::Variant::FromDateTime(*date);
    }

    const vdb::Bookmark start = table->GetBookmark();
    // The scope lasts to the end of the method, so it spans both the move to the found row and the
    // return to the start.
    moxUpdateScope update(*table);
    QString found;
    try {
        GoNearest(*table, key);
        // The field object follows the table, so the pointer fetched before the move now reads the
        // found row.
        found = SearchText(*field);
        if (!dateSearch && field->DataType() == vdb::FieldType::String) {
            // On an ascending index with Young as its last row, the text Zz compares above the row
            // found, and Last makes sure of Young; a descending index turns the test round. With a
            // prefix, GoNearest has already stopped at the prefix's last row, which Last could
            // leave.
            const int order = vdb::CompareText(found, typed, true);
            // The text lies beyond every row (of the prefix): the last one is shown.
            if (table->CurrentIndex().descending ? order > 0 : order < 0) {
                if (!m_firstFieldIsPrefix)
                    table->Last();
                found = SearchText(*field);
            }
        }
    } catch (const std::exception&) {
        // A text the field cannot take: it stays, selected, and the list stays where it was.
        m_lastSearch = SearchKeyOf(typed);
        selectAll();
        ReturnTo(*table, start);
        return;
    }
    if (m_showResults) {
        m_lastSearch = SearchKeyOf(typed);
        setText(found);
        // After typing Smi and finding Smith, the selection starts at position 3 and covers the 2
        // characters th, so the next key replaces them. A date is selected whole.
        if (dateSearch || !hasFocus())
            selectAll();
        else if (found.size() > typed.size())
            setSelection(int(typed.size()), int(found.size() - typed.size()));
        else
            setCursorPosition(int(found.size()));
        setModified(false);
        if (m_linkedGrid) {
            // The bookmark, the grid row and the record number are taken while the table still
            // stands on the found row, so all this must come before ReturnTo.
            m_foundRow = table->GetBookmark();
            m_linkedGrid->PostResync(m_linkedGrid->RowOfRecNo(table->RecNo()));
        }
        if (OnFound)
            OnFound(table->RecNo());
    }
    ReturnTo(*table, start);
}

// ---- Entering, typing and leaving

void moxTableSearcher::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    if (!Entering(*event))
        return;
    EnterEditor();
    // A selection already there, such as the completed part, is kept.
    if (!hasSelectedText())
        selectAll();
}

void moxTableSearcher::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // An error state is not cleared by leaving; it stays visible.
    if (Leaving(*event) && MsgState() == moxMessageStates::msNormal)
        SetMsgState(moxMessageStates::msNone);
}

void moxTableSearcher::keyReleaseEvent(QKeyEvent* event)
{
    QLineEdit::keyReleaseEvent(event);
    if (m_autoSearch && DiffersFromLastSearch(text())) {
        // From here on a scroll no longer counts as arriving at the earlier find.
        m_foundRow = {};
        m_keyDelay.SetEnabled(true); // each key starts the delay again
    }
}

void moxTableSearcher::showEvent(QShowEvent* event)
{
    QLineEdit::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        vui::PostMessage(this, WM_SEARCHCONTROLSHOWN);
    }
}

#include "moc_mxTableSearcher.cpp"
