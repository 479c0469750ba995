/*
 * Tests the windows that take a week or a period and report item, bar, ingredient and production
 * recipe requirements for it. The fixture stores orders around one fixed day; a test then opens a
 * window, reads its title, labels, messages and Print button, or prints. Printing goes to a
 * replaced report routine or a capture object, and the run tables are counted to see that a run's
 * rows are gone afterwards. Where a test expects a message, it sets up the scripted boxes first.
 * The logged-in user decides what opens and prints, so a rights test logs in before it opens a
 * window.
 */
#include "catalog/windows/velBarRequirementsParametersAnyPeriodForm.h"
#include "catalog/windows/velBarRequirementsParametersForm.h"
#include "catalog/windows/velIngredientRequirementsForm.h"
#include "catalog/windows/velItemRequirementsParametersAnyPeriodForm.h"
#include "catalog/windows/velItemRequirementsParametersForm.h"
#include "catalog/windows/velPeriodProductionRecipes.h"

#include "components/data/mxTypSupValues.h"
#include "components/editors/mxCheckList.h"
#include "components/editors/mxDateEdit.h"
#include "components/editors/mxLabels.h"
#include "components/toolbar/mxToolBar.h"
#include "core/engine/VelmoraGlobals.h"
#include "core/engine/velCodeLists.h"
#include "core/windows/ReportPrint.h"
#include "platform/ui/ScriptedMessageBoxes.h"
#include "tests/catalog/RecipeTreeFixture.h"
#include "tests/core/ReportPrintCapture.h"
#include "tests/orders/velOrdersFixture.h"
#include "tests/support/WindowShot.h"

#include <QCoreApplication>
#include <QLabel>
#include <gtest/gtest.h>

namespace {

using T = moxToolBarButtonTypes;

// The site's clock says 14 May 2024: the windows start on the 15th. Current orders on the 15th
// and the 17th, one line each of STEW PLATE, the second of sales category "Drinks"; a register
// contract of 30 banquets on the 16th.
class RequirementWindowTest : public vtest::RecipeTreeTest {
protected:
    // Stored rows and expected texts are offsets from this day, so it must stay the day after the
    // fixture's clock: + 1 is 16 May, + 2 is 17 May and + 6 is 21 May, the last day of the week.
    const vbase::TDateTime m_tomorrow = vbase::EncodeDate(2024, 5, 15);

    void SetUp() override
    {
        vtest::RecipeTreeTest::SetUp();
        // The rows below go into the storage the base prepares, so after a skip or a fatal failure
        // there is nothing to store them in.
        if (IsSkipped() || HasFatalFailure())
            return;
        m_savedUser = LoggedInUser();
        m_savedSecurity = VelmoraGlobals::Instance().UseSecurity;
        TCodeLists& lists = Module().CodeLists();
        // Codes 1 and 2 are what Order writes into a line's Sales Category. The names are what the
        // check list is searched by when a test unticks "Drinks".
        lists.clSalesCategory.SetEntry(1, {1, {}, QStringLiteral("Food")});
        lists.clSalesCategory.SetEntry(2, {2, {}, QStringLiteral("Drinks")});
        StoreItem(1, QStringLiteral("STEW PLATE"), {}, 0, {}, "0");
        StoreItem(2, QStringLiteral("BANQUET"), QStringLiteral("BANQUET"), 1, QStringLiteral("portion"), "0");
        Order(1, m_tomorrow, 1);
        Order(2, m_tomorrow + 2, 2);
        StoreRow(QStringLiteral("OrderHeadersRegister.DB"), {{QStringLiteral("Transaction Number"), 9},
                                                             {QStringLiteral("Order Number"), 109},
                                                             {QStringLiteral("Function Date"), m_tomorrow + 1},
                                                             {QStringLiteral("State"), 0}});
        // The line points to header 9 through its owner number. It names the item in lower case
        // while the item is stored as BANQUET, so finding the item for this line has to ignore
        // case.
        StoreRow(QStringLiteral("DetailLinesRegister.DB"),
                 {{QStringLiteral("Transaction Number"), 90},
                  {QStringLiteral("Owner Transaction Number"), 9},
                  {QStringLiteral("Sequence Number"), 1},
                  {QStringLiteral("Catalog Short Name"), QStringLiteral("banquet")},
                  {QStringLiteral("Quantity"), Money("30")}});
    }

