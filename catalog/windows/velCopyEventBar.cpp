/*
 * Copies one event bar onto a chosen order and reports the number of the new bar to whoever opened
 * the dialog. The first show reads the source bar from the launch id, checks the right and
 * proposes an order; from then on ShowOrder fills the details for the chosen order and decides
 * whether Save is enabled. Save has the engine make the copy and keeps its number in m_copy, which
 * Finish passes on through the launch info and the modal result. A value of m_source below 1
 * stands for "nothing to copy", and both ShowOrder and Save test it.
 */
#include "catalog/windows/velCopyEventBar.h"

#include "catalog/engine/CatalogTexts.h"
#include "catalog/engine/EventBarCopies.h"
#include "components/data/mxTable.h"
#include "components/data/mxTypSupStatus.h"
#include "components/editors/mxLookUpCombo.h"
#include "components/toolbar/mxToolBar.h"
#include "core/engine/VelmoraGlobals.h"
#include "core/engine/velGeneralSupportTables.h"
#include "core/engine/velMainDatabase.h"
#include "core/engine/velUserRights.h"
#include "core/windows/velGeneralSupport.h"
#include "platform/base/RegionalSettings.h"
#include "platform/db/Field.h"
#include "platform/ui/HourGlass.h"
#include "platform/ui/MessageBoxes.h"

#include <QFormLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace {

using T = moxToolBarButtonTypes;
using vcatalog::EventBarsRight;

const QString OrderNumber = QStringLiteral("Order Number");

} // namespace

TCopyEventBar::TCopyEventBar(QWidget* parent) : vui::Form(parent)
{
    TMainDatabase& module = RequireMainDatabase();
    setObjectName(QStringLiteral("CopyEventBar"));
    setWindowTitle(QStringLiteral("Copy Event Bar"));
    // A cursor of the dialog's own, so that Locate in ShowOrder does not move the shared
    // module.Orders.
    Orders = new moxTable(module.db(), module.Orders.TableName(), this);
    Orders->setObjectName(QStringLiteral("Orders"));
    Orders->SetMonitor(&module.Orders);

    ToolBar = new moxToolBar(this);
    ToolBar->SetShownButtons({T::tbbHelp, T::tbbSave, T::tbbCancel, T::tbbStatus});
    ToolBar->OnSave = [this](moxToolBar&) { Save(); };
    ToolBar->OnCancel = [this](moxToolBar&) { Finish(); };

    auto* body = new QWidget(this);
    auto* layout = new QVBoxLayout(body);
    lblHeading = new QLabel(QStringLiteral("Copy Event Bar"), body);
    lblHeading->setObjectName(QStringLiteral("lblHeading"));
    QFont heading = lblHeading->font();
    heading.setBold(true);
    heading.setPointSizeF(heading.pointSizeF() * 1.3);
    lblHeading->setFont(heading);
    layout->addWidget(lblHeading);
    layout->addWidget(
        new QLabel(QStringLiteral("Select the order to which the new event bar is to be attached."), body));
    auto* choice = new QFormLayout;
    cbOrder = new moxLookUpCombo(body);
    cbOrder->setObjectName(QStringLiteral("cbOrder"));
    cbOrder->SetListSource(Orders);
    cbOrder->SetKeyField(OrderNumber);
    cbOrder->SetListField(QStringLiteral("Order Number;Function Date;Customer Company Name;Function Name"));
    cbOrder->setMaxVisibleItems(15);
    cbOrder->SetDropDownWidth(520);
    connect(cbOrder, &QComboBox::activated, this, [this] { ShowOrder(); });
    choice->addRow(QStringLiteral("Attach Copy To Order"), cbOrder);
    layout->addLayout(choice);
    pnlOrder = new QWidget(body);
    auto* details = new QFormLayout(pnlOrder);
    const auto detail = [&](QLabel*& label, const char* caption) {
        label = new QLabel(pnlOrder);
        details->addRow(QString::fromLatin1(caption), label);
    };
    detail(lblEventDate, "Event Date");
    detail(lblInAt, "In At");
    detail(lblOutAt, "Out At");
    detail(lblClient, "Client #");
    detail(lblCompany, "Company Name");
    detail(lblContact, "Contact");
    detail(lblRoom, "Room");
    layout->addWidget(pnlOrder);
    layout->addStretch(1);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(ToolBar);
    outer->addWidget(body, 1);
    resize(520, 380);
    OnShow = [this] { FormShow(); };
    ToolBar->Loaded();
    cbOrder->Loaded();
    OpenFormTables(*this);
}

TCopyEventBar::~TCopyEventBar() = default;

