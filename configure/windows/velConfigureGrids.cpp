/*
 * Shows and edits two lists in table grids: the counters of a database table and the general
 * ledger codes of an account map. Both grids keep their rows in parallel vectors and give the base
 * grid pointers into them through OnGetCellData, so an edit lands in a vector first and OnDoneEdit
 * then carries it to the database or the map. Load has to run before an edit can be stored, since
 * it sets the target pointer that both write paths test. Grid rows count the heading row, so
 * vector index 0 is grid row 1.
 */
#include "configure/windows/velConfigureGrids.h"

#include "components/data/mxCodeList.h"
#include "components/data/mxColorComboBoxColors.h"
#include "components/grid/mxEditCell.h"
#include "components/grid/mxNumericCell.h"
#include "configure/engine/velAccountMap.h"
#include "configure/engine/velSequenceCounters.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"
#include "platform/ui/MessageBoxes.h"

#include <QApplication>
#include <QResizeEvent>

#include <algorithm>

namespace {

constexpr int NameWidth = 220;
constexpr int NumberWidth = 120;

void UseHeadings(vui::TableGrid& grid, const QStringList& headings)
{
    auto* cell = new vui::ColumnHeadingCell(&grid);
    cell->SetHeadings(headings);
    cell->SetShowLetters(false);
    cell->SetAdjust(vui::CellAdjust::otaCenter);
    grid.SetColor(QApplication::palette().base().color());
    // One heading row puts the first data row at 1. TypeText, ItemText and CodeText subtract a
    // literal 1, so they depend on this number.
    grid.SetLockedRows(1);
    grid.SetLockedCols(0);
    grid.SetLockedRowsCell(cell);
    grid.SetColCount(int(headings.size()));
    grid.SetDefaultRowHeight(20);
}

moxEditCell* TextCell(QObject* owner, const char* name, bool readOnly)
{
    auto* cell = new moxEditCell(owner);
    cell->setObjectName(QString::fromLatin1(name));
    if (readOnly)
        cell->SetAccess(vui::CellAccess::otxReadOnly);
    return cell;
}

} // namespace

TSequenceNumbersGrid::TSequenceNumbersGrid(QWidget* parent) : vui::TableGrid(parent)
{
    UseHeadings(*this, {QStringLiteral("Sequence Number"), QStringLiteral("Next Number")});
    mgcName = TextCell(this, "mgcName", true);
    mgcValue = new moxNumericCell(this);
    mgcValue->setObjectName(QStringLiteral("mgcValue"));
    mgcValue->SetNumericType(moxNumericTypes::ntInteger);
    mgcValue->SetRangeLo(vbase::Currency::FromInt(0));
    SetColDefaultCell(0, mgcName);
    SetColDefaultCell(1, mgcValue);
    SetColWidth(0, NameWidth);
    SetColWidth(1, NumberWidth);
    // Leaves room for one data row before Load has run; it shows blank, and it gives the active
    // cell set below a row to stand on.
    SetRowLimit(LockedRows() + 1);
    SetActiveCell(1, 1);
    // The cell receives the address of a vector element, not a copy, so the vectors must not
    // change size while a cell is being edited. The index test also covers the blank row of an
    // empty list.
    OnGetCellData = [this](vui::TableGrid&, int row, int col, vui::CellData& cell) {
        const int index = row - LockedRows();
        if (index < 0 || index >= CounterCount())
            cell = {};
        else if (col == 0)
            cell = &m_names[index];
        else
            cell = &m_values[index];
    };
    OnDoneEdit = [this](vui::TableGrid&, int row, int col) {
        if (col == 1)
            WriteValue(row);
    };
}

void TSequenceNumbersGrid::resizeEvent(QResizeEvent* event)
{
    vui::TableGrid::resizeEvent(event);
    // The name column takes what the number column leaves but does not shrink below NameWidth:
    // with a number column of 120, a client width of 500 gives 380, and one of 300 gives 220
    // rather than 180.
    SetColWidth(0, std::max(NameWidth, ClientWidth() - ColWidth(1)));
}

void TSequenceNumbersGrid::Load(vdb::Database& database)
{
    // Has to come before the vectors are cleared, because the cell under edit was given the
    // address of one of their elements.
    if (InEditingState())
        StopEditingState(false);
    m_database = &database;
    m_names.clear();
    m_values.clear();
    m_shown.clear();
    vdb::Table counters(database, QStringLiteral("Counters.DB"));
    counters.Open();
    for (counters.First(); !counters.Eof(); counters.Next()) {
        const QString name = counters.FieldByName(QStringLiteral("Name")).AsString();
        if (TSequenceCounters::IsHidden(name))
            continue;
        const vdb::Field& value = counters.FieldByName(QStringLiteral("Value"));
        m_names.push_back(name);
        // A null number is taken as 0, and 0 is then also the old value handed to SetNextNumber
        // when this counter is edited.
        m_values.push_back(value.IsNull() ? 0 : value.AsInteger());
    }
    // Equal entries in the two vectors mean that nothing is waiting to be written; WriteValue
    // relies on this to skip untouched rows.
    m_shown = m_values;
    vui::TablePaintPause pause(*this);
    // At least one data row is kept: no counters give a limit of 2, five give 6. If a longer list
    // had left the active row at 8, a limit of 6 moves it to 5.
    SetRowLimit(LockedRows() + std::max(1, CounterCount()));
    if (ActiveRow() >= RowLimit())
        SetActiveRow(RowLimit() - 1);
    InvalidateTable();
}

void TSequenceNumbersGrid::CommitEdit()
{
    // An edit that cannot be stored is dropped instead, so the caller does not go on with a cell
    // still open.
    if (InEditingState() && !StopEditingState(true))
        StopEditingState(false);
}

