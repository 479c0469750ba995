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
#include "core/windows/ReportPrint.h"
#include "core/engine/velCodeLists.h"
#include "core/windows/velGeneralSupport.h"
#include "core/windows/velMainControlPanel.h"
#include "core/windows/velRegisteredForms.h"
#include "core/engine/velMainDatabase.h"
#include "core/engine/velUserRights.h"
#include "core/windows/velWindowRegistry.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/PopupMenu.h"
#include "components/data/FieldNames.h"
#include "core/windows/velGlobalImages.h"

#include <QApplication>
#include <QFocusEvent>
#include <QMenu>

namespace {

using T = moxToolBarButtonTypes;

using vfields::TransactionNumber;
constexpr char ClientEditorClass[] = "TClientForm";

} // namespace

TClientListForm::TClientListForm(QWidget* parent) : vui::Form(parent)
{
    TMainDatabase& module = RequireMainDatabase();
    TCodeLists& lists = module.CodeLists();
    setWindowTitle(QStringLiteral("Customer List"));

    Clients = new moxTable(module.db(), module.Clients.TableName(), this);
    Clients->setObjectName(QStringLiteral("Clients"));
    UseCentralClientRules(*Clients, module);

    ToolBar = new moxToolBar(this);
    ToolBar->SetShownButtons({T::tbbHelp, T::tbbDesktop, T::tbbPrint, T::tbbZoomIn, T::tbbInsert, T::tbbVoid,
                              T::tbbRefresh, T::tbbClose, T::tbbStatus});
    ToolBar->SetEnabledButtons(moxToolBarButtonSet::All() - T::tbbZoomIn - T::tbbInsert - T::tbbVoid);
    mnuTools = new QMenu(this);
    miImportClientData = mnuTools->addAction(QStringLiteral("Import Client Data"));
    connect(miImportClientData, &QAction::triggered, this, [this] { ImportClientData(); });
    ToolBar->SetDropDownMenu(T::tbbDesktop, mnuTools);

    grdClients = new moxBaseGrid(this);
    grdClients->setObjectName(QStringLiteral("grdClients"));
    Headings = new moxColumnHeadings(grdClients);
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
    grdClients->SetDataTable(Clients);
    grdClients->installEventFilter(this);
    mgcAccountBalance->OnResolveAttributes = [this](QObject*, int row, int, moxCellAttributes& attributes) {
        ColourOwingRow(row, QStringLiteral("Account Balance"), attributes);
    };
    mgcAccountHold->OnResolveAttributes = [this](QObject*, int row, int, moxCellAttributes& attributes) {
        ColourOwingRow(row, QStringLiteral("Account Hold"), attributes);
    };

    Organizer = MakeListOrganizer(this, *Clients, *grdClients);
    LayOutListWindow(*this, *ToolBar, *grdClients, Organizer);
    resize(900, 480);

    ToolBar->OnZoomIn = [this](moxToolBar&) { ZoomIn(); };
    ToolBar->OnInsert = [this](moxToolBar&) { InsertNew(); };
    ToolBar->OnVoid = [this](moxToolBar&) { Void(); };
    ToolBar->OnRefresh = [this](moxToolBar&) { RefreshList(); };
    ToolBar->OnPrint = [this](moxToolBar&) { vcore::PrintReportClass(*this, QStringLiteral("Clients")); };
    OnShow = [this] { FormShow(); };

    ToolBar->Loaded();
    grdClients->Loaded();
    Organizer.Loaded();
    OpenFormTables(*this);
}

TClientListForm::~TClientListForm()
{
    grdClients->removeEventFilter(this);
}

void TClientListForm::SetControlPanel(moxControlPanel* panel)
{
    ToolBar->SetControlPanel(panel);
}

void TClientListForm::FormShow()
{
    RefreshFormTables(*this);
    if (!m_shown) {
        m_shown = true;
        FitFormToWorkArea(this, ToolBar->ControlPanel());
    }
    ResyncTo(0);
    moxToolBarButtonSet enabled = ToolBar->EnabledButtons();
    if (!UserHasRight(QStringLiteral("Clients"), 3))
        enabled = enabled - T::tbbVoid;
    if (!UserHasRight(QStringLiteral("Clients"), 2))
        enabled = enabled - T::tbbInsert;
    ToolBar->SetEnabledButtons(enabled);
    ToolBar->SetShownButtons(UserHasRight(QStringLiteral("Clients"), 2) ? ToolBar->ShownButtons() + T::tbbDesktop
                                                                        : ToolBar->ShownButtons() - T::tbbDesktop);
}

