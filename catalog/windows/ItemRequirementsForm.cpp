/*
 * Lets the user limit item requirements by period and by five check lists, collects the qualifying
 * rows under a run number and prints them. The bars flag and the span, fixed at construction, pick
 * the rights, the period rules, the table and the report class, while the current/history switch
 * may change later and steers both the caption and the source. Print reads the ticks and the
 * period afresh, so a printout reflects the window as it stands at that moment.
 */
#include "catalog/windows/ItemRequirementsForm.h"

#include "catalog/engine/RequirementRun.h"
#include "components/data/mxTypSupStatus.h"
#include "components/editors/mxCheckList.h"
#include "core/engine/velCodeLists.h"
#include "core/engine/velMainDatabase.h"
#include "core/windows/ReportPrint.h"
#include "platform/ui/HourGlass.h"
#include "platform/ui/MessageBoxes.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

using vcatalog::RequirementSource;
using vcatalog::RequirementSpan;

// Builds the base window's rules before any member of this class exists, which is why it is a free
// function of the two constructor arguments. Both rights are asked at level 1; the second follows
// the source, "Event Bars" or "Contracts". A weekly window keeps the defaults of PeriodRules.
TRequirementsPeriodForm::PeriodRules RulesFor(bool bars, RequirementSpan span)
{
    TRequirementsPeriodForm::PeriodRules rules;
    rules.rights = {{QStringLiteral("Item Requirements"), 1},
                    {bars ? QStringLiteral("Event Bars") : QStringLiteral("Contracts"), 1}};
    if (span == RequirementSpan::AnyPeriod) {
        rules.kind = TRequirementsPeriodForm::PeriodKind::AnyPeriod;
        rules.sameDayInWords = !bars;
        rules.endDays = bars ? -1 : 0;
    }
    return rules;
}

// Takes a snapshot of the ticks, keyed by item text, so later clicks in the list don't reach a
// collection already started. The description function captures the code list pointer rather than
// the check list, so that code list must outlive the choice.
vcatalog::CodeChoice ChoiceOf(const moxCheckList& list)
{
    vcatalog::CodeChoice choice;
    moxCodeList* codes = list.CodeList();
    choice.description = [codes](int code) { return codes ? codes->GetDescription(code) : QString(); };
    for (int item = 0; item < list.Count(); ++item)
        choice.ticks.insert(list.ItemText(item), list.ItemChecked(item));
    return choice;
}

} // namespace

