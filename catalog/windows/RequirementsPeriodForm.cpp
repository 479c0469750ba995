/*
 * Turns one or two date edits into a checked period and lets a derived window print it. Text
 * changes in either edit run WeekStartChange, which works out m_valid, the label in words, the
 * edits' error states and the Print button together. Showing the window refreshes its tables and
 * checks the rights; ToolBarPrint repeats the date and rights checks before it calls the derived
 * Print.
 */
#include "catalog/windows/RequirementsPeriodForm.h"

#include "components/data/mxTypSupStatus.h"
#include "components/data/mxTypSupValues.h"
#include "components/editors/mxDateEdit.h"
#include "components/editors/mxLabels.h"
#include "components/toolbar/mxToolBar.h"
#include "core/engine/velCodeLists.h"
#include "core/engine/velGeneralSupportTables.h"
#include "core/engine/velMainDatabase.h"
#include "core/engine/velUserRights.h"
#include "core/windows/velGeneralSupport.h"
#include "platform/ui/MessageBoxes.h"

#include <QFormLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace {

using T = moxToolBarButtonTypes;
constexpr int PeriodEndMessage = 36; // of clErrorsAndWarnings

QString InWords(vbase::TDateTime date)
{
    return moxDateLabel::FormatDate(dlFormats::dlLong, date);
}

} // namespace

TRequirementsPeriodForm::TRequirementsPeriodForm(const PeriodRules& rules, QWidget* parent)
    : vui::Form(parent), m_rules(rules)
{
    TCodeLists& lists = RequireMainDatabase().CodeLists();
    ToolBar = new moxToolBar(this);
    ToolBar->SetShownButtons({T::tbbHelp, T::tbbPrint, T::tbbClose, T::tbbStatus});
    ToolBar->OnPrint = [this](moxToolBar&) { ToolBarPrint(); };
    ToolBar->OnClose = [this](moxToolBar&) { close(); };

    auto* page = new QWidget(this);
    m_body = new QVBoxLayout(page);
    auto* dates = new QFormLayout;
    const vbase::TDateTime tomorrow = vbase::Clock::Today() + 1;
    const auto dateEdit = [&](const char* name, int message) {
        auto* edit = new moxDateEdit(page);
        edit->setObjectName(QString::fromLatin1(name));
        edit->SetMsgTable(&lists.clErrorsAndWarnings);
        // A negative number, which is the default of startMessage, leaves the edit's own error
        // message in place.
        if (message >= 0)
            edit->SetMsgError(message);
        edit->setMaximumWidth(edit->FittingWidth());
        return edit;
    };
    WeekStart = dateEdit("WeekStart", rules.startMessage);
    WeekStart->SetDate(tomorrow);
    dates->addRow(rules.startLabel, WeekStart);
    if (rules.kind == PeriodKind::AnyPeriod) {
        PeriodEnd = dateEdit("PeriodEnd", PeriodEndMessage);
        // The offset counts from tomorrow, the same day the start is set to: 6 opens the window on
        // seven days, 0 on a single day.
        if (rules.endDays >= 0)
            PeriodEnd->SetDate(tomorrow + rules.endDays);
        dates->addRow(QStringLiteral("Through"), PeriodEnd);
    }
    FNDateLabel = new QLabel(page);
    FNDateLabel->setObjectName(QStringLiteral("FNDateLabel"));
    dates->addRow(QString(), FNDateLabel);
    m_body->addLayout(dates);
    if (!rules.explanation.isEmpty()) {
        Label1 = new QLabel(rules.explanation, page);
        Label1->setObjectName(QStringLiteral("Label1"));
        Label1->setWordWrap(true);
        m_body->addWidget(Label1);
        m_body->addStretch(1);
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ToolBar);
    layout->addWidget(page, 1);
    OnShow = [this] { FormShow(); };
    ToolBar->Loaded();
    // Connected only after the starting dates are set, so setting them does not call
    // WeekStartChange while FNDateLabel is still null. The call below makes the first evaluation.
    for (moxDateEdit* edit : {WeekStart, PeriodEnd})
        if (edit) {
            edit->Loaded();
            connect(edit, &QLineEdit::textChanged, this, [this] { WeekStartChange(); });
        }
    WeekStartChange();
}

TRequirementsPeriodForm::~TRequirementsPeriodForm() = default;

vbase::TDateTime TRequirementsPeriodForm::PeriodStart() const
{
    return WeekStart->Date();
}

