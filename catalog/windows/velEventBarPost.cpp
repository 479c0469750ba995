/*
 * Asks how one event bar is to be closed into its order, has PostEventBar do it and then prints
 * the bar's register report. The bar comes from the launch id: FormShow finds it, keeps its number
 * in m_bar and presets the options, and from then on posting and printing depend on m_bar being
 * above 0. Choice and SetChoice translate between the controls and a BarPostingChoice, so the
 * question put to the user and the posting work from the same value. The caller learns of a
 * posting through Result in the launch information.
 */
#include "catalog/windows/velEventBarPost.h"

#include "catalog/engine/CatalogTexts.h"
#include "catalog/windows/CatalogWindowSupport.h"
#include "components/data/FieldNames.h"
#include "components/data/mxTable.h"
#include "components/data/mxTypSupStatus.h"
#include "components/editors/mxDateEdit.h"
#include "components/editors/mxEdit.h"
#include "components/toolbar/mxToolBar.h"
#include "core/engine/velGeneralSupportTables.h"
#include "core/engine/velMainDatabase.h"
#include "core/engine/velUserRights.h"
#include "core/windows/ReportPrint.h"
#include "core/windows/velGeneralSupport.h"
#include "platform/db/Field.h"
#include "platform/ui/HourGlass.h"
#include "platform/ui/MessageBoxes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using T = moxToolBarButtonTypes;
using vcatalog::BarSalesTransfer;
using vcatalog::EventBarsRight;
using vfields::TransactionNumber;

} // namespace

// Builds the dialog without knowing the bar yet; the launch id is read only when the form is
// shown. The three bound editors merely identify the bar, so they are read-only and refuse the
// focus, which leaves the keyboard to the options and the button.
TEventBarPost::TEventBarPost(QWidget* parent) : vui::Form(parent)
{
    TMainDatabase& module = RequireMainDatabase();
    setObjectName(QStringLiteral("EventBarPost"));
    setWindowTitle(QStringLiteral("Post Event Bar"));
    Bar = new moxTable(module.db(), module.EventBars.TableName(), this);
    Bar->setObjectName(QStringLiteral("Bar"));
    Bar->SetMonitor(&module.EventBars);

    ToolBar = new moxToolBar(this);
    ToolBar->SetShownButtons({T::tbbHelp, T::tbbPrint, T::tbbClose, T::tbbStatus});
    ToolBar->OnPrint = [this](moxToolBar&) { ToolBarPrint(); };
    ToolBar->OnClose = [this](moxToolBar&) { close(); };

    auto* body = new QWidget(this);
    auto* form = new QFormLayout(body);
    edtBarNumber = BindEditor(new moxEdit(body), Bar, QStringLiteral("Bar Number"));
    edtDescription = BindEditor(new moxEdit(body), Bar, QStringLiteral("Description"));
    edtDate = BindEditor(new moxDateEdit(body), Bar, QStringLiteral("Function Date"));
    for (QWidget* shown : std::initializer_list<QWidget*>{edtBarNumber, edtDescription, edtDate})
        shown->setFocusPolicy(Qt::NoFocus);
    edtBarNumber->setReadOnly(true);
    edtDescription->setReadOnly(true);
    edtDate->setReadOnly(true);
    form->addRow(QStringLiteral("Bar #"), edtBarNumber);
    form->addRow(QStringLiteral("Description"), edtDescription);
    form->addRow(QStringLiteral("Date"), edtDate);
    cbTransferCosts = new QCheckBox(QStringLiteral("Transfer Costs"), body);
    cbTransferCosts->setObjectName(QStringLiteral("cbTransferCosts"));
    // A starting value that FormShow replaces with the bar's default choice; it stays only when
    // the dialog is opened without a bar.
    cbTransferCosts->setChecked(true);
    form->addRow(cbTransferCosts);
    cbSales = new QComboBox(body);
    cbSales->setObjectName(QStringLiteral("cbSales"));
    // The position of each item is cast to BarSalesTransfer and back, so the order here must match
    // the values of that enumeration.
    cbSales->addItems({QStringLiteral("Do not transfer sales"), QStringLiteral("Transfer sales summary"),
                       QStringLiteral("Transfer sales detail"), QStringLiteral("Corkage Only")});
    // The activated signal comes only from the user's choice, not from setCurrentIndex; that is
    // why SetChoice calls SalesChosen itself.
    connect(cbSales, &QComboBox::activated, this, [this](int choice) { SalesChosen(choice); });
    form->addRow(QStringLiteral("Sales Transfer Options"), cbSales);
    cbIncludeZeroPrice = new QCheckBox(QStringLiteral("Include zero price lines"), body);
    cbIncludeZeroPrice->setObjectName(QStringLiteral("cbIncludeZeroPrice"));
    // Hidden to match the first item, which is current once the list is filled; SalesChosen shows
    // it for the sales detail.
    cbIncludeZeroPrice->setVisible(false);
    form->addRow(cbIncludeZeroPrice);
    btnPost = new QPushButton(QStringLiteral("Post"), body);
    btnPost->setObjectName(QStringLiteral("btnPost"));
    connect(btnPost, &QPushButton::clicked, this, [this] { PostClick(); });
    form->addRow(btnPost);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ToolBar);
    layout->addWidget(body, 1);
    resize(420, 380);
    OnShow = [this] { FormShow(); };
    ToolBar->Loaded();
    edtBarNumber->Loaded();
    edtDescription->Loaded();
    edtDate->Loaded();
    OpenFormTables(*this);
}

