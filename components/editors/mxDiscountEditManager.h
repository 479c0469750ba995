#pragma once

#include "components/data/mxDiscountSet.h"
#include "components/editors/mxEditProtocol.h"
#include "platform/base/Currency.h"
#include "platform/ui/TableGrid.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>

class moxBaseGrid;
class moxCTEdit;
class moxEdit;
class moxNumericEdit;
class moxTable;
namespace vdb {
class Field;
}

// Keeps the discount set of the table's current record in memory, writes accepted changes back
// into the record's blob field and tells the form when its totals must be worked out again. A form
// that edits the set names its grid of the 256 entries and its editors of the flat discount and
// the texts here; none is owned, and one destroyed is cleared from its property.
class moxDiscountEditManager : public QObject {
    Q_OBJECT

public:
    // discountCategory is the site's [Site Defaults] "Discount Category", used by the default set.
    explicit moxDiscountEditManager(std::int32_t discountCategory, QObject* owner = nullptr);
    ~moxDiscountEditManager() override;

    moxTable* DataTable() const { return m_dataTable; }
    void SetDataTable(moxTable* table);
    const QString& DataField() const { return m_dataField; }
    // Without a table the name is refused; an open table must have the field.
    void SetDataField(const QString& name);

    // Grid rows from LockedRows on show the entries 0, 1, ...: column 1 the category (read-only,
    // named through the code list), 2 its per cent, 3 its target category, 4 its text line.
    moxBaseGrid* PercentGrid() const;
    void SetPercentGrid(moxBaseGrid* grid);
    moxNumericEdit* FlatAmountField() const;
    void SetFlatAmountField(moxNumericEdit* editor);
    moxCTEdit* FlatSCatField() const;
    void SetFlatSCatField(moxCTEdit* editor);
    moxNumericEdit* FlatLineField() const;
    void SetFlatLineField(moxNumericEdit* editor);
    // The editor of text line 1..5 (TextLine1Field .. TextLine5Field).
    moxEdit* TextLineField(int line) const;
    void SetTextLineField(int line, moxEdit* editor);

    // The categories' names, for the grid and the flat category editor; not owned.
    moxCodeList* CodeList() const { return m_codeList; }
    // The grid is drawn again with it.
    void SetCodeList(moxCodeList* list);

    // Fired after every load and every save.
    moxNotifyEvent OnReCalcRequired;

    // The set the totals engine reads; the same object for the manager's whole life. Before the
    // first load it is all zero, which answers per cent 0, category 1 and text line 1.
    const TDiscountSet* Discounts() const { return m_set.get(); }
    // The editing side changes the set here, then calls SaveDiscountSet.
    TDiscountSet& EditableDiscounts() { return *m_set; }

    vbase::Currency GetPercent(int category) const { return m_set->GetPercent(category); }
    std::int32_t GetTargetCategory(int category) const { return m_set->GetTargetCategory(category); }
    std::int32_t GetTextLine(int category) const { return m_set->GetTextLine(category); }

    // Loads the set when the table is open and has the field (after a form moves the record itself).
    void Reload();
    // The current record's set; a short blob keeps the defaults past its end, an unreadable one
    // reads as the defaults.
    void LoadDiscountSet();
    // Writes the set into the current record, putting the table into edit only when the record
    // holds a different set; posting is left to the form.
    void SaveDiscountSet();

private:
    // A handler of ours left on an editor or the grid.
    template <typename Widget>
    void Replace(QPointer<Widget>& property, Widget* widget);
    void LoadEditingControls();
    void LoadGrid(moxBaseGrid& grid);
    // The entry of a grid row, nullptr for a heading row or one past the code list's entries.
    DiscountCategoryEntry* EntryOfRow(const vui::TableGrid& grid, int row) const;
    void GetCellData(vui::TableGrid& grid, int row, int col, vui::CellData& data);
    void DoneEdit(vui::TableGrid& grid, int row, int col);
    // An editor is about to write: a value that differs from the set goes into it and is saved.
    void CheckForSave(QObject* editor);
    vdb::Field* BoundField() const;
    void Bind(moxTable* table, const QString& field);
    void LoadIfOpen();
    void FireReCalcRequired();

    std::int32_t m_discountCategory;
    std::unique_ptr<TDiscountSet> m_set;
    moxTable* m_dataTable = nullptr;
    QString m_dataField;
    QMetaObject::Connection m_tableDestroyed;

    QPointer<moxBaseGrid> m_percentGrid;
    QPointer<moxNumericEdit> m_flatAmountField;
    QPointer<moxCTEdit> m_flatSCatField;
    QPointer<moxNumericEdit> m_flatLineField;
    std::array<QPointer<moxEdit>, TDiscountSet::TextCount> m_textLineFields;
    QPointer<moxCodeList> m_codeList;
    // What the grid's category and text-line columns read: the entry's index, and its one-byte
    // text line as the integer the cells edit.
    int m_categoryCell = 0;
    int m_textLineCell = 0;
};
