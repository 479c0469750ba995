/*
 * Shows one entry of the room booking register on a single page of editors that are all meant for
 * reading only. The constructor creates the tables, places the editors bound to the Booking table,
 * locks them, finishes their loading and then opens the tables. The first showing moves Booking to
 * the record named by the launch information and shows or hides the void details to suit that
 * record. Closing the form closes its tables and, unless it is modal, frees it.
 */
#include "rooms/windows/velRoomBookingRegEntryForm.h"

#include "components/data/mxTable.h"
#include "components/editors/mxCTEdit.h"
#include "components/editors/mxCheckBox.h"
#include "components/editors/mxDateEdit.h"
#include "components/editors/mxEdit.h"
#include "components/editors/mxLabels.h"
#include "components/editors/mxLookUpCombo.h"
#include "components/editors/mxNumericEdit.h"
#include "components/editors/mxTimeEdit.h"
#include "components/textformats/mxFormattedText.h"
#include "components/toolbar/mxToolBar.h"
#include "core/engine/velCodeLists.h"
#include "core/windows/velGeneralSupport.h"
#include "core/engine/velMainDatabase.h"
#include "platform/db/Field.h"
#include "rooms/windows/RoomFormParts.h"

#include <QGroupBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

using T = moxToolBarButtonTypes;

// Upper limit in minutes for the setup and tear down editors, equal to 12 hours.
constexpr int MostMinutes = 720;

} // namespace

