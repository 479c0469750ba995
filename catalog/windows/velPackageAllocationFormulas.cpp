#include "catalog/windows/velPackageAllocationFormulas.h"

#include "catalog/windows/CatalogWindowSupport.h"
#include "components/data/mxTable.h"
#include "components/forms/mxTypSup.h"
#include "components/grid/mxBaseGrid.h"
#include "components/grid/mxEditCell.h"
#include "components/toolbar/mxToolBar.h"
#include "core/engine/VelmoraGlobals.h"
#include "core/windows/velGeneralSupport.h"
#include "core/engine/velMainDatabase.h"
#include "core/engine/velUserRights.h"
#include "core/windows/velWindowRegistry.h"
#include "orders/windows/velPricePerPersonAllocation.h"
#include "platform/db/Field.h"
#include "platform/ui/MessageBoxes.h"
#include "components/data/FieldNames.h"

#include <QComboBox>
#include <QFormLayout>
#include <QVBoxLayout>

namespace {

using T = moxToolBarButtonTypes;

using vfields::TransactionNumber;
const QString FormulasRight = QStringLiteral("Package Formulas");
constexpr char FormulaEditorClass[] = "TPricePerPersonAllocation";

} // namespace

TPackagePriceAllocationFormulas::TPackagePriceAllocationFormulas(QWidget* parent) : vui::Form(parent)
{
    TMainDatabase& module = RequireMainDatabase();
    setObjectName(QStringLiteral("PackagePriceAllocationFormulas"));
    setWindowTitle(QStringLiteral("Package Price Allocation Formulas"));

    Formulas = new moxTable(module.db(), module.PackageFormulas.TableName(), this);
    Formulas->setObjectName(QStringLiteral("Formulas"));
    Formulas->SetMonitor(&module.PackageFormulas);

    ToolBar = new moxToolBar(this);
    ToolBar->SetShownButtons(
        {T::tbbHelp, T::tbbZoomIn, T::tbbInsert, T::tbbVoid, T::tbbRefresh, T::tbbClose, T::tbbStatus});

    FormulaList = new moxBaseGrid(this);
    FormulaList->setObjectName(QStringLiteral("FormulaList"));
    FormulaList->SetColCount(2);
    FormulaList->SetLockedRowsCell(new moxColumnHeadings(FormulaList));
    AddGridColumn<moxEditCell>(*FormulaList, 1, 300, QStringLiteral("Name"), Formulas);
    FormulaList->SetAccess(vui::CellAccess::otxReadOnly);
    FormulaList->SetDataTable(Formulas);
    FormulaList->OnDblClick = [this](vui::TableGrid&, int, int) { ZoomIn(); };

    DefaultCalculationMethod = new QComboBox(this);
    DefaultCalculationMethod->setObjectName(QStringLiteral("DefaultCalculationMethod"));
    connect(DefaultCalculationMethod, &QComboBox::activated, this, [this] { DefaultMethodChosen(); });
    auto* methods = new QFormLayout;
    methods->addRow(QStringLiteral("&Default Calculation Method"), DefaultCalculationMethod);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ToolBar);
    layout->addWidget(FormulaList, 1);
    layout->addLayout(methods);
    resize(420, 360);

    ToolBar->OnZoomIn = [this](moxToolBar&) { ZoomIn(); };
    ToolBar->OnInsert = [this](moxToolBar&) { InsertNew(); };
    ToolBar->OnVoid = [this](moxToolBar&) { Void(); };
    ToolBar->OnRefresh = [this](moxToolBar&) { RefreshList(); };
    OnShow = [this] { FormShow(); };

    ToolBar->Loaded();
    FormulaList->Loaded();
    OpenFormTables(*this);
}

TPackagePriceAllocationFormulas::~TPackagePriceAllocationFormulas() = default;

void TPackagePriceAllocationFormulas::SetControlPanel(moxControlPanel* panel)
{
    ToolBar->SetControlPanel(panel);
}

