/*
 * Edits one seating style row of a room, either a stored row or one appended for that room. The
 * first show reads the launch id, positions the tables and fills a new row; the editors are bound
 * to SeatCaps. Saving by button or on closing runs through PostRow, which commits the active
 * editor, checks errors and rights, posts, and reports the row number as the form's result. A
 * close first settles pending edits through TEditorClosing; FormClose then cancels what is left,
 * closes the tables and frees the form.
 */
#include "rooms/windows/velSeatingStyleForm.h"

#include "components/data/mxTable.h"
#include "components/editors/mxCTEdit.h"
#include "components/editors/mxLookUpCombo.h"
#include "components/editors/mxNumericEdit.h"
#include "components/forms/mxTypSup.h"
#include "components/toolbar/mxToolBar.h"
#include "core/engine/VelmoraGlobals.h"
#include "core/engine/velCodeLists.h"
#include "core/windows/RecordEditor.h"
#include "core/windows/velGeneralSupport.h"
#include "core/engine/velMainDatabase.h"
#include "core/engine/velUserRights.h"
#include "platform/db/Field.h"
#include "platform/ui/MessageBoxes.h"
#include "rooms/windows/RoomFormParts.h"
#include "rooms/engine/velRoomConfiguration.h"
#include "components/data/FieldNames.h"

#include <QAction>
#include <QLabel>
#include <QMetaObject>
#include <QVBoxLayout>

namespace {

using T = moxToolBarButtonTypes;
using S = moxMessageStates;

using vfields::RoomShortName;
using vfields::TransactionNumber;

// Builds a captioned whole-number editor bound to one field of the table. The upper limit is given
// by the caller, while the lower one is the same for all.
moxNumericEdit* PlaceWhole(QWidget* page, moxTable* table, const char* field, const char* caption, QRect bounds,
                           int highest)
{
    auto* editor = new moxNumericEdit(page);
    editor->setGeometry(bounds);
    editor->SetNumericType(moxNumericTypes::ntInteger);
    editor->SetRangeLo(vbase::Currency());
    editor->SetRangeHi(vbase::Currency::FromInt(highest));
    editor->SetDataTable(table);
    editor->SetDataField(QString::fromLatin1(field));
    editor->SetEsLabelCaption(QString::fromLatin1(caption));
    editor->SetEsLabelVisible(true);
    return editor;
}

} // namespace

