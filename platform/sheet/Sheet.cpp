/*
 * Keeps the cells of one sheet in a map that holds only cells with something to keep; a missing
 * entry stands for an empty cell with the default format. Keys sort by row and then by column,
 * which the range walks rely on. Edits check coordinates, protection and room before they touch
 * the map, then drop entries that have become blank, and report changed contents to the workbook
 * through Changed. Protection is checked by Enter, Cut and the paste methods, not by the plain
 * setters.
 */
#include "platform/sheet/Sheet.h"

#include "platform/sheet/Limits.h"
#include "platform/sheet/NumberFormat.h"
#include "platform/sheet/SheetError.h"
#include "platform/sheet/Workbook.h"
#include "platform/sheet/WorkbookFormat.h"

#include <stdexcept>

namespace vsheet {

namespace {

QString LockedMessage()
{
    return QStringLiteral("Locked cells cannot be changed while the sheet is protected.");
}

// Logical values and errors are stored as formulas that yield them, so a pasted TRUE becomes the
// formula TRUE. An empty value gives empty content.
CellContent ContentOfValue(const Value& value)
{
    switch (value.Kind()) {
    case ValueKind::Number: return CellContent::OfNumber(value.AsNumber());
    case ValueKind::Text: return CellContent::OfText(value.AsText());
    case ValueKind::Boolean:
        return CellContent::OfFormula(value.AsBoolean() ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
    case ValueKind::Error: return CellContent::OfFormula(ErrorText(value.AsError()));
    case ValueKind::Empty: break;
    }
    return CellContent();
}

} // namespace

Sheet::Sheet(Workbook& book, QString name) : m_book(&book), m_name(std::move(name))
{
}

void Sheet::CheckCell(CellRef cell)
{
    if (!cell.IsValid())
        throw std::out_of_range("cell outside the sheet");
}

void Sheet::CheckRange(const Range& range)
{
    if (!range.IsValid())
        throw std::out_of_range("range outside the sheet");
}

// Called once the map is in its final state. Changes that touch only formats do not call it.
void Sheet::Changed()
{
    m_book->ContentChanged();
}

// The iterator may be invalid afterwards, so callers must not use it again.
void Sheet::DropIfBlank(std::map<quint64, Cell>::iterator it)
{
    if (it->second.IsBlank())
        m_cells.erase(it);
}

void Sheet::SetContent(CellRef cell, CellContent content)
{
    CheckCell(cell);
    auto it = m_cells.find(Key(cell));
    if (it == m_cells.end()) {
        // Emptying a cell that is not stored changes nothing, so it needs neither room nor a
        // report to the workbook.
        if (content.IsEmpty())
            return;
        m_book->CheckRoom(1);
        it = m_cells.emplace(Key(cell), Cell()).first;
    }
    it->second.content = std::move(content);
    // The old result belongs to the content just replaced and must not outlive it.
    it->second.result = Value();
    DropIfBlank(it);
    Changed();
}

// This setter and the three below differ only in how they build the content. It is built before
// SetContent runs, so an exception while building it leaves the cell as it was.
void Sheet::SetNumber(CellRef cell, double number)
{
    SetContent(cell, CellContent::OfNumber(number));
}
void Sheet::SetText(CellRef cell, const QString& text)
{
    SetContent(cell, CellContent::OfText(text));
}
void Sheet::SetFormula(CellRef cell, const QString& formula)
{
    SetContent(cell, CellContent::OfFormula(formula));
}
void Sheet::SetEntry(CellRef cell, const QString& entry)
{
    SetContent(cell, CellContent::FromEntry(entry));
}

void Sheet::ClearContents(const Range& range)
{
    CheckRange(range);
    // The keys are gathered first because dropping a cell during ForEachCell would invalidate the
    // iterator it is using.
    std::vector<quint64> keys;
    ForEachCell(range, [&](CellRef cell, const Cell&) {
        keys.push_back(Key(cell));
        return true;
    });
    bool changed = false;
    for (quint64 key : keys) {
        auto it = m_cells.find(key);
        // Must be read before the content is overwritten. A range that holds only formats is not
        // reported as a change.
        changed = changed || !it->second.content.IsEmpty();
        it->second.content = CellContent();
        it->second.result = Value();
        DropIfBlank(it);
    }
    if (changed)
        Changed();
}

void Sheet::Clear(const Range& range)
{
    CheckRange(range);
    std::vector<quint64> keys;
    bool changed = false;
    ForEachCell(range, [&](CellRef cell, const Cell& c) {
        keys.push_back(Key(cell));
        changed = changed || !c.content.IsEmpty();
        return true;
    });
    // Removes the whole entry, format included, where ClearContents keeps a formatted cell.
    for (quint64 key : keys)
        m_cells.erase(key);
    if (changed)
        Changed();
}

// The pointer stays valid while other cells are added or removed, but not once this cell itself is
// erased.
const Cell* Sheet::FindCell(CellRef cell) const
{
    const auto it = m_cells.find(Key(cell));
    return it == m_cells.end() ? nullptr : &it->second;
}

CellKind Sheet::Kind(CellRef cell) const
{
    const Cell* c = FindCell(cell);
    return c ? c->content.kind : CellKind::Empty;
}

Value Sheet::ValueAt(CellRef cell) const
{
    const Cell* c = FindCell(cell);
    return c ? c->Current() : Value();
}

// Texts, logical values, errors and empty cells all give 0, so a caller that must tell them from a
// real zero needs ValueAt.
double Sheet::Number(CellRef cell) const
{
    const Value value = ValueAt(cell);
    return value.Kind() == ValueKind::Number ? value.AsNumber() : 0;
}

QString Sheet::Entry(CellRef cell) const
{
    const Cell* c = FindCell(cell);
    return c ? c->content.Entry() : QString();
}

QString Sheet::DisplayText(CellRef cell) const
{
    const Cell* c = FindCell(cell);
    if (!c)
        return QString();
    if (m_showFormulas && c->content.kind == CellKind::Formula)
        return c->content.Entry();
    const Value value = c->Current();
    switch (value.Kind()) {
    // The parse result is used unchecked, so a stored pattern must be one that Parse accepts.
    // SetNumberFormat ensures this by storing only the pattern of a parsed format; Restore takes
    // over the formats as given.
    case ValueKind::Number: return NumberFormat::Parse(c->format.numberFormat)->Apply(value.AsNumber());
    case ValueKind::Text: return value.AsText();
    case ValueKind::Boolean: return value.AsBoolean() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case ValueKind::Error: return ErrorText(value.AsError());
    case ValueKind::Empty: break;
    }
    return QString();
}

CellFormat Sheet::Format(CellRef cell) const
{
    const Cell* c = FindCell(cell);
    return c ? c->format : CellFormat();
}

// Makes every cell of the range exist, so that ChangeFormats can use its lookups without testing
// them. Room is asked for once and only for the missing cells: a range of 10 cells with 3 stored
// asks for 7.
void Sheet::Reserve(const Range& range)
{
    qint64 existing = 0;
    ForEachCell(range, [&](CellRef, const Cell&) {
        ++existing;
        return true;
    });
    m_book->CheckRoom(qsizetype(range.CellCount() - existing));
    for (int row = range.first.row; row <= range.last.row; ++row) {
        // try_emplace leaves cells that already exist as they are.
        for (int col = range.first.col; col <= range.last.col; ++col)
            m_cells.try_emplace(Key(CellRef{row, col}));
    }
}

// Runs one change over the format of each cell in the range. The room for the whole range is
// settled before the first change. A cell that ends up blank, for example after setting a default
// value on an empty cell, is dropped again at once, so the map does not fill up with entries that
// say nothing.
template <typename Change>
void Sheet::ChangeFormats(const Range& range, Change change)
{
    CheckRange(range);
    Reserve(range);
    for (int row = range.first.row; row <= range.last.row; ++row) {
        for (int col = range.first.col; col <= range.last.col; ++col) {
            const auto it = m_cells.find(Key(CellRef{row, col}));
            change(it->second.format);
            DropIfBlank(it);
        }
    }
}

void Sheet::SetNumberFormat(const Range& range, const QString& pattern)
{
    // Parsed before any cell is touched, so a refused pattern leaves the formats unchanged.
    const auto format = NumberFormat::Parse(pattern);
    if (!format)
        throw SheetError(QStringLiteral("\"%1\" is not a number format.").arg(pattern));
    ChangeFormats(range, [&](CellFormat& f) { f.numberFormat = format->Pattern(); });
}

void Sheet::SetAlignment(const Range& range, Alignment alignment)
{
    ChangeFormats(range, [&](CellFormat& f) { f.alignment = alignment; });
}

void Sheet::SetFont(const Range& range, const Font& font)
{
    ChangeFormats(range, [&](CellFormat& f) { f.font = font; });
}

void Sheet::SetBackground(const Range& range, quint32 colour)
{
    // Keeps the lower 24 bits, so 0xFF112233 is stored as 0x112233.
    ChangeFormats(range, [&](CellFormat& f) { f.background = colour & 0xFFFFFF; });
}

void Sheet::SetLocked(const Range& range, bool locked)
{
    ChangeFormats(range, [&](CellFormat& f) { f.locked = locked; });
}

bool Sheet::IsEditable(CellRef cell) const
{
    return !m_protected || !Format(cell).locked;
}

void Sheet::CheckEditable(const Range& range) const
{
    if (!m_protected)
        return;
    // Counts the unlocked stored cells and compares them with the size of the range, so cells that
    // are not stored count as locked. With 3 unlocked cells and one missing in a range of 4, the
    // range is refused as a whole.
    qint64 unlocked = 0;
    ForEachCell(range, [&](CellRef, const Cell& c) {
        unlocked += c.format.locked ? 0 : 1;
        return true;
    });
    if (unlocked != range.CellCount())
        throw SheetError(LockedMessage());
}

void Sheet::Enter(CellRef cell, const QString& entry)
{
    CheckCell(cell);
    CheckEditable(Range(cell));
    SetEntry(cell, entry);
}

// Takes only stored cells, with positions relative to the top left corner; the gaps are known from
// the row and column counts. The current value is kept beside the content, so PasteValues inserts
// the result as it was when copied.
Clipboard Sheet::Copy(const Range& range) const
{
    CheckRange(range);
    Clipboard clipboard;
    clipboard.m_rows = range.Rows();
    clipboard.m_cols = range.Cols();
    clipboard.m_origin = range.first;
    ForEachCell(range, [&](CellRef cell, const Cell& c) {
        Clipboard::Item item;
        item.row = cell.row - range.first.row;
        item.col = cell.col - range.first.col;
        item.content = c.content;
        item.value = c.Current();
        item.format = c.format;
        item.entry = c.content.Entry();
        clipboard.m_items.push_back(std::move(item));
        return true;
    });
    return clipboard;
}

Clipboard Sheet::Cut(const Range& range)
{
    CheckRange(range);
    CheckEditable(range);
    // The copy must be taken before Clear erases the cells. Formulas on the clipboard are later
    // moved by Paste just like copied ones.
    Clipboard clipboard = Copy(range);
    Clear(range);
    return clipboard;
}

Range Sheet::PasteArea(CellRef topLeft, const Clipboard& clipboard) const
{
    CheckCell(topLeft);
    // The corner is inclusive: 2 rows and 3 columns pasted at row 5, column 3 end at row 6, column
    // 5. An empty clipboard would put it before topLeft, so callers return early in that case.
    const CellRef last{topLeft.row + clipboard.Rows() - 1, topLeft.col + clipboard.Cols() - 1};
    if (!last.IsValid())
        throw SheetError(QStringLiteral("The pasted cells would reach beyond the sheet."));
    return Range(topLeft, last);
}

void Sheet::Paste(CellRef topLeft, const Clipboard& clipboard)
{
    if (clipboard.IsEmpty())
        return;
    const Range area = PasteArea(topLeft, clipboard);
    CheckEditable(area);
    // Everything that may throw while formulas are moved happens on this separate list, before any
    // cell of the sheet is changed.
    std::vector<CellContent> contents;
    contents.reserve(clipboard.m_items.size());
    for (const Clipboard::Item& item : clipboard.m_items) {
        CellContent content = item.content;
        // References move by the distance between the copied corner and the target: from row 2,
        // column 2 to row 5, column 4 that is 3 rows and 2 columns. Without an origin there is no
        // distance, and the formula is taken as it is.
        if (content.formula && clipboard.m_origin)
            content.formula =
                content.formula->Moved(topLeft.row - clipboard.m_origin->row, topLeft.col - clipboard.m_origin->col);
        contents.push_back(std::move(content));
    }
    const bool withFormats = clipboard.m_origin.has_value();
    qsizetype newCells = 0;
    // Only items whose target is not stored yet need room; the others reuse an existing entry.
    for (const Clipboard::Item& item : clipboard.m_items)
        newCells += FindCell(CellRef{topLeft.row + item.row, topLeft.col + item.col}) ? 0 : 1;
    m_book->CheckRoom(newCells);

    std::vector<quint64> keys;
    ForEachCell(area, [&](CellRef cell, const Cell&) {
        keys.push_back(Key(cell));
        return true;
    });
    // Empties the whole target area first, because gaps in the copied range have no item and would
    // otherwise leave old contents standing.
    for (quint64 key : keys) {
        Cell& cell = m_cells.at(key);
        cell.content = CellContent();
        cell.result = Value();
        if (withFormats) {
            // The lock belongs to the target cell and survives the paste, here and below, so
            // pasting cannot lock or unlock cells.
            const bool locked = cell.format.locked;
            cell.format = CellFormat();
            cell.format.locked = locked;
        }
    }
    for (size_t i = 0; i < clipboard.m_items.size(); ++i) {
        const Clipboard::Item& item = clipboard.m_items[i];
        const quint64 key = Key(CellRef{topLeft.row + item.row, topLeft.col + item.col});
        Cell& cell = m_cells[key];
        cell.content = std::move(contents[i]);
        if (item.format) {
            const bool locked = cell.format.locked;
            cell.format = *item.format;
            cell.format.locked = locked;
        }
        keys.push_back(key);
    }
    // A key can be listed twice, once as an old cell and once as a pasted one. The first pass may
    // have dropped the cell, so it is looked up again.
    for (quint64 key : keys) {
        if (const auto it = m_cells.find(key); it != m_cells.end())
            DropIfBlank(it);
    }
    Changed();
}

void Sheet::PasteValues(CellRef topLeft, const Clipboard& clipboard)
{
    if (clipboard.IsEmpty())
        return;
    const Range area = PasteArea(topLeft, clipboard);
    CheckEditable(area);
    std::vector<CellContent> contents;
    contents.reserve(clipboard.m_items.size());
    qsizetype newCells = 0;
    for (const Clipboard::Item& item : clipboard.m_items) {
        contents.push_back(ContentOfValue(item.value));
        // Empty values create no cell, so they are left out of the count, matching the loop below
        // that skips them.
        if (!contents.back().IsEmpty() && !FindCell(CellRef{topLeft.row + item.row, topLeft.col + item.col}))
            ++newCells;
    }
    m_book->CheckRoom(newCells);

    std::vector<quint64> keys;
    ForEachCell(area, [&](CellRef cell, const Cell&) {
        keys.push_back(Key(cell));
        return true;
    });
    // Only content and result are reset; unlike Paste, this leaves the formats of the target cells
    // alone.
    for (quint64 key : keys) {
        Cell& cell = m_cells.at(key);
        cell.content = CellContent();
        cell.result = Value();
    }
    for (size_t i = 0; i < clipboard.m_items.size(); ++i) {
        if (contents[i].IsEmpty())
            continue;
        const Clipboard::Item& item = clipboard.m_items[i];
        const quint64 key = Key(CellRef{topLeft.row + item.row, topLeft.col + item.col});
        m_cells[key].content = std::move(contents[i]);
    }
    // Finds the cells that were emptied above and got no new value; those without a format of
    // their own need no entry any more.
    for (quint64 key : keys) {
        if (const auto it = m_cells.find(key); it != m_cells.end())
            DropIfBlank(it);
    }
    Changed();
}

void Sheet::Select(const Range& range, CellRef active)
{
    CheckRange(range);
    // Both checks come before the assignments, so the active cell stays inside the selection even
    // after a refused call.
    if (!range.Contains(active))
        throw std::invalid_argument("the active cell lies outside the selection");
    m_selection = range;
    m_activeCell = active;
}

void Sheet::SetPrintArea(const std::optional<Range>& area)
{
    if (area)
        CheckRange(*area);
    m_printArea = area;
}

std::optional<Range> Sheet::UsedRange() const
{
    if (m_cells.empty())
        return std::nullopt;
    // Keys sort by row first, so the first and last entries give the rows, but the columns need a
    // pass over all cells. Cells stored only for their format count as used.
    const int firstRow = FromKey(m_cells.begin()->first).row;
    const int lastRow = FromKey(m_cells.rbegin()->first).row;
    // The limits start reversed, so the first cell visited sets both.
    int firstCol = limits::MaxCols;
    int lastCol = 1;
    for (const auto& [key, cell] : m_cells) {
        const int col = FromKey(key).col;
        firstCol = std::min(firstCol, col);
        lastCol = std::max(lastCol, col);
    }
    return Range(CellRef{firstRow, firstCol}, CellRef{lastRow, lastCol});
}

// Visits the stored cells of a range row by row until visit returns false. The return value
// measures the search effort, which the recalculation charges to its budget. visit must not add or
// erase cells, since the walk holds iterators into the map.
qint64 Sheet::ForEachCell(const Range& range, const std::function<bool(CellRef, const Cell&)>& visit) const
{
    qint64 lookups = 0;
    // A full-width range has no cells outside it between its corners, and with at least as many
    // rows as stored cells a sweep costs no more than a search per row. With 500 stored cells, a
    // column of 65536 rows takes at most 500 steps.
    if (range.Cols() == limits::MaxCols || qint64(range.Rows()) >= qint64(m_cells.size())) {
        // One sweep over the cells between the corners.
        const auto end = m_cells.upper_bound(Key(range.last));
        for (auto it = m_cells.lower_bound(Key(range.first)); it != end; ++it) {
            ++lookups;
            const CellRef cell = FromKey(it->first);
            if (cell.col >= range.first.col && cell.col <= range.last.col && !visit(cell, it->second))
                break;
        }
        return lookups;
    }
    for (int row = range.first.row; row <= range.last.row; ++row) {
        // Counts one search per row, even for a row without cells; the cells visited are not
        // counted here.
        ++lookups;
        const auto end = m_cells.upper_bound(Key(CellRef{row, range.last.col}));
        for (auto it = m_cells.lower_bound(Key(CellRef{row, range.first.col})); it != end; ++it) {
            if (!visit(FromKey(it->first), it->second))
                return lookups;
        }
    }
    return lookups;
}

SheetData Sheet::ToData() const
{
    SheetData data;
    data.name = m_name;
    data.isProtected = m_protected;
    data.showFormulas = m_showFormulas;
    data.printArea = m_printArea;
    data.cells.reserve(m_cells.size());
    // Results are not saved, only contents and formats, so they have to be computed again after
    // Restore.
    for (const auto& [key, cell] : m_cells)
        data.cells.push_back(CellData{FromKey(key), cell.content, cell.format});
    return data;
}

void Sheet::Restore(const SheetData& data)
{
    m_protected = data.isProtected;
    m_showFormulas = data.showFormulas;
    m_printArea = data.printArea;
    // Cells absent from the data stay as they are, so this expects a sheet without cells. It does
    // not check room or coordinates and does not report a change; that is left to the caller.
    for (const CellData& cell : data.cells) {
        Cell& c = m_cells[Key(cell.cell)];
        c.content = cell.content;
        c.format = cell.format;
    }
}

} // namespace vsheet
