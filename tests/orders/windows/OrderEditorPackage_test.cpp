/*
 * Checks how an order's package pricing and price list move between the header, the editor's
 * boxes, the tax calculator and the stored rows. The fixtures write formulas, templates, catalog
 * items and priced lines, open an editor on them, then act as a user choosing from a list, typing
 * a price or dropping a template. Pricing code 0 is Standard, 1 is a la carte, 2 is an unlisted
 * formula, and codes such as 117 or 205 name a library formula. Failed drops and failed repricings
 * must leave both the stored rows and the displayed amounts as they were.
 */
#include "catalog/engine/PickerDrag.h"
#include "components/data/mxOrderBlobs.h"
#include "components/data/mxOrderedTable.h"
#include "components/editors/mxCTEdit.h"
#include "components/grid/mxBaseGrid.h"
#include "orders/windows/OrderEditor.h"
#include "orders/engine/velPricePerPersonAllocation.h"
#include "tests/orders/windows/OrderEditorTotalsFixture.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

using vbase::Currency;
using vorders::OrderEditor;

// Fixed prices (by hand, so no rule recalculates them) on the lists given.
QByteArray Prices(std::initializer_list<std::pair<int, const char*>> entries)
{
    PriceListArray prices;
    for (const auto& [list, price] : entries) {
        // The list number is used directly as the array index, so it must lie within the entries.
        // Lists that are not named keep their default entry.
        prices.entries[std::size_t(list)].price = vtest::Money(price);
        prices.entries[std::size_t(list)].overridden = true;
    }
    return prices.ToBytes();
}

// Library formulas 117 "Buffet" and 205 "Bar Package", both on the designed blank workbook.
class OrderEditorPackage : public vtest::OrderEditorTotalsTest {
protected:
    void SetUp() override
    {
        OrderEditorTotalsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        const QByteArray blank = DesignedBlankWorkbook();
        for (const auto& [number, name] : {std::pair{117, "Buffet"}, std::pair{205, "Bar Package"}})
            InsertRow("PackagePriceAllocationFormulas.db",
                      {{"Transaction Number", number}, {"Name", name}, {"Package Formula", blank}});
        // The formulas were added through InsertRow, so the module's own table is read again
        // before an editor looks up 117 or 205.
        Module().PackageFormulas.Refresh();
    }

    // A header on price list 1 with 100 guests and a per-person line of 4,500.00 at cost 1,800.00.
    OrderEditor& OpenPerPersonHeader(vtest::Fields fields = {})
    {
        const int id = AddDatedHeader(fields);
        moxTable* header = FormTable(Kind().Monitor(Module()));
        header->Edit();
        header->FieldByName(QStringLiteral("Price List")).SetAsInteger(1);
        header->Post();
        // Spread over the 100 guests this line gives 4,500.00 / 100 = 45.00 in price and 1,800.00
        // / 100 = 18.00 in cost, the two per-person figures the tests look for.
        AddLine(id, {{"Unit Price", Money(4500)},
                     {"Extended Price", Money(4500)},
                     {"Unit Cost", Money(1800)},
                     {"Extended Cost", Money(1800)},
                     {"Add To Price Per Person", true},
                     {"Tax 1 Category", 1},
                     {"Tax 2 Category", 1}});
        return OpenOnDetails(id);
    }

    // Finds the entry by the pricing code kept as its item data, since its position in the list
    // says nothing about the code. The failed assertion for an unknown code leaves only this
    // helper, and the calling test goes on.
    static void ChooseMethod(OrderEditor& editor, int code)
    {
        const int position = editor.PackagePricing->findData(code);
        ASSERT_GE(position, 0) << code;
        editor.PackagePricing->setCurrentIndex(position);
        // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the
        // signal is sent by hand to reach the editor's handler.
        emit editor.PackagePricing->activated(position);
    }

    static vdb::Field& Field(OrderEditor& editor, const char* name)
    {
        return editor.Header->FieldByName(QString::fromLatin1(name));
    }

