#pragma once

#include "components/data/mxDiscountManager.h"
#include "components/editors/mxEditProtocol.h"
#include "platform/ui/TableGrid.h"

#include <QPointer>
#include <QString>
#include <array>
#include <cstdint>

class moxBaseGrid;
class moxCTEdit;
class moxEdit;
class moxNumericEdit;

// The discount set of the table's current record (moxDiscountManager) with its editing side: a form
// that edits the set names its grid of the 256 entries and its editors of the flat discount and
// the texts here; none is owned, and one destroyed is cleared from its property.
class moxDiscountEditManager : public moxDiscountManager {
    Q_OBJECT

public:
    // discountCategory is the site's [Site Defaults] "Discount Category", used by the default set.
    explicit moxDiscountEditManager(std::int32_t discountCategory, QObject* owner = nullptr);
    ~moxDiscountEditManager() override;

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

protected:
    void LoadEditingControls() override;

private:
    // A handler of ours left on an editor or the grid.
    template <typename Widget>
    void Replace(QPointer<Widget>& property, Widget* widget);
    void LoadGrid(moxBaseGrid& grid);
    // The entry of a grid row, nullptr for a heading row or one past the code list's entries.
    DiscountCategoryEntry* EntryOfRow(const vui::TableGrid& grid, int row);
    void GetCellData(vui::TableGrid& grid, int row, int col, vui::CellData& data);
    void DoneEdit(vui::TableGrid& grid, int row, int col);
    // An editor is about to write: a value that differs from the set goes into it and is saved.
    void CheckForSave(QObject* editor);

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