TRoomBookingRegEntryForm::TRoomBookingRegEntryForm(QWidget* parent) : vui::Form(parent)
{
    TMainDatabase& module = RequireMainDatabase();
    TCodeLists& lists = module.CodeLists();
    setWindowTitle(QStringLiteral("Room Booking Registry Entry"));
    SetEscapeCancels(true);

    // Each table is made through MonitoredTable from its counterpart in the main database, so the
    // form moves its own cursor and not the central one. Client and Groups serve only as lookup
    // sources for the two combos.
    const auto table = [&](moxTable& central, const char* name) {
        return vrooms::MonitoredTable(this, module.db(), central, name);
    };
    Booking = table(module.RoomBookRegister, "Booking");
    Client = table(module.Clients, "Client");
    Client->SetIndexName(QStringLiteral("by Company Name"));
    Groups = table(module.Groups, "Groups");
    Groups->SetIndexName(QStringLiteral("by Group Name"));

    ToolBar = new moxToolBar(this);
    ToolBar->SetShownButtons({T::tbbHelp, T::tbbNote, T::tbbPrint, T::tbbClose, T::tbbStatus});
    ToolBar->SetMonitorTable(Booking);

    Pages = new QTabWidget(this);
    auto* page = new QWidget;
    Pages->addTab(page, QStringLiteral("&Summary"));
    // Top edge of an editor row, at a pitch of 46 pixels: row 0 is at 22, row 3 at 160 and row 8
    // at 390.
    const auto row = [](int r) { return 22 + r * 46; };
    std::vector<QWidget*> editors;
    // Records the editor for the two loops further down, which lock it and call Loaded on it, and
    // hands it back with its own type for further setup. An editor placed without this would miss
    // both steps.
    const auto place = [&]<class Editor>(Editor* editor) {
        editors.push_back(editor);
        return editor;
    };
    using vrooms::PlaceEditor;
    place(PlaceEditor<moxIntIdEdit>(page, Booking, "Booking Number", "Booking #", {10, row(0), 90, 22}));
    place(PlaceEditor<moxDateEdit>(page, Booking, "Function Date", "Date", {110, row(0), 120, 22}));
    // The combo stores nothing but the customer number in the booking; the name it displays comes
    // from the Client record with that number. The Group combo below works the same way with
    // Groups.
    CompanyName = place(vrooms::PlaceLookUp(page, Booking, "Customer Number", Client, "Customer Number",
                                            "Company Name;Primary Contact;Customer Number", "Company Name",
                                            {240, row(0), 300, 24}));
    place(PlaceEditor<moxIntIdEdit>(page, Booking, "Customer Number", "Customer #", {550, row(0), 90, 22}));
    place(PlaceEditor<moxEdit>(page, Booking, "Contact", "Contact", {10, row(1), 260, 22}));
    place(PlaceEditor<moxEdit>(page, Booking, "Salutation", "Salutation", {280, row(1), 260, 22}));
    place(PlaceEditor<moxEdit>(page, Booking, "Bill To Account", "Client Billing Account", {10, row(2), 260, 22}));
    place(
        PlaceEditor<moxEdit>(page, Booking, "Purchase Order Number", "Purchase Order Number", {280, row(2), 260, 22}));
    place(PlaceEditor<moxEdit>(page, Booking, "Salesperson", "Salesperson", {550, row(2), 200, 22}));
    place(PlaceEditor<moxEdit>(page, Booking, "Reference", "Reference", {10, row(3), 260, 22}));
    GroupName = place(vrooms::PlaceLookUp(page, Booking, "Group Number", Groups, "Group Number",
                                          "Group Name;Group Number", "Group", {280, row(3), 260, 24}));
    place(PlaceEditor<moxEdit>(page, Booking, "Room Short Name", "Room Short Name", {550, row(3), 200, 22}));
    place(PlaceEditor<moxEdit>(page, Booking, "Facility", "Facility", {550, row(1), 200, 22}));

    auto* times = new QGroupBox(QStringLiteral("Booking Times"), page);
    // The box starts at 196 and ends at 260, which runs past the top of row 5 at 252. That is why
    // the next editors go on row 6, at 298.
    times->setGeometry(10, row(4) - 10, 740, 64);
    // Positions are relative to the group box. The four times stand at 10, 120, 230 and 340, and x
    // runs on into the next loop, which puts the two durations at 450 and 550.
    int x = 10;
    for (auto [field, caption] :
         {std::pair{"Time Client In", "Client In At"}, std::pair{"Time Client Out", "Client Out At"},
          std::pair{"Time Start", "Start Time"}, std::pair{"Time End", "End Time"}}) {
        place(PlaceEditor<moxTimeEdit>(times, Booking, field, caption, {x, 30, 90, 22}));
        x += 110;
    }
    for (auto [field, caption] : {std::pair{"Time Setup", "Setup"}, std::pair{"Time Tear Down", "Tear Down"}}) {
        auto* minutes = place(PlaceEditor<moxNumericEdit>(times, Booking, field, caption, {x, 30, 80, 22}));
        minutes->SetNumericType(moxNumericTypes::ntInteger);
        minutes->SetRangeHi(vbase::Currency::FromInt(MostMinutes));
        x += 100;
    }

    // The tuples hold the addresses of the code lists, which belong to the main database module
    // and not to this form.
    for (auto [field, caption, list, left] :
         {std::tuple{"Booking Type", "Booking Type", &lists.clBookingTypes, 10},
          std::tuple{"Seating Style", "Seating Style", &lists.clSeatingStyles, 200},
          std::tuple{"Function Type", "Function Type", &lists.clFunctionType, 390},
          std::tuple{"Function Category", "Function Category", &lists.clFunctionCategories, 580}}) {
        auto* codes = place(PlaceEditor<moxCTEdit>(page, Booking, field, caption, {left, row(6), 170, 24}));
        codes->SetCodeList(list);
    }
    auto* confirmed = place(PlaceEditor<moxCheckBox>(page, Booking, "Confirmed", "", {10, row(7), 110, 20}));
    // The check box carries its own caption, so the separate label that editors have is switched
    // off. Voided is treated the same way.
    confirmed->SetEsLabelVisible(false);
    confirmed->SetCaption(QStringLiteral("Confirmed"));
    for (auto [field, caption, left] : {std::tuple{"Expected Guests", "Expected Guest Count", 130},
                                        std::tuple{"Guaranteed Guests", "Guaranteed Guest Count", 300}}) {
        auto* guests = place(PlaceEditor<moxNumericEdit>(page, Booking, field, caption, {left, row(7), 150, 22}));
        guests->SetNumericType(moxNumericTypes::ntInteger);
    }
    auto* revenue = place(PlaceEditor<moxNumericEdit>(page, Booking, "Exp Revenue Per Guest", "Expected Revenu/Guest",
                                                      {470, row(7), 150, 22}));
    revenue->SetNumericType(moxNumericTypes::ntCurrency);
    place(PlaceEditor<moxFormattedText>(page, Booking, "Comment", "Comments", {10, row(8), 740, 60}));
    Voided = place(PlaceEditor<moxCheckBox>(page, Booking, "Voided", "", {10, row(8) + 80, 80, 20}));
    Voided->SetEsLabelVisible(false);
    Voided->SetCaption(QStringLiteral("Void"));
    VoidReason =
        place(PlaceEditor<moxCTEdit>(page, Booking, "Void Reason", "Reason For Void", {100, row(8) + 80, 220, 24}));
    VoidReason->SetCodeList(&lists.clVoidReasons);
    VoidNotes = place(PlaceEditor<moxFormattedText>(page, Booking, "Void Notes", "Void Explanation/Notes",
                                                    {330, row(8) + 80, 420, 50}));
    // The lowest editor, the void notes, ends at 390 + 80 + 50 = 520, so a minimum height of 530
    // leaves 10 pixels below it.
    page->setMinimumSize(760, row(8) + 140);

    // Read only: nothing here is ever written.
    for (QWidget* editor : editors) {
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            line->setReadOnly(true);
        else if (auto* text = qobject_cast<QPlainTextEdit*>(editor))
            text->setReadOnly(true);
        else if (auto* codes = qobject_cast<moxCTEdit*>(editor))
            codes->SetReadOnly(true);
        else if (auto* box = qobject_cast<moxCheckBox*>(editor))
            box->SetReadOnly(true);
        else if (auto* lookUp = qobject_cast<moxLookUpCombo*>(editor))
            lookUp->SetReadOnly(true);
    }

    AuditPanel = new moxAuditPanel(this);
    AuditPanel->SetDataTable(Booking);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ToolBar);
    layout->addWidget(Pages, 1);
    layout->addWidget(AuditPanel);
    resize(780, 600);

    OnShow = [this] { FormShow(); };
    // The tables are closed in either case. Only a form that is not modal asks to be freed; for a
    // modal one the action stays as it was passed in, so the form is not destroyed here.
    OnClose = [this](vui::CloseAction& action) {
        CloseFormTables(*this);
        if (!ShowingModal())
            action = vui::CloseAction::Free;
    };

    ToolBar->Loaded();
    // Loaded runs after fields, code lists and number types have been set, and before the tables
    // open. The cast skips editors that are not a moxDataEditor.
    for (QWidget* editor : editors) {
        if (auto* dataEditor = dynamic_cast<moxDataEditor*>(editor))
            dataEditor->Loaded();
    }
    CompanyName->Loaded();
    GroupName->Loaded();
    OpenFormTables(*this);
}

