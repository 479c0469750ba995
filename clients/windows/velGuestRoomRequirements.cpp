/*
 * Edits or shows one guest-room record through editors bound directly to the table gRoom. The
 * constructor binds each editor to its field, and the TRecordEditor base handles loading and
 * saving. FormShow then decides between an existing record, named by a launch id of 1 or more, and
 * a new one that ApplyDefaults fills from the launch data. ValidateDate keeps the written-out date
 * and the error mark in step with the date field. Both the mode and the user's rights must allow a
 * change before MaySave does.
 */
#include "clients/windows/velGuestRoomRequirements.h"

#include "clients/engine/velGroupSupport.h"
#include "components/data/mxTable.h"
#include "components/data/mxTypSupStatus.h"
#include "components/editors/mxCTEdit.h"
#include "components/editors/mxDateEdit.h"
#include "components/editors/mxEdit.h"
#include "components/editors/mxLabels.h"
#include "components/editors/mxNumericEdit.h"
#include "components/toolbar/mxToolBar.h"
#include "core/engine/velCodeLists.h"
#include "core/engine/velMainDatabase.h"
#include "core/windows/velGeneralSupport.h"
#include "platform/db/Field.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <limits>

namespace {

using T = moxToolBarButtonTypes;
using S = moxMessageStates;

const QString GuestRoomsFile = QStringLiteral("GroupGuestRooms.db");

// Binds an editor to a table field and returns the same pointer with its own type, so that an
// editor can be created, bound and assigned in one expression.
template <class Editor>
Editor* Bound(Editor* editor, moxTable* table, const QString& field)
{
    editor->SetDataTable(table);
    editor->SetDataField(field);
    return editor;
}

// Makes a currency edit whose range has four decimals and ten digits before the point. Negative
// amounts are allowed here, unlike in the count field.
moxNumericEdit* MoneyEdit(QWidget* parent, moxTable* table, const QString& field)
{
    auto* edit = Bound(new moxNumericEdit(parent), table, field);
    edit->SetNumericType(moxNumericTypes::ntCurrency);
    edit->SetRangeLo(vbase::Currency::Parse(QStringLiteral("-9999999999.9999")));
    edit->SetRangeHi(vbase::Currency::Parse(QStringLiteral("9999999999.9999")));
    return edit;
}

} // namespace

TGuestRoomRequirements::TGuestRoomRequirements(Mode mode, QWidget* parent)
    : TRecordEditor({.RightsArea = QStringLiteral("Groups"),
                     .Records = QStringLiteral("guest room requirements"),
                     .Record = QStringLiteral("guest room requirement")},
                    parent),
      m_mode(mode)
{
    TMainDatabase& module = RequireMainDatabase();
    setObjectName(QStringLiteral("GuestRoomRequirements"));
    setWindowTitle(QStringLiteral("Guest Room Requirement"));

    gRoom = new moxTable(module.db(), GuestRoomsFile, this);
    gRoom->setObjectName(QStringLiteral("gRoom"));
    // The base class works on the record of this table, so it is named before the controls are
    // loaded and the tables opened at the end.
    SetRecord(*gRoom);

    // Read-only mode leaves out Save and Cancel from the start. An Edit form without the right to
    // change is handled later, in FormShow.
    ToolBar->SetShownButtons(mode == Mode::Edit
                                 ? moxToolBarButtonSet{T::tbbHelp, T::tbbSave, T::tbbCancel, T::tbbClose, T::tbbStatus}
                                 : moxToolBarButtonSet{T::tbbHelp, T::tbbClose, T::tbbStatus});

    auto* body = new QWidget(this);
    auto* form = new QFormLayout(body);
    auto* dateRow = new QHBoxLayout;
    edtDate = Bound(new moxDateEdit(body), gRoom, QStringLiteral("Date"));
    edtDate->OnValidate = [this](QObject*) { ValidateDate(); };
    lblDate = new QLabel(body);
    lblDate->setObjectName(QStringLiteral("lblDate"));
    dateRow->addWidget(edtDate);
    dateRow->addWidget(lblDate, 1);
    auto* dateCaption = new QLabel(QStringLiteral("&Date"), body);
    dateCaption->setBuddy(edtDate);
    form->addRow(dateCaption, dateRow);
    cbxRoomType = Bound(new moxCTEdit(body), gRoom, QStringLiteral("Room Type"));
    cbxRoomType->SetCodeList(&module.CodeLists().clGuestRoom);
    form->addRow(QStringLiteral("Guest Room &Type"), cbxRoomType);
    edtCount = Bound(new moxNumericEdit(body), gRoom, QStringLiteral("Count"));
    edtCount->SetNumericType(moxNumericTypes::ntInteger);
    // No negative counts, and none the field cannot hold.
    edtCount->SetRangeLo(vbase::Currency());
    // The upper limit is the largest 32-bit integer, 2147483647.
    edtCount->SetRangeHi(vbase::Currency::FromInt(std::numeric_limits<std::int32_t>::max()));
    form->addRow(QStringLiteral("&Count"), edtCount);
    edtRate = MoneyEdit(body, gRoom, QStringLiteral("Rate"));
    form->addRow(QStringLiteral("&Rate"), edtRate);
    edtCost = MoneyEdit(body, gRoom, QStringLiteral("Cost"));
    form->addRow(QStringLiteral("C&ost"), edtCost);
    edtReference = Bound(new moxEdit(body), gRoom, QStringLiteral("Reference"));
    form->addRow(QStringLiteral("R&eference"), edtReference);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ToolBar);
    layout->addWidget(body, 1);
    resize(480, 260);

    // Loading the record also changes the text, so validation waits until the form has been shown.
    // Validate leads to ValidateDate through the OnValidate handler set above.
    connect(edtDate, &QLineEdit::textChanged, this, [this] {
        if (Shown())
            edtDate->Validate();
    });
    // The table calls ValidateDate too, so the label and the error mark also follow changes that
    // don't come from typing.
    gRoom->RegisterUser(this, [this](moxTable&, bool&) { ValidateDate(); }, {}, {}, {}, {}, {});
    OnShow = [this] { FormShow(); };

    LoadControls();
    OpenFormTables(*this);
}

