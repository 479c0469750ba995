/*
 * Shows a row's "Rights" field, a byte array indexed by security code, as a two-column grid of
 * areas and levels. Reload fills three parallel vectors from the code list and the current record,
 * the grid reads and edits their elements through the pointers CellDataOf returns, and WriteLevel
 * carries a finished edit back into the field. Table callbacks run Reload again, so the vectors
 * are only a copy of what the table holds. Nothing is posted here; a changed level leaves the
 * table in edit mode.
 */
#include "core/windows/velUserRightsGrid.h"

#include "components/data/mxCodeList.h"
#include "components/data/mxTable.h"
#include "components/grid/mxCTEditCell.h"
#include "components/grid/mxEditCell.h"
#include "platform/ui/MessageBoxes.h"
#include "core/engine/velUserRights.h"

#include <QApplication>
#include <QResizeEvent>

#include <algorithm>

namespace {

const QString RightsField = QStringLiteral("Rights");
constexpr int AreaWidth = 210;
constexpr int LevelWidth = 150;

} // namespace

TUserRightsGrid::TUserRightsGrid(QWidget* parent) : vui::TableGrid(parent)
{
    auto* headings = new vui::ColumnHeadingCell(this);
    headings->SetHeadings({QStringLiteral("Area / Function"), QStringLiteral("Access Rights")});
    headings->SetShowLetters(false);
    headings->SetAdjust(vui::CellAdjust::otaCenter);

    mgcArea = new moxEditCell(this);
    mgcArea->setObjectName(QStringLiteral("mgcArea"));
    mgcArea->SetAccess(vui::CellAccess::otxReadOnly);
    mgcAccessRights = new moxCTEditCell(this);
    mgcAccessRights->setObjectName(QStringLiteral("mgcAccessRights"));

    SetColor(QApplication::palette().base().color());
    SetLockedRows(1);
    SetLockedCols(0);
    SetLockedRowsCell(headings);
    SetColCount(2);
    SetColDefaultCell(0, mgcArea);
    SetColDefaultCell(1, mgcAccessRights);
    SetColWidth(0, AreaWidth);
    SetColWidth(1, LevelWidth);
    SetDefaultRowHeight(20);
    SetRowLimit(LockedRows() + 1);
    SetActiveCell(1, 1);

    OnGetCellData = [this](vui::TableGrid&, int row, int col, vui::CellData& cell) { cell = CellDataOf(row, col); };
    OnDoneEdit = [this](vui::TableGrid&, int row, int col) {
        if (col == 1)
            WriteLevel(row);
    };
}

TUserRightsGrid::~TUserRightsGrid()
{
    // The registered callbacks capture this grid, so they must go before it does; m_table is null
    // if the table was destroyed first.
    if (m_table)
        m_table->UnregisterUser(this);
}

void TUserRightsGrid::resizeEvent(QResizeEvent* event)
{
    vui::TableGrid::resizeEvent(event);
    // With the areas 210 wide, a client width of 500 gives the levels 290; at 300 only 90 would be
    // left, so the column stays at 150.
    SetColWidth(1, std::max(LevelWidth, ClientWidth() - ColWidth(0)));
}

void TUserRightsGrid::SetCodeLists(moxCodeList* securityFlags, moxCodeList* accessRights)
{
    m_securityFlags = securityFlags;
    m_accessRights = accessRights;
    mgcAccessRights->SetCodeList(accessRights);
    Reload();
}

void TUserRightsGrid::SetDataTable(moxTable* table)
{
    if (table == m_table)
        return;
    if (m_table)
        m_table->UnregisterUser(this);
    m_table = table;
    if (table) {
        const auto reload = [this](moxTable&, bool&) { Reload(); };
        table->RegisterUser(
            this, reload, nullptr, reload, reload, [this](moxTable&) { Reload(); }, nullptr);
    }
    Reload();
}