TRoomBookingRegEntryForm::~TRoomBookingRegEntryForm() = default;

void TRoomBookingRegEntryForm::FormShow()
{
    // The setup below runs for the first showing only, so a later show neither moves the window
    // again nor searches for the record again.
    if (m_shown)
        return;
    m_shown = true;
    CenterFormInWorkArea(this, ToolBar->ControlPanel());
    const TFormLaunchInfo* info = FormLaunchInfo(*this);
    // The launch information may be absent, in which case no search is made. Otherwise its Id is
    // matched against the transaction number, not the booking number shown on the page.
    if (info && Booking->Locate(QStringLiteral("Transaction Number"), info->Id))
        Booking->RefreshControls();
    // Read after the search because it has to come from the record the form ends up on.
    const bool voided = Booking->FieldByName(QStringLiteral("Voided")).AsBoolean();
    for (QWidget* shown : std::initializer_list<QWidget*>{VoidReason, VoidNotes}) {
        shown->setVisible(voided);
        // The label is a widget apart from its editor, so hiding the editor alone would leave the
        // caption standing. It can be null, hence the test.
        if (auto* dataEditor = dynamic_cast<moxDataEditor*>(shown); dataEditor && dataEditor->EsLabel())
            dataEditor->EsLabel()->setVisible(voided);
    }
}

#include "moc_velRoomBookingRegEntryForm.cpp"
