/*
 * Edits one open sales credit: its header, the invoice it credits, its totals and its lines. The
 * form has its own table objects; Details is linked to SalesCredit by transaction number, and
 * HeaderLoaded brings everything derived from the credit up to date. Line changes follow one path:
 * HeaderStored saves the header, SalesCreditEdits or the line editor changes the stored rows, and
 * LinesChanged reads them back. The catalog picker feeds the same path, by mouse drag or by its
 * keys, through DropPickerRecord.
 */
#include "receivables/windows/velOpenSalesCreditEditForm.h"

#include "catalog/engine/PickerDrag.h"
#include "catalog/windows/CatalogWindowSupport.h"
#include "catalog/windows/velCatTpltPickerForm.h"
#include "components/data/FieldNames.h"
#include "components/data/mxOrderedTable.h"
#include "components/data/mxTable.h"
#include "components/editors/mxCTEdit.h"
#include "components/editors/mxDateEdit.h"
#include "components/editors/mxEdit.h"
#include "components/editors/mxLookUpCombo.h"
#include "components/editors/mxNumericEdit.h"
#include "components/grid/mxBaseGrid.h"
#include "components/grid/mxCheckBoxCell.h"
#include "components/grid/mxEditCell.h"
#include "components/grid/mxNumericCell.h"
#include "components/textformats/mxFormattedText.h"
#include "components/toolbar/mxToolBar.h"
#include "core/engine/VelmoraGlobals.h"
#include "core/engine/velCodeLists.h"
#include "core/engine/velMainDatabase.h"
#include "core/engine/velUserRights.h"
#include "core/windows/velGeneralSupport.h"
#include "core/windows/velRegisteredForms.h"
#include "platform/db/Field.h"
#include "platform/ui/HourGlass.h"
#include "platform/ui/MessageBoxes.h"
#include "receivables/engine/velSalesCredits.h"
#include "receivables/windows/velInvoiceSalesCreditsForm.h"
#include "reporting/engine/velReportSupportInterfaceObjects.h"

#include <QDragMoveEvent>
#include <QFormLayout>
#include <QMimeData>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using S = moxMessageStates;
using T = moxToolBarButtonTypes;
using vfields::TransactionNumber;

// The credit and the invoice register spell this field alike, so one constant serves as data
// field, key field and search field.
const QString InvoiceNumberField = QStringLiteral("Invoice Number");
const QString NegativeNoticeText = QStringLiteral("Sales Credit totals should be negative");

// Shows a field without letting it be changed; the focus policy also makes the Tab key pass over
// it.
template <class Editor>
Editor* ReadOnlyField(QWidget* parent, moxTable* table, const char* field)
{
    auto* editor = BindEditor(new Editor(parent), table, QString::fromLatin1(field));
    editor->setReadOnly(true);
    editor->setFocusPolicy(Qt::NoFocus);
    return editor;
}

moxNumericEdit* ShownMoney(QWidget* parent, moxTable* table, const char* field)
{
    auto* editor = ReadOnlyField<moxNumericEdit>(parent, table, field);
    editor->SetNumericType(moxNumericTypes::ntCurrency);
    editor->setMinimumWidth(130);
    return editor;
}

} // namespace