TEventBarPost::~TEventBarPost() = default;

// Does its work on the first showing only, so a later show event can't reset options the user has
// changed. It ends in one of three ways: refused with a message and closed, open with nothing to
// post, or standing on the bar with m_bar set.
void TEventBarPost::FormShow()
{
    if (m_shown)
        return;
    m_shown = true;
    CenterFormInWorkArea(this, ToolBar->ControlPanel());
    const TFormLaunchInfo* info = FormLaunchInfo(*this);
    const int id = info ? info->Id : 0;
    const auto refuse = [this](const QString& why) {
        vui::ShowMessage(why);
        // The form is still being shown here, so closing waits for the next turn of the event
        // loop. With this form as context, the call is dropped if the form is destroyed first.
        QTimer::singleShot(0, this, [this] { close(); });
    };
    if (!UserHasRight(EventBarsRight, 1))
        return refuse(QStringLiteral("You may not view event bars."));
    // Opened by class name, without a bar: the dialog shows, with nothing to post.
    if (id < 1) {
        btnPost->setEnabled(false);
        ToolBar->SetEnabledButtons(ToolBar->EnabledButtons() - T::tbbPrint);
        ShowStatusMessage(QStringLiteral("Post a bar from the event bar list."));
        return;
    }
    // Read afresh before the search, so that a bar posted or deleted at another workstation is
    // noticed now and not at posting.
    Bar->Refresh();
    if (!Bar->Locate(TransactionNumber, id))
        return refuse(QStringLiteral("The event bar was not found; it may have been posted or deleted at another "
                                     "workstation."));
    // Set only once the bar is found. Until then it is 0, and PostClick and ToolBarPrint return at
    // once.
    m_bar = id;
    Bar->RefreshControls();
    SetChoice(vcatalog::DefaultPostingChoice(*Bar));
    // A user with level 1 can still look at the bar and print it; only the button is switched off.
    btnPost->setEnabled(UserHasRight(EventBarsRight, 2) && UserHasRight(vcatalog::ContractsRight, 2));
    btnPost->setFocus();
}

// Choosing any transfer of sales also ticks the costs. It is a suggestion and not a rule: the user
// can clear the tick afterwards, and Choice takes it as it stands.
void TEventBarPost::SalesChosen(int choice)
{
    if (choice != int(BarSalesTransfer::None))
        cbTransferCosts->setChecked(true);
    cbIncludeZeroPrice->setVisible(choice == int(BarSalesTransfer::Detail));
}