    // A template header of the pricing given with its package price on list 1.
    moxTable& PackageTemplate(int pricing, const char* packagePrice)
    {
        // The name is built from the pricing code, 117 giving PKG117, so a second call with the
        // same code would add a second template of the same name.
        const QString name = QStringLiteral("PKG%1").arg(pricing);
        InsertRow("TemplateHeaders.DB", {{"Template Short Name", name},
                                         {"Title", name},
                                         {"Package Pricing", pricing},
                                         {"Package Prices", Prices({{1, packagePrice}})}});
        moxTable* templates = FormTable(Module().Templates);
        templates->Refresh();
        // EXPECT is used because the ASSERT macros return without a value and cannot stand in a
        // function that returns one.
        EXPECT_TRUE(templates->Locate(QStringLiteral("Template Short Name"), name));
        // The caller gets the table itself, standing on the new template's row, and not a copy of
        // the row. Moving that table changes which template a later drop reads.
        return *templates;
    }
};

TEST_P(OrderEditorPackage, MethodSwitchesRewriteTheHeaderAndThePerPersonBox)
{
    OrderEditor& editor = OpenPerPersonHeader();
    EXPECT_EQ(Shown(editor.dPPNet), Money(45));
    // Under Standard this box is a read-only display of the cost per person; under a formula the
    // same box becomes the editable price per person, with another caption and a calculator
    // button.
    EXPECT_EQ(Shown(editor.dPPTotal), Money(18));
    EXPECT_EQ(editor.dPPTotalLabel->text(), QStringLiteral("Cost PP"));
    EXPECT_TRUE(editor.dPPTotal->isReadOnly());
    EXPECT_FALSE(editor.btnPPPCalculator->isVisible());

    // From Standard the formula starts from the larger of price and cost per person.
    ChooseMethod(editor, 117);
    EXPECT_EQ(Field(editor, "Package Pricing").AsInteger(), 117);
    // The larger of 45.00 and 18.00 is 45.00, so the price per person is the starting value here.
    EXPECT_EQ(Field(editor, "Package Formula PPP").AsCurrency(), Money(45));
    EXPECT_FALSE(Field(editor, "Package Formula").IsNull());
    EXPECT_EQ(editor.dPPTotalLabel->text(), QStringLiteral("PP Tax &Inc."));
    EXPECT_FALSE(editor.dPPTotal->isReadOnly());
    EXPECT_EQ(editor.dPPTotal->focusPolicy(), Qt::StrongFocus);
    EXPECT_TRUE(editor.btnPPPCalculator->isVisible());
    EXPECT_EQ(editor.TaxCalculator->GetTotal(TaxTotal::PPTotalEach), Money(45));

    // A typed price per person is stored and recalculated.
    editor.dPPTotal->SetAsCurrency(Money(52));
    // Setting the value does not stand for leaving the box, so the exit handler is called
    // directly; it is the step that stores 52.00 and recalculates.
    editor.dPPTotalExit();
    EXPECT_EQ(Field(editor, "Package Formula PPP").AsCurrency(), Money(52));
    EXPECT_EQ(editor.TaxCalculator->GetTotal(TaxTotal::PPTotalEach), Money(52));
    EXPECT_EQ(Shown(editor.dPPTotal), Money(52));

    struct Case {
        int code;
        const char* caption;
    };
    // Leaving the formula for a la carte and then for Standard must clear both the workbook and
    // the 52.00 typed above. Only the caption differs between the two, as neither lets the price
    // be typed.
    for (const Case c : {Case{1, "PP Tax &Inc."}, Case{0, "Cost PP"}}) {
        ChooseMethod(editor, c.code);
        EXPECT_EQ(Field(editor, "Package Pricing").AsInteger(), c.code);
        EXPECT_TRUE(Field(editor, "Package Formula").IsNull()) << c.code;
        EXPECT_EQ(Field(editor, "Package Formula PPP").AsCurrency(), Currency()) << c.code;
        EXPECT_EQ(editor.dPPTotalLabel->text(), QString::fromLatin1(c.caption));
        EXPECT_TRUE(editor.dPPTotal->isReadOnly());
        EXPECT_FALSE(editor.btnPPPCalculator->isVisible());
    }
    // The last switch ended on Standard, so the box is back to the cost of 1,800.00 / 100, with no
    // trace of the typed price.
    EXPECT_EQ(Shown(editor.dPPTotal), Money(18));
}

