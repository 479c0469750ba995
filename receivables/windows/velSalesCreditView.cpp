/*
 * Shows one credit with its header, totals and lines, taken from the history or the register table
 * according to m_source. The constructor builds the controls, links the lines to the credit and
 * opens both tables; FormShow then finds the credit named in the launch information and relinks
 * the lines to it. ZoomIn and Print work from the record that SalesCredit stands on after that.
 */
#include "receivables/windows/velSalesCreditView.h"

#include "components/data/mxOrderedTable.h"
#include "components/data/mxTable.h"
#include "components/editors/mxDateEdit.h"
#include "components/editors/mxEdit.h"
#include "components/editors/mxNumericEdit.h"
#include "components/grid/mxBaseGrid.h"
#include "components/grid/mxCheckBoxCell.h"
#include "components/grid/mxEditCell.h"
#include "components/grid/mxNumericCell.h"
#include "components/toolbar/mxToolBar.h"
#include "core/engine/VelmoraGlobals.h"
#include "core/engine/velCodeLists.h"
#include "core/engine/velMainDatabase.h"
#include "core/engine/velUserRights.h"
#include "core/windows/velGeneralSupport.h"
#include "core/windows/velRegisteredForms.h"
#include "orders/windows/OrderListActions.h"
#include "receivables/windows/velInvoiceSalesCreditsForm.h"
#include "reporting/engine/velReportSupportInterfaceObjects.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

using T = moxToolBarButtonTypes;

const QString CreditTno = QStringLiteral("Transaction Number");

// The header and total editors all come through here, so each of them is read-only. The binding is
// by name, so the name given must be a field of the table.
template <class Editor>
Editor* ShownField(QWidget* parent, moxTable* table, const char* field)
{
    auto* editor = new Editor(parent);
    editor->SetDataTable(table);
    editor->SetDataField(QString::fromLatin1(field));
    editor->setReadOnly(true);
    return editor;
}

moxNumericEdit* MoneyField(QWidget* parent, moxTable* table, const char* field)
{
    auto* editor = ShownField<moxNumericEdit>(parent, table, field);
    editor->SetNumericType(moxNumericTypes::ntCurrency);
    editor->setMinimumWidth(130);
    return editor;
}

} // namespace

