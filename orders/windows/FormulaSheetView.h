#pragma once

#include "platform/sheet/CellRef.h"

#include <QAbstractTableModel>
#include <QTableView>

namespace vsheet {
class Sheet;
class Workbook;
} // namespace vsheet

namespace vorders {

// The first sheet of a workbook as a table: values in their formats, entries to edit, the
// sheet's protection deciding which cells take an entry. Not owning the workbook.
class FormulaSheetModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    FormulaSheetModel(vsheet::Workbook& book, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // An entry the sheet refuses (a locked cell, a bad formula) is reported and changes nothing.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    // Nothing is editable while read-only, whatever the sheet's protection.
    void SetReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool ReadOnly() const { return m_readOnly; }
    // After the workbook changed as a whole (loaded, recalculated, formats).
    void Reload();

    static vsheet::CellRef CellOf(const QModelIndex& index) { return {index.row() + 1, index.column() + 1}; }

private:
    vsheet::Sheet& TheSheet() const;

    vsheet::Workbook& m_book;
    bool m_readOnly = false;
    int m_rows = 0;
    int m_cols = 0;
};

class FormulaSheetView final : public QTableView {
    Q_OBJECT
public:
    FormulaSheetView(vsheet::Workbook& book, QWidget* parent = nullptr);

    FormulaSheetModel& Model() { return m_model; }
    // The selection as a sheet range; the current cell alone when nothing is selected.
    vsheet::Range SelectedRange() const;
    void SelectCell(vsheet::CellRef cell);
    // What is being typed into a cell goes into the sheet, as leaving the cell would take it.
    void CommitEntry();

private:
    FormulaSheetModel m_model;
};

} // namespace vorders