TEST_P(OrderEditorPackage, AFormulaHeaderLoadsItsWorkbookAndPrice)
{
    OrderEditor& editor = OpenPerPersonHeader({{"Package Pricing", 205},
                                               {"Package Formula PPP", Money("33.25")},
                                               {"Package Formula", DesignedBlankWorkbook()}});
    EXPECT_EQ(editor.PackagePricingCode(), 205);
    EXPECT_EQ(Shown(editor.dPPTotal), Money("33.25"));
    EXPECT_EQ(editor.TaxCalculator->GetTotal(TaxTotal::PPTotalEach), Money("33.25"));
    // Loading a stored formula must not put the header into edit, or merely opening an order would
    // leave something to save.
    EXPECT_EQ(editor.Header->State(), vdb::DataSetState::Browse);
    // This destroys the first editor, so the reference to it must not be used from here on.
    m_editor.reset();

    // A formula gone from the library keeps its code and its workbook, and says it is unknown.
    OrderEditor& gone = OpenPerPersonHeader({{"Package Pricing", 999},
                                             {"Package Formula PPP", Money("33.25")},
                                             {"Package Formula", DesignedBlankWorkbook()}});
    EXPECT_EQ(gone.PackagePricingCode(), 999);
    // The list has no entry for 999, so the text is made from the stored code, while the total
    // below still comes from the header's own price and workbook.
    EXPECT_EQ(gone.PackagePricing->currentText(), QStringLiteral("Unknown Package Formula #999"));
    EXPECT_EQ(gone.TaxCalculator->GetTotal(TaxTotal::PPTotalEach), Money("33.25"));
    EXPECT_EQ(gone.Header->State(), vdb::DataSetState::Browse);
}

TEST_P(OrderEditorPackage, TemplateDropsBringTheirPackagePricing)
{
    // An a la carte template carries only its method; it has no package price to add, hence the
    // zero.
    moxTable& aLaCarte = PackageTemplate(1, "0");
    OrderEditor& standard = OpenPerPersonHeader();
    standard.ApplyTemplatePackagePricing(aLaCarte);
    EXPECT_EQ(Field(standard, "Package Pricing").AsInteger(), 1);
    EXPECT_EQ(standard.PackagePricingCode(), 1);
    EXPECT_EQ(standard.dPPTotalLabel->text(), QStringLiteral("PP Tax &Inc."));
    m_editor.reset();

    OrderEditor& formula = OpenPerPersonHeader(
        {{"Package Pricing", 205}, {"Package Formula PPP", Money(20)}, {"Package Formula", DesignedBlankWorkbook()}});
    formula.ApplyTemplatePackagePricing(aLaCarte);
    EXPECT_EQ(Field(formula, "Package Pricing").AsInteger(), 205) << "an a la carte template leaves a formula";
    // The refused drop must not even open the header for editing.
    EXPECT_EQ(formula.Header->State(), vdb::DataSetState::Browse);
    m_editor.reset();

    // Formula 117 at 30.00, again (nothing), then formula 205 at 12.50 on top; a formula gone
    // from the library becomes code 2 without a workbook.
    moxTable& buffet = PackageTemplate(117, "30.00");
    // One drop and the header expected after it. The steps build on each other in the same editor,
    // so their order matters: 30.00 replaces the Standard pricing, the repeat adds nothing, 30.00
    // + 12.50 = 42.50, and 42.50 + 1.00 = 43.50.
    struct Step {
        int pricing;
        const char* price;
        int expectedPricing;
        const char* expectedPrice;
        bool workbook;
    };
    // The header starts under Standard with 45.00 per person, yet the first drop yields 30.00: a
    // template brings its own price, unlike choosing the method by hand, which starts from the
    // line amounts.
    OrderEditor& editor = OpenPerPersonHeader();
    for (const Step s : {Step{117, "30.00", 117, "30.00", true}, Step{117, "30.00", 117, "30.00", true},
                         Step{205, "12.50", 205, "42.50", true}, Step{300, "1.00", 2, "43.50", false}}) {
        // Formula 117 reuses the template made before the loop instead of adding another PKG117.
        // Its two steps come first, before a further PackageTemplate call can move the table to a
        // different row.
        moxTable& dropped = s.pricing == 117 ? buffet : PackageTemplate(s.pricing, s.price);
        editor.ApplyTemplatePackagePricing(dropped);
        SCOPED_TRACE(s.pricing);
        EXPECT_EQ(Field(editor, "Package Pricing").AsInteger(), s.expectedPricing);
        EXPECT_EQ(Field(editor, "Package Formula PPP").AsCurrency(), Money(s.expectedPrice));
        EXPECT_EQ(Shown(editor.dPPTotal), Money(s.expectedPrice));
        EXPECT_EQ(editor.TaxCalculator->GetTotal(TaxTotal::PPTotalEach), Money(s.expectedPrice));
        // Code 2 stands without a stored workbook, so the field is null only after the last step.
        EXPECT_EQ(!Field(editor, "Package Formula").IsNull(), s.workbook);
        EXPECT_EQ(editor.PackagePricingCode(), s.expectedPricing);
    }
}

