/*
 * Lists the catalog items in a grid edited in place, with one column showing the price from
 * whichever price list the user picks. That column takes a path of its own: OnGetCellData copies
 * the row's price into m_shownPrice, a finished edit is read from there, and StorePrice puts it
 * back into the item's price array and posts. Edits in the other columns go through PostCellEdit.
 * CellAttributes locks cells whose value is ruled by another field. A new choice of list changes
 * no data, only the column's heading and what its cells show.
 */
#include "catalog/windows/velCatalogListForm.h"

#include "catalog/windows/CatalogWindowSupport.h"
#include "components/data/mxTable.h"
#include "components/editors/mxCTEdit.h"
#include "components/forms/mxFormSettings.h"
#include "components/forms/mxTypSup.h"
#include "components/grid/mxBaseGrid.h"
#include "components/grid/mxCTEditCell.h"
#include "components/grid/mxCheckBoxCell.h"
#include "components/grid/mxEditCell.h"
#include "components/grid/mxNumericCell.h"
#include "components/toolbar/mxToolBar.h"
#include "core/engine/velCodeLists.h"
#include "core/windows/velGeneralSupport.h"
#include "core/engine/velMainDatabase.h"
#include "core/engine/velUserRights.h"
#include "orders/engine/velPriceListSupport.h"
#include "platform/db/Field.h"
#include "components/data/FieldNames.h"
#include "catalog/engine/CatalogTexts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

using T = moxToolBarButtonTypes;

using vcatalog::CatalogRight;
using vfields::CatalogShortName;
constexpr int CatalogImage = 20;

// Names the columns that other code refers to by number; the coded and flag columns are numbered
// by a running counter in the constructor.
enum Column {
    ShortNameColumn = 1,
    TitleColumn = 2,
    UnitCostColumn = 4,
    DefaultQuantityColumn = 13,
    GuestMultiplierColumn = 14,
    RoundingColumn = 15,
};

bool IsZero(const vdb::Table& row, const char* field)
{
    return row.FieldByName(QString::fromLatin1(field)).AsCurrency() == vbase::Currency();
}

} // namespace