TOpenSalesCreditEditForm::TOpenSalesCreditEditForm(QWidget* parent)
    : TRecordEditor({.RightsArea = QStringLiteral("Sales Credits"),
                     .Records = QStringLiteral("sales credits"),
                     .Record = QStringLiteral("sales credit")},
                    parent)
{
    TMainDatabase& module = RequireMainDatabase();
    TCodeLists& lists = module.CodeLists();
    const VelmoraGlobals& site = VelmoraGlobals::Instance();
    setObjectName(QStringLiteral("OpenSalesCreditEditForm"));
    setWindowTitle(QStringLiteral("Sales Credit"));

    // A table object of the form's own on the central table's name, so browsing here does not move
    // the shared one. UseCentralRules then pairs it with that central table.
    SalesCredit = new moxTable(module.db(), module.SalesCredits.TableName(), this);
    SalesCredit->setObjectName(QStringLiteral("SalesCredit"));
    SalesCredit->SetIndexName(QStringLiteral("by Transaction Number"));
    UseCentralRules(*SalesCredit, module.SalesCredits);
    SetRecord(*SalesCredit);
    Details = new moxOrderedTable(module.db(), module.DetailLines.TableName(), this);
    Details->setObjectName(QStringLiteral("Details"));
    UseCentralRules(*Details, module.DetailLines);
    // Limits Details to the lines of the current credit. The link follows the credit's transaction
    // number, which is why the code calls Relink after a save or a refresh of the credit.
    Details->SetLinkOwner(SalesCredit);
    Details->SetLinkOwnerFields(TransactionNumber);
    Invoices = new moxTable(module.db(), module.InvoiceRegister.TableName(), this);
    Invoices->setObjectName(QStringLiteral("Invoices"));
    Invoices->SetIndexName(QStringLiteral("by Rev Invoice Number"));
    Client = new moxTable(module.db(), module.Clients.TableName(), this);
    Client->setObjectName(QStringLiteral("Client"));

    ToolBar->SetShownButtons({T::tbbHelp, T::tbbPrint, T::tbbZoomIn, T::tbbSpell, T::tbbSave, T::tbbCancel,
                              T::tbbInsertBefore, T::tbbInsertAfter, T::tbbVoid, T::tbbClose, T::tbbStatus});

    auto* header = new QFormLayout;
    CreditNumber = ReadOnlyField<moxEdit>(this, SalesCredit, "Credit Number");
    header->addRow(QStringLiteral("Sales Credit #"), CreditNumber);
    Reference = BindEditor(new moxEdit(this), SalesCredit, QStringLiteral("Reference"));
    Reference->SetMsgTable(&lists.clErrorsAndWarnings);
    Reference->SetMsgError(RequiredMessage);
    // The text is trimmed first, so a reference of blanks alone is an error.
    Reference->OnValidate = [this](QObject*) {
        Reference->SetMsgState(Reference->text().trimmed().isEmpty() ? S::msError : S::msNormal);
    };
    connect(Reference, &QLineEdit::textChanged, this, [this] { Reference->Validate(); });
    header->addRow(QStringLiteral("&Reference"), Reference);
    Notes = BindEditor(new moxFormattedText(this), SalesCredit, QStringLiteral("Note"));
    Notes->setMaximumHeight(70);
    header->addRow(QStringLiteral("&Notes"), Notes);
    priceList = BindEditor(new moxCTEdit(this), SalesCredit, QStringLiteral("Price List"));
    priceList->SetCodeList(&lists.clPriceList);
    header->addRow(QStringLiteral("&Price List"), priceList);

    auto* invoice = new QGroupBox(QStringLiteral("Invoice To Be Credited"), this);
    auto* invoiceLayout = new QVBoxLayout(invoice);
    auto* chooser = new QFormLayout;
    InvoiceNumber = new moxLookUpCombo(invoice);
    InvoiceNumber->setObjectName(QStringLiteral("InvoiceNumber"));
    // The choice is stored in the credit, while the rows to choose from come from the register.
    InvoiceNumber->SetDataSource(SalesCredit);
    InvoiceNumber->SetDataField(InvoiceNumberField);
    InvoiceNumber->SetListSource(Invoices);
    InvoiceNumber->SetKeyField(InvoiceNumberField);
    InvoiceNumber->SetListField(QStringLiteral("Invoice Number;Invoice Company Name;Invoice Contact Name"));
    InvoiceNumber->setMaxVisibleItems(15);
    InvoiceNumber->SetMsgTable(&lists.clErrorsAndWarnings);
    InvoiceNumber->SetMsgError(RequiredMessage);
    chooser->addRow(QStringLiteral("&Invoice #"), InvoiceNumber);
    invoiceLayout->addLayout(chooser);
    // One container for all the invoice rows, so they can be shown or hidden with a single call.
    // They are bound to Invoices, not to the credit, and so show whichever register row was
    // located last.
    InvoiceFields = new QWidget(invoice);
    auto* invoiceRows = new QFormLayout(InvoiceFields);
    invoiceRows->setContentsMargins(0, 0, 0, 0);
    invoiceRows->addRow(QStringLiteral("Invoice Date"),
                        ReadOnlyField<moxDateEdit>(InvoiceFields, Invoices, "Invoice Date"));
    invoiceRows->addRow(QStringLiteral("Total"), ShownMoney(InvoiceFields, Invoices, "Amount Total"));
    invoiceRows->addRow(QStringLiteral("Order #"), ReadOnlyField<moxEdit>(InvoiceFields, Invoices, "Order Number"));
    invoiceRows->addRow(QStringLiteral("Function Date"),
                        ReadOnlyField<moxDateEdit>(InvoiceFields, Invoices, "Function Date"));
    invoiceRows->addRow(QStringLiteral("Group #"), ReadOnlyField<moxEdit>(InvoiceFields, Invoices, "Group Number"));
    invoiceRows->addRow(QStringLiteral("Client #"),
                        ReadOnlyField<moxEdit>(InvoiceFields, Invoices, "Invoice Customer Number"));
    invoiceRows->addRow(QStringLiteral("Company Name"),
                        ReadOnlyField<moxEdit>(InvoiceFields, Invoices, "Invoice Company Name"));
    invoiceRows->addRow(QStringLiteral("Contact Name"),
                        ReadOnlyField<moxEdit>(InvoiceFields, Invoices, "Invoice Contact Name"));
    invoiceRows->addRow(QStringLiteral("Guests"), ReadOnlyField<moxEdit>(InvoiceFields, Invoices, "Guest Count"));
    invoiceLayout->addWidget(InvoiceFields);
    invoiceLayout->addStretch(1);

    auto* totals = new QGroupBox(this);
    auto* totalRows = new QFormLayout(totals);
    // The amounts are the stored fields of the credit. The form never adds them up itself;
    // SalesCreditEdits does, and the credit is then read again.
    SubTotal = ShownMoney(totals, SalesCredit, "Amount Sub Total");
    Gratuity = ShownMoney(totals, SalesCredit, "Amount Total Gratuity");
    Tax1 = ShownMoney(totals, SalesCredit, "Amount Tax 1");
    Tax2 = ShownMoney(totals, SalesCredit, "Amount Tax 2");
    Total = ShownMoney(totals, SalesCredit, "Amount Total");
    Total->setObjectName(QStringLiteral("Total"));
    m_gratuityLabel = new QLabel(site.ShortGratuityName, totals);
    m_tax1Label = new QLabel(site.ShortTax1Name, totals);
    m_tax2Label = new QLabel(site.ShortTax2Name, totals);
    totalRows->addRow(QStringLiteral("Sub-Total"), SubTotal);
    totalRows->addRow(m_gratuityLabel, Gratuity);
    totalRows->addRow(m_tax1Label, Tax1);
    totalRows->addRow(m_tax2Label, Tax2);
    totalRows->addRow(QStringLiteral("Total"), Total);
    totalRows->setRowVisible(Tax1, site.UseTax1);
    totalRows->setRowVisible(Tax2, site.UseTax2);
    // Stays visible whatever the total is; ShowTotals changes only its colours. The background
    // fill is needed for the red to be painted.
    NegativeNotice = new QLabel(NegativeNoticeText, totals);
    NegativeNotice->setObjectName(QStringLiteral("NegativeNotice"));
    NegativeNotice->setAlignment(Qt::AlignCenter);
    NegativeNotice->setAutoFillBackground(true);
    NegativeNotice->setMargin(4);
    totalRows->addRow(NegativeNotice);

    DetailList = new moxBaseGrid(this);
    DetailList->setObjectName(QStringLiteral("DetailList"));
    DetailList->SetLockedRowsCell(new moxColumnHeadings(DetailList));
    DetailList->SetColCount(4);
    auto* quantity = AddGridColumn<moxNumericCell>(*DetailList, 0, 80, QStringLiteral("Quantity"), Details);
    quantity->SetNumericType(moxNumericTypes::ntQuantity);
    quantity->SetBlankIfZero(true);
    quantity->SetDPointsDisplay(2);
    AddGridColumn<moxEditCell>(*DetailList, 1, 420, QStringLiteral("Title"), Details);
    auto* price = AddGridColumn<moxNumericCell>(*DetailList, 2, 110, QStringLiteral("Unit Price"), Details);
    price->SetNumericType(moxNumericTypes::ntCurrency);
    price->SetBlankIfZero(true);
    price->SetDPointsDisplay(2);
    AddGridColumn<moxCheckBoxCell>(*DetailList, 3, 110, QStringLiteral("Print On Flag 3"), Details)
        ->SetColumnHeading(QStringLiteral("Print On Credit"));
    // Lines change through the line editor (Enter or Zoom In), so that each change stores the totals.
    DetailList->SetAccess(vui::CellAccess::otxReadOnly);
    DetailList->SetDataTable(Details);
    // Focus events go to the grid itself, mouse and drag events to its viewport, so eventFilter is
    // installed on both.
    DetailList->installEventFilter(this);
    DetailList->viewport()->setAcceptDrops(true);
    DetailList->viewport()->installEventFilter(this);
    // Without tracking, Qt reports mouse moves only while a button is held, and merely passing
    // over the lines would not bring up the picker.
    DetailList->viewport()->setMouseTracking(true);

    auto* top = new QHBoxLayout;
    top->setContentsMargins(12, 8, 12, 0);
    top->addLayout(header, 3);
    top->addWidget(invoice, 3);
    top->addWidget(totals, 0);
    auto* lines = new QVBoxLayout;
    lines->setContentsMargins(12, 4, 12, 12);
    lines->addWidget(DetailList, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ToolBar);
    layout->addLayout(top);
    layout->addLayout(lines, 1);
    resize(1000, 640);

    // Chosen from the list or by the keys of the closed box.
    connect(InvoiceNumber, &moxLookUpCombo::CloseUp, this, [this] { InvoiceNumberClick(); });
    connect(InvoiceNumber, &QComboBox::activated, this, [this] { InvoiceNumberClick(); });
    InvoiceNumber->OnClear = [this](QObject*) { InvoiceNumberClear(); };
    connect(priceList, &QComboBox::activated, this, [this] { PriceListChange(); });
    // HeaderLoaded is attached to three of the table's notifications, so it has to cope with a
    // closed or empty table. The form is the key under which the destructor unregisters.
    SalesCredit->RegisterUser(
        this, [this](moxTable&, bool&) { HeaderLoaded(); }, {}, [this](moxTable&, bool&) { HeaderLoaded(); },
        [this](moxTable&, bool&) { HeaderLoaded(); }, {}, {});
    ToolBar->OnZoomIn = [this](moxToolBar&) { OpenLineEditor(false, false); };
    ToolBar->OnInsertBefore = [this](moxToolBar&) { OpenLineEditor(true, true); };
    ToolBar->OnInsertAfter = [this](moxToolBar&) { OpenLineEditor(true, false); };
    ToolBar->OnVoid = [this](moxToolBar&) { RemoveLine(); };
    ToolBar->OnPrint = [this](moxToolBar&) { Print(); };
    DetailList->OnDblClick = [this](vui::TableGrid&, int, int) { OpenLineEditor(false, false); };
    ToolBar->OfferSpellCheck({Reference, Notes});
    OnShow = [this] { FormShow(); };
    OnDeactivate = [this] { HidePicker(); };

    // Comes after all controls and handlers are connected, because opening the tables can already
    // call HeaderLoaded.
    LoadControls();
    DetailList->Loaded();
    OpenFormTables(*this);
}