void TUserRightsGrid::SetReadOnly(bool readOnly)
{
    if (readOnly && InEditingState())
        StopEditingState(false);
    SetAccess(readOnly ? vui::CellAccess::otxReadOnly : vui::CellAccess::otxNormal);
    InvalidateTable();
}

void TUserRightsGrid::Reload()
{
    // The edit has to end before the vectors are cleared, because the cell data handed to the grid
    // points into them.
    if (InEditingState())
        StopEditingState(false);
    m_codes.clear();
    m_areas.clear();
    m_levels.clear();
    if (m_securityFlags) {
        const int used = m_securityFlags->UsedEntries();
        for (int code = 0; code < used; ++code) {
            const QString area = m_securityFlags->GetDescription(code);
            if (area.isEmpty() || area == moxCodeList::NotUsedText())
                continue;
            // Unused codes are skipped, so a grid row is not a code: if only code 1 is unused,
            // code 2 sits at index 1 and, below the one heading row, in row 2.
            m_codes.push_back(code);
            m_areas.push_back(area);
            m_levels.push_back(StoredLevel(code));
        }
    }
    vui::TablePaintPause pause(*this);
    // One data row remains even without areas; CellDataOf returns empty data for it.
    SetRowLimit(LockedRows() + std::max<int>(1, int(m_codes.size())));
    if (ActiveRow() >= RowLimit())
        SetActiveRow(RowLimit() - 1);
    InvalidateTable();
}

int TUserRightsGrid::RowOfCode(int code) const
{
    const auto found = std::find(m_codes.begin(), m_codes.end(), code);
    return found == m_codes.end() ? -1 : int(found - m_codes.begin()) + LockedRows();
}

void TUserRightsGrid::CommitEdit()
{
    if (InEditingState() && !StopEditingState(true))
        StopEditingState(false);
}

vui::CellData TUserRightsGrid::CellDataOf(int row, int col)
{
    const int index = row - LockedRows();
    if (index < 0 || index >= int(m_codes.size()))
        return {};
    if (col == 0)
        return &m_areas[index];
    return &m_levels[index];
}

int TUserRightsGrid::StoredLevel(int code) const
{
    const vdb::Field* field =
        m_table && m_table->Active() && !m_table->IsEmpty() ? m_table->FindField(RightsField) : nullptr;
    if (!field || field->IsNull())
        return 0;
    const QByteArray rights = field->AsBytes();
    // The unsigned cast keeps a byte of 200 from reading as -56. A code past the end of a short
    // value has level 0.
    return code < rights.size() ? static_cast<quint8>(rights.at(code)) : 0;
}

void TUserRightsGrid::WriteLevel(int row)
{
    const int index = row - LockedRows();
    if (index < 0 || index >= int(m_codes.size()) || !m_table || ReadOnly())
        return;
    const int code = m_codes[index];
    const int level = std::clamp(m_levels[index], 0, 255);
    // An unchanged level returns before Edit, so merely visiting a cell does not put the table
    // into edit mode.
    if (level == StoredLevel(code))
        return;
    try {
        if (!m_table->Editing())
            m_table->Edit();
        vdb::Field& field = m_table->FieldByName(RightsField);
        // With 3 bytes stored and code 5, the copy grows to the larger of RightsSize and 6 before
        // byte 5 is set; the other bytes are kept and the whole value goes back.
        QByteArray rights = field.IsNull() ? QByteArray() : field.AsBytes();
        // A short value (none yet, or from an older row) is filled up with "no access".
        if (rights.size() <= code)
            rights.append(QByteArray(std::max(RightsSize, code + 1) - int(rights.size()), '\0'));
        rights[code] = static_cast<char>(level);
        field.SetAsBytes(rights);
    } catch (const std::exception& error) {
        vui::ShowError(error);
        // After a failure the cell goes back to the level the table holds.
        m_levels[index] = StoredLevel(code);
        InvalidateRow(row);
    }
}

#include "moc_velUserRightsGrid.cpp"
