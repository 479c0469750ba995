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
#include "core/windows/ReportPrint.h"
#include "core/engine/velCodeLists.h"
#include "core/windows/velGeneralSupport.h"
#include "core/engine/velMainDatabase.h"
#include "core/engine/velUserRights.h"
#include "core/windows/velWindowRegistry.h"
#include "orders/engine/velPriceListSupport.h"
#include "platform/db/Field.h"
#include "platform/ui/MessageBoxes.h"
#include "components/data/FieldNames.h"
#include "catalog/engine/CatalogTexts.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

using T = moxToolBarButtonTypes;

using vcatalog::CatalogRight;
using vfields::CatalogShortName;
using vfields::TransactionNumber;
constexpr char CatalogEditorClass[] = "TCatalogItemForm";
constexpr int CatalogImage = 20;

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

TCatalogListForm::TCatalogListForm(QWidget* parent) : vui::Form(parent)
{
    TMainDatabase& module = RequireMainDatabase();
    TCodeLists& lists = module.CodeLists();
    setObjectName(QStringLiteral("CatalogListForm"));
    setWindowTitle(QStringLiteral("Catalog List"));

    Catalog = new moxTable(module.db(), module.Catalog.TableName(), this);
    Catalog->setObjectName(QStringLiteral("Catalog"));
    UseCentralRules(*Catalog, module.Catalog);

    ToolBar = new moxToolBar(this);
    ToolBar->SetShownButtons(
        {T::tbbHelp, T::tbbPrint, T::tbbZoomIn, T::tbbInsert, T::tbbVoid, T::tbbRefresh, T::tbbClose, T::tbbStatus});
    ToolBar->SetEnabledButtons(moxToolBarButtonSet::All() - T::tbbZoomIn - T::tbbInsert - T::tbbVoid);

    CatalogItems = new moxBaseGrid(this);
    CatalogItems->setObjectName(QStringLiteral("CatalogList"));
    CatalogItems->SetColCount(16);
    CatalogItems->SetLockedRowsCell(new moxColumnHeadings(CatalogItems));
    auto* shortName = AddGridColumn<moxEditCell>(*CatalogItems, ShortNameColumn, 140, CatalogShortName, Catalog);
    // Judged while the name is typed, with the table on the edited row.
    shortName->OnValidate = [this, &module](QObject*, const vbase::Variant& value, moxMessageStates& rslt) {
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
    CatalogItems->SetDataTable(Catalog);
    CatalogItems->installEventFilter(this);
    CatalogItems->OnGetCellData = [this](vui::TableGrid&, int row, int col, vui::CellData& cell) {
        if (col != PriceColumn || row < CatalogItems->LockedRows())
            return;
        if (moxTable* record = CatalogItems->RecordOfRow(row)) {
            m_shownPrice = ListPriceOf(*record, ShownPriceList());
            cell = &m_shownPrice;
        }
    };
    CatalogItems->OnGetCellAttributes = [this](vui::TableGrid&, int row, int col, moxCellAttributes& attributes) {
        CellAttributes(row, col, attributes);
    };
    CatalogItems->OnDoneEdit = [this](vui::TableGrid&, int row, int col) {
        if (col == PriceColumn)
            CatalogItems->RunUserAction([&] { StorePrice(row, m_shownPrice); });
    };

    ShowPriceFor = new moxCTEdit(this);
    ShowPriceFor->setObjectName(QStringLiteral("ShowPriceList"));
    ShowPriceFor->SetCodeList(&lists.clPriceList);
    connect(ShowPriceFor, &QComboBox::activated, this, [this] { ShowPriceList(); });
    auto* priceBar = new QWidget(this);
    auto* priceLayout = new QHBoxLayout(priceBar);
    priceLayout->setContentsMargins(4, 0, 4, 0);
    auto* priceLabel = new QLabel(QStringLiteral("Show Price For"), priceBar);
    priceLabel->setBuddy(ShowPriceFor);
    priceLayout->addWidget(priceLabel);
    priceLayout->addWidget(ShowPriceFor);
    priceLayout->addStretch(1);

    Organizer = MakeListOrganizer(this, *Catalog, *CatalogItems);
    FormSettings = new moxFormSettings(this);
    FormSettings->SetSettings({QStringLiteral("CatalogList.ColumnFormatInfo"), QStringLiteral("Catalog.IndexName"),
                               QStringLiteral("ShowPriceList.currentIndex")});
    LayOutListWindow(*this, *ToolBar, *CatalogItems, Organizer);
    if (auto* layout = qobject_cast<QVBoxLayout*>(this->layout()))
        layout->insertWidget(1, priceBar);
    resize(900, 480);

    ToolBar->OnZoomIn = [this](moxToolBar&) { ZoomIn(); };
    ToolBar->OnInsert = [this](moxToolBar&) { InsertNew(); };
    ToolBar->OnVoid = [this](moxToolBar&) { Void(); };
    ToolBar->OnRefresh = [this](moxToolBar&) { RefreshList(); };
    ToolBar->OnPrint = [this](moxToolBar&) { vcore::PrintReportClass(*this, QStringLiteral("Catalog")); };
    OnShow = [this] { FormShow(); };

    ToolBar->Loaded();
    CatalogItems->Loaded();
    ShowPriceFor->Loaded();
    Organizer.Loaded();
    OpenFormTables(*this);
}

TCatalogListForm::~TCatalogListForm()
{
    CatalogItems->removeEventFilter(this);
}

void TCatalogListForm::SetControlPanel(moxControlPanel* panel)
{
    ToolBar->SetControlPanel(panel);
}

void TCatalogListForm::FormShow()
{
    RefreshFormTables(*this);
    if (!m_shown) {
        m_shown = true;
        FitFormToWorkArea(this, ToolBar->ControlPanel());
        if (ShowPriceFor->currentIndex() < 0)
            ShowPriceFor->SelectDefault();
        ShowPriceList();
    }
    const bool editable = UserHasRight(CatalogRight, 2);
    CatalogItems->SetAccess(editable ? vui::CellAccess::otxNormal : vui::CellAccess::otxReadOnly);
    moxToolBarButtonSet shown = ToolBar->ShownButtons();
    shown = editable ? shown + T::tbbInsert : shown - T::tbbInsert;
    shown = UserHasRight(CatalogRight, 3) ? shown + T::tbbVoid : shown - T::tbbVoid;
    ToolBar->SetShownButtons(shown);
    ResyncTo(0);
}

int TCatalogListForm::ShownPriceList() const
{
    return ShowPriceFor->GetSelectedCode();
}

void TCatalogListForm::ShowPriceList()
{
    TCodeLists& lists = RequireMainDatabase().CodeLists();
    if (auto* cell = dynamic_cast<moxBaseTableCell*>(CatalogItems->ColDefaultCell(PriceColumn)))
        cell->SetColumnHeading(lists.clPriceList.GetDescription(ShownPriceList()) + QStringLiteral(" Price"));
    CatalogItems->InvalidateTable();
}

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
    case UnitCostColumn:
        readOnly = !record->FieldByName(QStringLiteral("Recipe Short Name")).AsString().isEmpty();
        break;
    case DefaultQuantityColumn: readOnly = !IsZero(*record, "Default Guest Multiplier"); break;
    case GuestMultiplierColumn: readOnly = !IsZero(*record, "Default Quantity"); break;
    default: break;
    }
    if (readOnly)
        attributes.access = vui::CellAccess::otxReadOnly;
}

