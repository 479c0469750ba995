#pragma once

#include "platform/ui/TableGrid.h"

#include <QPointer>
#include <QString>
#include <vector>

class moxCTEditCell;
class moxCodeList;
class moxEditCell;
class moxTable;

// The rights of the current row of a table on "UserList.DB": one row per used security area,
// "Area / Function" read-only, "Access Rights" edited with the access-rights list. A level edited
// to another value than the stored byte puts the row into edit mode and replaces that byte of
// "Rights"; posting is the form's.
class TUserRightsGrid final : public vui::TableGrid {
    Q_OBJECT
public:
    explicit TUserRightsGrid(QWidget* parent = nullptr);
    ~TUserRightsGrid() override;

    // Not owned; both before the table.
    void SetCodeLists(moxCodeList* securityFlags, moxCodeList* accessRights);
    moxTable* DataTable() const { return m_table; }
    // Not owned; the rows follow the table's current record.
    void SetDataTable(moxTable* table);

    bool ReadOnly() const { return Access() == vui::CellAccess::otxReadOnly; }
    void SetReadOnly(bool readOnly);

    // The areas and levels again, from the lists and the current record; an edit under way is
    // dropped.
    void Reload();
    // Ends a cell edit keeping its value, so that a save sees it.
    void CommitEdit();

    int AreaCount() const { return int(m_codes.size()); }
    // The data row of the area with that code, -1 when the grid does not show it.
    int RowOfCode(int code) const;
    const QString& AreaName(int index) const { return m_areas.at(index); }
    int Level(int index) const { return m_levels.at(index); }

    moxEditCell* mgcArea = nullptr;
    moxCTEditCell* mgcAccessRights = nullptr;

protected:
    // "Access Rights" takes the width the areas leave.
    void resizeEvent(QResizeEvent* event) override;

private:
    vui::CellData CellDataOf(int row, int col);
    void WriteLevel(int row);
    int StoredLevel(int code) const;

    QPointer<moxCodeList> m_securityFlags;
    QPointer<moxCodeList> m_accessRights;
    QPointer<moxTable> m_table;
    std::vector<int> m_codes;
    std::vector<QString> m_areas;
    std::vector<int> m_levels;
};