void TCopyEventBar::FormShow()
{
    // Set-up belongs to the first show only; a later show keeps the order chosen and the last
    // copy.
    if (m_shown)
        return;
    m_shown = true;
    CenterFormInWorkArea(this, ToolBar->ControlPanel());
    const TFormLaunchInfo* info = FormLaunchInfo(*this);
    m_source = info ? info->Id : 0;
    // Opened by class name, without a bar: the dialog shows, with nothing to copy.
    if (m_source < 1) {
        // With m_source below 1 ShowOrder finds no order, so it hides the details and marks the
        // combo as in error.
        ShowOrder();
        ToolBar->SetEnabledButtons(ToolBar->EnabledButtons() - T::tbbSave);
        ShowStatusMessage(QStringLiteral("Copy a bar from the event bar lists."));
        return;
    }
    if (!UserHasRight(EventBarsRight, 2)) {
        vui::ShowMessage(QStringLiteral("You may not create event bars."));
        // Zero makes ShowOrder and Save do nothing in the time before the queued close runs.
        m_source = 0;
        // Closing waits for the event loop, because this code still runs inside the show itself.
        return QTimer::singleShot(0, this, [this] { close(); });
    }
    // The orders are read again before ChooseOrder looks the proposed one up among them.
    Orders->Refresh();
    const bool posted = vcatalog::IsPostedBar(m_source);
    lblHeading->setText(posted ? QStringLiteral("Copy Posted Event Bar") : QStringLiteral("Copy Event Bar"));
    // No order is proposed for a posted bar: 0 leaves the combo empty and Save disabled until the
    // user picks one.
    ChooseOrder(posted ? 0 : vcatalog::ProposedOrderForCopy(m_source));
    cbOrder->setFocus();
}

void TCopyEventBar::ChooseOrder(int orderNumber)
{
    // Numbers of 0 or less become a null key, which ChosenOrder reads back as 0.
    cbOrder->SetKeyValue(orderNumber > 0 ? vbase::Variant(orderNumber) : vbase::Variant());
    // The combo's activated signal is sent for a user's choice only, so a key set in code needs
    // this call.
    ShowOrder();
}

int TCopyEventBar::ChosenOrder() const
{
    const vbase::Variant& key = cbOrder->KeyValue();
    return key.IsNullOrEmpty() ? 0 : static_cast<int>(key.AsInteger());
}

void TCopyEventBar::ShowOrder()
{
    const int order = ChosenOrder();
    // Locate also moves Orders to the chosen row, and all the field reads below rely on that
    // position.
    const bool found = m_source > 0 && order > 0 && Orders->Locate(OrderNumber, order);
    pnlOrder->setVisible(found);
    cbOrder->SetMsgState(found ? moxMessageStates::msNone : moxMessageStates::msError);
    // Save is taken out first and put back only for an order that was found; the other buttons
    // keep their state.
    moxToolBarButtonSet enabled = ToolBar->EnabledButtons() - T::tbbSave;
    ToolBar->SetEnabledButtons(found ? enabled + T::tbbSave : enabled);
    if (!found)
        return;
    const vbase::DateTimeFormats& formats = vbase::Regional().dates;
    const auto text = [&](const char* field) { return Orders->FieldByName(QString::fromLatin1(field)).AsString(); };
    const auto date = [&](const char* field, const QString& format) {
        const vdb::Field& value = Orders->FieldByName(QString::fromLatin1(field));
        // A null date or time gives an empty label instead of a formatted default date.
        return value.IsNull() ? QString() : vbase::FormatDateAs(value.AsDateTime(), format);
    };
    lblEventDate->setText(date("Function Date", formats.shortDateFormat));
    lblInAt->setText(date("Client In At", formats.shortTimeFormat));
    lblOutAt->setText(date("Client Out At", formats.shortTimeFormat));
    const int client = Orders->FieldByName(QStringLiteral("Customer Number")).AsInteger();
    // A customer number of 0 shows as blank, 1042 as "1042".
    lblClient->setText(client > 0 ? QString::number(client) : QString());
    lblCompany->setText(text("Customer Company Name"));
    lblContact->setText(text("Customer Contact"));
    lblRoom->setText(text("Room Short Name"));
}

void TCopyEventBar::Save()
{
    const int order = ChosenOrder();
    // Save is public and can be called without the button, so it tests the source, the order and
    // the right itself.
    if (m_source < 1 || order < 1 || !UserHasRight(EventBarsRight, 2))
        return;
    try {
        // Lives until the try block is left, so the wait cursor is gone before an error box opens.
        const vui::HourGlass hourGlass;
        ShowStatusMessage(QStringLiteral("Please wait, copying event bar . . ."));
        // Assigned only when the copy succeeds: a failed second copy leaves the number of the
        // first in m_copy.
        m_copy = vcatalog::CopyEventBar(m_source, order);
        ShowStatusMessage(QString());
    } catch (const std::exception& error) {
        ShowStatusMessage(QString());
        vui::ShowError(error, QStringLiteral("The event bar was not copied: "));
        return;
    }
    if (VelmoraGlobals::Instance().CloseOnSave)
        Finish();
    else
        ShowStatusMessage(QStringLiteral("Event bar copied; choose an order for another copy, or close."));
}

void TCopyEventBar::Finish()
{
    // Cancel comes here too. After copies 501 and 502 a cancel still reports 502 with Ok; without
    // any copy it reports 0 with Cancel. The launch info can be missing, and the modal result is
    // set all the same.
    if (TFormLaunchInfo* info = FormLaunchInfo(*this))
        info->Result = m_copy;
    SetModalResult(m_copy > 0 ? vui::ModalResult::Ok : vui::ModalResult::Cancel);
    close();
}

#include "moc_velCopyEventBar.cpp"
