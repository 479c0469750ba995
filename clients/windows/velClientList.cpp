/*
 * Lists the clients in a read-only grid over a table of its own on the central database. The
 * constructor describes the list to its base window, then builds table, toolbar, Tools menu and
 * columns, and hands table and grid to FinishList. After that the base works through the overrides
 * here: Shown fits the toolbar to the user's rights, EditorCaption names the client, and
 * RemoveActiveRow voids it. The balance and hold cells ask ColourOwingRow for their colours while
 * they are drawn.
 */
#include "clients/windows/velClientList.h"

#include "clients/windows/ClientNameCell.h"
#include "clients/windows/velClientCSVImport.h"
#include "clients/engine/velClientSupport.h"
#include "components/data/mxTable.h"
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
#include "components/data/FieldNames.h"
#include "core/windows/velGlobalImages.h"

#include <QMenu>

namespace {

using T = moxToolBarButtonTypes;

using vfields::TransactionNumber;

} // namespace

TClientListForm::TClientListForm(QWidget* parent)
    : TListWindow({.RightsArea = QStringLiteral("Clients"),
                   .EditorClass = QStringLiteral("TClientForm"),
                   .WindowMenu = TPanelMenu::Clients,
                   .ImageIndex = CustomerImage,
                   .NewCaption = QStringLiteral("New Client"),
                   .ReportClass = QStringLiteral("Clients")},
                  parent)
{
    TMainDatabase& module = RequireMainDatabase();
    TCodeLists& lists = module.CodeLists();
    setWindowTitle(QStringLiteral("Customer List"));

    Clients = new moxTable(module.db(), module.Clients.TableName(), this);
    Clients->setObjectName(QStringLiteral("Clients"));
    UseCentralClientRules(*Clients, module);

    ToolBar->SetShownButtons({T::tbbHelp, T::tbbDesktop, T::tbbPrint, T::tbbZoomIn, T::tbbInsert, T::tbbVoid,
                              T::tbbRefresh, T::tbbClose, T::tbbStatus});
    mnuTools = new QMenu(this);
    miImportClientData = mnuTools->addAction(QStringLiteral("Import Client Data"));
    connect(miImportClientData, &QAction::triggered, this, [this] { ImportClientData(); });
    ToolBar->SetDropDownMenu(T::tbbDesktop, mnuTools);

    grdClients = new moxBaseGrid(this);
    grdClients->setObjectName(QStringLiteral("grdClients"));
    Headings = new moxColumnHeadings(grdClients);
    // Has to agree with the columns added below: 0 to 5 one by one, 6 and 7 from the first loop, 8
    // for the external id, 9 to 11 from the second loop and 12 for the address, which makes 13. A
    // new column needs a higher count here as well.
    grdClients->SetColCount(13);
    grdClients->SetLockedRowsCell(Headings);
    AddGridColumn<moxEditCell>(*grdClients, 0, 80, QStringLiteral("Customer Number"), Clients);
    AddGridColumn<vclients::ClientNameCell>(*grdClients, 1, 200, QStringLiteral("Company Name"), Clients);
    AddGridColumn<moxEditCell>(*grdClients, 2, 150, QStringLiteral("Primary Contact"), Clients);
    mgcAccountHold = AddGridColumn<moxCheckBoxCell>(*grdClients, 3, 60, QStringLiteral("Account Hold"), Clients);
    mgcAccountBalance = AddGridColumn<moxNumericCell>(*grdClients, 4, 100, QStringLiteral("Account Balance"), Clients);
    mgcAccountBalance->SetNumericType(moxNumericTypes::ntCurrency);
    AddGridColumn<moxEditCell>(*grdClients, 5, 110, QStringLiteral("Salesperson"), Clients);
    const std::pair<const char*, moxCodeList*> coded[] = {{"Account Type", &lists.clAccountType},
                                                          {"Account Status", &lists.clAccountStatus}};
    // Carries the column number through both loops and the single columns between them, so an
    // entry added to either array shifts the later columns by itself.
    int col = 6;
    for (const auto& [field, list] : coded)
        AddGridColumn<moxCTEditCell>(*grdClients, col++, 110, QString::fromLatin1(field), Clients)->SetCodeList(list);
    AddGridColumn<moxEditCell>(*grdClients, col++, 110, QStringLiteral("External Customer Id"), Clients);
    const std::pair<const char*, moxCodeList*> described[] = {{"Customer Source", &lists.clCustomerSource},
                                                              {"Customer Type", &lists.clCustomerType},
                                                              {"Customer Category", &lists.clCustomerCategory}};
    for (const auto& [field, list] : described)
        AddGridColumn<moxCTEditCell>(*grdClients, col++, 110, QString::fromLatin1(field), Clients)->SetCodeList(list);
    AddGridColumn<moxEditCell>(*grdClients, col, 220, QStringLiteral("Address"), Clients);
    grdClients->SetAccess(vui::CellAccess::otxReadOnly);
    // The handler belongs to one column's cell, so the column argument goes unused; the field name
    // passed on selects the test made in ColourOwingRow.
    mgcAccountBalance->OnResolveAttributes = [this](QObject*, int row, int, moxCellAttributes& attributes) {
        ColourOwingRow(row, QStringLiteral("Account Balance"), attributes);
    };
    mgcAccountHold->OnResolveAttributes = [this](QObject*, int row, int, moxCellAttributes& attributes) {
        ColourOwingRow(row, QStringLiteral("Account Hold"), attributes);
    };

    FinishList(*Clients, *grdClients);
    resize(900, 480);
}