    void TearDown() override
    {
        SetLoggedInUser(m_savedUser);
        VelmoraGlobals::Instance().UseSecurity = m_savedSecurity;
        vtest::RecipeTreeTest::TearDown();
    }

    void Order(int tno, vbase::TDateTime date, int salesCategory)
    {
        StoreRow(QStringLiteral("OrderHeaders.DB"), {{QStringLiteral("Transaction Number"), tno},
                                                     {QStringLiteral("Order Number"), 100 + tno},
                                                     {QStringLiteral("Function Date"), date}});
        StoreRow(QStringLiteral("DetailLines.DB"),
                 {{QStringLiteral("Transaction Number"), 10 * tno},
                  {QStringLiteral("Owner Transaction Number"), tno},
                  {QStringLiteral("Sequence Number"), 1},
                  {QStringLiteral("Catalog Short Name"), QStringLiteral("STEW PLATE")},
                  {QStringLiteral("Print On Flag 4"), true},
                  {QStringLiteral("Sales Category"), salesCategory},
                  {QStringLiteral("Quantity"), Money("12")},
                  {QStringLiteral("Extended Price"), Money("120")},
                  {QStringLiteral("Extended Cost"), Money("30")}});
    }

    // Shows the window and lets pending events run, so whatever it does on being shown, such as
    // default dates and the rights check, has happened before the test looks. A test that needs
    // certain rights must therefore log in before calling this.
    template <class Form>
    std::unique_ptr<Form> Window()
    {
        auto form = std::make_unique<Form>();
        form->resize(1000, 520);
        form->show();
        QCoreApplication::processEvents();
        return form;
    }

    // Takes the common base, so the same check serves the weekly and the any period windows.
    static bool PrintEnabled(const TRequirementsPeriodForm& form)
    {
        return form.ToolBar->EnabledButtons().Contains(T::tbbPrint);
    }

    // Goes through the text instead of SetDate, which lets a test leave the editor empty as a user
    // can.
    static void Type(moxDateEdit& edit, const QString& text) { edit.setText(text); }

    // Uses the label's own formatter, so the expected texts follow its long format and don't spell
    // out a date.
    static QString Shown(vbase::TDateTime date) { return moxDateLabel::FormatDate(dlFormats::dlLong, date); }