TSalesCreditViewForm::TSalesCreditViewForm(Source source, QWidget* parent) : vui::Form(parent), m_source(source)
{
    TMainDatabase& module = RequireMainDatabase();
    const bool history = source == Source::History;
    setObjectName(history ? QStringLiteral("IssuedSalesCreditEditForm")
                          : QStringLiteral("SalesCreditRegisterEditForm"));
    setWindowTitle(QStringLiteral("Sales Credit"));
    SetEscapeCancels(true);
    SalesCredit = new moxTable(
        module.db(), history ? module.SalesCreditsHistory.TableName() : module.SalesCreditsRegister.TableName(), this);
    SalesCredit->setObjectName(QStringLiteral("SalesCredit"));
    SalesCredit->SetIndexName(QStringLiteral("by Transaction Number"));
    // Both sources read their lines from the register's detail table; only the credit's own table
    // differs. The link on "Transaction Number" ties the lines to the current credit, and FormShow
    // renews it with Relink().
    Details = new moxOrderedTable(module.db(), module.DetailLinesRegister.TableName(), this);
    Details->setObjectName(QStringLiteral("Details"));
    Details->SetLinkOwner(SalesCredit);
    Details->SetLinkOwnerFields(CreditTno);

    ToolBar = new moxToolBar(this);
    ToolBar->SetShownButtons({T::tbbHelp, T::tbbPrint, T::tbbZoomIn, T::tbbClose, T::tbbStatus});
    ToolBar->OnClose = [this](moxToolBar&) { close(); };
    ToolBar->OnZoomIn = [this](moxToolBar&) { ZoomIn(); };
    ToolBar->OnPrint = [this](moxToolBar&) { Print(); };

    auto* header = new QFormLayout;
    header->addRow(QStringLiteral("Sales Credit #"), ShownField<moxEdit>(this, SalesCredit, "Credit Number"));
    header->addRow(QStringLiteral("Reference"), ShownField<moxEdit>(this, SalesCredit, "Reference"));
    header->addRow(QStringLiteral("Notes"), ShownField<moxEdit>(this, SalesCredit, "Note"));
    header->addRow(QStringLiteral("Sales Credit Issued"), ShownField<moxDateEdit>(this, SalesCredit, "Issue Date"));
    // "OPEN" is only a starting text, which FormShow replaces with the description of the credit's
    // state. For the history the label is hidden but still created, so StateLabel is set for both
    // sources.
    StateLabel = new QLabel(QStringLiteral("OPEN"), this);
    StateLabel->setObjectName(QStringLiteral("StateLabel"));
    StateLabel->setVisible(!history);
    header->addRow(QString(), StateLabel);

    auto* invoice = new QGroupBox(QStringLiteral("Invoice To Be Credited"), this);
    auto* invoiceRows = new QFormLayout(invoice);
    invoiceRows->addRow(QStringLiteral("Invoice #"), ShownField<moxEdit>(invoice, SalesCredit, "Invoice Number"));
    invoiceRows->addRow(QStringLiteral("Group #"), ShownField<moxEdit>(invoice, SalesCredit, "Group Number"));
    invoiceRows->addRow(QStringLiteral("Client #"), ShownField<moxEdit>(invoice, SalesCredit, "Customer Number"));
    invoiceRows->addRow(QStringLiteral("Company Name"), ShownField<moxEdit>(invoice, SalesCredit, "Company Name"));
    invoiceRows->addRow(QStringLiteral("Contact Name"), ShownField<moxEdit>(invoice, SalesCredit, "Contact Name"));

    const VelmoraGlobals& site = VelmoraGlobals::Instance();
    auto* totals = new QGroupBox(this);
    auto* totalRows = new QFormLayout(totals);
    lGratuity = new QLabel(site.ShortGratuityName, totals);
    lTax1 = new QLabel(site.ShortTax1Name, totals);
    lTax2 = new QLabel(site.ShortTax2Name, totals);
    totalRows->addRow(QStringLiteral("Sub-Total"), MoneyField(totals, SalesCredit, "Amount Sub Total"));
    totalRows->addRow(lGratuity, MoneyField(totals, SalesCredit, "Amount Total Gratuity"));
    totalRows->addRow(lTax1, MoneyField(totals, SalesCredit, "Amount Tax 1"));
    totalRows->addRow(lTax2, MoneyField(totals, SalesCredit, "Amount Tax 2"));
    totalRows->addRow(QStringLiteral("Credit Total"), MoneyField(totals, SalesCredit, "Amount Total"));

    DetailList = new moxBaseGrid(this);
    DetailList->setObjectName(QStringLiteral("DetailList"));
    DetailList->SetLockedRowsCell(new moxColumnHeadings(DetailList));
    DetailList->SetColCount(4);
    auto* quantity = AddGridColumn<moxNumericCell>(*DetailList, 0, 80, QStringLiteral("Quantity"), Details);
    quantity->SetNumericType(moxNumericTypes::ntQuantity);
    quantity->SetBlankIfZero(true);
    AddGridColumn<moxEditCell>(*DetailList, 1, 360, QStringLiteral("Title"), Details);
    auto* price = AddGridColumn<moxNumericCell>(*DetailList, 2, 100, QStringLiteral("Unit Price"), Details);
    price->SetNumericType(moxNumericTypes::ntCurrency);
    price->SetBlankIfZero(true);
    price->SetDPointsDisplay(2);
    AddGridColumn<moxCheckBoxCell>(*DetailList, 3, 110, QStringLiteral("Print On Flag 3"), Details)
        ->SetColumnHeading(QStringLiteral("Print On Credit"));
    DetailList->SetAccess(vui::CellAccess::otxReadOnly);
    DetailList->SetDataTable(Details);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ToolBar);
    auto* top = new QHBoxLayout;
    top->setContentsMargins(12, 8, 12, 0);
    top->addLayout(header, 2);
    top->addWidget(invoice, 2);
    top->addWidget(totals, 0);
    layout->addLayout(top);
    auto* lines = new QVBoxLayout;
    lines->setContentsMargins(12, 4, 12, 12);
    lines->addWidget(DetailList, 1);
    layout->addLayout(lines, 1);
    resize(900, 600);

    OnShow = [this] { FormShow(); };
    // The credit is opened before the lines, so that Details has an open link owner.
    SalesCredit->Open();
    Details->Open();
    ToolBar->Loaded();
    DetailList->Loaded();
}