// The grid and the table are children of the form and are destroyed only after this body has run.
// Cutting the filters and callbacks here keeps late events from reaching a form that is partly
// gone.
TOpenSalesCreditEditForm::~TOpenSalesCreditEditForm()
{
    DetailList->viewport()->removeEventFilter(this);
    DetailList->removeEventFilter(this);
    SalesCredit->UnregisterUser(this);
}

// The internal key of the credit, used for links and engine calls; it is not the "Credit Number"
// shown in the caption.
int TOpenSalesCreditEditForm::CreditTno() const
{
    return SalesCredit->FieldByName(TransactionNumber).AsInteger();
}

// Gives 0 while the table is closed, so callers need no check of their own.
int TOpenSalesCreditEditForm::LineCount() const
{
    return Details->Active() ? Details->RecordCount() : 0;
}

// The tables are refreshed at each show; the rest runs only when StartAtFirstShow allows it.
void TOpenSalesCreditEditForm::FormShow()
{
    RefreshFormTables(*this);
    if (!StartAtFirstShow(Placement::Fitted))
        return;
    // A new credit starts with the default price list, written to the field as well as selected in
    // the box. Its invoice number is still 0, so InvoiceNumberClear only marks the box as an error
    // and hides the invoice rows.
    if (SalesCredit->State() == vdb::DataSetState::Insert) {
        priceList->SelectDefault();
        SalesCredit->FieldByName(QStringLiteral("Price List")).SetAsInteger(priceList->GetSelectedCode());
        InvoiceNumberClear();
    }
    // Before HeaderLoaded, which reads the line count and the current line from Details.
    Details->Relink();
    HeaderLoaded();
    // Takes the buttons away instead of disabling them, since UpdateLineButtons may enable the
    // void button again whenever there are lines.
    if (!MayChange())
        ToolBar->SetShownButtons(ToolBar->ShownButtons() - T::tbbSave - T::tbbCancel - T::tbbInsertBefore -
                                 T::tbbInsertAfter - T::tbbVoid);
}

