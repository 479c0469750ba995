/*
 * Edits the name and notes of one day in a record found by date, or newly inserted when the day
 * has none. The first show settles the date and finds the record; after that the editors work on
 * the current row of SpecialDays. Closing runs in two steps: the close query asks MayKeep and
 * SaveDay through the closing helper, then FormClose drops what is still being edited and deletes
 * a record whose stored name is empty. The tables must be open before the first show.
 */
#include "rooms/windows/velDayNameProperties.h"

#include "components/data/mxTable.h"
#include "components/editors/mxEdit.h"
#include "components/editors/mxLabels.h"
#include "components/textformats/mxFormattedText.h"
#include "components/toolbar/mxToolBar.h"
#include "core/engine/VelmoraGlobals.h"
#include "core/windows/RecordEditor.h"
#include "core/windows/velGeneralSupport.h"
#include "core/engine/velMainDatabase.h"
#include "core/engine/velUserRights.h"
#include "platform/db/Field.h"
#include "platform/ui/MessageBoxes.h"
#include "rooms/windows/velEventCalendar.h"

#include <QFormLayout>
#include <QVBoxLayout>

namespace {

using T = moxToolBarButtonTypes;

const QString DayNamesArea = QStringLiteral("Day Names");
const QString DateField = QStringLiteral("Date");
const QString NameField = QStringLiteral("Name");

} // namespace

TDayNameProperties::TDayNameProperties(QWidget* parent) : vui::Form(parent)
{
    TMainDatabase& module = RequireMainDatabase();
    setWindowTitle(QStringLiteral("Day Name"));
    SetEscapeCancels(true);
    SpecialDays = new moxTable(module.db(), QStringLiteral("SpecialDays.db"), this);
    SpecialDays->setObjectName(QStringLiteral("SpecialDays"));

    ToolBar = new moxToolBar(this);
    ToolBar->SetShownButtons({T::tbbHelp, T::tbbSave, T::tbbCancel, T::tbbClose, T::tbbStatus});
    lblDate = new moxDateLabel(this);
    edtName = new moxEdit(this);
    edtName->SetDataTable(SpecialDays);
    edtName->SetDataField(NameField);
    edtNotes = new moxFormattedText(this);
    edtNotes->SetDataTable(SpecialDays);
    edtNotes->SetDataField(QStringLiteral("Notes"));

    auto* fields = new QFormLayout;
    fields->setContentsMargins(8, 8, 8, 8);
    fields->addRow(QStringLiteral("Date"), lblDate);
    fields->addRow(QStringLiteral("Day &Name"), edtName);
    fields->addRow(QStringLiteral("N&otes"), edtNotes);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ToolBar);
    layout->addLayout(fields, 1);
    resize(420, 260);

    ToolBar->OnSave = [this](moxToolBar&) { Save(); };
    ToolBar->OnCancel = [this](moxToolBar&) { Cancel(); };
    OnShow = [this] { FormShow(); };
    // The helper gets the rules of this window as callbacks: MayKeep decides whether an edit may
    // be saved at all, SaveDay writes it, and drop discards it. The close query then passes on its
    // answer from Settle.
    auto* closing = new TEditorClosing(*this, *ToolBar,
                                       {.commit = {},
                                        .changed = {},
                                        .hasErrors = {},
                                        .maySave = [this] { return MayKeep(); },
                                        .save = [this] { return SaveDay(); },
                                        .drop =
                                            [this] {
                                                if (SpecialDays->Editing())
                                                    SpecialDays->Cancel();
                                            },
                                        .name = {}});
    closing->Watch(*SpecialDays);
    OnCloseQuery = [closing](bool& canClose) { canClose = closing->Settle(); };
    OnClose = [this](vui::CloseAction&) { FormClose(); };
    ToolBar->Loaded();
    edtName->Loaded();
    edtNotes->Loaded();
    OpenFormTables(*this);
}

TDayNameProperties::~TDayNameProperties()
{
    CloseFormTables(*this);
}

