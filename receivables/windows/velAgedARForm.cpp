/*
 * Collects the choices for an aged receivables report, checks them and prints it. The limits and
 * the age basis are kept twice, in their widgets and in a Tag property that FormSettings saves.
 * ApplyTags goes from the tags to the widgets, and the edit and click handlers write the tags.
 * Each check ends in UpdatePrint, which enables Print only for valid input, and ToolBarPrint then
 * collects and prints under one run id.
 */
#include "receivables/windows/velAgedARForm.h"

#include "components/data/mxTypSupStatus.h"
#include "components/editors/mxDateEdit.h"
#include "components/editors/mxLabels.h"
#include "components/editors/mxNumericEdit.h"
#include "components/forms/mxFormSettings.h"
#include "components/toolbar/mxToolBar.h"
#include "core/engine/ReportRun.h"
#include "core/engine/velCodeLists.h"
#include "core/engine/velMainDatabase.h"
#include "core/windows/ReportPrint.h"
#include "core/windows/velGeneralSupport.h"
#include "platform/ui/HourGlass.h"
#include "platform/ui/MessageBoxes.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace {

using T = moxToolBarButtonTypes;
// Used for a limit whose tag is 0, by period number less 1.
constexpr int DefaultPeriods[] = {30, 60, 90};
const char* const TagProperty = "Tag";

// A property that was never set also reads as 0.
int TagOf(const QObject* object)
{
    return object->property(TagProperty).toInt();
}

} // namespace

