/*
 * Connects a form's grid and editors with the discount set that the base class holds.
 * LoadEditingControls puts the set's values into the widgets and installs the callbacks; edits
 * return through DoneEdit for the grid and CheckForSave for the editors, and both end in
 * SaveDiscountSet. The property setters install no callbacks, so a widget named after a load takes
 * part from the next load on. The grid works on the entries in place, except for two columns that
 * go through m_categoryCell and m_textLineCell.
 */
#include "components/editors/mxDiscountEditManager.h"

#include "components/data/mxTable.h"
#include "components/editors/mxCTEdit.h"
#include "components/editors/mxEdit.h"
#include "components/editors/mxNumericEdit.h"
#include "components/grid/mxBaseGrid.h"

#include <algorithm>

moxDiscountEditManager::moxDiscountEditManager(std::int32_t discountCategory, QObject* owner)
    : moxDiscountManager(discountCategory, owner)
{
}

moxDiscountEditManager::~moxDiscountEditManager()
{
    // The widgets are not owned and may outlive the manager, while their callbacks capture this.
    // Setting each property to null removes those callbacks.
    SetPercentGrid(nullptr);
    SetFlatAmountField(nullptr);
    SetFlatSCatField(nullptr);
    SetFlatLineField(nullptr);
    for (int line = 1; line <= TDiscountSet::TextCount; ++line)
        SetTextLineField(line, nullptr);
}

moxBaseGrid* moxDiscountEditManager::PercentGrid() const
{
    return m_percentGrid;
}
moxNumericEdit* moxDiscountEditManager::FlatAmountField() const
{
    return m_flatAmountField;
}
moxCTEdit* moxDiscountEditManager::FlatSCatField() const
{
    return m_flatSCatField;
}
moxNumericEdit* moxDiscountEditManager::FlatLineField() const
{
    return m_flatLineField;
}

moxEdit* moxDiscountEditManager::TextLineField(int line) const
{
    // Lines count from 1 and the array from 0. A line outside the range, 0 included, makes at()
    // throw std::out_of_range.
    return m_textLineFields.at(std::size_t(line - 1));
}

template <typename Widget>
void moxDiscountEditManager::Replace(QPointer<Widget>& property, Widget* widget)
{
    // Naming the same widget again keeps its callback. A widget already destroyed reads as null
    // here and is not touched.
    if (property && property != widget)
        property->OnCheckForSave = {};
    property = widget;
}

void moxDiscountEditManager::SetPercentGrid(moxBaseGrid* grid)
{
    // The grid has two callbacks of its own in place of OnCheckForSave, so it cannot go through
    // Replace.
    if (m_percentGrid && m_percentGrid != grid) {
        m_percentGrid->OnGetCellData = {};
        m_percentGrid->OnDoneEdit = {};
    }
    m_percentGrid = grid;
}

void moxDiscountEditManager::SetFlatAmountField(moxNumericEdit* editor)
{
    Replace(m_flatAmountField, editor);
}
void moxDiscountEditManager::SetFlatSCatField(moxCTEdit* editor)
{
    Replace(m_flatSCatField, editor);
}
void moxDiscountEditManager::SetFlatLineField(moxNumericEdit* editor)
{
    Replace(m_flatLineField, editor);
}

void moxDiscountEditManager::SetTextLineField(int line, moxEdit* editor)
{
    Replace(m_textLineFields.at(std::size_t(line - 1)), editor);
}

void moxDiscountEditManager::SetCodeList(moxCodeList* list)
{
    m_codeList = list;
    if (m_percentGrid)
        m_percentGrid->PostResync(0);
}

void moxDiscountEditManager::LoadEditingControls()
{
    const TDiscountSet& set = *Discounts();
    const auto checkForSave = [this](QObject* sender) { CheckForSave(sender); };
    if (m_percentGrid)
        LoadGrid(*m_percentGrid);
    if (m_flatAmountField) {
        m_flatAmountField->SetAsCurrency(set.flatAmount);
        m_flatAmountField->OnCheckForSave = checkForSave;
    }
    if (m_flatSCatField) {
        m_flatSCatField->SetCodeList(m_codeList);
        m_flatSCatField->SetCode(set.flatCategory);
        m_flatSCatField->OnCheckForSave = checkForSave;
    }
    if (m_flatLineField) {
        m_flatLineField->SetNumericType(moxNumericTypes::ntInteger);
        m_flatLineField->SetRangeLo(vbase::Currency::FromInt(1));
        m_flatLineField->SetRangeHi(vbase::Currency::FromInt(5));
        m_flatLineField->SetAsInteger(set.flatTextLine);
        m_flatLineField->OnCheckForSave = checkForSave;
    }
    for (std::size_t k = 0; k < m_textLineFields.size(); ++k) {
        if (moxEdit* editor = m_textLineFields[k]) {
            // The limit is in place before the text, so QLineEdit cuts a longer stored text as it
            // is set.
            editor->setMaxLength(TDiscountSet::MaxTextLength);
            editor->setText(set.texts[k]);
            editor->OnCheckForSave = checkForSave;
        }
    }
}