TEST_P(OrderEditorPackage, ACode2PackageShowsAfterReopeningTheTotalItStored)
{
    // Formula 300 is not in the library: the drop prices the order with code 2 on the blank workbook.
    moxTable& gone = PackageTemplate(300, "43.50");
    OrderEditor& editor = OpenPerPersonHeader();
    // Read while the editor is still alive, because the order is opened again by this number after
    // the editor has been destroyed.
    const int id = editor.Header->FieldByName(QStringLiteral("Transaction Number")).AsInteger();
    editor.ApplyTemplatePackagePricing(gone);
    ASSERT_EQ(Field(editor, "Package Pricing").AsInteger(), 2);
    EXPECT_EQ(editor.PackagePricingCode(), 2);
    EXPECT_EQ(editor.PackagePricing->currentText(), QStringLiteral("Unlisted Package Formula"));
    editor.ToolBarSave();
    ASSERT_FALSE(editor.Header->Editing()) << m_boxes.LastText().toStdString();
    // Kept as a value for the comparison after reopening, where the calculator must arrive at the
    // same total from the stored header alone.
    const Currency total = Stored(editor, "Amount Total");
    EXPECT_EQ(Stored(editor, "Amount PP Total Each"), Money("43.50"));
    m_editor.reset();

    OrderEditor& reopened = OpenOnDetails(id);
    EXPECT_EQ(reopened.PackagePricingCode(), 2);
    EXPECT_EQ(reopened.PackagePricing->currentText(), QStringLiteral("Unlisted Package Formula"));
    EXPECT_EQ(reopened.dPPTotalLabel->text(), QStringLiteral("PP Tax &Inc."));
    EXPECT_EQ(Shown(reopened.dPPTotal), Money("43.50"));
    // The calculator, the box and the stored row are compared separately, since a wrong
    // recalculation on loading could show in one and not in the others.
    EXPECT_EQ(reopened.TaxCalculator->GetTotal(TaxTotal::Total), total);
    EXPECT_EQ(Shown(reopened.dtTotal), total);
    EXPECT_EQ(reopened.Header->State(), vdb::DataSetState::Browse) << "nothing to store over the stored totals";
    EXPECT_EQ(Stored(reopened, "Amount Total"), total);
}

