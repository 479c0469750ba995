/*
 * Lays out tables for one guest list from four linked figures: head table seats, seats per table,
 * table count and total capacity. FormShow takes the list from the launch info and fills the
 * figures from the order's expected guests. After that, an edit of the seats or the count
 * recalculates the capacity, and an edit of the capacity recalculates the count. Generate passes
 * the final figures to GuestSeating, sets the launch result and closes. SeatsValid guards both
 * Generate and the calculation from capacity.
 */
#include "clients/windows/velGuestQuickTableListForm.h"

#include "clients/engine/GuestSeating.h"
#include "components/data/mxTypSupStatus.h"
#include "components/editors/mxNumericEdit.h"
#include "components/toolbar/mxToolBar.h"
#include "core/engine/VelmoraGlobals.h"
#include "core/engine/velMainDatabase.h"
#include "core/windows/velGeneralSupport.h"
#include "platform/db/Query.h"
#include "platform/ui/MessageBoxes.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace {

using T = moxToolBarButtonTypes;
using S = moxMessageStates;

// Makes an edit for whole numbers from 0 to 99999 without a button. Zero is within this range for
// all four figures, which is why SeatsValid has to check the seats per table separately.
moxNumericEdit* CountEdit(QWidget* parent, const char* name)
{
    auto* edit = new moxNumericEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->SetNumericType(moxNumericTypes::ntInteger);
    edit->SetRangeLo(vbase::Currency());
    edit->SetRangeHi(vbase::Currency::FromInt(99999));
    edit->SetShowButton(false);
    return edit;
}

// Runs a query that takes the list number as its :List parameter and returns the first column of
// the first row. No row gives 0, so a caller can't tell a missing row from a stored zero.
qint64 ListValue(vdb::Database& db, const QString& sql, int list)
{
    vdb::Query query(db);
    query.SetSql(sql);
    query.SetParam(QStringLiteral("List"), list);
    query.Open();
    return query.Eof() ? 0 : query.Value(query.FieldNames().value(0)).AsInteger();
}

} // namespace