TAgedARForm::TAgedARForm(QWidget* parent) : vui::Form(parent)
{
    setObjectName(QStringLiteral("AgedARForm"));
    setWindowTitle(QStringLiteral("Aged Accounts Receivable"));
    TMainDatabase& module = RequireMainDatabase();
    TCodeLists& lists = module.CodeLists();
    ToolBar = new moxToolBar(this);
    ToolBar->SetShownButtons({T::tbbHelp, T::tbbPrint, T::tbbClose, T::tbbStatus});
    ToolBar->OnPrint = [this](moxToolBar&) { ToolBarPrint(); };
    ToolBar->OnClose = [this](moxToolBar&) { close(); };

    auto* page = new QWidget(this);
    auto* body = new QVBoxLayout(page);
    auto* fields = new QFormLayout;
    ageDate = new moxDateEdit(page);
    ageDate->setObjectName(QStringLiteral("ageDate"));
    ageDate->SetMsgTable(&lists.clErrorsAndWarnings);
    ageDate->setMaximumWidth(ageDate->FittingWidth());
    fnDateLabel = new QLabel(page);
    fnDateLabel->setObjectName(QStringLiteral("fnDateLabel"));
    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(ageDate);
    dateRow->addWidget(fnDateLabel, 1);
    auto* dateCaption = new QLabel(QStringLiteral("&Age As Of"), page);
    dateCaption->setBuddy(ageDate);
    fields->addRow(dateCaption, dateRow);
    for (int period = 1; period <= 3; ++period) {
        auto* edit = new moxNumericEdit(page);
        edit->setObjectName(QStringLiteral("period%1").arg(period));
        edit->SetNumericType(moxNumericTypes::ntInteger);
        edit->SetRangeLo(vbase::Currency::FromInt(1));
        edit->SetRangeHi(vbase::Currency::FromInt(std::numeric_limits<int>::max()));
        edit->SetMsgTable(&lists.clErrorsAndWarnings);
        // The first period gets no message number, as the checks in CheckPeriods are started at
        // the second.
        if (period > 1)
            edit->SetMsgError(period == 2 ? 41 : 42);
        // 0 means that nothing is saved yet, and ApplyTags then takes the default.
        edit->setProperty(TagProperty, 0);
        edit->setMaximumWidth(120);
        auto* caption = new QLabel(QStringLiteral("Days In Period &%1").arg(period), page);
        caption->setBuddy(edit);
        fields->addRow(caption, edit);
        (period == 1 ? period1 : period == 2 ? period2 : period3) = edit;
    }
    body->addLayout(fields);
    excludeZeroBalances = new QCheckBox(QStringLiteral("Exclude clients with &zero balances"), page);
    excludeZeroBalances->setObjectName(QStringLiteral("excludeZeroBalances"));
    excludeZeroBalances->setChecked(true);
    excludeDeposits = new QCheckBox(QStringLiteral("Exclude &deposits for future events"), page);
    excludeDeposits->setObjectName(QStringLiteral("excludeDeposits"));
    excludeDeposits->setChecked(true);
    body->addWidget(excludeZeroBalances);
    body->addWidget(excludeDeposits);
    UseAsAgeDate = new QGroupBox(QStringLiteral("Use As Age Date"), page);
    UseAsAgeDate->setObjectName(QStringLiteral("UseAsAgeDate"));
    UseAsAgeDate->setProperty(TagProperty, 0);
    auto* items = new QGridLayout(UseAsAgeDate);
    // Exclusive by hand, so Tab reaches every choice.
    const char* const bases[] = {"&Transaction Date", "&Posted Date", "&Function Date", "&Invoice Date"};
    for (int item = 0; item < 4; ++item) {
        auto* button = new QRadioButton(QString::fromLatin1(bases[item]), UseAsAgeDate);
        // The group no longer unchecks the other buttons, and a click on the chosen one unchecks
        // it. SelectBasis, run on each click, puts both right.
        button->setAutoExclusive(false);
        m_basis[item] = button;
        connect(button, &QRadioButton::clicked, this, [this, item] {
            SelectBasis(item);
            UseAsAgeDate->setProperty(TagProperty, item);
        });
        // Fills column by column: items 0 and 1 stand in the left column, 2 and 3 in the right.
        items->addWidget(button, item % 2, item / 2);
    }
    SelectBasis(0);
    body->addWidget(UseAsAgeDate);
    helpLabel = new QLabel(QStringLiteral("Open amounts are as they stand today: every posted payment and credit "
                                          "counts, also those applied after the as-of date. Only entries dated up "
                                          "to the as-of date are aged."),
                           page);
    helpLabel->setObjectName(QStringLiteral("helpLabel"));
    helpLabel->setWordWrap(true);
    body->addWidget(helpLabel);
    body->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ToolBar);
    layout->addWidget(page, 1);

    FormSettings = new moxFormSettings(this);
    // The names before the dots are the object names set above, so the two have to be changed
    // together. The age date is not among them and starts as today.
    FormSettings->SetSettings({QStringLiteral("period1.Tag"), QStringLiteral("period2.Tag"),
                               QStringLiteral("period3.Tag"), QStringLiteral("excludeDeposits.Checked"),
                               QStringLiteral("excludeZeroBalances.Checked"), QStringLiteral("UseAsAgeDate.Tag")});
    FormSettings->SetDataSet(&module.UserDisplaySettings);
    ToolBar->Loaded();
    ageDate->Loaded();
    // textChanged is also emitted for a date set by code, so SetDate in OnShow fills the label and
    // updates Print through this handler.
    connect(ageDate, &QLineEdit::textChanged, this, [this] {
        const vbase::TDateTime date = ageDate->Date();
        fnDateLabel->setText(date > 0 ? moxDateLabel::FormatDate(dlFormats::dlLong, date) : QString());
        ageDate->SetMsgState(date > 0 ? moxMessageStates::msNone : moxMessageStates::msError);
        UpdatePrint();
    });
    // textEdited comes from typing only, so the numbers ApplyTags puts in do not run PeriodChange.
    for (int period = 1; period <= 3; ++period) {
        Period(period)->Loaded();
        connect(Period(period), &QLineEdit::textEdited, this, [this, period] { PeriodChange(period); });
    }
    // No tag has been restored yet, so this puts in 30, 60 and 90 and the first basis. Print stays
    // off because the age date is still empty.
    ApplyTags();
    OnShow = [this] {
        if (m_shown)
            return;
        m_shown = true;
        // The settings are restored by now: the saved limits and basis replace the defaults.
        ApplyTags();
        CenterFormInWorkArea(this, ToolBar->ControlPanel());
        // Set on the first show only, so a date the user chose survives a later show.
        ageDate->SetDate(vbase::Clock::Today());
    };
    resize(560, 420);
}

// Takes 1 to 3; any other number gives the third box.
moxNumericEdit* TAgedARForm::Period(int period) const
{
    return period == 1 ? period1 : period == 2 ? period2 : period3;
}