    // The user and the security switch live outside the fixture. They are noted before a test logs
    // in as somebody else and put back in TearDown.
    TLoggedInUser m_savedUser;
    bool m_savedSecurity = false;
};

// Builds the four catalog and bar windows without showing them, so titles and ticks must be right
// from construction and SetCurrentOnly alone.
TEST_P(RequirementWindowTest, CaptionsFollowTheSourceThePanelSets)
{
    struct Case {
        std::unique_ptr<TItemRequirementsFormBase> form;
        const char* current;
        const char* history;
    };
    // A case owns its window through a unique_ptr and can't be copied, which is why the loop below
    // takes it by reference.
    Case cases[] = {
        {std::make_unique<TItemRequirementsParametersForm>(), "Weekly Catalog Item Requirements - Current Orders",
         "Weekly Catalog Item Requirements - Historical Orders"},
        {std::make_unique<TItemRequirementsParametersAnyPeriodForm>(),
         "Any Period Catalog Item Requirements - Current Orders",
         "Any Period Catalog Item Requirements - Historical Orders"},
        {std::make_unique<TBarRequirementsParametersForm>(), "Weekly Event Bar Item Requirements - Current (Open) Bars",
         "Weekly Event Bar Item Requirements - Posted (Closed) Bars"},
        {std::make_unique<TBarRequirementsParametersAnyPeriodForm>(),
         "Any Period Event Bar Item Requirements - Current (Open) Bars",
         "Any Period Event Bar Item Requirements - Posted (Closed) Bars"},
    };
    for (Case& c : cases) {
        // Historical comes first and current second, so both titles are the result of a switch and
        // neither is merely the one the window was built with.
        c.form->SetCurrentOnly(false);
        EXPECT_EQ(c.form->windowTitle(), QString::fromLatin1(c.history));
        c.form->SetCurrentOnly(true);
        EXPECT_EQ(c.form->windowTitle(), QString::fromLatin1(c.current));
        for (moxCheckList* list : {c.form->ItemTypes, c.form->ContractCategories, c.form->WOCategories,
                                   c.form->SalesCategories, c.form->Facilities})
            for (int item = 0; item < list->Count(); ++item)
                EXPECT_TRUE(list->ItemChecked(item)) << list->objectName().toStdString() << " starts ticked";
    }
}

// With 15 May as the start, the label runs through 21 May, six days later. Emptying the start must
// disable Print, put the editor in its error state and clear the label.
TEST_P(RequirementWindowTest, TheWeekNeedsAStartDate)
{
    auto form = Window<TBarRequirementsParametersForm>();
    EXPECT_EQ(form->WeekStart->Date(), m_tomorrow);
    EXPECT_EQ(form->FNDateLabel->text(),
              QStringLiteral("Week Of ") + Shown(m_tomorrow) + QStringLiteral("\n Through ") + Shown(m_tomorrow + 6));
    EXPECT_TRUE(PrintEnabled(*form));
    vtest::SaveWindowShot(*form, QStringLiteral("requirements-weekly-bars"));
    Type(*form->WeekStart, {});
    EXPECT_FALSE(PrintEnabled(*form)) << "the bar week disables Print as the catalog week does";
    EXPECT_EQ(form->WeekStart->MsgState(), moxMessageStates::msError);
    EXPECT_TRUE(form->FNDateLabel->text().isEmpty());
}

// Compares how the windows treat the end of the period. The catalog window starts with a single
// day and blanks its label on a bad end; the bar window starts without an end and keeps its last
// good label. The ingredient window starts with seven days, the production window with one.
TEST_P(RequirementWindowTest, PeriodRulesOfTheCatalogAndTheOtherWindows)
{
    auto catalog = Window<TItemRequirementsParametersAnyPeriodForm>();
    EXPECT_EQ(catalog->FNDateLabel->text(), QStringLiteral("\nFor ") + Shown(m_tomorrow)) << "one day";
    // The end is now 14 May, a day before the start, so the period is reversed.
    catalog->PeriodEnd->SetDate(m_tomorrow - 1);
    EXPECT_TRUE(catalog->FNDateLabel->text().isEmpty());
    EXPECT_FALSE(PrintEnabled(*catalog));
    EXPECT_EQ(catalog->PeriodEnd->MsgState(), moxMessageStates::msError);

    auto bars = Window<TBarRequirementsParametersAnyPeriodForm>();
    EXPECT_TRUE(bars->PeriodEnd->Date() == 0) << "the bar period starts without an end";
    EXPECT_FALSE(PrintEnabled(*bars));
    bars->PeriodEnd->SetDate(m_tomorrow);
    const QString oneDay =
        QStringLiteral("Period ") + Shown(m_tomorrow) + QStringLiteral("\n Through ") + Shown(m_tomorrow);
    EXPECT_EQ(bars->FNDateLabel->text(), oneDay);
    EXPECT_TRUE(PrintEnabled(*bars));
    // The end falls on 12 May, before the start. The label still reads 15 May through 15 May, so
    // Print being disabled is what shows that the period is refused.
    bars->PeriodEnd->SetDate(m_tomorrow - 3);
    EXPECT_EQ(bars->FNDateLabel->text(), oneDay) << "the label keeps the last valid period";
    EXPECT_FALSE(PrintEnabled(*bars));

    auto ingredients = Window<TIngredientRequirements>();
    EXPECT_EQ(ingredients->PeriodEnd->Date(), m_tomorrow + 6);
    EXPECT_TRUE(PrintEnabled(*ingredients));
    vtest::SaveWindowShot(*ingredients, QStringLiteral("requirements-ingredients"));
    auto production = Window<TPeriodProductionRecipes>();
    EXPECT_EQ(production->PeriodEnd->Date(), m_tomorrow);
    vtest::SaveWindowShot(*production, QStringLiteral("requirements-production-recipes"));
    // Taken last, while the catalog window still has its end before its start, so the picture
    // shows the error state.
    vtest::SaveWindowShot(*catalog, QStringLiteral("requirements-period-catalog"));
}

// Follows three prints of one window: a report that works, one whose routine throws, and a period
// without matching orders. The run's rows must exist while the report is made and be gone when
// ToolBarPrint returns, whether or not the report succeeded.
TEST_P(RequirementWindowTest, PrintRangesTheReportOnItsRunAndLeavesNoRows)
{
    vui::ScriptedMessageBoxes boxes;
    auto form = Window<TItemRequirementsParametersForm>();
    vtest::SaveWindowShot(*form, QStringLiteral("requirements-weekly-catalog"));
    const int drinks = form->SalesCategories->IndexOf(QStringLiteral("Drinks"));
    // A negative index would mean the category isn't in the list, and the next line must not be
    // given one.
    ASSERT_GE(drinks, 0);
    form->SalesCategories->SetItemChecked(drinks, false);
    int rowsWhilePrinting = 0;
    std::vector<vcore::ReportPrint> prints;
    const auto saved = vcore::ReportPrintRoutine();
    // The rows are counted inside the routine because they are removed before ToolBarPrint
    // returns. The week of 15 to 21 May holds both orders; without "Drinks" the one of the 17th
    // drops out, which leaves 1 row.
    vcore::ReportPrintRoutine() = [&](vui::Form&, const vcore::ReportPrint& print) {
        prints.push_back(print);
        rowsWhilePrinting = RowCount(QStringLiteral("WeeklyItemRequirements.DB"));
    };
    form->ToolBarPrint();
    ASSERT_EQ(prints.size(), 1u);
    EXPECT_EQ(prints[0].reportClass, QStringLiteral("Weekly Item Requirements"));
    ASSERT_TRUE(prints[0].record.has_value());
    EXPECT_EQ(prints[0].record->transactionNumber, form->RunId());
    EXPECT_EQ(prints[0].record->indexName, QStringLiteral("by Catalog Short Name"));
    EXPECT_EQ(prints[0].record->limitsText, form->FNDateLabel->text());
    EXPECT_EQ(rowsWhilePrinting, 1) << "the drinks line is left out";
    EXPECT_EQ(RowCount(QStringLiteral("WeeklyItemRequirements.DB")), 0);

    // The exception must end inside ToolBarPrint: its text is expected in a message box, and one
    // that escaped would fail the test.
    vcore::ReportPrintRoutine() = [](vui::Form&, const vcore::ReportPrint&) {
        throw velmoraException(QStringLiteral("printer gone"));
    };
    form->ToolBarPrint();
    EXPECT_EQ(boxes.LastText(), QStringLiteral("printer gone"));
    EXPECT_EQ(RowCount(QStringLiteral("WeeklyItemRequirements.DB")), 0) << "also after a failed report";

    // The throwing routine is still in place, so a report started here would leave "printer gone"
    // as the last message and not "No items qualify".
    form->SetCurrentOnly(false); // no historical orders in the week
    prints.clear();
    form->ToolBarPrint();
    EXPECT_TRUE(prints.empty());
    EXPECT_TRUE(boxes.LastText().startsWith(QStringLiteral("No items qualify"))) << boxes.LastText().toStdString();
    vcore::ReportPrintRoutine() = saved;
}

// Prints from both windows into one capture, so the production report is the second entry. Both
// runs must leave their tables empty, and later periods without anything to report must end in a
// message.
TEST_P(RequirementWindowTest, TheIngredientAndProductionPrintsRangeOnTheirRuns)
{
    vui::ScriptedMessageBoxes boxes;
    vtest::ReportPrintCapture capture;
    auto ingredients = Window<TIngredientRequirements>();
    ingredients->ToolBarPrint();
    ASSERT_EQ(capture.Prints().size(), 1u);
    EXPECT_EQ(capture.Prints()[0].print.reportClass, QStringLiteral("Ingredient Requirements"));
    EXPECT_EQ(capture.Prints()[0].print.record->transactionNumber, ingredients->RunId());
    EXPECT_EQ(RowCount(QStringLiteral("IngredientRequirements.db")), 0);

    auto production = Window<TPeriodProductionRecipes>();
    // Widens the period to 15 and 16 May so that it takes in the banquet contract of the 16th.
    production->PeriodEnd->SetDate(m_tomorrow + 1);
    production->ToolBarPrint();
    ASSERT_EQ(capture.Prints().size(), 2u);
    EXPECT_EQ(capture.Prints()[1].print.reportClass, QStringLiteral("Scaled Recipes"));
    EXPECT_TRUE(capture.Prints()[1].print.record->limitsText.startsWith(
        QStringLiteral("Recipes For Production Required In Period ")));
    EXPECT_EQ(RowCount(QStringLiteral("RecipeHeadersScaled.DB")), 0);

    // The period becomes 17 to 18 May, past the contract. The order of STEW PLATE on the 17th lies
    // inside it, yet no recipe is expected from it.
    production->WeekStart->SetDate(m_tomorrow + 2);
    production->PeriodEnd->SetDate(m_tomorrow + 3);
    production->ToolBarPrint();
    EXPECT_EQ(boxes.LastText(), QStringLiteral("No recipes to report."));
    ingredients->WeekStart->SetDate(m_tomorrow + 2);
    ingredients->ToolBarPrint();
    EXPECT_EQ(boxes.LastText(), QStringLiteral("No ingredients to report."));
    // Still 2, so neither of the refused prints reached the report routine.
    EXPECT_EQ(capture.Prints().size(), 2u);
}

// The user may see item requirements but not event bars or recipes, so the first window prints
// while the other two are refused as they are shown, with a message naming the right and the
// level.
TEST_P(RequirementWindowTest, RightsAreCheckedOnShowAndAtPrint)
{
    vui::ScriptedMessageBoxes boxes;
    vtest::ReportPrintCapture capture;
    vtest::LogInWithRights(Module(), {{"Item Requirements", 1}, {"Contracts", 1}});
    auto orders = Window<TItemRequirementsParametersForm>();
    orders->ToolBarPrint();
    EXPECT_EQ(capture.Prints().size(), 1u);
    auto bars = Window<TBarRequirementsParametersForm>();
    EXPECT_TRUE(boxes.LastText().contains(QStringLiteral("\"Event Bars\" at level 1"))) << "refused on show";
    auto ingredients = Window<TIngredientRequirements>();
    EXPECT_TRUE(boxes.LastText().contains(QStringLiteral("\"Recipes\" at level 1")));
    // Takes the right away while the first window is still open. Its Print must ask again and not
    // rely on the check made on show.
    vtest::LogInWithRights(Module(), {{"Contracts", 1}});
    orders->ToolBarPrint();
    EXPECT_EQ(capture.Prints().size(), 1u) << "checked again at Print";
    EXPECT_TRUE(boxes.LastText().contains(QStringLiteral("\"Item Requirements\" at level 1")));
}

// Runs the tests once for each storage that vtest::Storages() gives, so they can't depend on one
// storage's behaviour.
INSTANTIATE_TEST_SUITE_P(Storages, RequirementWindowTest, vtest::Storages(), vtest::CaseName());

} // namespace