TGuestQuickTableListForm::TGuestQuickTableListForm(QWidget* parent) : vui::Form(parent)
{
    setObjectName(QStringLiteral("GuestQuickTableListForm"));
    setWindowTitle(QStringLiteral("Quick Table List"));
    ToolBar = new moxToolBar(this);
    ToolBar->SetShownButtons({T::tbbHelp, T::tbbSave, T::tbbCancel, T::tbbClose, T::tbbStatus});
    ToolBar->OnSave = [this](moxToolBar&) { Generate(); };
    // Close makes the tables just as Save does; Cancel is the button that leaves without them.
    ToolBar->OnClose = [this](moxToolBar&) { Generate(); };
    ToolBar->OnCancel = [this](moxToolBar&) { close(); };

    auto* body = new QWidget(this);
    auto* form = new QFormLayout(body);
    edtHeadTableSeats = CountEdit(body, "edtHeadTableSeats");
    form->addRow(QStringLiteral("&Head Table Seats"), edtHeadTableSeats);
    edtSeatsPerTable = CountEdit(body, "edtSeatsPerTable");
    edtSeatsPerTable->SetMsgTable(&RequireMainDatabase().CodeLists().clErrorsAndWarnings);
    form->addRow(QStringLiteral("&Seats Per Table (Other)"), edtSeatsPerTable);
    edtTableCount = CountEdit(body, "edtTableCount");
    form->addRow(QStringLiteral("&Table Count (Other)"), edtTableCount);
    edtCapacity = CountEdit(body, "edtCapacity");
    form->addRow(QStringLiteral("Total Seating &Capacity"), edtCapacity);
    chkRemoveExisting = new QCheckBox(QStringLiteral("&Remove Exiting List"), body);
    chkRemoveExisting->setObjectName(QStringLiteral("chkRemoveExisting"));
    form->addRow(chkRemoveExisting);

    // The seat fields recalculate at each keystroke, the count and the capacity when editing ends.
    // Qt sends textEdited for typing but not for text set by code, so the figures the form fills
    // in itself don't start another round through this signal.
    for (moxNumericEdit* edit : {edtHeadTableSeats, edtSeatsPerTable})
        connect(edit, &QLineEdit::textEdited, this, [this] { ShowCapacity(); });
    connect(edtTableCount, &QLineEdit::editingFinished, this, [this] { ShowCapacity(); });
    connect(edtCapacity, &QLineEdit::editingFinished, this, [this] { CapacityEntered(); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ToolBar);
    layout->addWidget(body, 1);
    resize(360, 220);
    OnShow = [this] { FormShow(); };
    ToolBar->Loaded();
}

TGuestQuickTableListForm::~TGuestQuickTableListForm() = default;

void TGuestQuickTableListForm::FormShow()
{
    // The starting figures are set once; a later show must not overwrite what the user has
    // entered.
    if (m_shown)
        return;
    m_shown = true;
    CenterFormInWorkArea(this, ToolBar->ControlPanel());
    const TFormLaunchInfo* info = FormLaunchInfo(*this);
    m_list = info ? info->Id : 0;
    if (m_list < 1) {
        // The form is still being shown here, so the close is queued and runs from the event loop
        // afterwards. Until then Generate does nothing, because it refuses a list number below 1.
        QTimer::singleShot(0, this, [this] { close(); });
        return;
    }
    vdb::Database& db = RequireMainDatabase().db();
    const bool hasTables =
        ListValue(db, QStringLiteral("SELECT COUNT(*) FROM GuestListTables WHERE \"Owner Transaction Number\" = :List"),
                  m_list) > 0;
    // Without tables there is nothing to remove, so the box is off and cleared and Generate then
    // passes removeExisting as false. With tables it starts ticked, which means replacing them is
    // the default.
    chkRemoveExisting->setEnabled(hasTables);
    chkRemoveExisting->setChecked(hasTables);
    // The expected guests are stored with the order, so the list's order number has to be found
    // first. If the order has no row, head and expected guests both start at 0.
    const int order = int(ListValue(
        db, QStringLiteral("SELECT \"Order Number\" FROM GuestLists WHERE \"Transaction Number\" = :List"), m_list));
    vdb::Query figures(db);
    figures.SetSql(QStringLiteral("SELECT \"Expected Guest HeadTbl\", \"Expected Guest Total\" FROM OrderHeaders "
                                  "WHERE \"Order Number\" = :Order"));
    figures.SetParam(QStringLiteral("Order"), order);
    figures.Open();
    const int head = figures.Eof() ? 0 : int(figures.Value(QStringLiteral("Expected Guest HeadTbl")).AsInteger());
    const int expected = figures.Eof() ? 0 : int(figures.Value(QStringLiteral("Expected Guest Total")).AsInteger());
    const vclients::QuickTableFigures start =
        vclients::QuickTablesForGuests(head, VelmoraGlobals::Instance().GuestListSeatsPerTable, expected);
    edtHeadTableSeats->SetAsInteger(start.head);
    edtSeatsPerTable->SetAsInteger(start.seats);
    edtTableCount->SetAsInteger(start.count);
    edtCapacity->SetAsInteger(start.capacity);
    // The seats per table come from a global setting that may be below 1; checking now shows the
    // error before anything is typed.
    SeatsValid();
    edtHeadTableSeats->setFocus();
}

// Marks the seats field and reports whether it can be used: 0 is an error, 1 is enough. The
// message appears just in the error case.
bool TGuestQuickTableListForm::SeatsValid()
{
    const bool valid = edtSeatsPerTable->GetAsInteger() >= 1;
    edtSeatsPerTable->SetMsgState(valid ? S::msNormal : S::msError);
    if (!valid)
        ShowStatusMessage(QStringLiteral("\"Seats Per Table (Other)\" must be at least 1."));
    return valid;
}

// The capacity is worked out even when the seats are invalid; the check afterwards only marks the
// field.
void TGuestQuickTableListForm::ShowCapacity()
{
    const vclients::QuickTableFigures figures = vclients::QuickTablesForCount(
        edtHeadTableSeats->GetAsInteger(), edtSeatsPerTable->GetAsInteger(), edtTableCount->GetAsInteger());
    edtCapacity->SetAsInteger(figures.capacity);
    SeatsValid();
}

void TGuestQuickTableListForm::CapacityEntered()
{
    // A table count can't be derived from a capacity with zero seats per table, so both figures
    // stay as they are until the seats are corrected.
    if (!SeatsValid())
        return;
    const vclients::QuickTableFigures figures = vclients::QuickTablesForCapacity(
        edtHeadTableSeats->GetAsInteger(), edtSeatsPerTable->GetAsInteger(), edtCapacity->GetAsInteger());
    edtTableCount->SetAsInteger(figures.count);
    // The capacity is written back along with the count, so the total typed by the user may be
    // replaced by the one that belongs to the calculated tables.
    edtCapacity->SetAsInteger(figures.capacity);
}

void TGuestQuickTableListForm::Generate()
{
    if (m_list < 1 || !SeatsValid())
        return;
    vclients::GuestSeating seating(RequireMainDatabase(), m_list);
    ShowStatusMessage(chkRemoveExisting->isChecked() ? QStringLiteral("Removing old table list . . .")
                                                     : QStringLiteral("Creating other tables . . ."));
    // On failure the status text is cleared, the error shown and the form left open with its
    // figures, so the user can try again. The launch result isn't set in that case.
    try {
        seating.GenerateTables({.head = edtHeadTableSeats->GetAsInteger(),
                                .seats = edtSeatsPerTable->GetAsInteger(),
                                .count = edtTableCount->GetAsInteger(),
                                .removeExisting = chkRemoveExisting->isChecked()});
    } catch (const std::exception& error) {
        ShowStatusMessage(QString());
        vui::ShowError(error);
        return;
    }
    ShowStatusMessage(QString());
    // The opener learns from this result that tables were made for the list. It has to be set
    // before close, and a form opened without launch info just skips it.
    if (TFormLaunchInfo* info = FormLaunchInfo(*this))
        info->Result = m_list;
    close();
}

#include "moc_velGuestQuickTableListForm.cpp"