TSeatingStyleForm::TSeatingStyleForm(QWidget* parent) : vui::Form(parent)
{
    TMainDatabase& module = RequireMainDatabase();
    TCodeLists& lists = module.CodeLists();
    SetEscapeCancels(true);

    const auto table = [&](moxTable& central, const char* name) {
        return vrooms::MonitoredTable(this, module.db(), central, name);
    };
    SeatCaps = table(module.SeatingCapacities, "SeatCaps");
    Rooms = table(module.Rooms, "Rooms");
    Templates = table(module.Templates, "Templates");

    ToolBar = new moxToolBar(this);
    ToolBar->SetShownButtons({T::tbbHelp, T::tbbSave, T::tbbCancel, T::tbbClose, T::tbbStatus});

    auto* entries = new QWidget(this);
    entries->setFixedHeight(170);
    SeatingStyle = new moxCTEdit(entries);
    SeatingStyle->setGeometry(10, 24, 200, 24);
    SeatingStyle->SetCodeList(&lists.clSeatingStyles);
    SeatingStyle->SetSorted(true);
    SeatingStyle->SetDataTable(SeatCaps);
    SeatingStyle->SetDataField(QStringLiteral("Seating Style"));
    SeatingStyle->SetEsLabelCaption(QStringLiteral("Seating Style"));
    SeatingStyle->SetEsLabelVisible(true);
    SeatingStyle->SetMsgTable(&lists.clErrorsAndWarnings);
    // Only attaches the message; CheckDuplicateStyle switches it on and off through the message
    // state.
    SeatingStyle->SetMsgError(DuplicateMessage);
    SeatingCapacity = PlaceWhole(entries, SeatCaps, "Seating Capacity", "Seating Capacity", {220, 24, 110, 22}, 999999);
    StandardTemplate = new moxLookUpCombo(entries);
    StandardTemplate->setGeometry(10, 74, 200, 24);
    StandardTemplate->SetDataSource(SeatCaps);
    StandardTemplate->SetDataField(QStringLiteral("Template Short Name"));
    StandardTemplate->SetListSource(Templates);
    StandardTemplate->SetKeyField(QStringLiteral("Template Short Name"));
    StandardTemplate->SetListField(QStringLiteral("Template Short Name;Title"));
    StandardTemplate->SetDropDownWidth(300);
    StandardTemplate->SetEsLabelCaption(QStringLiteral("Standard Template"));
    StandardTemplate->SetEsLabelVisible(true);
    TemplateTitle = new QLabel(entries);
    TemplateTitle->setGeometry(220, 74, 260, 22);
    // Both times are in minutes, so the limit of 1440 is 24 times 60, one full day.
    Setup = PlaceWhole(entries, SeatCaps, "Setup Time", "Setup", {10, 124, 80, 22}, 1440);
    TearDown = PlaceWhole(entries, SeatCaps, "Tear Down Time", "Tear Down", {100, 124, 80, 22}, 1440);
    auto* minutes = new QLabel(QStringLiteral("<<<< number of minutes required"), entries);
    minutes->setGeometry(190, 124, 250, 22);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ToolBar);
    layout->addWidget(entries);
    resize(500, 220);

    // The duplicate test runs both on validation and directly on a pick from the list, so the mark
    // follows the choice at once.
    SeatingStyle->OnValidate = [this](QObject*) { CheckDuplicateStyle(); };
    connect(SeatingStyle, &QComboBox::activated, this, [this] { CheckDuplicateStyle(); });
    connect(StandardTemplate, &QComboBox::activated, this, [this] { ShowTemplateTitle(); });
    // Clearing the template has its own handler, so that the title beside it goes away with the
    // name.
    StandardTemplate->OnClear = [this](QObject*) { ShowTemplateTitle(); };
    ToolBar->OnSave = [this](moxToolBar&) { Save(); };
    ToolBar->OnCancel = [this](moxToolBar&) { Cancel(); };
    OnShow = [this] { FormShow(); };
    // Decides what happens to an unsaved row when the form closes. Saving needs right 2 and uses
    // SaveRow, whose false answer reports a refused save. Dropping tests Editing first, because
    // the row may already be posted or cancelled by then.
    auto* closing = new TEditorClosing(*this, *ToolBar,
                                       {.commit = {},
                                        .changed = {},
                                        .hasErrors = {},
                                        .maySave = [] { return UserHasRight(vrooms::RoomsArea, 2); },
                                        .save = [this] { return SaveRow(); },
                                        .drop =
                                            [this] {
                                                if (SeatCaps->Editing())
                                                    SeatCaps->Cancel();
                                            },
                                        .name = {}});
    closing->Watch(*SeatCaps);
    OnCloseQuery = [closing](bool& canClose) { canClose = closing->Settle(); };
    OnClose = [this](vui::CloseAction& action) { FormClose(action); };

    // The editors are loaded after their fields and handlers are set, and the tables open last.
    ToolBar->Loaded();
    for (moxDataEditor* editor : std::initializer_list<moxDataEditor*>{SeatingStyle, SeatingCapacity, Setup, TearDown})
        editor->Loaded();
    StandardTemplate->Loaded();
    OpenFormTables(*this);
}

TSeatingStyleForm::~TSeatingStyleForm() = default;

void TSeatingStyleForm::SetResult(int result)
{
    // A form shown without launch options has no launch info, and the result is then dropped.
    if (TFormLaunchInfo* info = FormLaunchInfo(*this))
        info->Result = result;
}