void TPackagePriceAllocationFormulas::FormShow()
{
    RefreshFormTables(*this);
    ReloadPackagePricingList(*DefaultCalculationMethod);
    const int index =
        DefaultCalculationMethod->findText(VelmoraGlobals::Instance().PricePerPersonCalcMethod, Qt::MatchFixedString);
    DefaultCalculationMethod->setCurrentIndex(std::max(0, index));
    if (!m_shown) {
        m_shown = true;
        CenterFormInWorkArea(this, ToolBar->ControlPanel());
    }
    FormulaList->PostResync(0);
    EnableButtons();
}

void TPackagePriceAllocationFormulas::EnableButtons()
{
    const bool hasRows = Formulas->Active() && Formulas->RecordCount() > 0;
    moxToolBarButtonSet enabled = ToolBar->EnabledButtons() - T::tbbZoomIn - T::tbbInsert - T::tbbVoid;
    if (UserHasRight(FormulasRight, 2))
        enabled = enabled + T::tbbInsert;
    if (hasRows && UserHasRight(FormulasRight, 2))
        enabled = enabled + T::tbbZoomIn;
    if (hasRows && UserHasRight(FormulasRight, 3))
        enabled = enabled + T::tbbVoid;
    ToolBar->SetEnabledButtons(enabled);
}

void TPackagePriceAllocationFormulas::OpenEditor(int id)
{
    OpenRegisteredEditor(*this, FormulaEditorClass, id, QStringLiteral("New Package Allocation Formula"), Formulas, -1,
                         [this](int result) { EditorClosed(result); });
}

void TPackagePriceAllocationFormulas::ZoomIn()
{
    if (!UserHasRight(FormulasRight, 2) || !Formulas->Active() || Formulas->RecordCount() == 0)
        return;
    Formulas->SetRecNo(FormulaList->ActiveRecNo());
    OpenEditor(Formulas->FieldByName(TransactionNumber).AsInteger());
}

void TPackagePriceAllocationFormulas::InsertNew()
{
    if (UserHasRight(FormulasRight, 2))
        OpenEditor(-1);
}

void TPackagePriceAllocationFormulas::EditorClosed(int result)
{
    Formulas->Refresh();
    if (result > 0 && Formulas->Locate(TransactionNumber, result))
        FormulaList->PostResync(FormulaList->RowOfRecNo(Formulas->RecNo()));
    else
        FormulaList->PostResync(0);
    ReloadPackagePricingList(*DefaultCalculationMethod);
    EnableButtons();
}

void TPackagePriceAllocationFormulas::Void()
{
    if (!UserHasRight(FormulasRight, 3) || !Formulas->Active() || Formulas->RecordCount() == 0)
        return;
    Formulas->SetRecNo(FormulaList->ActiveRecNo());
    const QString name = Formulas->FieldByName(QStringLiteral("Name")).AsString();
    if (!vui::Confirm(QStringLiteral("Delete formula ") + name + QStringLiteral("?"), vui::MessageButtons::YesNoCancel))
        return;
    Formulas->Delete();
    FormulaList->PostResync(0);
    ReloadPackagePricingList(*DefaultCalculationMethod);
    EnableButtons();
}

void TPackagePriceAllocationFormulas::RefreshList()
{
    Formulas->Refresh();
    FormulaList->PostResync(0);
    EnableButtons();
}

void TPackagePriceAllocationFormulas::DefaultMethodChosen()
{
    VelmoraGlobals& site = VelmoraGlobals::Instance();
    const QString chosen = DefaultCalculationMethod->currentText();
    if (chosen.isEmpty() || chosen == site.PricePerPersonCalcMethod)
        return;
    site.PricePerPersonCalcMethod = chosen;
    try {
        site.SaveSettings();
    } catch (const std::exception& error) {
        vui::ShowError(error);
    }
}

#include "moc_velPackageAllocationFormulas.cpp"