TSalesCreditViewForm::~TSalesCreditViewForm() = default;

// Runs at each show, and the order matters: refresh, find the credit, relink the lines, and only
// then read the state and test for lines. Each step relies on the record the earlier ones left
// current.
void TSalesCreditViewForm::FormShow()
{
    SalesCredit->Refresh();
    if (!m_shown) {
        m_shown = true;
        FitFormToWorkArea(this, ToolBar->ControlPanel());
        // Only the first show looks at the launch information; later shows make no new search.
        // Without information, or with an Id below 1, Locate() is not called and the table keeps
        // the record it has after the refresh.
        const TFormLaunchInfo* info = FormLaunchInfo(*this);
        if (info && info->Id >= 1)
            SalesCredit->Locate(CreditTno, info->Id);
    }
    // Locate() may have moved the credit; without this step the lines could still be those of the
    // earlier record.
    Details->Relink();
    // An empty table has no record to take a state from, and the history's label is hidden, so
    // both cases are passed over.
    if (m_source == Source::Register && !SalesCredit->IsEmpty())
        StateLabel->setText(RequireMainDatabase().CodeLists().clQuoteOrderStates.GetDescription(
            SalesCredit->FieldByName(QStringLiteral("State")).AsInteger()));
    const VelmoraGlobals& site = VelmoraGlobals::Instance();
    lTax1->setVisible(site.UseTax1);
    lTax2->setVisible(site.UseTax2);
    DetailList->PostResync(0);
    const moxToolBarButtonSet enabled = ToolBar->EnabledButtons();
    // Only Zoom In changes, by whether the credit has lines; the other buttons keep their state.
    ToolBar->SetEnabledButtons(Details->IsEmpty() ? enabled - T::tbbZoomIn : enabled + T::tbbZoomIn);
}

// The line at the grid's active row, in the read-only line view.
void TSalesCreditViewForm::ZoomIn()
{
    // The right is checked first, so a refused user leaves Details where it was. MoveToActiveRow()
    // then brings Details to the grid's row, and a false result ends the call without opening the
    // line view.
    if (!UserHasRight(QStringLiteral("Sales Credits"), 1) || !vorders::MoveToActiveRow(*DetailList, *Details))
        return;
    TFormLaunchOptions options;
    options.Caller = this;
    options.Id = SalesCredit->FieldByName(CreditTno).AsInteger();
    // The line view gets the window's own table object, not a copy, so the current record of
    // Details cannot be relied on afterwards. The code below refreshes it and locates the line
    // again.
    options.DetailTable = Details;
    options.InsertBefore = true;
    const int result = ShowRegisteredModalDetailForm(QStringLiteral("TDetailFormIssuedSalesCredits"), options);
    Details->Refresh();
    // A positive result is looked up as a "Transaction Number" in the lines. With 0, a negative
    // value or a number that is not found, the grid is not moved.
    if (result > 0 && Details->Locate(CreditTno, result))
        vorders::ResyncToRecord(*DetailList, Details->RecNo());
}

void TSalesCreditViewForm::Print()
{
    if (!UserHasRight(QStringLiteral("Sales Credits"), 1) || SalesCredit->IsEmpty())
        return;
    std::unique_ptr<velRSIOSalesCredits> report;
    // The two reports select by different numbers: FirstNumber is the "Issue Number" for the
    // history and the "Transaction Number" for the register. Swapping them could print another
    // credit or none. The lists pass true to these constructors and set no number; here it is
    // false and the number is given.
    if (m_source == Source::History) {
        report = std::make_unique<velRSIOSalesCreditsHistory>(this, false);
        report->FirstNumber = SalesCredit->FieldByName(QStringLiteral("Issue Number")).AsInteger();
    } else {
        report = std::make_unique<velRSIOSalesCreditRegister>(this, false);
        report->FirstNumber = SalesCredit->FieldByName(CreditTno).AsInteger();
    }
    SalesCreditReportRunner()(*this, *report);
}