// Runs in the constructor and again on the first show. Saved tags of 45, 0 and 120 give limits of
// 45, 60 and 120, and the tags are then rewritten from the boxes, so the 0 becomes 60.
void TAgedARForm::ApplyTags()
{
    for (int period = 1; period <= 3; ++period) {
        moxNumericEdit* edit = Period(period);
        const int saved = TagOf(edit);
        edit->SetAsInteger(saved != 0 ? saved : DefaultPeriods[period - 1]);
        edit->setProperty(TagProperty, edit->GetAsInteger());
    }
    // The clamp keeps the index within the four buttons: a stored 7 selects the last one. Without
    // it no button would be checked.
    SelectBasis(std::clamp(TagOf(UseAsAgeDate), 0, 3));
    CheckPeriods(2);
}

void TAgedARForm::SelectBasis(int item)
{
    for (int basis = 0; basis < 4; ++basis)
        m_basis[basis]->setChecked(basis == item);
}

// The index is cast to TAgeBasis in Request, so the buttons have to stand in the order of that
// enum. With no button checked the first basis counts.
int TAgedARForm::ChosenBasis() const
{
    for (int basis = 0; basis < 4; ++basis)
        if (m_basis[basis]->isChecked())
            return basis;
    return 0;
}

// Keeps the tag in step with the box, so the typed limit is what gets saved. A limit of 0 is saved
// as 0 and comes back as the default in a new window.
void TAgedARForm::PeriodChange(int period)
{
    Period(period)->setProperty(TagProperty, Period(period)->GetAsInteger());
    // Checks from the changed period on, but not below the second: typing in 1 or 2 checks 2 and
    // 3, typing in 3 checks only 3.
    CheckPeriods(std::max(period, 2));
}

void TAgedARForm::CheckPeriods(int from)
{
    // All three limits are read once, so each period is judged against the same numbers.
    const std::array<int, 3> periods = Request().periods;
    for (int period = from; period <= 3; ++period)
        Period(period)->SetMsgState(PeriodError(period, periods) != 0 ? moxMessageStates::msError
                                                                      : moxMessageStates::msNone);
    UpdatePrint();
}

void TAgedARForm::UpdatePrint()
{
    bool valid = ageDate->Date() > 0;
    // The value is tested as well as the state, because CheckPeriods starts at 2 and so sets no
    // state for the first period. A limit of 0 there still keeps Print off.
    for (int period = 1; period <= 3; ++period)
        valid = valid && Period(period)->MsgState() != moxMessageStates::msError && Period(period)->GetAsInteger() >= 1;
    const moxToolBarButtonSet enabled = ToolBar->EnabledButtons();
    ToolBar->SetEnabledButtons(valid ? enabled + T::tbbPrint : enabled - T::tbbPrint);
}

TAgedARRequest TAgedARForm::Request() const
{
    return {.asOf = ageDate->Date(),
            .periods = {period1->GetAsInteger(), period2->GetAsInteger(), period3->GetAsInteger()},
            .basis = static_cast<TAgeBasis>(ChosenBasis()),
            .excludeZeroBalances = excludeZeroBalances->isChecked(),
            .excludeDeposits = excludeDeposits->isChecked()};
}

void TAgedARForm::ToolBarPrint()
{
    // Works out the button state again, so a print started some other way than by an enabled
    // button is stopped too.
    UpdatePrint();
    if (!ToolBar->EnabledButtons().Contains(T::tbbPrint))
        return;
    try {
        TMainDatabase& module = RequireMainDatabase();
        ShowStatusMessage(QStringLiteral("Analyzing accounts receivable . . ."));
        // Declared outside the inner block because the report reads its data by this run's id
        // after the collecting is done.
        vcore::ReportRun run(module, {QStringLiteral("ARAgedData.DB")});
        m_runId = run.Id();
        {
            const vui::HourGlass hourGlass;
            CollectAgedReceivables(module, run.Id(), Request());
        }
        ShowStatusMessage(QString());
        vcore::NarrowedRecord record;
        record.transactionNumber = run.Id();
        record.limitsText = QStringLiteral("Aged As Of ") + fnDateLabel->text();
        vcore::PrintReport(*this, {QStringLiteral("Aged AR"), record});
        // Shown while the run is released, which happens as the try block ends just after this
        // line.
        ShowStatusMessage(QStringLiteral("Releasing temporary data . . ."));
    } catch (const std::exception& error) {
        ShowStatusMessage(QString());
        vui::ShowError(error);
    }
    // Reached after success and after an error, so m_runId holds an id only while a print is under
    // way.
    m_runId = 0;
    ShowStatusMessage(QString());
}

#include "moc_velAgedARForm.cpp"