void TDayNameProperties::FormShow()
{
    if (!m_shown) {
        m_shown = true;
        CenterFormInWorkArea(this, ToolBar->ControlPanel());
        const TFormLaunchInfo* info = FormLaunchInfo(*this);
        // Launched from the calendar, the window takes the active cell's date and overrides a date
        // given by SetDayDate; with another caller or none, the given date stays.
        if (const auto* calendar = info ? qobject_cast<const TEventCalendar*>(info->Caller.data()) : nullptr)
            m_date = calendar->ActiveCellDate();
        // The date is the key. A day without a record starts as an insert with its date already
        // filled in, so Post has a key even if just the name is typed.
        if (!SpecialDays->FindKey({vbase::Variant::FromDateTime(m_date)})) {
            SpecialDays->Insert();
            SpecialDays->FieldByName(DateField).SetAsDateTime(m_date);
        }
        SpecialDays->RefreshControls();
    }
    lblDate->SetDate(m_date);
    const moxToolBarButtonSet all = moxToolBarButtonSet::All();
    ToolBar->SetEnabledButtons(UserHasRight(DayNamesArea, 2) ? all : all - T::tbbSave - T::tbbCancel);
}

bool TDayNameProperties::NameEmpty() const
{
    return SpecialDays->FieldByName(NameField).AsString().isEmpty();
}

// A day without a name is no day name: a new one is not kept, and an emptied one is deleted,
// which needs the right to delete day names.
bool TDayNameProperties::MayKeep() const
{
    if (!UserHasRight(DayNamesArea, 2))
        return false;
    // An unchanged stored row with an emptied name may pass with right 3: SaveDay posts the empty
    // name and FormClose then deletes the row. The same empty name on a new row gives false, so
    // nothing is stored.
    return !NameEmpty() || (SpecialDays->State() != vdb::DataSetState::Insert && UserHasRight(DayNamesArea, 3));
}

// The save of a close: false, with the day kept as typed, when it failed.
bool TDayNameProperties::SaveDay()
{
    try {
        if (SpecialDays->Editing())
            SpecialDays->Post();
        return true;
    } catch (const std::exception& error) {
        vui::ShowError(error);
    }
    return false;
}

void TDayNameProperties::Save()
{
    // Unlike SaveDay, an exception from Post is not caught here; it leaves the method before
    // close(), so the window stays open with the edit.
    if (SpecialDays->Editing())
        SpecialDays->Post();
    if (VelmoraGlobals::Instance().CloseOnSave)
        close();
}

void TDayNameProperties::Cancel()
{
    // Cancel that ends the form closes it as every close does: a typed day is asked about first.
    // A new day cancelled in place would leave the form on no day at all.
    if (SpecialDays->State() == vdb::DataSetState::Insert || VelmoraGlobals::Instance().CloseOnSave) {
        close();
        return;
    }
    // Reached just for an existing day when saving does not close the window: the typed changes
    // go, and the form stays on the same record.
    if (SpecialDays->Editing())
        SpecialDays->Cancel();
}

// Settled by the close query; what is left (a day the user may not keep) is dropped.
void TDayNameProperties::FormClose()
{
    try {
        // The edit must be cancelled first, so that NameEmpty below reads the stored name and not
        // a typed one. Cancelling an insert can leave the table on a different row, which is why
        // the date is compared with m_date before deleting.
        if (SpecialDays->Editing())
            SpecialDays->Cancel();
        // A name emptied and saved takes the day name away.
        if (SpecialDays->Active() && !SpecialDays->IsEmpty() && NameEmpty() && UserHasRight(DayNamesArea, 3) &&
            SpecialDays->FieldByName(DateField).AsDateTime() == m_date)
            SpecialDays->Delete();
    } catch (const std::exception& error) {
        // The error is shown and goes no further, so a failed delete does not stop the window from
        // closing.
        vui::ShowError(error);
    }
}

#include "moc_velDayNameProperties.cpp"