void moxDiscountEditManager::LoadGrid(moxBaseGrid& grid)
{
    // Painting stays off while the callbacks and the row limit change, so the grid is not drawn
    // half set up; the resync follows once painting is back on.
    grid.SuspendPainting();
    grid.OnGetCellData = [this](vui::TableGrid& sender, int row, int col, vui::CellData& data) {
        GetCellData(sender, row, col, data);
    };
    grid.OnDoneEdit = [this](vui::TableGrid& sender, int row, int col) { DoneEdit(sender, row, col); };
    // The cells are filled by OnGetCellData, not from a data table.
    grid.SetDataTable(nullptr);
    // Columns count from 0, so column 1 exists only when there are at least two.
    if (vui::TableCell* category = grid.ColCount() > 1 ? grid.ColDefaultCell(1) : nullptr) {
        category->SetAccess(vui::CellAccess::otxReadOnly);
        // The limit counts heading rows too: 40 codes under one locked row give 41.
        grid.SetRowLimit((m_codeList ? m_codeList->UsedEntries() : 0) + grid.LockedRows());
    }
    grid.ResumePainting();
    grid.PostResync(0);
}

DiscountCategoryEntry* moxDiscountEditManager::EntryOfRow(const vui::TableGrid& grid, int row)
{
    // With one locked row, row 1 is entry 0 and row 0 gives -1, which is refused below.
    const int index = row - grid.LockedRows();
    // Only the code list's categories are shown: the grid keeps one data row even without a code
    // list, and a code list of more entries than the set has leaves the rows past them empty.
    const int shown = std::min(m_codeList ? m_codeList->UsedEntries() : 0, int(TDiscountSet::CategoryCount));
    if (index < 0 || index >= shown)
        return nullptr;
    return &EditableDiscounts().entries[std::size_t(index)];
}

void moxDiscountEditManager::GetCellData(vui::TableGrid& grid, int row, int col, vui::CellData& data)
{
    DiscountCategoryEntry* entry = EntryOfRow(grid, row);
    if (!entry)
        return;
    switch (col) {
    case 1:
        // The category is the entry's position and is not stored in the entry, so it needs a
        // variable the cell can point to. Each call for this column overwrites it.
        m_categoryCell = row - grid.LockedRows();
        data = &m_categoryCell;
        break;
    // The cell gets the address of the entry's own member, so an edit lands directly in the set.
    case 2: data = &entry->percent; break;
    case 3: data = &entry->targetCategory; break;
    case 4:
        // The entry holds one byte but the cell edits an int, so the value is copied out here and
        // DoneEdit copies it back.
        m_textLineCell = entry->textLine;
        data = &m_textLineCell;
        break;
    default: break;
    }
}

void moxDiscountEditManager::DoneEdit(vui::TableGrid& grid, int row, int col)
{
    DiscountCategoryEntry* entry = EntryOfRow(grid, row);
    // Column 1 shows the category and is read-only, so there is nothing to save below column 2.
    if (!entry || col < 2)
        return;
    if (col == 4)
        entry->textLine = std::uint8_t(std::clamp(m_textLineCell, 0, 255));
    SaveDiscountSet();
}

void moxDiscountEditManager::CheckForSave(QObject* editor)
{
    TDiscountSet& set = EditableDiscounts();
    // Reports whether the value differed, so that leaving an editor unchanged does not save the
    // set.
    const auto store = [](auto& stored, const auto& value) {
        if (stored == value)
            return false;
        stored = value;
        return true;
    };
    bool changed = false;
    // The sender's address tells which editor is writing. A property that is not set holds null
    // and does not match a live sender, so its widget is not dereferenced.
    if (editor == static_cast<QObject*>(m_flatAmountField.data()))
        changed = store(set.flatAmount, m_flatAmountField->GetAsCurrency());
    else if (editor == static_cast<QObject*>(m_flatSCatField.data()) && m_flatSCatField->currentIndex() >= 0)
        changed = store(set.flatCategory, std::int32_t(m_flatSCatField->GetSelectedCode()));
    else if (editor == static_cast<QObject*>(m_flatLineField.data()))
        changed = store(set.flatTextLine, std::int32_t(m_flatLineField->GetAsInteger()));
    for (std::size_t k = 0; k < m_textLineFields.size(); ++k) {
        if (editor == static_cast<QObject*>(m_textLineFields[k].data()))
            changed = store(set.texts[k], m_textLineFields[k]->text().left(TDiscountSet::MaxTextLength));
    }
    // A single save at the end serves whichever editor matched.
    if (changed)
        SaveDiscountSet();
}

#include "moc_mxDiscountEditManager.cpp"