void TOpenSalesCreditEditForm::HeaderLoaded()
{
    // With no record there are no values to read. A new credit in an empty table passes, because
    // its Insert state does hold a record.
    if (!SalesCredit->Active() || (SalesCredit->IsEmpty() && SalesCredit->State() != vdb::DataSetState::Insert))
        return;
    // The value PriceListChange compares a new choice with and returns to on Cancel.
    m_loadedPriceList = SalesCredit->FieldByName(QStringLiteral("Price List")).AsInteger();
    InvoiceShown();
    ShowTotals();
    RefreshCaption();
    UpdateLineButtons();
    DetailList->PostResyncToRecNo(Details->RecNo());
}

// Only a stored credit can own lines, so Details is linked afresh before the display is brought up
// to date.
void TOpenSalesCreditEditForm::RecordSaved()
{
    Details->Relink();
    HeaderLoaded();
}

void TOpenSalesCreditEditForm::RefreshCaption()
{
    // A new credit has no number to show yet; a stored one with credit number 312 reads "Sales
    // Credit #312".
    const bool inserting = SalesCredit->State() == vdb::DataSetState::Insert;
    setWindowTitle(inserting ? QStringLiteral("New Sales Credit")
                             : QStringLiteral("Sales Credit #%1")
                                   .arg(SalesCredit->FieldByName(QStringLiteral("Credit Number")).AsInteger()));
}

// ---- The invoice