// A drop that fails while its lines are being written must undo the pricing change together with
// the lines. The same drop is then repeated without the failure, which shows that the template
// itself was fit to be dropped.
TEST_P(OrderEditorPackage, AFailedTemplateDropKeepsTheHeadersPricing)
{
    OrderEditor& editor = OpenPerPersonHeader();
    InsertRow("TemplateDetails.DB", {{"Owner Transaction Number", 0}}); // keeps the numbers apart
    moxTable& dinner = *FormTable(Module().Templates);
    ASSERT_TRUE(dinner.Locate(QStringLiteral("Template Short Name"), QStringLiteral("DINNER")));
    dinner.Edit();
    // DINNER is given formula 117 at 30.00, so that one drop changes both the lines and the
    // header's pricing.
    dinner.FieldByName(QStringLiteral("Package Pricing")).SetAsInteger(117);
    dinner.FieldByName(QStringLiteral("Package Prices")).SetAsBytes(Prices({{1, "30.00"}}));
    dinner.Post();
    editor.DetailList->SyncRowCount();
    vtest::StandInPickerDrag menu(dinner, true);
    menu.SetDropMode(vcatalog::CRCOPYBELOW);
    const int linesBefore = editor.Details->RecordCount();
    {
        // The failure lasts only as long as this block. The later drop depends on it having ended.
        vtest::FailingPost failing(Module().DetailLines, 2);
        editor.DetailListDragDrop(PointInRow(*editor.DetailList, 1, 0.9));
    }
    EXPECT_EQ(editor.Details->RecordCount(), linesBefore);
    EXPECT_EQ(Field(editor, "Package Pricing").AsInteger(), 0);
    EXPECT_TRUE(Field(editor, "Package Formula").IsNull());
    EXPECT_EQ(editor.PackagePricingCode(), 0);
    // Showing 18.00 again means the box is back to the Standard cost per person; after a drop that
    // went through, it would hold the package price of 30.00.
    EXPECT_EQ(Shown(editor.dPPTotal), Money(18)) << "the calculator was loaded again";
    EXPECT_TRUE(m_boxes.LastText().contains(QStringLiteral("Disk full.")));

    editor.DetailListDragDrop(PointInRow(*editor.DetailList, 1, 0.9));
    // The three lines of the template arrive together with its pricing, whereas the failed attempt
    // left neither.
    EXPECT_EQ(editor.Details->RecordCount(), linesBefore + 3);
    EXPECT_EQ(Field(editor, "Package Pricing").AsInteger(), 117);
    EXPECT_EQ(Field(editor, "Package Formula PPP").AsCurrency(), Money(30));
}

// Builds on the package fixture for its headers and price helpers, and adds an order whose lines
// differ in where a new price can come from.
class OrderEditorPriceList : public OrderEditorPackage {
protected:
    // Lines: SOUP from the catalog, a template line, an item no longer in the catalog, a typed line.
    OrderEditor& OpenWithPricedLines()
    {
        InsertRow("Catalog.DB", {{"Catalog Short Name", "TEA"},
                                 {"Title", "Tea"},
                                 {"Unit Cost", Money(1)},
                                 {"Prices", Prices({{1, "3.00"}, {2, "4.00"}})}});
        // The order line for Coffee carries this transaction number, 777, and that is its link
        // back to the prices given here.
        InsertRow("TemplateDetails.DB", {{"Transaction Number", 777},
                                         {"Owner Transaction Number", 501},
                                         {"Sequence Number", 9},
                                         {"Title", "Coffee"},
                                         {"Unit Cost", Money(2)},
                                         {"Prices", Prices({{1, "5.00"}, {2, "7.50"}})}});
        // Both source tables are read again before the editor opens, so that the lookups for Tea
        // and Coffee can find the new rows.
        Module().Catalog.Refresh();
        Module().TemplateLines.Refresh();
        const int id = AddDatedHeader({{"Price List", 1}});
        AddLine(id, {{"Title", "Tea"},
                     {"Catalog Short Name", "TEA"},
                     {"Quantity", Money(10)},
                     {"Unit Price", Money(3)},
                     {"Extended Price", Money(30)}});
        AddLine(id, {{"Title", "Coffee"},
                     {"Template Transaction No", 777},
                     {"Quantity", Money(10)},
                     {"Unit Price", Money(5)},
                     {"Extended Price", Money(50)}});
        // No catalog row named GONE is ever inserted, so this line has a link that leads nowhere
        // and must keep its 9.00.
        AddLine(id, {{"Title", "Gone"},
                     {"Catalog Short Name", "GONE"},
                     {"Quantity", Money(1)},
                     {"Unit Price", Money(9)},
                     {"Extended Price", Money(9)}});
        // This line has neither a catalog name nor a template number, so there is no source for
        // another price and its 11.00 must stay.
        AddLine(id,
                {{"Title", "Typed"}, {"Quantity", Money(1)}, {"Unit Price", Money(11)}, {"Extended Price", Money(11)}});
        return OpenOnDetails(id);
    }

    // Reads the prices through a table of its own, so the result shows what is stored and not what
    // the editor holds. The order is fixed as Tea, Coffee, Gone, Typed, and the comparisons rely
    // on it; lines are found by title, so titles must stay unique.
    std::vector<Currency> UnitPrices()
    {
        std::vector<Currency> prices;
        vdb::Table lines(Db(), QStringLiteral("DetailLines.DB"));
        lines.Open();
        for (const char* title : {"Tea", "Coffee", "Gone", "Typed"}) {
            EXPECT_TRUE(lines.Locate(QStringLiteral("Title"), QString::fromLatin1(title)));
            prices.push_back(lines.FieldByName(QStringLiteral("Unit Price")).AsCurrency());
        }
        return prices;
    }