vcatalog::BarPostingChoice TEventBarPost::Choice() const
{
    vcatalog::BarPostingChoice choice;
    choice.transferCosts = cbTransferCosts->isChecked();
    // A combo box without a current item reports -1, which would be no valid option; it is raised
    // to 0, the first item.
    choice.sales = BarSalesTransfer(std::max(0, cbSales->currentIndex()));
    // The box keeps its tick while hidden. Ticked under the sales detail and then switched to the
    // summary, it must not count, so the option is tied to the detail.
    choice.includeZeroPriceLines = choice.sales == BarSalesTransfer::Detail && cbIncludeZeroPrice->isChecked();
    return choice;
}

// The order matters: SalesChosen ticks the costs for any sales transfer, so the wanted value is
// set after it. For a summary without costs, the box is ticked by the call and cleared again by
// the next line; the other way round the costs would stay ticked.
void TEventBarPost::SetChoice(const vcatalog::BarPostingChoice& choice)
{
    cbSales->setCurrentIndex(int(choice.sales));
    SalesChosen(int(choice.sales));
    cbTransferCosts->setChecked(choice.transferCosts);
    cbIncludeZeroPrice->setChecked(choice.includeZeroPriceLines);
}

// Posts the bar after asking. A refusal leaves the dialog open with m_bar intact, so the user can
// change the options and try again; a success ends with the dialog closed.
void TEventBarPost::PostClick()
{
    if (m_bar < 1)
        return;
    if (!UserHasRight(EventBarsRight, 2) || !UserHasRight(vcatalog::ContractsRight, 2)) {
        vui::ShowMessage(QStringLiteral("Posting an event bar changes its order: you need the rights to change "
                                        "event bars and contracts."));
        return;
    }
    // Taken once, so that what is posted is exactly what the question described.
    const vcatalog::BarPostingChoice choice = Choice();
    if (!vui::Confirm(vcatalog::PostingQuestion(choice), vui::MessageButtons::YesNoCancel))
        return;
    // Read before posting, so the later messages and the report's heading don't depend on the
    // table still standing on the bar.
    const int barNumber = Bar->FieldByName(QStringLiteral("Bar Number")).AsInteger();
    vcatalog::BarPostingOutcome outcome;
    {
        // The inner block ends the wait cursor before any message box appears.
        const vui::HourGlass hourGlass;
        ShowStatusMessage(QStringLiteral("Please wait, posting event bar . . ."));
        outcome = vcatalog::PostEventBar(m_bar, choice);
        ShowStatusMessage(QString());
    }
    if (!outcome.posted) {
        vui::ShowMessage(QStringLiteral("Event bar #%1 was not posted: ").arg(barNumber) + outcome.message);
        return;
    }
    // Recorded before the report is run: the bar is posted by now, and the caller has to refresh
    // its list whatever happens to the printout.
    if (TFormLaunchInfo* info = FormLaunchInfo(*this))
        info->Result = 1;
    // A failing report can't undo the posting, so the error is shown with a text that says so, and
    // the dialog still closes as after a success.
    try {
        vcore::PrintReport(*this, {QStringLiteral("Event Bars Register"),
                                   vcore::NarrowedRecord{.transactionNumber = m_bar,
                                                         .limitsText = QStringLiteral("Event Bar #%1").arg(barNumber),
                                                         .indexName = {},
                                                         .filter = {}}});
    } catch (const std::exception& error) {
        vui::ShowError(
            error, QStringLiteral("Event bar #%1 was posted; its register report could not be run: ").arg(barNumber));
    }
    // Cleared only after the report, which is narrowed by this number. From here a second click on
    // the button finds nothing to post.
    m_bar = 0;
    SetModalResult(vui::ModalResult::Ok);
    close();
}

// Prints the bar as it is before posting, from the record the table stands on. Without a bar or
// without level 1 nothing happens.
void TEventBarPost::ToolBarPrint()
{
    if (m_bar < 1 || !UserHasRight(EventBarsRight, 1))
        return;
    try {
        vcore::PrintNarrowedReport(*this, QStringLiteral("Event Bars"), *Bar,
                                   QStringLiteral("Event Bar #") +
                                       Bar->FieldByName(QStringLiteral("Bar Number")).AsString());
    } catch (const std::exception& error) {
        vui::ShowError(error);
    }
}

#include "moc_velEventBarPost.cpp"