void TOpenSalesCreditEditForm::InvoiceShown()
{
    // Three outcomes: no number is an error and hides the invoice rows; a number missing from the
    // register hides them without an error; a number that is found shows them. Locate also moves
    // Invoices to the row those fields display.
    const int number = SalesCredit->FieldByName(InvoiceNumberField).AsInteger();
    const bool chosen = number > 0 && Invoices->Locate(InvoiceNumberField, number);
    InvoiceNumber->SetMsgState(number > 0 ? S::msNormal : S::msError);
    InvoiceFields->setVisible(chosen);
    if (chosen)
        Invoices->RefreshControls();
}

// Takes over the chosen invoice's data. The number is read from the credit's field, so the box
// must have stored it there before this runs.
void TOpenSalesCreditEditForm::InvoiceNumberClick()
{
    const int number = SalesCredit->FieldByName(InvoiceNumberField).AsInteger();
    // Locate stands last on purpose: once the test is passed, Invoices is on the row that the
    // copying below reads. In the other cases nothing is copied and only the display is updated.
    if (!Shown() || !MayChange() || number <= 0 || !Invoices->Locate(InvoiceNumberField, number)) {
        InvoiceShown();
        return;
    }
    // A new credit is already in the Insert state; only a stored one under view has to be switched
    // to editing.
    if (!SalesCredit->Editing())
        SalesCredit->Edit();
    // Target field first, source field second. The register holds both an invoice customer and a
    // function customer; the credit takes the invoiced one, hence the "Invoice" names on the
    // right.
    const std::pair<const char*, const char*> copied[] = {{"Invoice Number", "Invoice Number"},
                                                          {"Bill To Account", "Bill To Account"},
                                                          {"Company Name", "Invoice Company Name"},
                                                          {"Contact Name", "Invoice Contact Name"},
                                                          {"Customer Number", "Invoice Customer Number"},
                                                          {"Group Number", "Group Number"},
                                                          {"Purchase Order Number", "Purchase Order Number"},
                                                          {"Tax 1 Exemption", "Tax 1 Exemption"},
                                                          {"Tax 2 Exemption", "Tax 2 Exemption"},
                                                          {"Room Facility", "Room Facility"},
                                                          {"Room Short Name", "Room Short Name"},
                                                          {"Salesperson", "Salesperson"}};
    for (const auto& [target, source] : copied)
        SalesCredit->FieldByName(QString::fromLatin1(target))
            .SetAsVariant(Invoices->FieldByName(QString::fromLatin1(source)).AsVariant());
    // The client's own list prices the lines added from now on; the lines there keep theirs.
    const int customer = Invoices->FieldByName(QStringLiteral("Invoice Customer Number")).AsInteger();
    // Reads the client table again first, so that a default price list changed meanwhile counts.
    Client->Refresh();
    if (Client->Locate(QStringLiteral("Customer Number"), customer)) {
        const vdb::Field& list = Client->FieldByName(QStringLiteral("Default Price List"));
        // A client without a default list, or one that is not found, leaves the credit's price
        // list as it is.
        if (!list.IsNull() && !list.AsString().isEmpty()) {
            SalesCredit->FieldByName(QStringLiteral("Price List")).SetAsInteger(list.AsInteger());
            priceList->SetCode(list.AsInteger());
        }
    }
    SalesCredit->RefreshControls();
    InvoiceShown();
}

// Runs when the box is cleared and when a new credit is first shown. The error mark and the hidden
// rows apply in each case; the fields are emptied only if an invoice number was stored and the
// user may change credits. The price list is left alone.
void TOpenSalesCreditEditForm::InvoiceNumberClear()
{
    InvoiceNumber->SetMsgState(S::msError);
    if (SalesCredit->FieldByName(InvoiceNumberField).AsInteger() > 0 && MayChange()) {
        if (!SalesCredit->Editing())
            SalesCredit->Edit();
        SalesCredit->FieldByName(InvoiceNumberField).SetAsInteger(0);
        for (const char* field : {"Bill To Account", "Company Name", "Contact Name", "Purchase Order Number",
                                  "Tax 1 Exemption", "Tax 2 Exemption", "Room Short Name", "Salesperson"})
            SalesCredit->FieldByName(QString::fromLatin1(field)).SetAsString(QString());
        SalesCredit->FieldByName(QStringLiteral("Customer Number")).SetAsInteger(0);
        SalesCredit->FieldByName(QStringLiteral("Group Number")).SetAsInteger(0);
        // A code field, so it goes back to the list's default code instead of to empty or 0.
        SalesCredit->FieldByName(QStringLiteral("Room Facility"))
            .SetAsInteger(RequireMainDatabase().CodeLists().clFacilities.GetDefaultCode());
        SalesCredit->RefreshControls();
    }
    InvoiceFields->setVisible(false);
}

// ---- Totals and lines