    static void ChooseList(OrderEditor& editor, int list)
    {
        const int position = editor.PriceList->findData(list);
        // If no entry carries the list number as its data, the number itself serves as the
        // position.
        editor.PriceList->setCurrentIndex(position < 0 ? list : position);
        // As with the pricing method, setting the index does not emit activated, so the choice is
        // announced by hand.
        emit editor.PriceList->activated(editor.PriceList->currentIndex());
    }
};

TEST_P(OrderEditorPriceList, AChangeAsksAndRepricesAllLinesOrNone)
{
    OrderEditor& editor = OpenWithPricedLines();
    ASSERT_EQ(editor.PriceList->GetSelectedCode(), 1);
    const std::vector<Currency> before{Money(3), Money(5), Money(9), Money(11)};
    EXPECT_EQ(UnitPrices(), before);
    // The extended prices add up to 30.00 + 50.00 + 9.00 + 11.00 = 100.00 on list 1.
    EXPECT_EQ(Shown(editor.dtSubTotal), Money(100));

    for (const auto answer : {vui::ModalResult::No, vui::ModalResult::Cancel}) {
        // The answer has to be in place before the choice, because the question is asked while the
        // choice is being handled. Each later attempt sets its answer anew.
        m_boxes.Answer(answer);
        ChooseList(editor, 2);
        EXPECT_EQ(m_boxes.LastText(), QStringLiteral("Change prices of existing details?"));
        EXPECT_EQ(UnitPrices(), before);
    }

    {
        m_boxes.Answer(vui::ModalResult::Yes);
        // With the question answered Yes, the repricing starts and then fails on a detail line;
        // the block ends the failure before the next attempt.
        vtest::FailingPost failing(Module().DetailLines, 2);
        ChooseList(editor, 2);
    }
    EXPECT_EQ(UnitPrices(), before) << "a failure leaves every line as it was";
    EXPECT_TRUE(m_boxes.LastText().contains(QStringLiteral("Disk full.")));
    EXPECT_EQ(Shown(editor.dtSubTotal), Money(100)) << "the calculator was loaded again";

    m_boxes.Answer(vui::ModalResult::Yes);
    ChooseList(editor, 2);
    // On list 2 Tea goes from 3.00 to 4.00 and Coffee from 5.00 to 7.50, while the two lines
    // without a source keep their prices.
    EXPECT_EQ(UnitPrices(), (std::vector<Currency>{Money(4), Money("7.50"), Money(9), Money(11)}));
    // Ten of each repriced item give 40.00 + 75.00, and with the unchanged 9.00 and 11.00 the
    // subtotal is 135.00.
    EXPECT_EQ(Shown(editor.dtSubTotal), Money(135));
}

TEST_P(OrderEditorPriceList, WithoutLinesNothingIsAsked)
{
    const int id = AddDatedHeader({{"Price List", 1}});
    OrderEditor& editor = OpenOnDetails(id);
    // Counted beforehand, so that a box shown while opening the order is not mistaken for the
    // question.
    const std::size_t boxes = m_boxes.Shown().size();
    ChooseList(editor, 2);
    EXPECT_EQ(m_boxes.Shown().size(), boxes);
}

// GoogleTest accepts only letters, digits and underscores in these names, so the kind is turned
// into a plain word.
const auto KindName = [](const auto& info) { return std::string(info.param->isOrder ? "Contract" : "Quote"); };
INSTANTIATE_TEST_SUITE_P(Kinds, OrderEditorPackage, ::testing::Values(&vorders::ContractKind(), &vorders::QuoteKind()),
                         KindName);
// Parameters belong to one suite and are not inherited from the base fixture; without its own
// instantiation none of the price list tests would run.
INSTANTIATE_TEST_SUITE_P(Kinds, OrderEditorPriceList,
                         ::testing::Values(&vorders::ContractKind(), &vorders::QuoteKind()), KindName);

} // namespace