TCatalogListForm::TCatalogListForm(QWidget* parent)
    : TListWindow({.RightsArea = CatalogRight,
                   .EditorClass = QStringLiteral("TCatalogItemForm"),
                   .ImageIndex = CatalogImage,
                   .NewCaption = QStringLiteral("New Catalog Item"),
                   .RemoveQuestion = QStringLiteral("Remove catalog entry for "),
                   .NameField = CatalogShortName,
                   .ReportClass = QStringLiteral("Catalog"),
                   .EditsInPlace = true},
                  parent)
{
    TMainDatabase& module = RequireMainDatabase();
    TCodeLists& lists = module.CodeLists();
    setObjectName(QStringLiteral("CatalogListForm"));
    setWindowTitle(QStringLiteral("Catalog List"));

    Catalog = new moxTable(module.db(), module.Catalog.TableName(), this);
    Catalog->setObjectName(QStringLiteral("Catalog"));
    UseCentralRules(*Catalog, module.Catalog);

    ToolBar->SetShownButtons(
        {T::tbbHelp, T::tbbPrint, T::tbbZoomIn, T::tbbInsert, T::tbbVoid, T::tbbRefresh, T::tbbClose, T::tbbStatus});

    CatalogItems = new moxBaseGrid(this);
    CatalogItems->setObjectName(QStringLiteral("CatalogList"));
    CatalogItems->SetColCount(16);
    CatalogItems->SetLockedRowsCell(new moxColumnHeadings(CatalogItems));
    auto* shortName = AddGridColumn<moxEditCell>(*CatalogItems, ShortNameColumn, 140, CatalogShortName, Catalog);
    shortName->SetMsgTable(&lists.clErrorsAndWarnings);
    shortName->SetMsgError(ShortNameMessage);
    // Judged while the name is typed, with the table on the edited row.
    shortName->OnValidate = [this, &module](QObject*, const vbase::Variant& value, moxMessageStates& rslt) {
        // Outside an edit the result is left as it came, which spares a lookup for each name that
        // is merely painted and avoids comparing against a row the table does not stand on.
        if (!CatalogItems->InEditingState())
            return;
        if (value.AsString().trimmed().isEmpty() || module.IsValueUsedElsewhere(*Catalog, CatalogShortName, value))
            rslt = moxMessageStates::msError;
    };
    AddGridColumn<moxEditCell>(*CatalogItems, TitleColumn, 220, QStringLiteral("Title"), Catalog);
    // The price column shows the chosen list's price, which OnGetCellData supplies.
    AddGridColumn<moxNumericCell>(*CatalogItems, PriceColumn, 100, QStringLiteral("Unit Cost"), Catalog)
        ->SetNumericType(moxNumericTypes::ntCurrency);
    AddGridColumn<moxNumericCell>(*CatalogItems, UnitCostColumn, 90, QStringLiteral("Unit Cost"), Catalog)
        ->SetNumericType(moxNumericTypes::ntCurrency);
    const std::pair<const char*, moxCodeList*> coded[] = {{"Item Type", &lists.clCatalogItemType},
                                                          {"Sales Category", &lists.clSalesCategory},
                                                          {"Work Order Category", &lists.clWorkOrderCats},
                                                          {"Contract Category", &lists.clContractCategory}};
    // The counter gives the coded fields columns 5 to 8 and the flags 9 to 11. Another entry in
    // either list shifts those after it, and the run must end before DefaultQuantityColumn at 13.
    int column = UnitCostColumn + 1;
    for (const auto& [field, list] : coded)
        AddGridColumn<moxCTEditCell>(*CatalogItems, column++, 110, QString::fromLatin1(field), Catalog)
            ->SetCodeList(list);
    for (const char* flag : {"Apply Service Charge", "Add To Price Per Person", "Suppress Price/Quantity"})
        AddGridColumn<moxCheckBoxCell>(*CatalogItems, column++, 80, QString::fromLatin1(flag), Catalog);
    AddGridColumn<moxNumericCell>(*CatalogItems, DefaultQuantityColumn, 80, QStringLiteral("Default Quantity"),
                                  Catalog);
    AddGridColumn<moxNumericCell>(*CatalogItems, GuestMultiplierColumn, 80, QStringLiteral("Default Guest Multiplier"),
                                  Catalog);
    AddGridColumn<moxCTEditCell>(*CatalogItems, RoundingColumn, 110, QStringLiteral("Default Guest Mult Round"),
                                 Catalog)
        ->SetCodeList(&lists.clGuestMultiplierRounding);
    // Replaces the bound field's value in the price column; heading rows and other columns keep
    // what the grid supplies.
    CatalogItems->OnGetCellData = [this](vui::TableGrid&, int row, int col, vui::CellData& cell) {
        if (col != PriceColumn || row < CatalogItems->LockedRows())
            return;
        if (moxTable* record = CatalogItems->RecordOfRow(row)) {
            // The grid receives a pointer, so the price has to live in a member and not in a
            // local. One member serves all rows: it holds the price of the row asked for last.
            m_shownPrice = ListPriceOf(*record, ShownPriceList());
            cell = &m_shownPrice;
        }
    };
    CatalogItems->OnGetCellAttributes = [this](vui::TableGrid&, int row, int col, moxCellAttributes& attributes) {
        CellAttributes(row, col, attributes);
    };
    // The edited price is in m_shownPrice, not in a field of the record, so the ordinary post of a
    // cell cannot store it. It is passed to StorePrice by value, which keeps it intact if moving
    // the table makes the grid ask for other prices.
    CatalogItems->OnDoneEdit = [this](vui::TableGrid&, int row, int col) {
        if (col == PriceColumn)
            CatalogItems->RunUserAction([&] { StorePrice(row, m_shownPrice); });
        else
            PostCellEdit(col);
    };

    ShowPriceFor = new moxCTEdit(this);
    ShowPriceFor->setObjectName(QStringLiteral("ShowPriceList"));
    ShowPriceFor->SetCodeList(&lists.clPriceList);
    // Sent for a choice by the user only. An index set in code does not arrive here, which is why
    // FirstShown calls ShowPriceList itself.
    connect(ShowPriceFor, &QComboBox::activated, this, [this] { ShowPriceList(); });
    auto* priceBar = new QWidget(this);
    auto* priceLayout = new QHBoxLayout(priceBar);
    priceLayout->setContentsMargins(4, 0, 4, 0);
    auto* priceLabel = new QLabel(QStringLiteral("Show Price For"), priceBar);
    priceLabel->setBuddy(ShowPriceFor);
    priceLayout->addWidget(priceLabel);
    priceLayout->addWidget(ShowPriceFor);
    priceLayout->addStretch(1);

    FormSettings = new moxFormSettings(this);
    // The part before each dot matches an object name set above, so renaming the grid, the table
    // or the combo means changing the string here too.
    FormSettings->SetSettings({QStringLiteral("CatalogList.ColumnFormatInfo"), QStringLiteral("Catalog.IndexName"),
                               QStringLiteral("ShowPriceList.currentIndex")});
    ShowPriceFor->Loaded();
    FinishList(*Catalog, *CatalogItems);
    // Index 1 places the bar second in the window's vertical layout. With another kind of layout
    // the cast gives null and the bar is not inserted.
    if (auto* layout = qobject_cast<QVBoxLayout*>(this->layout()))
        layout->insertWidget(1, priceBar);
    resize(900, 480);
}