void TOpenSalesCreditEditForm::ShowTotals()
{
    const VelmoraGlobals& site = VelmoraGlobals::Instance();
    m_tax1Label->setVisible(site.UseTax1);
    m_tax2Label->setVisible(site.UseTax2);
    QPalette palette = NegativeNotice->palette();
    // Red and white for a positive total, otherwise the tooltip colours. Only the Window and
    // WindowText entries are overwritten, so the tooltip colours can be read from the same palette
    // each time.
    palette.setColor(QPalette::Window, TotalWarns() ? QColor(Qt::red) : palette.color(QPalette::ToolTipBase));
    palette.setColor(QPalette::WindowText, TotalWarns() ? QColor(Qt::white) : palette.color(QPalette::ToolTipText));
    NegativeNotice->setPalette(palette);
}

// Credits carry negative totals: -120.00 gives no warning and neither does 0.00 or an empty field,
// while 35.00 does.
bool TOpenSalesCreditEditForm::TotalWarns() const
{
    const vdb::Field& total = SalesCredit->FieldByName(QStringLiteral("Amount Total"));
    return !total.IsNull() && total.AsCurrency() > vbase::Currency();
}

void TOpenSalesCreditEditForm::UpdateLineButtons()
{
    // Starts from the set now enabled and changes three buttons, so the state of the others is
    // kept. Zooming and removing need a line; printing needs a credit that is already stored.
    moxToolBarButtonSet enabled = ToolBar->EnabledButtons();
    const bool lines = LineCount() > 0;
    for (const T button : {T::tbbZoomIn, T::tbbVoid})
        enabled = lines ? enabled + button : enabled - button;
    const bool stored = SalesCredit->State() != vdb::DataSetState::Insert;
    enabled = stored ? enabled + T::tbbPrint : enabled - T::tbbPrint;
    ToolBar->SetEnabledButtons(enabled);
}

// A new credit is stored first, so that its lines have an owner and its totals a row.
bool TOpenSalesCreditEditForm::HeaderStored()
{
    // Errors stop the caller even when nothing is being edited. Otherwise a header not under edit
    // counts as stored at once, and one under edit counts only if SaveRecord succeeds.
    if (ToolBar->ErrorCount() > 0) {
        vui::ShowMessage(QStringLiteral("The sales credit has errors; correct them first."));
        return false;
    }
    return !SalesCredit->Editing() || SaveRecord();
}

// SalesCreditEdits works through the main database and not through this form's tables, so both are
// read again, the credit first because Details is linked to it. currentLine is a line's
// transaction number; 0 or less means there is no line to return to.
void TOpenSalesCreditEditForm::LinesChanged(int currentLine)
{
    SalesCredit->Refresh();
    SalesCredit->RefreshControls();
    Details->Relink();
    if (currentLine > 0)
        Details->Locate(TransactionNumber, currentLine);
    HeaderLoaded();
}

// Returns the line editor's result, or -1 if it was not opened. A positive result is used as the
// transaction number of the line to stand on. An existing line can be opened without the right to
// change; adding one needs it.
int TOpenSalesCreditEditForm::OpenLineEditor(bool newLine, bool before)
{
    if (!newLine && LineCount() == 0)
        return -1;
    if (newLine && !MayChange()) {
        vui::ShowMessage(QStringLiteral("You may not change sales credits."));
        return -1;
    }
    if (!HeaderStored())
        return -1;
    Details->Relink();
    // Puts the table on the grid's active row, since the line editor is handed this table. The
    // clamp handles a row beyond the end: active record 9 with 4 lines gives 4. With no lines the
    // bounds would be 1 and 0, which std::clamp does not allow, hence the test.
    if (LineCount() > 0)
        Details->SetRecNo(std::clamp(DetailList->ActiveRecNo(), 1, LineCount()));
    TFormLaunchOptions options;
    options.Caller = this;
    // The sign tells the line editor what to do: for credit 57, -57 asks for a new line and 57
    // opens the current one.
    options.Id = newLine ? -CreditTno() : CreditTno();
    options.DetailTable = Details;
    options.InsertBefore = newLine ? before : true;
    const int result = ShowRegisteredModalDetailForm(QStringLiteral("TDetailFormOpenSalesCredits"), options);
    // The stored totals are recalculated only after a positive result.
    if (result > 0 && MayChange()) {
        try {
            SalesCreditEdits(RequireMainDatabase()).Recalculate(CreditTno());
        } catch (const std::exception& error) {
            vui::ShowError(error);
        }
    }
    // Runs after a cancelled editor or a failed recalculation too, so the display matches what is
    // stored.
    LinesChanged(result);
    return result;
}