void TCatalogListForm::StorePrice(int row, vbase::Currency price)
{
    if (!UserHasRight(CatalogRight, 2) || row < CatalogItems->LockedRows())
        return;
    Catalog->SetRecNo(CatalogItems->RecNoOfRow(row));
    const int list = ShownPriceList();
    PriceListArray prices = PricesOf(*Catalog);
    if (list < 0 || list >= PriceListArray::Count || !CanEditListPrice(&prices, list) ||
        prices.entries[std::size_t(list)].price == price)
        return;
    prices.entries[std::size_t(list)].price = price;
    if (!Catalog->Editing())
        Catalog->Edit();
    Catalog->FieldByName(QStringLiteral("Prices")).SetAsBytes(prices.ToBytes());
    Catalog->Post();
    CatalogItems->InvalidateRow(row);
}

bool TCatalogListForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == CatalogItems) {
        if (event->type() == QEvent::FocusIn) {
            GridEnter();
        } else if (event->type() == QEvent::FocusOut) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            const QWidget* focus = QApplication::focusWidget();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
                !(focus && CatalogItems->isAncestorOf(focus)))
                GridExit();
        }
    }
    return vui::Form::eventFilter(watched, event);
}

void TCatalogListForm::GridEnter()
{
    const bool hasRows = Catalog->Active() && Catalog->RecordCount() > 0;
    moxToolBarButtonSet enabled = ToolBar->EnabledButtons() - T::tbbZoomIn - T::tbbVoid - T::tbbInsert;
    if (hasRows)
        enabled = enabled + T::tbbZoomIn;
    if (hasRows && UserHasRight(CatalogRight, 3))
        enabled = enabled + T::tbbVoid;
    if (UserHasRight(CatalogRight, 2))
        enabled = enabled + T::tbbInsert;
    ToolBar->SetEnabledButtons(enabled);
}