bool TClientListForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == grdClients) {
        if (event->type() == QEvent::FocusIn) {
            GridEnter();
        } else if (event->type() == QEvent::FocusOut) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            const QWidget* focus = QApplication::focusWidget();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
                !(focus && grdClients->isAncestorOf(focus)))
                GridExit();
        }
    }
    return vui::Form::eventFilter(watched, event);
}

// A balance owed and a hold are shown as errors; nothing is coloured before the first show.
void TClientListForm::ColourOwingRow(int row, const QString& field, moxCellAttributes& attributes)
{
    const moxTable* client = m_shown ? grdClients->RecordOfRow(row) : nullptr;
    if (!client)
        return;
    const vdb::Field& value = client->FieldByName(field);
    const bool flagged =
        field == QLatin1String("Account Hold") ? value.AsBoolean() : value.AsCurrency() > vbase::Currency();
    if (flagged)
        SetCellStateColors(moxMessageStates::msError, attributes, attributes.color);
}

void TClientListForm::GridEnter()
{
    const bool hasRows = Clients->Active() && Clients->RecordCount() > 0;
    moxToolBarButtonSet enabled = ToolBar->EnabledButtons() - T::tbbZoomIn - T::tbbVoid;
    if (hasRows)
        enabled = enabled + T::tbbZoomIn;
    if (hasRows && UserHasRight(QStringLiteral("Clients"), 3))
        enabled = enabled + T::tbbVoid;
    enabled = UserHasRight(QStringLiteral("Clients"), 2) ? enabled + T::tbbInsert : enabled - T::tbbInsert;
    ToolBar->SetEnabledButtons(enabled);
}

void TClientListForm::GridExit()
{
    ToolBar->SetEnabledButtons(ToolBar->EnabledButtons() - T::tbbZoomIn - T::tbbInsert - T::tbbVoid);
}

bool TClientListForm::MoveToActiveClient()
{
    if (!Clients->Active() || Clients->RecordCount() == 0)
        return false;
    const int recNo = grdClients->ActiveRecNo();
    if (recNo >= 1 && recNo != Clients->RecNo())
        Clients->SetRecNo(recNo);
    return true;
}

void TClientListForm::ResyncTo(int recNo)
{
    grdClients->PostResyncToRecNo(recNo);
}

// The client editor is reached through the window registry: until it is registered the list says
// that it is not available yet.
void TClientListForm::OpenEditor(int id, const QString& caption)
{
    TMainControlPanelForm* panel = MainControlPanel();
    TFormLaunchOptions options;
    options.Caller = this;
    options.Id = id;
    options.MonitorTable = Clients;
    options.Callback = [this](vui::Form&, int result) { EditorClosed(result); };
    options.WindowMenu = panel ? panel->Menu(TPanelMenu::Clients) : nullptr;
    options.Caption = caption;
    options.ImageIndex = CustomerImage;
    ShowRegisteredFormInWindowMenu(QString::fromLatin1(ClientEditorClass), options);
}

void TClientListForm::ZoomIn()
{
    if (!UserHasRight(QStringLiteral("Clients"), 1) || !MoveToActiveClient())
        return;
    QString caption;
    Clients->GetNoteDescription(Clients->FieldByName(TransactionNumber).AsInteger(), caption);
    OpenEditor(Clients->FieldByName(TransactionNumber).AsInteger(), caption);
}

void TClientListForm::InsertNew()
{
    if (UserHasRight(QStringLiteral("Clients"), 2))
        OpenEditor(0, QStringLiteral("New Client"));
}

void TClientListForm::EditorClosed(int result)
{
    if (result > 0) {
        Clients->Refresh();
        if (Clients->Locate(TransactionNumber, result)) {
            ResyncTo(Clients->RecNo());
            return;
        }
    }
    ResyncTo(grdClients->ActiveRecNo());
}

void TClientListForm::Void()
{
    if (!UserHasRight(QStringLiteral("Clients"), 3) || !MoveToActiveClient())
        return;
    if (VoidClient(*Clients))
        ResyncTo(Clients->RecNo());
    if (grdClients->hasFocus())
        GridEnter();
}

void TClientListForm::RefreshList()
{
    Clients->Refresh();
    ResyncTo(0);
}

void TClientListForm::ImportClientData()
{
    if (!UserHasRight(QStringLiteral("Clients"), 2))
        return;
    TFormLaunchOptions options;
    options.Caller = this;
    ShowModalForm(FormClassOf<TClientCSVImport>(), options);
    RefreshFormTables(*this);
    ResyncTo(0);
}

#include "moc_velClientList.cpp"
