/*
 * Gives cascades their shared means of remembering a row's former values and of finding the rows
 * that still hold them. Old values sit in numbered cells of the table: they are captured before an
 * edit, compared with what was posted, and settled once the cascade has succeeded. The cell after
 * them holds a row number when a cascade has failed, which stops the next capture for that row
 * from overwriting them. Two scope classes put a table's position and index back on every way out.
 */
#include "core/engine/CascadeSupport.h"

#include "platform/db/Field.h"
#include "platform/db/Values.h"

#include <stdexcept>
#include <utility>

namespace vcore {

namespace {

// The fields of a master table may use cells 0 to 3; this one is kept for the number of the row
// whose cascade failed.
constexpr int KeptCell = 4;

int RowNumber(const vdb::Table& table)
{
    const vdb::Field* field = table.FindField(QStringLiteral("Transaction Number"));
    return field ? field->AsInteger() : 0;
}

bool SameValue(const vdb::Field& field, const vbase::Variant& value, bool ignoreCase)
{
    if (field.IsNull())
        return false;
    if (vdb::IsTextType(field.DataType()))
        return field.AsString().compare(value.AsString(), ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive) == 0;
    // The value is first converted to the field's own type, so that the comparison is between like
    // types.
    return field.AsVariant() == vdb::Coerce(field.Definition(), value);
}

} // namespace

bool HoldsValue(const vbase::Variant& cell)
{
    return !cell.IsNullOrEmpty();
}

bool IsBlank(const vbase::Variant& value)
{
    return value.IsNullOrEmpty() || (value.kind() == vbase::Variant::Kind::String && value.AsString().isEmpty());
}

bool Changed(const vbase::Variant& oldCell, const vbase::Variant& posted)
{
    return HoldsValue(oldCell) && !(oldCell == posted);
}

void KeepOldValues(moxTable& table)
{
    table.OldValues[KeptCell] = RowNumber(table);
}

bool OldValuesKept(const moxTable& table)
{
    const vbase::Variant& kept = table.OldValues[KeptCell];
    return HoldsValue(kept) && kept.AsInteger() == RowNumber(table);
}

void ReleaseOldValues(moxTable& table)
{
    table.OldValues[KeptCell] = vbase::Variant::Empty();
}

OldValueCells::OldValueCells(QStringList fields, vbase::Variant blank)
    : m_fields(std::move(fields)), m_blank(std::move(blank))
{
    // Four fields fill cells 0 to 3 and pass; a fifth would share cell 4 with the kept row number.
    if (m_fields.size() > KeptCell)
        throw std::logic_error("The old-value cells of a master table end before the kept cell.");
}

void OldValueCells::Capture(vdb::Table& dataSet) const
{
    auto* table = dynamic_cast<moxTable*>(&dataSet);
    // After a failed cascade the cells still hold the values from before it. Reading the row again
    // would replace them with the new ones, and the rows left over could no longer be found.
    if (!table || OldValuesKept(*table))
        return;
    for (qsizetype cell = 0; cell < m_fields.size(); ++cell) {
        if (!m_fields[cell].isEmpty())
            table->OldValues[cell] = dataSet.FieldByName(m_fields[cell]).AsVariant();
    }
}

void OldValueCells::Clear(vdb::Table& dataSet) const
{
    auto* table = dynamic_cast<moxTable*>(&dataSet);
    if (!table)
        return;
    // Unlike Capture and Settle, this also blanks cells whose field name is empty.
    for (qsizetype cell = 0; cell < m_fields.size(); ++cell)
        table->OldValues[cell] = m_blank;
    ReleaseOldValues(*table);
}

void OldValueCells::Settle(moxTable& table, std::initializer_list<vbase::Variant> posted) const
{
    const vbase::Variant* value = posted.begin();
    // Cells without a field name use up no posted value: with names "A", "" and "B", two values
    // are expected, for cells 0 and 2.
    for (qsizetype cell = 0; cell < m_fields.size(); ++cell) {
        if (m_fields[cell].isEmpty())
            continue;
        if (value == posted.end())
            throw std::logic_error("A posted value is missing for an old-value cell.");
        table.OldValues[cell] = *value++;
    }
    if (value != posted.end())
        throw std::logic_error("More posted values than old-value cells.");
    // Reached only when the counts agree; a mismatch throws first and leaves the kept mark
    // standing.
    ReleaseOldValues(table);
}

std::vector<vdb::Bookmark> RowsHolding(vdb::Table& table, const QString& fieldName, const vbase::Variant& value,
                                       bool ignoreCase)
{
    std::vector<vdb::Bookmark> rows;
    if (IsBlank(value))
        return rows;
    // Looked up once, because the field gives the value of whichever row the table stands on
    // during the walk.
    const vdb::Field& field = table.FieldByName(fieldName);
    for (table.First(); !table.Eof(); table.Next()) {
        if (SameValue(field, value, ignoreCase))
            rows.push_back(table.GetBookmark());
    }
    return rows;
}

// The bookmark is taken before updates are suspended. Members are destroyed after the destructor's
// body, so the table is back on its row before updates resume.
TablePositionScope::TablePositionScope(moxTable& table)
    : m_table(table), m_bookmark(table.GetBookmark()), m_update(table)
{
}

TablePositionScope::~TablePositionScope()
{
    try {
        if (!m_bookmark.IsNull() && m_table.BookmarkValid(m_bookmark))
            m_table.GotoBookmark(m_bookmark);
    } catch (...) {
        // The position is a courtesy; the cascade's own error, if any, is what the caller hears.
    }
}

// The former index name is read in the initializer list, before the switch overwrites it.
IndexScope::IndexScope(vdb::Table& table, const QString& indexName) : m_table(table), m_previous(table.IndexName())
{
    m_table.SetIndexName(indexName);
}

IndexScope::~IndexScope()
{
    // The range belongs to the index in use, so it is lifted before the former index returns.
    // Errors stop here because an exception leaving a destructor would end the program.
    try {
        m_table.CancelRange();
        m_table.SetIndexName(m_previous);
    } catch (...) {
    }
}

} // namespace vcore