int TSequenceNumbersGrid::RowOf(const QString& name) const
{
    for (int i = 0; i < CounterCount(); ++i) {
        if (m_names[i].compare(name, Qt::CaseInsensitive) == 0)
            return i + LockedRows();
    }
    return -1;
}

// Passes both the number last read and the number typed, so that a change made elsewhere in
// between is noticed. If 10 was shown, 15 is typed and the row has meanwhile become 12, the write
// is refused and the grid shows 12.
void TSequenceNumbersGrid::WriteValue(int row)
{
    const int index = row - LockedRows();
    if (!m_database || index < 0 || index >= CounterCount() || m_values[index] == m_shown[index])
        return;
    try {
        const TSequenceCounters::Result result =
            TSequenceCounters::SetNextNumber(*m_database, m_names[index], m_shown[index], m_values[index]);
        if (result.outcome != TSequenceCounters::Outcome::Written)
            vui::MessageDlg(result.Message(m_names[index], m_values[index]), vui::MessageIcon::Warning,
                            vui::MessageButtons::Ok);
        m_shown[index] = result.current;
    } catch (const std::exception& error) {
        vui::ShowError(error);
    }
    // Reached after a write, a refusal and an exception alike. After an exception m_shown is
    // unchanged, so the cell falls back to the number last read.
    m_values[index] = m_shown[index];
    InvalidateRow(row);
}

TAccountsGrid::TAccountsGrid(QWidget* parent) : vui::TableGrid(parent)
{
    UseHeadings(*this, {QStringLiteral("Type"), QStringLiteral("Item"), QStringLiteral("G/L Code")});
    mgcType = TextCell(this, "mgcType", true);
    mgcType->SetAdjust(vui::CellAdjust::otaCenterRight);
    mgcItem = TextCell(this, "mgcItem", true);
    mgcCode = TextCell(this, "mgcCode", false);
    SetColDefaultCell(0, mgcType);
    SetColDefaultCell(1, mgcItem);
    SetColDefaultCell(2, mgcCode);
    SetColWidth(0, 150);
    SetColWidth(1, 240);
    SetColWidth(2, 140);
    SetRowLimit(LockedRows() + 1);
    SetActiveCell(1, 2);
    OnGetCellData = [this](vui::TableGrid&, int row, int col, vui::CellData& cell) {
        const int index = row - LockedRows();
        if (index < 0 || index >= int(m_items.size()))
            cell = {};
        else if (col == 0)
            cell = &m_types[index];
        else if (col == 1)
            cell = &m_items[index];
        else
            cell = &m_codes[index];
    };
    // Colours the first column of filled rows only; the blank row of an empty list keeps the
    // grid's own colours.
    OnGetCellAttributes = [this](vui::TableGrid&, int row, int col, moxCellAttributes& attributes) {
        if (col != 0 || row < LockedRows() || row - LockedRows() >= int(m_items.size()))
            return;
        attributes.color = ColorToQColor(GroupColor(row));
        attributes.fontColor = Qt::white;
    };
    OnDoneEdit = [this](vui::TableGrid&, int row, int col) {
        const int index = row - LockedRows();
        if (col == 2 && m_map && index >= 0 && index < int(m_codes.size()))
            m_map->SetValue(KeyOfRow(row), m_codes[index]);
    };
}

void TAccountsGrid::Load(moxCodeList& sales, moxCodeList& tenders, moxCodeList& others, TAccountMap& map)
{
    if (InEditingState())
        StopEditingState(false);
    m_map = &map;
    // The three counts must be set before the rows are added, since KeyOfRow uses them to tell
    // which group a row belongs to.
    m_sales = sales.UsedEntries();
    m_tenders = tenders.UsedEntries();
    m_others = others.UsedEntries();
    m_types.clear();
    m_items.clear();
    m_codes.clear();
    const auto add = [this](moxCodeList& list, int count, const QString& type) {
        for (int code = 0; code < count; ++code) {
            m_types.push_back(code == 0 ? type : QString());
            m_items.push_back(list.GetDescription(code));
            // The item has just been appended, so the vector's size equals the grid row of this
            // entry: the first item gives 1, the row below the heading.
            m_codes.push_back(m_map->Value(KeyOfRow(int(m_items.size()))));
        }
    };
    add(sales, m_sales, QStringLiteral("Sales Categories"));
    add(tenders, m_tenders, QStringLiteral("Tender Types"));
    add(others, m_others, QStringLiteral("Miscellaneous Codes"));
    vui::TablePaintPause pause(*this);
    SetRowLimit(LockedRows() + std::max(1, int(m_items.size())));
    InvalidateTable();
}

void TAccountsGrid::CommitEdit()
{
    if (InEditingState() && !StopEditingState(true))
        StopEditingState(false);
}

QString TAccountsGrid::KeyOfRow(int row) const
{
    return TAccountMap::KeyOfRow(row, m_sales, m_tenders);
}

QString TAccountsGrid::TypeText(int row) const
{
    // The group's name is stored on its first row only, so later rows of a group give empty text
    // too. A row past the end raises std::out_of_range through at().
    return row <= 0 ? QString() : m_types.at(row - 1);
}

int TAccountsGrid::GroupColor(int row) const
{
    // Rows count from 1, hence <=. With 3 sales and 2 tender entries, rows 1 to 3 are sales, 4 and
    // 5 tenders, and 6 onwards the others.
    if (row <= m_sales)
        return SalesColor;
    if (row <= m_sales + m_tenders)
        return TenderColor;
    return OtherColor;
}
