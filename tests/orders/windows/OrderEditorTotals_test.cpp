/*
 * Checks the totals the order editor shows and stores, with the whole suite run for contracts and
 * again for quotes. A test writes a header and its lines straight into the tables and then opens
 * the editor on them, so the first figures come from a calculation over stored rows. From there it
 * acts through the editor's boxes, datasets or calculator and compares the display with the header
 * fields. Because the rows bypass the editor, nothing derives Extended Price from Unit Price, and
 * a priced line has to give both.
 */
#include "components/data/mxOrderedTable.h"
#include "components/editors/mxCheckBox.h"
#include "components/editors/mxEdit.h"
#include "components/grid/mxBaseGrid.h"
#include "orders/windows/OrderEditor.h"
#include "tests/orders/windows/OrderEditorTotalsFixture.h"

#include <QTabWidget>
#include <optional>
#include <gtest/gtest.h>

namespace {

using S = moxMessageStates;
using vbase::Currency;
using vorders::OrderEditor;

// Adds nothing to the fixture. TEST_P uses this class name as the suite name, so the instantiation
// at the end has to name the same class.
class OrderEditorTotals : public vtest::OrderEditorTotalsTest {};

// One line of 100.00 in tax class 0 goes through each case. The 2023 date falls under the 2020
// definition, so tax 1 is 8.00 there and 10.00 elsewhere. The gratuity is taxed in class 1 at 0 %;
// in class 0 a gratuity of 15.00 would lift tax 1 from 10.00 to 11.50.
TEST_P(OrderEditorTotals, LoadingTaxesByDateAndUsesTheSiteRateUnlessOverridden)
{
    // The three variants are written to the header and the three strings are the expected results.
    // C++ reserves the word override only in certain positions, so it is a valid member name.
    struct Case {
        vbase::Variant date;
        vbase::Variant override;
        vbase::Variant rate;
        const char* tax1;
        const char* gratuity;
        const char* shownRate;
    };
    // A null date is taxed as of today (10 %); a null override is no override.
    const Case cases[] = {{vbase::Variant(), vbase::Variant(), vbase::Variant(), "10.00", "15.00", "15"},
                          {vbase::EncodeDate(2023, 3, 1), false, Money("20"), "8.00", "15.00", "15"},
                          {vbase::EncodeDate(2024, 6, 1), true, Money("20"), "10.00", "20.00", "20"},
                          {vbase::EncodeDate(2024, 6, 1), true, vbase::Variant(), "10.00", "0.00", "0"}};
    for (const Case& c : cases) {
        // The helper dates the header 2024-06-01 before it applies these fields, so a null date
        // here replaces that default instead of being ignored.
        const int id = AddDatedHeader(
            {{"Function Date", c.date}, {"Override Service Charge", c.override}, {"Service Charge", c.rate}});
        AddLine(id, {{"Unit Price", Money(100)}, {"Extended Price", Money(100)}, {"Calculate Service Charge", true}});
        OrderEditor& editor = OpenOnDetails(id);
        SCOPED_TRACE(c.tax1 + std::string(" ") + c.gratuity);
        EXPECT_EQ(Shown(editor.dtSubTotal), Money(100));
        EXPECT_EQ(Shown(editor.dtTax1), Money(c.tax1));
        EXPECT_EQ(Shown(editor.dtGratuity), Money(c.gratuity));
        // The box reads back in whole percents, 15 for 15 %. In the last case a checked override
        // with a null rate counts as 0 % and does not fall back to the site's 15 %.
        EXPECT_EQ(editor.dGratPercent->GetAsCurrency(), Money(c.shownRate));
        EXPECT_EQ(editor.dGratPercent->isReadOnly(), !editor.dGratOverride->Checked());
        // Qt reports a widget as visible only when its parents are shown too, so this depends on
        // OpenOnDetails having switched the page first.
        EXPECT_TRUE(editor.dtTax1->isVisible());
        EXPECT_TRUE(editor.dtTax2->isVisible());
        EXPECT_EQ(editor.Header->State(), vdb::DataSetState::Browse) << "opening marks nothing changed";
    }
}

TEST_P(OrderEditorTotals, PerPersonValuesWorkedOutByHand)
{
    // 100 guests; per-person lines 2,000.00 + 550.00 at costs 800.00 + 210.55, one other line
    // 100.00 at 50.00 in category 4; tax class 1 and no service charge. Priced on their own, the
    // per-person lines bring their costs and no sales.
    const int id = AddDatedHeader({});
    AddLine(id, {{"Unit Price", Money(2000)},
                 {"Extended Price", Money(2000)},
                 {"Unit Cost", Money(800)},
                 {"Extended Cost", Money(800)},
                 {"Tax 1 Category", 1},
                 {"Tax 2 Category", 1},
                 {"Add To Price Per Person", true}});
    AddLine(id, {{"Unit Price", Money(550)},
                 {"Extended Price", Money(550)},
                 {"Unit Cost", Money("210.55")},
                 {"Extended Cost", Money("210.55")},
                 {"Tax 1 Category", 1},
                 {"Tax 2 Category", 1},
                 {"Add To Price Per Person", true}});
    AddLine(id, {{"Unit Price", Money(100)},
                 {"Extended Price", Money(100)},
                 {"Extended Cost", Money(50)},
                 {"Sales Category", 4},
                 {"Tax 1 Category", 1},
                 {"Tax 2 Category", 1}});
    OrderEditor& editor = OpenOnDetails(id);
    // (2,000.00 + 550.00) / 100 guests = 25.50. Only the two lines flagged for the per-person
    // price count here.
    EXPECT_EQ(Shown(editor.sumPPP), Money("25.50"));
    EXPECT_EQ(Shown(editor.sumPPCost), Money("10.11")) << "10.1055 rounded to cents";
    EXPECT_EQ(Shown(editor.dPPNet), Money("25.50"));
    EXPECT_EQ(Shown(editor.dPPTotal), Money("10.11"));
    // Only the unflagged line counts as sales, so the total is 100.00 and its share per guest
    // 1.00. Net and total agree because class 1 is taxed at 0 % and no line carries a service
    // charge.
    EXPECT_EQ(Shown(editor.sumTotal), Money(100));
    EXPECT_EQ(Shown(editor.PPNet), Money(1));
    EXPECT_EQ(Shown(editor.ppTotal), Money(1));
    // Costs come from all three lines, flagged or not: 800.00 + 210.55 + 50.00 = 1,060.55. Against
    // sales of 100.00 that is 1,060.55 %, so the percentage must not be capped at 100.
    EXPECT_EQ(Shown(editor.sumTotalCost), Money("1060.55"));
    EXPECT_EQ(editor.sumCostPercent->GetAsCurrency(), Money("1060.55")) << "costs may exceed the sales";
    EXPECT_EQ(Shown(editor.SCSSalesTotal), Money(100));
    EXPECT_EQ(Shown(editor.SCSCostTotal), Money("1060.55"));
    EXPECT_EQ(editor.SalesSummary->RowLimit(), 7) << "one row per used category and the headings";

    // The first change after the show stores the totals, the per-person ones per guest.
    EXPECT_EQ(editor.Header->State(), vdb::DataSetState::Browse);
    // Only the unit price is edited, so the editor itself has to carry it into the extended price.
    // The result is (2,100.00 + 550.00) / 100 = 26.50, while the sub total stays at 100.00 because
    // flagged lines bring no sales.
    editor.Details->First();
    editor.Details->Edit();
    editor.Details->FieldByName(QStringLiteral("Unit Price")).SetAsCurrency(Money(2100));
    editor.Details->Post();
    EXPECT_TRUE(editor.Header->Editing()) << "a moved total marks the header changed";
    EXPECT_EQ(Stored(editor, "Amount Sub Total"), Money(100));
    EXPECT_EQ(Stored(editor, "Amount Total Cost"), Money("1060.55"));
    EXPECT_EQ(Stored(editor, "Amount Calculated PPP"), Money("26.50"));
    EXPECT_EQ(Stored(editor, "Amount Calculated CPP"), Money("10.11"));
    EXPECT_EQ(Shown(editor.sumPPP), Money("26.50"));
}

TEST_P(OrderEditorTotals, TheSalesSummaryShowsEachCategory)
{
    // Category 3: 300.00 at 120.00; category 4: 100.00 without cost.
    const int id = AddDatedHeader({});
    AddLine(id, {{"Unit Price", Money(300)}, {"Extended Price", Money(300)}, {"Extended Cost", Money(120)}});
    AddLine(id, {{"Unit Price", Money(100)}, {"Extended Price", Money(100)}, {"Sales Category", 4}});
    OrderEditor& editor = OpenOnDetails(id);
    EXPECT_EQ(Shown(editor.SCSSalesTotal), Money(400));
    EXPECT_EQ(Shown(editor.SCSCostTotal), Money(120));
    // 120.00 of cost against 400.00 of sales is 30 %.
    EXPECT_EQ(editor.SCSPCostsSales->GetAsCurrency(), Money(30));
    struct Case {
        int row, col;
        std::optional<Currency> expected;
    };
    // Rows 4 and 5 hold categories 3 and 4. Column 3 is cost over the category's own sales, 120 /
    // 300 = 40 %, and column 4 is the category's share of all sales, 300 / 400 = 75 % and 100 /
    // 400 = 25 %. A nullopt means the cell must not deliver an amount, as for the cost percentage
    // of a category without cost.
    for (const Case c :
         {Case{4, 1, Money(300)}, Case{4, 2, Money(120)}, Case{4, 3, Money(40)}, Case{4, 4, Money(75)},
          Case{5, 1, Money(100)}, Case{5, 3, std::nullopt}, Case{5, 4, Money(25)}, Case{1, 3, std::nullopt}}) {
        vui::CellData data;
        editor.SalesSummary->OnGetCellData(*editor.SalesSummary, c.row, c.col, data);
        // The cell holds a pointer to the amount and get_if returns a pointer to that, hence the
        // double dereference below.
        auto* amount = std::get_if<Currency*>(&data);
        ASSERT_EQ(amount != nullptr, c.expected.has_value()) << c.row << " " << c.col;
        if (amount) {
            EXPECT_EQ(**amount, *c.expected) << c.row << " " << c.col;
        }
    }
    vui::CellData category;
    editor.SalesSummary->OnGetCellData(*editor.SalesSummary, 4, 0, category);
    ASSERT_TRUE(std::holds_alternative<int*>(category));
    EXPECT_EQ(*std::get<int*>(category), 3);
}

// With no guests there is nothing to divide by, so the per-person boxes must show 0. The flagged
// line still stays out of the sales, which leaves a sub total of 200.00.
TEST_P(OrderEditorTotals, WithoutGuestsEveryPerPersonBoxIsZero)
{
    const int id = AddDatedHeader({{"Expected Guest Total", 0}});
    AddLine(id, {{"Unit Price", Money(300)},
                 {"Extended Price", Money(300)},
                 {"Extended Cost", Money(90)},
                 {"Add To Price Per Person", true}});
    AddLine(id, {{"Unit Price", Money(200)}, {"Extended Price", Money(200)}});
    OrderEditor& editor = OpenOnDetails(id);
    EXPECT_EQ(Shown(editor.dtSubTotal), Money(200));
    for (moxNumericEdit* box :
         {editor.dPPNet, editor.dPPTotal, editor.sumPPP, editor.sumPPCost, editor.PPNet, editor.ppTotal})
        EXPECT_EQ(Shown(box), Currency()) << box->metaObject()->className();
    // Leaving the Details editor at 0 guests has to put the warning on both guest editors, not
    // just on the one that was left.
    editor.DetailGuestTotalExit();
    EXPECT_EQ(editor.GuestTotal->MsgState(), S::msWarn);
    EXPECT_EQ(editor.DetailGuestTotal->MsgState(), S::msWarn);
}

TEST_P(OrderEditorTotals, AnExemptionWarnsAndZeroesItsTax)
{
    const int id = AddDatedHeader({});
    AddLine(id, {{"Unit Price", Money(100)}, {"Extended Price", Money(100)}});
    OrderEditor& editor = OpenOnDetails(id);
    EXPECT_EQ(Shown(editor.dtTax1), Money(10));
    EXPECT_EQ(Shown(editor.dtTax2), Money(5));
    // Setting the text alone must trigger the recalculation; no exit or validate handler is called
    // here. Tax 2 is untouched, so the total is 100.00 + 0.00 + 5.00 = 105.00.
    editor.Tax1Exemption->setText(QStringLiteral("EX-1"));
    EXPECT_EQ(editor.Tax1Exemption->MsgState(), S::msWarn);
    EXPECT_EQ(editor.dtTax1->MsgState(), S::msWarn);
    EXPECT_EQ(Shown(editor.dtTax1), Currency());
    EXPECT_EQ(Shown(editor.dtTax2), Money(5));
    EXPECT_EQ(Shown(editor.dtTotal), Money(105));
    editor.Tax1Exemption->setText(QString());
    EXPECT_NE(editor.dtTax1->MsgState(), S::msWarn);
    EXPECT_EQ(Shown(editor.dtTax1), Money(10));
}

// The multiplier line follows the count: 100 × 0.5 = 50 at first, then 120 × 0.5 = 60 at 10.00, or
// 600.00. The fixed line keeps its 3 × 20.00 = 60.00, so the sub total goes from 560.00 to 660.00.
TEST_P(OrderEditorTotals, AGuestCountChangeRequantifiesOnlyMultiplierLinesWithOneRecalculation)
{
    // Both guest editors, in both kinds: the Summary one hands its count to the Details one.
    for (const bool summary : {false, true}) {
        const int id = AddDatedHeader({});
        AddLine(id, {{"Title", "Per guest"},
                     {"Unit Price", Money(10)},
                     {"Quantity", Money(50)},
                     {"Extended Price", Money(500)},
                     {"Guest Multiplier", Money("0.5")},
                     {"Guest Multiplier Rounding", 1}});
        AddLine(id,
                {{"Title", "Fixed"}, {"Unit Price", Money(20)}, {"Quantity", Money(3)}, {"Extended Price", Money(60)}});
        OrderEditor& editor = OpenOnDetails(id);
        SCOPED_TRACE(summary ? "summary" : "details");
        EXPECT_EQ(Shown(editor.dtSubTotal), Money(560));
        int recalculations = 0;
        // The counter wraps the handler already installed and passes each call on, since without
        // that the boxes would no longer be refreshed.
        auto shown = editor.TaxCalculator->OnReCalc;
        editor.TaxCalculator->OnReCalc = [&](moxTaxCalculator& calculator) {
            ++recalculations;
            shown(calculator);
        };
        TypeGuests(editor, summary ? *editor.GuestTotal : *editor.DetailGuestTotal, 120, summary);
        EXPECT_EQ(recalculations, 1);
        EXPECT_EQ(editor.GuestTotal->GetAsInteger(), 120);
        EXPECT_EQ(editor.DetailGuestTotal->GetAsInteger(), 120);
        EXPECT_FALSE(editor.GuestCountChanged);
        // A separate table reads the rows as they were posted, independent of what the editor's
        // own dataset holds.
        vdb::Table lines(Db(), QStringLiteral("DetailLines.DB"));
        lines.Open();
        ASSERT_TRUE(lines.Locate(QStringLiteral("Title"), QStringLiteral("Per guest")));
        EXPECT_EQ(lines.FieldByName(QStringLiteral("Quantity")).AsCurrency(), Money(60));
        EXPECT_EQ(lines.FieldByName(QStringLiteral("Extended Price")).AsCurrency(), Money(600));
        ASSERT_TRUE(lines.Locate(QStringLiteral("Title"), QStringLiteral("Fixed")));
        EXPECT_EQ(lines.FieldByName(QStringLiteral("Quantity")).AsCurrency(), Money(3));
        EXPECT_EQ(Shown(editor.dtSubTotal), Money(660));
        EXPECT_EQ(editor.Header->FieldByName(QStringLiteral("Expected Guest Total")).AsInteger(), 120);
        // The installed handler refers to locals of this pass, so the editor is released before
        // they go out of scope.
        m_editor.reset();
    }
}

// The stored quantity of 40 deliberately differs from 100 × 0.5 = 50, so requantifying would show
// up as 50 and 500.00. The box is marked modified although the count is still 100, which means the
// values themselves must decide.
TEST_P(OrderEditorTotals, LeavingAnUnchangedCountRequantifiesNothing)
{
    const int id = AddDatedHeader({});
    AddLine(id, {{"Unit Price", Money(10)},
                 {"Quantity", Money(40)},
                 {"Extended Price", Money(400)},
                 {"Guest Multiplier", Money("0.5")},
                 {"Guest Multiplier Rounding", 1}});
    OrderEditor& editor = OpenOnDetails(id);
    TypeGuests(editor, *editor.DetailGuestTotal, 100, false);
    EXPECT_FALSE(editor.GuestCountChanged);
    editor.Details->First();
    EXPECT_EQ(editor.Details->FieldByName(QStringLiteral("Quantity")).AsCurrency(), Money(40))
        << "a typed quantity stays while the count does not change";
    EXPECT_EQ(Shown(editor.dtSubTotal), Money(400));
}

TEST_P(OrderEditorTotals, TheServiceChargeOverrideSteersTheCalculator)
{
    const int id = AddDatedHeader({});
    AddLine(id, {{"Unit Price", Money(200)}, {"Extended Price", Money(200)}, {"Calculate Service Charge", true}});
    OrderEditor& editor = OpenOnDetails(id);
    EXPECT_EQ(Shown(editor.dtGratuity), Money(30));
    editor.dGratOverride->SetChecked(true);
    EXPECT_FALSE(editor.dGratPercent->isReadOnly());
    // The typed rate reaches the calculator through the validate handler: 200.00 × 18 % = 36.00.
    // Unchecking the override below brings back 200.00 × 15 % = 30.00.
    editor.dGratPercent->SetAsPercent(Money(18));
    editor.dGratPercentValidate();
    EXPECT_EQ(Shown(editor.dtGratuity), Money(36));
    EXPECT_TRUE(editor.Header->Editing());
    editor.dGratOverride->SetChecked(false);
    EXPECT_TRUE(editor.dGratPercent->isReadOnly());
    EXPECT_EQ(Shown(editor.dtGratuity), Money(30));
    EXPECT_EQ(editor.dGratPercent->GetAsCurrency(), Money(15)) << "the site rate is shown again";
}

TEST_P(OrderEditorTotals, StoredTotalsFollowTheLastCalculation)
{
    // The header starts with 999.00 in both fields, so a total that is not stored would remain
    // visible as 999.00.
    const int id = AddDatedHeader({{"Amount Total", Money(999)}, {"Amount Sub Total", Money(999)}});
    AddLine(id,
            {{"Unit Price", Money(40)}, {"Extended Price", Money(40)}, {"Tax 1 Category", 1}, {"Tax 2 Category", 1}});
    OrderEditor& editor = OpenOnDetails(id);
    // A genuine 0 is stored like any total.
    editor.Details->First();
    editor.Details->Delete();
    ASSERT_TRUE(editor.StoreCalculatedTotals());
    EXPECT_EQ(Stored(editor, "Amount Total"), Currency());
    EXPECT_FALSE(editor.Header->FieldByName(QStringLiteral("Amount Total")).IsNull());
    editor.Header->Post();

    // A failed calculation keeps what is stored and says why: formula mode without a workbook
    // fails, so the post stores no totals and shows the engine's text.
    editor.TaxCalculator->SetPackagePricing(2);
    // The failure reaches the caller as an exception and also stays recorded in the calculator,
    // where the later post finds it.
    EXPECT_ANY_THROW(editor.TaxCalculator->SetPackageFormula(QByteArray()));
    EXPECT_TRUE(editor.TaxCalculator->LastCalculationFailed());
    editor.Header->Edit();
    // The 77.00 stands in for a stored total: it survives the post only if the failed calculation
    // writes nothing over it.
    editor.Header->FieldByName(QStringLiteral("Amount Total")).SetAsCurrency(Money(77));
    editor.Header->Post();
    EXPECT_EQ(m_boxes.LastText(), editor.TaxCalculator->LastError());
    EXPECT_FALSE(editor.StoreCalculatedTotals());
    // Without this check the comparison with the message box text would also pass if both were
    // empty.
    EXPECT_FALSE(editor.TaxCalculator->LastError().isEmpty());
    EXPECT_EQ(Stored(editor, "Amount Total"), Money(77));
}

// Tax class 1 at 0 % keeps the total at 100.00, so the balance is 100.00 - 0.00 = 100.00.
TEST_P(OrderEditorTotals, ANullDepositTotalBecomesZeroWithTheTotalAsBalance)
{
    const int id =
        Kind().hasDeposits ? AddDatedHeader({{"Amount Deposit Total", vbase::Variant()}}) : AddDatedHeader({});
    AddLine(id,
            {{"Unit Price", Money(100)}, {"Extended Price", Money(100)}, {"Tax 1 Category", 1}, {"Tax 2 Category", 1}});
    OrderEditor& editor = OpenOnDetails(id);
    // A kind without deposits has null pointers for both boxes, so the test must return before it
    // reads Balance.
    if (!Kind().hasDeposits) {
        EXPECT_EQ(editor.dtDeposits, nullptr);
        EXPECT_EQ(editor.Balance, nullptr);
        EXPECT_EQ(editor.Header->State(), vdb::DataSetState::Browse);
        return;
    }
    // Unlike the other openings, this one leaves the header in edit state, because replacing the
    // null deposit total is itself a change.
    EXPECT_TRUE(editor.Header->Editing());
    EXPECT_FALSE(editor.Header->FieldByName(QStringLiteral("Amount Deposit Total")).IsNull());
    EXPECT_EQ(Stored(editor, "Amount Deposit Total"), Currency());
    EXPECT_EQ(Stored(editor, "Amount Balance"), Money(100));
    EXPECT_EQ(Shown(editor.Balance), Money(100));
}

// The parameters are pointers to the kinds, and the lambda turns each into a readable suffix.
// Suffixes must be unique within the suite, so a further kind would need a name of its own here.
INSTANTIATE_TEST_SUITE_P(Kinds, OrderEditorTotals, ::testing::Values(&vorders::ContractKind(), &vorders::QuoteKind()),
                         [](const auto& tested) { return std::string(tested.param->isOrder ? "Contract" : "Quote"); });

} // namespace