// The line to remove is the one active in the grid. Its number is read before the question is
// asked, and the engine then works by that number and not by position.
void TOpenSalesCreditEditForm::RemoveLine()
{
    if (!MayChange() || LineCount() == 0 || !HeaderStored())
        return;
    Details->SetRecNo(std::clamp(DetailList->ActiveRecNo(), 1, LineCount()));
    const int line = Details->FieldByName(TransactionNumber).AsInteger();
    if (!vui::Confirm(RemoveCreditLineQuestion(Details->FieldByName(QStringLiteral("Title")).AsString())))
        return;
    try {
        SalesCreditEdits(RequireMainDatabase()).RemoveLine(CreditTno(), line);
    } catch (const std::exception& error) {
        vui::ShowError(error);
    }
    // 0, because the line that was current may no longer exist.
    LinesChanged(0);
}

// Without lines the new list is simply stored. With lines the user decides: Yes reprices them, No
// applies the list only to lines added later, Cancel restores the former list.
void TOpenSalesCreditEditForm::PriceListChange()
{
    const int chosen = priceList->GetSelectedCode();
    // Choosing the same list again does nothing, so the question is not asked needlessly.
    if (!Shown() || !MayChange() || chosen == m_loadedPriceList)
        return;
    if (LineCount() == 0) {
        if (!SalesCredit->Editing())
            SalesCredit->Edit();
        SalesCredit->FieldByName(QStringLiteral("Price List")).SetAsInteger(chosen);
        m_loadedPriceList = chosen;
        return;
    }
    const vui::ModalResult answer = vui::MessageDlg(QStringLiteral("Change prices of existing details?"),
                                                    vui::MessageIcon::Confirmation, vui::MessageButtons::YesNoCancel);
    if (answer == vui::ModalResult::Cancel) {
        // QComboBox raises activated only for a choice by the user, so setting the code back does
        // not call this method again.
        priceList->SetCode(m_loadedPriceList);
        return;
    }
    if (answer == vui::ModalResult::No) {
        if (!SalesCredit->Editing())
            SalesCredit->Edit();
        SalesCredit->FieldByName(QStringLiteral("Price List")).SetAsInteger(chosen);
        m_loadedPriceList = chosen;
        return;
    }
    // Repricing works on stored rows, so pending header changes are saved first; if that fails,
    // the box returns to the former list.
    if (!HeaderStored()) {
        priceList->SetCode(m_loadedPriceList);
        return;
    }
    try {
        const vui::HourGlass hourGlass;
        SalesCreditEdits(RequireMainDatabase()).Reprice(CreditTno(), chosen);
    } catch (const std::exception& error) {
        vui::ShowError(error);
    }
    // Returns to the line that was current. HeaderLoaded, called from there, also reloads the
    // remembered price list from the stored credit.
    LinesChanged(Details->IsEmpty() ? 0 : Details->FieldByName(TransactionNumber).AsInteger());
}

// ---- The picker

bool TOpenSalesCreditEditForm::eventFilter(QObject* watched, QEvent* event)
{
    // The picker comes up beside the lines once they have the focus, for its keys as for a drag.
    if (watched == DetailList && event->type() == QEvent::FocusIn)
        ShowPicker();
    // The rest of the method is about the viewport alone; events of other objects go to the base
    // class.
    if (watched != DetailList->viewport())
        return TRecordEditor::eventFilter(watched, event);
    // Null unless a drag from the picker is under way, so drags from elsewhere are turned down
    // below.
    vcatalog::PickerDragSource* source = vcatalog::ActivePickerDrag();
    switch (event->type()) {
    case QEvent::MouseMove: ShowPicker(); break;
    case QEvent::DragEnter: {
        auto* drag = static_cast<QDragEnterEvent*>(event);
        // Decided once as the drag enters and remembered for its moves and its drop. A cell being
        // edited, a missing right or foreign data refuses the drag.
        m_dropAccepted = source && MayChange() && !DetailList->InEditingState() &&
                         drag->mimeData()->hasFormat(QString::fromLatin1(vcatalog::PickerDragMimeType));
        if (m_dropAccepted)
            drag->acceptProposedAction();
        else
            drag->ignore();
        return true;
    }
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (!m_dropAccepted || !source) {
            drag->ignore();
            return true;
        }
        const QPoint point = drag->position().toPoint();
        // The row counts the locked heading rows. With one locked row and three lines, rows 1 to 3
        // are data rows, and row 4 is not.
        const vui::TableGrid::CellPosition cell = DetailList->CellAtPoint(point);
        vcatalog::PickerDropPoint where;
        where.overDataRow = cell.row >= DetailList->LockedRows() && cell.row - DetailList->LockedRows() < LineCount();
        where.y = point.y();
        where.rowTop = where.overDataRow ? DetailList->RowOffset(cell.row) : 0;
        where.rowHeight = where.overDataRow ? DetailList->RowHeight(cell.row) : 0;
        // The drop mode is kept in the drag source; the Drop case reads it back, so the last move
        // decides where the record goes.
        source->SetDropMode(vcatalog::PickerDropModeAt(where, source->IsTemplateDrag()));
        drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        if (m_dropAccepted && source) {
            const int row = DetailList->CellAtPoint(drop->position().toPoint()).row;
            // A drop outside the rows is given the row just past the last line, and
            // DropPickerRecord then limits that to an existing line.
            DropPickerRecord(*source, source->DropMode(), row < 0 ? DetailList->LockedRows() + LineCount() : row);
            drop->acceptProposedAction();
        }
        // The next drag has to pass DragEnter again.
        m_dropAccepted = false;
        return true;
    }
    default: break;
    }
    return TRecordEditor::eventFilter(watched, event);
}

