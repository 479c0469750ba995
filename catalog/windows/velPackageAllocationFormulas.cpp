/*
 * Lists the package price allocation formulas by name and lets the user pick the site's default
 * calculation method below them. The list window base handles opening, adding and removing; the
 * overrides here reposition the grid and reload the method choice after formulas change. The
 * default lives in the shared site globals: it is read when the window shows and saved when the
 * user picks another.
 */
#include "catalog/windows/velPackageAllocationFormulas.h"

#include "components/data/mxTable.h"
#include "components/forms/mxTypSup.h"
#include "components/grid/mxBaseGrid.h"
#include "components/grid/mxEditCell.h"
#include "components/toolbar/mxToolBar.h"
#include "core/engine/VelmoraGlobals.h"
#include "core/windows/velGeneralSupport.h"
#include "core/engine/velMainDatabase.h"
#include "core/engine/velUserRights.h"
#include "orders/engine/velPricePerPersonAllocation.h"
#include "orders/windows/PackagePricingCombo.h"
#include "platform/db/Field.h"
#include "platform/ui/MessageBoxes.h"

#include <QComboBox>
#include <QFormLayout>
#include <QVBoxLayout>

namespace {

using T = moxToolBarButtonTypes;

const QString FormulasRight = QStringLiteral("Package Formulas");

} // namespace

TPackagePriceAllocationFormulas::TPackagePriceAllocationFormulas(QWidget* parent)
    : TListWindow({.RightsArea = FormulasRight,
                   .ZoomLevel = 2,
                   .EditorClass = QStringLiteral("TPricePerPersonAllocation"),
                   .NewRecordId = -1,
                   .NewCaption = QStringLiteral("New Package Allocation Formula"),
                   .RemoveQuestion = QStringLiteral("Delete formula "),
                   .NameField = QStringLiteral("Name"),
                   .Organized = false,
                   .ButtonsFollowFocus = false},
                  parent)
{
    TMainDatabase& module = RequireMainDatabase();
    setObjectName(QStringLiteral("PackagePriceAllocationFormulas"));
    setWindowTitle(QStringLiteral("Package Price Allocation Formulas"));

    Formulas = new moxTable(module.db(), module.PackageFormulas.TableName(), this);
    Formulas->setObjectName(QStringLiteral("Formulas"));
    Formulas->SetMonitor(&module.PackageFormulas);

    ToolBar->SetShownButtons(
        {T::tbbHelp, T::tbbZoomIn, T::tbbInsert, T::tbbVoid, T::tbbRefresh, T::tbbClose, T::tbbStatus});

    FormulaList = new moxBaseGrid(this);
    FormulaList->setObjectName(QStringLiteral("FormulaList"));
    FormulaList->SetColCount(2);
    FormulaList->SetLockedRowsCell(new moxColumnHeadings(FormulaList));
    AddGridColumn<moxEditCell>(*FormulaList, 1, 300, QStringLiteral("Name"), Formulas);
    FormulaList->SetAccess(vui::CellAccess::otxReadOnly);
    FormulaList->OnDblClick = [this](vui::TableGrid&, int, int) { ZoomIn(); };

    DefaultCalculationMethod = new QComboBox(this);
    DefaultCalculationMethod->setObjectName(QStringLiteral("DefaultCalculationMethod"));
    // The activated signal comes only from a choice by the user, not from setCurrentIndex, so
    // filling the list or selecting the stored default in Shown does not save the settings.
    connect(DefaultCalculationMethod, &QComboBox::activated, this, [this] { DefaultMethodChosen(); });
    auto* methods = new QFormLayout;
    methods->addRow(QStringLiteral("&Default Calculation Method"), DefaultCalculationMethod);

    // The window lays itself out because the method choice sits below the grid. Only the grid has
    // a stretch factor, so it takes the extra height.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ToolBar);
    layout->addWidget(FormulaList, 1);
    layout->addLayout(methods);
    resize(420, 360);

    FinishList(*Formulas, *FormulaList);
}

void TPackagePriceAllocationFormulas::FirstShown()
{
    CenterFormInWorkArea(this, ToolBar->ControlPanel());
}

void TPackagePriceAllocationFormulas::Shown()
{
    ReloadPackagePricingList(*DefaultCalculationMethod);
    // MatchFixedString compares the whole text but ignores case. A default that is not in the list
    // gives -1, which becomes 0 below, so the first entry is shown without changing the stored
    // default.
    const int index =
        DefaultCalculationMethod->findText(VelmoraGlobals::Instance().PricePerPersonCalcMethod, Qt::MatchFixedString);
    DefaultCalculationMethod->setCurrentIndex(std::max(0, index));
}

// Opening a formula needs the right to change formulas.
moxToolBarButtonSet TPackagePriceAllocationFormulas::OfferGridButtons(moxToolBarButtonSet enabled, bool hasRows) const
{
    // The base decides first; the override can only take Zoom In away, never add a button.
    enabled = TListWindow::OfferGridButtons(enabled, hasRows);
    return HasListRight(2) ? enabled : enabled - T::tbbZoomIn;
}

// The editor names itself in the window list.
QString TPackagePriceAllocationFormulas::EditorCaption() const
{
    return Kind().NewCaption;
}

// The refresh must come first, so that a formula just added is in the table when its record is
// looked for. If the result leads to no record, the grid goes back to the top.
void TPackagePriceAllocationFormulas::EditorClosed(int result)
{
    Formulas->Refresh();
    if (!ResyncToRecord(result))
        ResyncTo(0);
    ReloadPackagePricingList(*DefaultCalculationMethod);
    UpdateGridButtons();
}

// Deletes the current row without asking, so the question has to be answered before this is
// called. The method choice is reloaded because the set of formulas has changed.
void TPackagePriceAllocationFormulas::RemoveActiveRow()
{
    Formulas->Delete();
    ResyncTo(0);
    ReloadPackagePricingList(*DefaultCalculationMethod);
}

void TPackagePriceAllocationFormulas::RefreshList()
{
    TListWindow::RefreshList();
    // A refresh can empty or fill the list, and the buttons offered depend on whether it has rows.
    UpdateGridButtons();
}

void TPackagePriceAllocationFormulas::DefaultMethodChosen()
{
    VelmoraGlobals& site = VelmoraGlobals::Instance();
    const QString chosen = DefaultCalculationMethod->currentText();
    // Unlike the search in Shown, this comparison minds case: with "standard" stored, picking
    // "Standard" counts as a change and is saved.
    if (chosen.isEmpty() || chosen == site.PricePerPersonCalcMethod)
        return;
    site.PricePerPersonCalcMethod = chosen;
    // SaveSettings takes no value, so the choice has to be in the globals before the call. A
    // failure is shown here rather than thrown on through the Qt signal that called this method.
    try {
        site.SaveSettings();
    } catch (const std::exception& error) {
        vui::ShowError(error);
    }
}

#include "moc_velPackageAllocationFormulas.cpp"