void TCatalogListForm::FirstShown()
{
    TListWindow::FirstShown();
    // An index of -1 means nothing is chosen yet; a choice that is already there is kept. The
    // heading is then set in either case, as the constructor leaves it for this moment.
    if (ShowPriceFor->currentIndex() < 0)
        ShowPriceFor->SelectDefault();
    ShowPriceList();
}

void TCatalogListForm::Shown()
{
    ShowWhatRightsAllow({T::tbbInsert});
}

int TCatalogListForm::ShownPriceList() const
{
    return ShowPriceFor->GetSelectedCode();
}

// The heading follows the chosen list: a description of "Wholesale" gives "Wholesale Price". The
// whole table is redrawn because each price cell depends on the choice.
void TCatalogListForm::ShowPriceList()
{
    TCodeLists& lists = RequireMainDatabase().CodeLists();
    if (auto* cell = dynamic_cast<moxBaseTableCell*>(CatalogItems->ColDefaultCell(PriceColumn)))
        cell->SetColumnHeading(lists.clPriceList.GetDescription(ShownPriceList()) + QStringLiteral(" Price"));
    CatalogItems->InvalidateTable();
}

// Can only take access away: a cell that is already read-only returns early, before the price
// array is decoded, and no branch makes a cell editable. Heading rows and rows without a record
// are left alone.
void TCatalogListForm::CellAttributes(int row, int col, moxCellAttributes& attributes)
{
    if (row < CatalogItems->LockedRows() || attributes.access == vui::CellAccess::otxReadOnly)
        return;
    const moxTable* record = CatalogItems->RecordOfRow(row);
    if (!record || record->IsEmpty())
        return;
    bool readOnly = false;
    switch (col) {
    case PriceColumn: {
        const PriceListArray prices = PricesOf(*record);
        readOnly = !CanEditListPrice(&prices, ShownPriceList());
        break;
    }
    // With a recipe named, the cost is computed from it in the item editor, so it is not typed
    // here.
    case UnitCostColumn:
        readOnly = !record->FieldByName(QStringLiteral("Recipe Short Name")).AsString().isEmpty();
        break;
    // The quantity and the multiplier exclude each other, as in the item editor, but here the
    // second one is locked instead of cleared. With a quantity of 10 and a multiplier of 0, the
    // quantity can be edited and the multiplier cannot until the quantity is back at 0. With both
    // at 0, either can be typed.
    case DefaultQuantityColumn: readOnly = !IsZero(*record, "Default Guest Multiplier"); break;
    case GuestMultiplierColumn: readOnly = !IsZero(*record, "Default Quantity"); break;
    default: break;
    }
    if (readOnly)
        attributes.access = vui::CellAccess::otxReadOnly;
}

// Checks the right and the row itself and does not rely on the cell having been locked, since it
// posts directly.
void TCatalogListForm::StorePrice(int row, vbase::Currency price)
{
    if (!UserHasRight(CatalogRight, 2) || row < CatalogItems->LockedRows())
        return;
    // The table may stand on another record than the edited row, so it is moved before the prices
    // are read; otherwise they would be taken from, and written to, the wrong item.
    Catalog->SetRecNo(CatalogItems->RecNoOfRow(row));
    const int list = ShownPriceList();
    PriceListArray prices = PricesOf(*Catalog);
    // The code of the list is also the index into the entries, so the range tests must come before
    // the entry is read. An unchanged price ends here, without an edit or a post.
    if (list < 0 || list >= PriceListArray::Count || !CanEditListPrice(&prices, list) ||
        prices.entries[std::size_t(list)].price == price)
        return;
    prices.entries[std::size_t(list)].price = price;
    if (!Catalog->Editing())
        Catalog->Edit();
    // The array goes back as a whole, read afresh above, so the prices of the other lists are
    // written as they were.
    Catalog->FieldByName(QStringLiteral("Prices")).SetAsBytes(prices.ToBytes());
    Catalog->Post();
    // Only this row's price has changed; the redraw asks OnGetCellData for it again and so shows
    // what was stored.
    CatalogItems->InvalidateRow(row);
}

#include "moc_velCatalogListForm.cpp"