void TSeatingStyleForm::FormShow()
{
    // The setup must run once per form: a second pass on a later show could append another row.
    if (m_loaded)
        return;
    CenterFormInWorkArea(this, ToolBar->ControlPanel());
    const TFormLaunchInfo* info = FormLaunchInfo(*this);
    // Without launch info the id is 0, which neither looks up a row nor appends one.
    const int id = info ? info->Id : 0;
    const auto refuse = [this](const char* what) {
        // Standing on another row instead would show it and save over it.
        vui::ShowMessage(
            QStringLiteral("The %1 was not found; another user may have removed it.").arg(QString::fromLatin1(what)));
        SetResult(-1);
        m_loaded = true;
        // The close is queued because the form is still inside its show handler; it runs once
        // control is back in the event loop. The loaded flag is set before that, so another show
        // does not repeat the message.
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    };
    // A new style is for the room the id names (as its negative); without one it is for no room.
    if (id < 0 && UserHasRight(vrooms::RoomsArea, 2) && !Rooms->Locate(TransactionNumber, -id)) {
        refuse("room");
        return;
    }
    // A positive id must match a stored row: 12 looks for the style with transaction number 12.
    if (id >= 1 && !SeatCaps->Locate(TransactionNumber, id)) {
        refuse("seating style");
        return;
    }
    if (id < 1) {
        if (id < 0 && UserHasRight(vrooms::RoomsArea, 2)) {
            // Rooms still stands on the record found by the lookup above; an id of -7 led to the
            // room with transaction number 7.
            const QString room = Rooms->FieldByName(RoomShortName).AsString();
            SeatCaps->Append();
            SeatCaps->FieldByName(RoomShortName).SetAsString(room);
            // Proposes a style for the room. A negative answer is stored as code 0, and
            // CheckDuplicateStyle below marks that if the room already has it.
            const int style = vrooms::FreeSeatingStyle(RequireMainDatabase().db(), room,
                                                       RequireMainDatabase().CodeLists().clSeatingStyles);
            SeatCaps->FieldByName(QStringLiteral("Seating Style")).SetAsInteger(std::max(style, 0));
            SeatCaps->RefreshControls();
        }
        SeatingStyle->setFocus(Qt::OtherFocusReason);
    } else {
        // For a stored row the result is set at once, so the caller gets its number even if
        // nothing is changed.
        SetResult(id);
        SeatCaps->RefreshControls();
        // The style of a stored row is fixed here; only its other values can be edited. Focus
        // therefore starts in the capacity and skips the style.
        SeatingStyle->SetReadOnly(true);
        SeatingStyle->setFocusPolicy(Qt::NoFocus);
        SeatingCapacity->setFocus(Qt::OtherFocusReason);
    }
    m_loaded = true;
    // These three read the current SeatCaps row, so they must follow the lookup or the append.
    CheckDuplicateStyle();
    ShowTemplateTitle();
    UpdateCaption();
}

void TSeatingStyleForm::UpdateCaption()
{
    const QString room = SeatCaps->FieldByName(RoomShortName).AsString();
    const QString caption =
        (SeatCaps->State() == vdb::DataSetState::Insert ? QStringLiteral("New Seating Style Definition For Room ")
                                                        : QStringLiteral("Seating Style Definition For Room ")) +
        room;
    setWindowTitle(caption);
    // In menu text a single ampersand marks a shortcut letter, so a room called "A&B" needs "A&&B"
    // to show its name in full. The window title takes the plain caption.
    if (TFormLaunchInfo* info = FormLaunchInfo(*this); info && info->MenuItem)
        info->MenuItem->setText(DoubleAmpersands(caption));
}