// The common end of a mouse drop and of the picker's keys. False means the record was not put in:
// the right is missing, the header could not be stored, or the engine failed.
bool TOpenSalesCreditEditForm::DropPickerRecord(const vcatalog::PickerDragSource& source, int mode, int row)
{
    if (!MayChange() || !HeaderStored())
        return false;
    const bool templateDrag = source.IsTemplateDrag();
    TCreditDrop kind = TCreditDrop::CatalogAfter;
    // Modes not listed fall to the default, which puts the record after the line, as a template or
    // as a catalog item depending on the drag.
    switch (mode) {
    case vcatalog::CRINSERTABOVE: kind = TCreditDrop::CatalogBefore; break;
    case vcatalog::CRREPLACE: kind = TCreditDrop::CatalogOnLine; break;
    case vcatalog::CRCOPYABOVE: kind = TCreditDrop::TemplateBefore; break;
    case vcatalog::CRCOPYBELOW: kind = TCreditDrop::TemplateAfter; break;
    default: kind = templateDrag ? TCreditDrop::TemplateAfter : TCreditDrop::CatalogAfter; break;
    }
    Details->Relink();
    // Stays 0 for a credit without lines, as there is none to place the record against.
    int line = 0;
    if (LineCount() > 0) {
        Details->SetRecNo(std::clamp(DetailList->RecNoOfRow(row), 1, LineCount()));
        line = Details->FieldByName(TransactionNumber).AsInteger();
    }
    const vdb::Table& dragged = source.DraggedRecord();
    int current = 0;
    try {
        const vui::HourGlass hourGlass;
        // A template is passed by its transaction number with an empty short name, a catalog item
        // by its short name with 0 for the number.
        current = SalesCreditEdits(RequireMainDatabase())
                      .Drop(CreditTno(), kind, line,
                            templateDrag ? QString() : dragged.FieldByName(vfields::CatalogShortName).AsString(),
                            templateDrag ? dragged.FieldByName(TransactionNumber).AsInteger() : 0);
    } catch (const std::exception& error) {
        vui::ShowError(error);
        // After a failure the display is still read again, staying on the line the record was
        // dropped at.
        LinesChanged(line);
        return false;
    }
    LinesChanged(current);
    return true;
}

void TOpenSalesCreditEditForm::ShowPicker()
{
    // Called on every mouse move over the lines, so it leaves early. An inactive window does not
    // raise the picker either.
    if (ToolBar->ErrorCount() > 0 || !isActiveWindow())
        return;
    TctPicker& picker = CatalogPicker();
    // Enter on a picker row puts its item or template after the current line, Insert before it.
    picker.SetKeyboardDrop(this, [this](const vcatalog::PickerDragSource& source, int mode) {
        // Here the upper bound is at least 1, which keeps the clamp valid for a credit without
        // lines and yields record 1.
        DropPickerRecord(source, mode,
                         DetailList->RowOfRecNo(std::clamp(DetailList->ActiveRecNo(), 1, std::max(1, LineCount()))));
    });
    // Tested only after the key handler is set, so a picker that is already open also sends its
    // keys to this form. Its price list and place are set only when it is brought up.
    if (picker.isVisible())
        return;
    picker.SetPriceList(priceList->GetSelectedCode());
    picker.SnapToGrid(*DetailList);
    // Shown without activation: taking the focus from this window would run OnDeactivate, which
    // hides the picker.
    picker.ShowInactive();
}

void TOpenSalesCreditEditForm::HidePicker()
{
    // Asks for an existing picker, so none is created just to be hidden.
    if (TctPicker* picker = ExistingCatalogPicker())
        picker->hide();
}

void TOpenSalesCreditEditForm::Print()
{
    // The header is stored first, because the report is given only the credit's number and not
    // what is being edited.
    if (!UserHasRight(QStringLiteral("Sales Credits"), 1) || !HeaderStored())
        return;
    velRSIOSalesCredits report(this, false);
    // This is the transaction number. An open credit is printed by it, whereas the issuing window
    // prints a range of issue numbers.
    report.FirstNumber = CreditTno();
    SalesCreditReportRunner()(*this, report);
}

#include "moc_velOpenSalesCreditEditForm.cpp"