void TCatalogListForm::GridExit()
{
    ToolBar->SetEnabledButtons(ToolBar->EnabledButtons() - T::tbbZoomIn - T::tbbInsert - T::tbbVoid);
}

bool TCatalogListForm::MoveToActiveItem()
{
    if (!Catalog->Active() || Catalog->RecordCount() == 0)
        return false;
    const int recNo = CatalogItems->ActiveRecNo();
    if (recNo >= 1 && recNo != Catalog->RecNo())
        Catalog->SetRecNo(recNo);
    return true;
}

void TCatalogListForm::ResyncTo(int recNo)
{
    CatalogItems->PostResyncToRecNo(recNo);
}

void TCatalogListForm::OpenEditor(int id, const QString& caption)
{
    OpenRegisteredEditor(*this, CatalogEditorClass, id, caption, Catalog, CatalogImage,
                         [this](int result) { EditorClosed(result); });
}

void TCatalogListForm::ZoomIn()
{
    if (!UserHasRight(CatalogRight, 1) || !MoveToActiveItem())
        return;
    QString caption;
    Catalog->GetNoteDescription(Catalog->FieldByName(TransactionNumber).AsInteger(), caption);
    OpenEditor(Catalog->FieldByName(TransactionNumber).AsInteger(), DoubleAmpersands(caption));
}

void TCatalogListForm::InsertNew()
{
    if (UserHasRight(CatalogRight, 2))
        OpenEditor(0, QStringLiteral("New Catalog Item"));
}

void TCatalogListForm::EditorClosed(int result)
{
    if (result > 0) {
        Catalog->Refresh();
        if (Catalog->Locate(TransactionNumber, result)) {
            ResyncTo(Catalog->RecNo());
            return;
        }
    }
    ResyncTo(CatalogItems->ActiveRecNo());
}

void TCatalogListForm::Void()
{
    if (!UserHasRight(CatalogRight, 3) || !MoveToActiveItem())
        return;
    const QString name = Catalog->FieldByName(CatalogShortName).AsString();
    if (!vui::Confirm(QStringLiteral("Remove catalog entry for ") + name + QStringLiteral("?"),
                      vui::MessageButtons::YesNoCancel))
        return;
    const int recNo = Catalog->RecNo();
    Catalog->Delete();
    ResyncTo(std::min(recNo, Catalog->RecordCount()));
    if (CatalogItems->hasFocus())
        GridEnter();
}

void TCatalogListForm::RefreshList()
{
    Catalog->Refresh();
    ResyncTo(0);
}

#include "moc_velCatalogListForm.cpp"