void TSeatingStyleForm::CheckDuplicateStyle()
{
    // Only a row being inserted is tested, since a stored row would find itself and be marked as
    // its own duplicate.
    if (SeatCaps->State() != vdb::DataSetState::Insert) {
        SeatingStyle->SetMsgState(S::msNormal);
        return;
    }
    const QString room = SeatCaps->FieldByName(RoomShortName).AsString();
    const bool taken = vrooms::HasSeatingStyle(RequireMainDatabase().db(), room, SeatingStyle->GetSelectedCode());
    SeatingStyle->SetMsgState(taken ? S::msError : S::msNormal);
}

void TSeatingStyleForm::ShowTemplateTitle()
{
    // An empty name skips the lookup, and an unknown one clears the label, so the title of an
    // earlier template never stays behind. Locate also moves the Templates table.
    const QString name = SeatCaps->FieldByName(QStringLiteral("Template Short Name")).AsString();
    const bool found = !name.isEmpty() && Templates->Locate(QStringLiteral("Template Short Name"), name);
    TemplateTitle->setText(found ? Templates->FieldByName(QStringLiteral("Title")).AsString() : QString());
}

bool TSeatingStyleForm::PostRow()
{
    // The commit has to come first: it brings the value still being typed into the row, and only
    // then do the editing state and the error count tell the truth. With nothing to save the
    // answer is true, so callers can treat it as saved.
    ToolBar->CommitActiveEditor();
    if (!SeatCaps->Editing())
        return true;
    if (ToolBar->ErrorCount() > 0 || !UserHasRight(vrooms::RoomsArea, 2))
        return false;
    // If Post throws, the lines below are skipped and result and caption keep their old values.
    // After a success the row is no longer being inserted, so the caption loses its "New".
    SeatCaps->Post();
    SetResult(SeatCaps->FieldByName(TransactionNumber).AsInteger());
    UpdateCaption();
    return true;
}

// The save of Save and of a close: false, with the style kept, when it was refused.
bool TSeatingStyleForm::SaveRow()
{
    // PostRow answers false for errors or a missing right and throws when posting fails. Each way
    // the user gets a message and the caller gets false.
    try {
        if (PostRow())
            return true;
        vui::ShowMessage(QStringLiteral("The seating style has errors and was not saved."));
    } catch (const std::exception& error) {
        vui::ShowError(error);
    }
    return false;
}

void TSeatingStyleForm::Save()
{
    // If SaveRow fails here, the user has been told and the form stays open. With errors in the
    // editors or without the right, no save is tried and the close query deals with the row.
    if (VelmoraGlobals::Instance().CloseOnSave) {
        // The save goes first; the close then asks only about what could not be saved.
        if (SeatCaps->Editing() && ToolBar->ErrorCount() == 0 && UserHasRight(vrooms::RoomsArea, 2) && !SaveRow())
            return;
        close();
        return;
    }
    try {
        PostRow();
    } catch (const std::exception& error) {
        vui::ShowError(error);
    }
}

void TSeatingStyleForm::Cancel()
{
    // A new row has no stored values to go back to, so cancelling it closes the form. Otherwise
    // the edits are undone and the form stays open, unless forms are set to close on save.
    if (SeatCaps->State() == vdb::DataSetState::Insert || VelmoraGlobals::Instance().CloseOnSave) {
        close();
        return;
    }
    if (SeatCaps->Editing())
        SeatCaps->Cancel();
}

// Settled by the close query; what is left (a style the user may not change) is dropped.
void TSeatingStyleForm::FormClose(vui::CloseAction& action)
{
    // A failing cancel must not stop the close: the tables still have to be closed and the form
    // freed.
    try {
        if (SeatCaps->Editing())
            SeatCaps->Cancel();
    } catch (const std::exception&) {
    }
    CloseFormTables(*this);
    // The form is freed rather than hidden, so the next opening gets a new one with its loaded
    // flag unset.
    action = vui::CloseAction::Free;
}

#include "moc_velSeatingStyleForm.cpp"