void TClientListForm::Shown()
{
    // Buttons are only taken away from the enabled set here: voiding needs right 3, inserting
    // needs right 2. Nothing is enabled that was not enabled before.
    moxToolBarButtonSet enabled = ToolBar->EnabledButtons();
    if (!HasListRight(3))
        enabled = enabled - T::tbbVoid;
    if (!HasListRight(2))
        enabled = enabled - T::tbbInsert;
    ToolBar->SetEnabledButtons(enabled);
    // Without right 2 the button with the Tools menu disappears instead of being greyed, and the
    // import entry goes with it. With the right it is put back, so this works in both directions.
    ToolBar->SetShownButtons(HasListRight(2) ? ToolBar->ShownButtons() + T::tbbDesktop
                                             : ToolBar->ShownButtons() - T::tbbDesktop);
}

// A balance owed and a hold are shown as errors; nothing is coloured before the first show.
void TClientListForm::ColourOwingRow(int row, const QString& field, moxCellAttributes& attributes)
{
    // A row without a client record, such as one past the data, gives nullptr and keeps the
    // attributes it came with.
    const moxTable* client = HasBeenShown() ? grdClients->RecordOfRow(row) : nullptr;
    if (!client)
        return;
    // The hold is a yes/no field and the balance an amount, so each is read in its own way. A
    // balance of 12.50 is flagged, while 0 and a credit of -5.00 are not.
    const vdb::Field& value = client->FieldByName(field);
    const bool flagged =
        field == QLatin1String("Account Hold") ? value.AsBoolean() : value.AsCurrency() > vbase::Currency();
    if (flagged)
        SetCellStateColors(moxMessageStates::msError, attributes, attributes.color);
}

// The window list shows the client's description as it is.
QString TClientListForm::EditorCaption() const
{
    QString caption;
    Clients->GetNoteDescription(Clients->FieldByName(TransactionNumber).AsInteger(), caption);
    return caption;
}

// The void check asks its own questions.
bool TClientListForm::ConfirmRemoval()
{
    return true;
}

void TClientListForm::RemoveActiveRow()
{
    // The list is synchronised again only after a void that went through; otherwise grid and table
    // stay as they were.
    if (VoidClient(*Clients))
        ResyncTo(Clients->RecNo());
}

void TClientListForm::ImportClientData()
{
    // Checked here too, because this is a public method and can be called without the toolbar
    // button that Shown hides.
    if (!HasListRight(2))
        return;
    TFormLaunchOptions options;
    options.Caller = this;
    ShowModalForm(FormClassOf<TClientCSVImport>(), options);
    // Runs however the dialog ended, since its result is not looked at. The tables are refreshed
    // first so that the grid is synchronised to the new rows.
    RefreshFormTables(*this);
    ResyncTo(0);
}

#include "moc_velClientList.cpp"