// Both conditions are needed: a read-only form refuses to save even for a user with full rights,
// and Edit mode doesn't replace the right.
bool TGuestRoomRequirements::MaySave() const
{
    return m_mode == Mode::Edit && MayChange();
}

void TGuestRoomRequirements::FormShow()
{
    // The tables are refreshed at each show, while the steps after the next check belong to the
    // first show alone.
    RefreshFormTables(*this);
    if (!StartAtFirstShow(Placement::Centred))
        return;
    // An existing need is reported as the result at once, so closing without a change still
    // returns its number. A new one has no number yet and gets its defaults instead.
    if (LaunchId() >= 1)
        SetResult(LaunchId());
    else
        ApplyDefaults();
    if (!MaySave())
        ShowReadOnly(*this, *ToolBar);
    ValidateDate();
    edtDate->setFocus();
}

// A new need: the group it belongs to and what the group editor gives it.
void TGuestRoomRequirements::ApplyDefaults()
{
    const TFormLaunchInfo* info = FormLaunchInfo(*this);
    // The cast isn't checked at run time: an opener that passes launch data must pass a
    // tGuestRoomDefaults. Without data the new record stays as it is.
    const auto* defaults = info ? static_cast<const tGuestRoomDefaults*>(info->Data) : nullptr;
    if (!defaults)
        return;
    const auto field = [this](const char* name) -> vdb::Field& {
        return gRoom->FieldByName(QString::fromLatin1(name));
    };
    field("Owner Transaction Number").SetAsInteger(defaults->ownerTransactionNumber);
    // Room type 0 stands for no choice and takes the code list's default code. The count, rate,
    // date and reference below are skipped when empty or zero, and count and date also when
    // negative, so the record keeps what it has in those fields.
    field("Room Type")
        .SetAsInteger(defaults->roomType != 0 ? defaults->roomType
                                              : RequireMainDatabase().CodeLists().clGuestRoom.GetDefaultCode());
    if (defaults->count > 0)
        field("Count").SetAsInteger(defaults->count);
    if (defaults->rate != vbase::Currency())
        field("Rate").SetAsCurrency(defaults->rate);
    if (defaults->date > 0)
        field("Date").SetAsDateTime(defaults->date);
    if (!defaults->reference.isEmpty())
        field("Reference").SetAsString(defaults->reference);
    // The values went into the table's fields and not into the editors, so the editors have to be
    // told to show them.
    gRoom->RefreshControls();
}

// Does nothing before the form is shown or while the table is closed, since its callers can fire
// that early. A date above 0 counts as entered; anything else puts the field in error, so a new
// need without a default date starts out marked.
void TGuestRoomRequirements::ValidateDate()
{
    if (!Shown() || !gRoom->Active())
        return;
    const vbase::TDateTime date = edtDate->Date();
    lblDate->setText(moxDateLabel::FormatDate(dlFormats::dlLong, date));
    edtDate->SetMsgState(date > 0 ? S::msNormal : S::msError);
}

#include "moc_velGuestRoomRequirements.cpp"