vbase::TDateTime TRequirementsPeriodForm::PeriodFinish() const
{
    // Both ends count, so a week starting on the 1st finishes on the 7th. Use the result only
    // while PeriodValid() is true: with a start of 0 the week branch still returns 6.
    return PeriodEnd ? PeriodEnd->Date() : WeekStart->Date() + 6;
}

void TRequirementsPeriodForm::WeekStartChange()
{
    const vbase::TDateTime start = WeekStart->Date();
    // The edit that carries the verdict on the whole period: the end date when there is one,
    // otherwise the start.
    moxDataEditor& marked = PeriodEnd ? static_cast<moxDataEditor&>(*PeriodEnd) : *WeekStart;
    QString text;
    m_valid = false;
    if (start > 0 && !PeriodEnd) {
        text = QStringLiteral("Week Of ") + InWords(start) + QStringLiteral("\n Through ") + InWords(start + 6);
        m_valid = true;
    } else if (start > 0 && PeriodEnd->Date() > 0) {
        const vbase::TDateTime end = PeriodEnd->Date();
        if (start > end) {
            // Keeping the text means putting the label's current words back, because the label is
            // rewritten below in every case. A missing date never gets here and empties the label
            // in both modes.
            text = m_rules.sameDayInWords ? QString() : FNDateLabel->text();
        } else {
            m_valid = true;
            text = m_rules.sameDayInWords && start == end
                       ? QStringLiteral("\nFor ") + InWords(start)
                       : QStringLiteral("Period ") + InWords(start) + QStringLiteral("\n Through ") + InWords(end);
        }
    }
    FNDateLabel->setText(text);
    marked.SetMsgState(m_valid ? moxMessageStates::msNone : moxMessageStates::msError);
    // With two edits, a start after the end marks only the end. The start is in error only when it
    // holds no date itself.
    if (PeriodEnd)
        WeekStart->SetMsgState(start > 0 ? moxMessageStates::msNone : moxMessageStates::msError);
    // Only the Print flag is added or taken away, so the other buttons keep their state.
    const moxToolBarButtonSet enabled = ToolBar->EnabledButtons();
    ToolBar->SetEnabledButtons(m_valid ? enabled + T::tbbPrint : enabled - T::tbbPrint);
}

// Every listed area must reach its level, and an empty list passes. Levels are narrowed to quint8,
// so they have to lie within 0 to 255.
bool TRequirementsPeriodForm::HasRights() const
{
    for (const auto& [area, level] : m_rules.rights)
        if (!UserHasRight(area, static_cast<quint8>(level)))
            return false;
    return true;
}

// Names all the rights the window needs, not just the missing ones, for example "Item
// Requirements" at level 1 and "Recipes" at level 1.
QString TRequirementsPeriodForm::RightsRefusal() const
{
    QStringList names;
    for (const auto& [area, level] : m_rules.rights)
        names << QStringLiteral("\"%1\" at level %2").arg(area).arg(level);
    return QStringLiteral("You may not print this report: it needs the rights %1.")
        .arg(names.join(QStringLiteral(" and ")));
}

void TRequirementsPeriodForm::FormShow()
{
    RefreshFormTables(*this);
    if (!HasRights()) {
        vui::ShowMessage(RightsRefusal());
        // The close waits for the next turn of the event loop, so the show still in progress can
        // finish first.
        QTimer::singleShot(0, this, [this] { close(); });
        return;
    }
    // Refreshing and the rights check happen at every show, centring only at the first one that
    // passes the check.
    if (m_shown)
        return;
    m_shown = true;
    CenterFormInWorkArea(this, ToolBar->ControlPanel());
    WeekStartChange();
}

void TRequirementsPeriodForm::ShowRecipeCycles(const QStringList& cycles)
{
    if (cycles.isEmpty())
        return;
    vui::ShowMessage(QStringLiteral("These recipes use themselves through their sub-recipes: %1. The sub-recipe "
                                    "line that closes each cycle was left out; correct the recipes.")
                         .arg(cycles.join(QStringLiteral("; "))));
}

void TRequirementsPeriodForm::ToolBarPrint()
{
    // The method is public and can be called without the toolbar, so it does not rely on the
    // button's state.
    WeekStartChange();
    if (!m_valid)
        return;
    if (!HasRights()) {
        vui::ShowMessage(RightsRefusal());
        return;
    }
    try {
        Print();
    } catch (const std::exception& error) {
        // Cleared before the error box opens, so a progress text from Print does not stand behind
        // it.
        ShowStatusMessage(QString());
        vui::ShowError(error);
    }
    ShowStatusMessage(QString());
}

#include "moc_RequirementsPeriodForm.cpp"