TItemRequirementsFormBase::TItemRequirementsFormBase(bool bars, RequirementSpan span, QWidget* parent)
    : TRequirementsPeriodForm(RulesFor(bars, span), parent), m_bars(bars), m_span(span)
{
    TCodeLists& lists = RequireMainDatabase().CodeLists();
    GroupBox1 = new QGroupBox(QStringLiteral("Limit Items To These Selections"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* row = new QHBoxLayout(GroupBox1);
    const auto checkList = [&](const char* name, const char* label, moxCodeList& codes) {
        auto* column = new QVBoxLayout;
        auto* list = new moxCheckList(GroupBox1);
        list->setObjectName(QString::fromLatin1(name));
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        list->SetCodeList(&codes);
        list->FillFromCodeList();
        // The items exist only after FillFromCodeList, so ticking has to follow it. Everything
        // starts ticked, and the user narrows the report by unticking.
        for (int item = 0; item < list->Count(); ++item)
            list->SetItemChecked(item, true);
        auto* caption = new QLabel(QString::fromLatin1(label), GroupBox1);
        caption->setBuddy(list);
        column->addWidget(caption);
        column->addWidget(list, 1);
        row->addLayout(column, 1);
        return list;
    };
    ItemTypes = checkList("ItemTypes", "Catalog &Item Types", lists.clCatalogItemType);
    ContractCategories = checkList("ContractCategories", "&Contract Categories", lists.clContractCategory);
    WOCategories = checkList("WOCategories", " &Work Order Categories", lists.clWorkOrderCats);
    SalesCategories = checkList("SalesCategories", "&Sales Categories", lists.clSalesCategory);
    Facilities = checkList("Facilities", "Room &Facilities", lists.clFacilities);
    Body()->addWidget(GroupBox1, 1);
    resize(900, 460);
    SetCaption();
}

// The caption is rebuilt at once because it and Source() both read m_useCurrent; otherwise the
// title could name another source than the one printed.
void TItemRequirementsFormBase::SetCurrentOnly(bool currentOnly)
{
    m_useCurrent = currentOnly;
    SetCaption();
}

// A weekly bar window on current data, for example, reads "Weekly Event Bar Item Requirements -
// Current (Open) Bars".
void TItemRequirementsFormBase::SetCaption()
{
    const bool week = m_span == RequirementSpan::Week;
    const QString span = week ? QStringLiteral("Weekly") : QStringLiteral("Any Period");
    if (m_bars)
        setWindowTitle(span + QStringLiteral(" Event Bar Item Requirements - ") +
                       (m_useCurrent ? QStringLiteral("Current (Open) Bars") : QStringLiteral("Posted (Closed) Bars")));
    else
        setWindowTitle(span + QStringLiteral(" Catalog Item Requirements - ") +
                       (m_useCurrent ? QStringLiteral("Current Orders") : QStringLiteral("Historical Orders")));
}

RequirementSource TItemRequirementsFormBase::Source() const
{
    if (m_bars)
        return m_useCurrent ? RequirementSource::OpenBars : RequirementSource::PostedBars;
    return m_useCurrent ? RequirementSource::CurrentOrders : RequirementSource::HistoricalOrders;
}

vcatalog::RequirementChoices TItemRequirementsFormBase::Choices() const
{
    // The lists are matched to the members of RequirementChoices by position alone. All five have
    // the same type, so a swapped pair would still compile and limit the wrong field.
    return {ChoiceOf(*ItemTypes), ChoiceOf(*ContractCategories), ChoiceOf(*WOCategories), ChoiceOf(*SalesCategories),
            ChoiceOf(*Facilities)};
}

void TItemRequirementsFormBase::Print()
{
    TMainDatabase& module = RequireMainDatabase();
    const QString table = vcatalog::RequirementTable(m_span);
    ShowStatusMessage(QStringLiteral("Collecting data . . ."));
    // The run lives until the function returns, by whatever path, so its rows are still there
    // while the report is printed.
    vcatalog::RequirementRun run(module, {table});
    m_runId = run.Id();
    int rows = 0;
    {
        // The inner block ends the hourglass before a message or the report appears.
        const vui::HourGlass hourGlass;
        vcatalog::RequirementRequest request{Source(), m_span, PeriodStart(), PeriodFinish(), Choices(), {}};
        // Every 200 rows, at 200, 400 and so on, pending events are handled so that the window can
        // repaint. User input is held back, so Print can't be clicked again in the middle of a
        // collection.
        request.progress = [](int written) {
            if (written % 200 == 0)
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        };
        rows = vcatalog::CollectRequirementEntries(module.db(), run.Id(), request);
    }
    ShowStatusMessage(QString());
    if (rows == 0) {
        vui::ShowMessage(QStringLiteral("No items qualify for this period and these selections; there is nothing "
                                        "to print."));
    } else {
        const QString report = m_span == RequirementSpan::Week ? QStringLiteral("Weekly Item Requirements")
                                                               : QStringLiteral("Period Item Requirements");
        vcore::NarrowedRecord record;
        // Ranging the report on the run's number keeps the rows of other runs in the same table
        // out of it.
        record.transactionNumber = run.Id();
        record.limitsText = FNDateLabel->text();
        record.indexName = QStringLiteral("by Catalog Short Name");
        vcore::PrintReport(*this, {report, record});
    }
    ShowStatusMessage(QStringLiteral("Cleaning up . . ."));
}

#include "moc_ItemRequirementsForm.cpp"
