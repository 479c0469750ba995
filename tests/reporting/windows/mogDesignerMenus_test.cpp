/*
 * Checks the menus, descriptions, value lists and captions the layout editor shows for each kind
 * of report field. DesignerMenuOf builds a tree of items from a component and a context, and an
 * item's choose function changes the component it was built for. Enabled and checked are plain
 * values fixed when the menu is built, so the tests build it again after a change before reading
 * them. The logical field's item opens a modal dialog, which is worked from a timer while choose
 * is still running.
 */
#include "tests/reporting/ReportFieldsFixture.h"

#include "components/toolbar/mxToolBar.h"
#include "platform/report/TextFit.h"
#include "platform/ui/WorkArea.h"
#include "reporting/windows/mgLogicalValuesForm.h"
#include "reporting/engine/mogCalculator.h"
#include "reporting/engine/mogCodedFields.h"
#include "reporting/windows/mogDesignerMenus.h"
#include "reporting/engine/mogLetterHead.h"
#include "reporting/engine/mogPriceField.h"
#include "reporting/engine/mogSalesCostsField.h"
#include "reporting/engine/mogSpecialText.h"
#include "reporting/engine/mogStringField.h"
#include "reporting/engine/mogTextField.h"
#include "reporting/engine/moxRichTx.h"
#include "tests/support/EventLoop.h"
#include "tests/support/WindowShot.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

namespace {

using Kind = DesignerMenuItem::Kind;
using T = moxToolBarButtonTypes;

class DesignerMenus : public vtest::ReportFieldsTest {
protected:
    // Gives the report and the two pipelines, "Order" and "Empty", and leaves the rest unset,
    // editCalculation included. A test that needs the calculations dialog fills that in on its own
    // copy.
    DesignerContext Context() const { return {&m_report, {m_pipeline.get(), m_emptyPipeline.get()}, nullptr, {}, {}}; }

    // Reads one level only; the items of a submenu need a call of their own.
    static QStringList Captions(const std::vector<DesignerMenuItem>& items)
    {
        QStringList captions;
        for (const DesignerMenuItem& item : items)
            captions << item.caption;
        return captions;
    }

    // Finds an item at any depth the tests use, so "Empty" is found although it sits under "Data
    // Source". The reference points into the menu and must not be used after the menu is
    // reassigned.
    static const DesignerMenuItem& Item(const DesignerMenu& menu, const char* caption)
    {
        // Static, so a missing item can be reported and the caller still gets a valid reference to
        // read from.
        static const DesignerMenuItem none;
        const DesignerMenuItem* item = FindDesignerItem(menu, QString::fromLatin1(caption));
        EXPECT_TRUE(item) << caption;
        return item ? *item : none;
    }

    // A disabled item is reported and not run. The ASSERT leaves only this function; the calling
    // test goes on.
    static void Choose(const DesignerMenu& menu, const char* caption)
    {
        const DesignerMenuItem& item = Item(menu, caption);
        ASSERT_TRUE(item.enabled && item.choose) << caption;
        item.choose();
    }
};

// Captions are compared as a whole list, so the order of the items counts and an extra one fails.
// The running kinds of sales, discount and price field have the items of their plain kind with
// "Calculation" added at the end.
TEST_F(DesignerMenus, EachFieldHasTheItemsOfItsKind)
{
    struct Case {
        const char* kind;
        std::function<std::unique_ptr<vrep::Component>()> make;
        QStringList captions;
        QString description;
    };
    // Wraps a lambda that returns a bare new object of some field class into one that returns an
    // owning pointer to the common base, so that all the kinds fit in one table.
    const auto made = [](auto make) { return [make] { return std::unique_ptr<vrep::Component>(make()); }; };
    const std::vector<Case> cases{
        {"coded",
         made([] { return new mogCodedField; }),
         {"AutoSize", "ReprintOnOverFlow", "ShiftWithParent", "Transparent", "Data Source"},
         ""},
        {"logical", made([] { return new mogLogicalField; }), {"Set Display Values", "Data Source"}, ""},
        {"phone", made([] { return new mogPhoneNumber; }), {"Data Source"}, ""},
        {"special",
         made([] { return new mogSpecialText; }),
         {"Suppress When Data is Zero or Blank", "Data Source", "Data Field"},
         "Special Text Type"},
        {"string",
         made([] { return new mogStringField; }),
         {"Suppress When Zero or Blank", "Is Name", "Data Source"},
         ""},
        {"merge text",
         made([] { return new mogTextField; }),
         {"Is Name", "Override Field Formatting", "Do Not Merge Data Fields", "Data Source"},
         ""},
        {"calculator", made([] { return new mogCalculator; }), {"Suppress When Zero or Blank", "Data Source"}, ""},
        {"sales",
         made([] { return new mogSalesCostsField; }),
         {"Suppress When Data is Zero or Blank", "Data Source", "Sales Categories Included"},
         "Sales/Costs Field"},
        {"running sales",
         made([] { return new mogSalesCostsFieldCalc; }),
         {"Suppress When Data is Zero or Blank", "Data Source", "Sales Categories Included", "Calculation"},
         "Sales/Costs Field Calculator"},
        {"discount",
         made([] { return new mogDiscountField; }),
         {"Suppress When Data is Zero or Blank", "Data Source", "Sales Categories Included"},
         "Discount Field"},
        {"running discount",
         made([] { return new mogDiscountFieldCalc; }),
         {"Suppress When Data is Zero or Blank", "Data Source", "Sales Categories Included", "Calculation"},
         "Discount Field Calculator"},
        {"price",
         made([] { return new mogPriceField; }),
         {"Suppress When Data is Zero or Blank", "Data Source"},
         "Price List Price"},
        {"running price",
         made([] { return new mogPriceFieldCalc; }),
         {"Suppress When Data is Zero or Blank", "Data Source", "Calculation"},
         "Price List Price Calculator"},
        {"cover letter", made([] { return new moxRichText; }), {"Edit", "MailMerge", "Transparent"}, ""},
    };
    for (const Case& c : cases) {
        const std::unique_ptr<vrep::Component> component = c.make();
        EXPECT_EQ(Captions(DesignerMenuOf(*component, Context())), c.captions) << c.kind;
        EXPECT_EQ(DesignerDescription(*component), c.description) << c.kind;
    }
}

// The pipeline named by the field is the checked one of the radio items. Choosing another stores
// its name in the field.
TEST_F(DesignerMenus, DataSourceOffersThePipelinesThatHoldTheFieldsDataAndSetsTheChosenOne)
{
    mogSalesCostsField sales;
    sales.SetDataPipeline(QStringLiteral("Order"));
    DesignerMenu menu = DesignerMenuOf(sales, Context());
    const DesignerMenuItem& source = Item(menu, "Data Source");
    EXPECT_EQ(Captions(source.items), QStringList({"Order", "Empty"}));
    EXPECT_TRUE(source.items[0].checked);
    EXPECT_EQ(source.items[0].kind, Kind::Radio);
    EXPECT_FALSE(source.items[1].checked);
    Choose(menu, "Empty");
    EXPECT_EQ(sales.DataPipelineName(), "Empty");

    // No pipeline of the form has "Prices" and "Unit Cost": nothing to choose.
    mogPriceFieldCalc price;
    // Replaces the items that source refers to, so source must not be read from here on.
    menu = DesignerMenuOf(price, Context());
    EXPECT_FALSE(Item(menu, "Data Source").enabled);
    EXPECT_FALSE(Item(menu, "Calculation").enabled) << "the layout editor's calculations dialog is not given";
    vrep::DataCalc* edited = nullptr;
    DesignerContext withDialog = Context();
    // The item is enabled only when the context brings this function. It must receive the field
    // itself, not a copy, hence the comparison of addresses.
    withDialog.editCalculation = [&](vrep::DataCalc& calc) { edited = &calc; };
    Choose(DesignerMenuOf(price, withDialog), "Calculation");
    EXPECT_EQ(edited, &price);
}

TEST_F(DesignerMenus, SalesCategoriesAreChosenOneByOneOrAllAndToggled)
{
    // A category is known by its position in this list, so "Food" is 3 and "Drink" is 4.
    SetEntries(m_codeLists->clSalesCategory, {"Tax 1", "Gratuity", "Tax 2", "Food", "Drink"});
    mogDiscountField discount;
    DesignerMenu menu = DesignerMenuOf(discount, Context());
    // Building the menu has already changed the field: with no category stored it takes them all,
    // before anything is chosen. Each number is stored padded with blanks and ended by a comma,
    // the last one too.
    EXPECT_EQ(discount.SalesCategories(), "  0,  1,  2,  3,  4,") << "a field without categories gets them all";
    const DesignerMenuItem& categories = Item(menu, "Sales Categories Included");
    // The dash is the separator between the categories and the two commands that act on all of
    // them.
    EXPECT_EQ(Captions(categories.items), QStringList({"Tax 1", "Gratuity", "Tax 2", "Food", "Drink", "-",
                                                       "Select All Categories", "Toggle All Categories"}));
    EXPECT_TRUE(categories.items[3].checked);
    // Choosing a checked category removes it, so number 3 goes and the others keep their order.
    Choose(menu, "Food");
    EXPECT_EQ(discount.SalesCategories(), "  0,  1,  2,  4,");
    menu = DesignerMenuOf(discount, Context());
    EXPECT_FALSE(Item(menu, "Food").checked);
    // The same item now adds. The stored text is not sorted again, so 3 comes after 4.
    Choose(menu, "Food");
    EXPECT_EQ(discount.SalesCategories(), "  0,  1,  2,  4,  3,") << "a chosen category goes at the end";

    // With 1 and 3 chosen out of 0 to 4, toggling leaves 0, 2 and 4, in list order again.
    discount.SetSalesCategories(QStringLiteral("  1,  3,"));
    Choose(DesignerMenuOf(discount, Context()), "Toggle All Categories");
    EXPECT_EQ(discount.SalesCategories(), "  0,  2,  4,");
    Choose(DesignerMenuOf(discount, Context()), "Select All Categories");
    EXPECT_EQ(discount.SalesCategories(), "  0,  1,  2,  3,  4,");
}

// The items open up step by step: a pipeline enables the list of fields, and once a field is
// chosen too the suppress item can be used. On a special text "Data Source" sets the pipeline that
// suppression looks at.
TEST_F(DesignerMenus, ASpecialTextSuppressesOnlyOnAChosenPipelineAndField)
{
    mogSpecialText text;
    DesignerMenu menu = DesignerMenuOf(text, Context());
    EXPECT_FALSE(Item(menu, "Suppress When Data is Zero or Blank").enabled);
    EXPECT_FALSE(Item(menu, "Data Field").enabled);
    Choose(menu, "Order");
    EXPECT_EQ(text.SuppressPipeline(), "Order");
    EXPECT_TRUE(text.DataPipelineName().isEmpty()) << "the text's own pipeline stays";
    // Built again because the old menu still shows "Data Field" as disabled.
    menu = DesignerMenuOf(text, Context());
    const DesignerMenuItem& fields = Item(menu, "Data Field");
    EXPECT_TRUE(fields.enabled);
    EXPECT_TRUE(Captions(fields.items).contains("Function Date"));
    Choose(menu, "Function Date");
    EXPECT_EQ(text.SuppressDataField(), "Function Date");
    // Stores the name in other letter case than the pipeline's "Function Date", which must still
    // be shown as chosen.
    text.SetSuppressDataField(QStringLiteral("function date"));
    menu = DesignerMenuOf(text, Context());
    EXPECT_TRUE(Item(menu, "Function Date").checked) << "letter case ignored";
    const DesignerMenuItem& suppress = Item(menu, "Suppress When Data is Zero or Blank");
    EXPECT_TRUE(suppress.enabled);
    EXPECT_FALSE(suppress.checked);
    Choose(menu, "Suppress When Data is Zero or Blank");
    EXPECT_TRUE(text.SuppressZeroBlank());
    EXPECT_TRUE(Item(DesignerMenuOf(text, Context()), "Suppress When Data is Zero or Blank").checked);
}

// The field's data name alone decides about the address parts; no pipeline has been set for it.
// "address" in lower case is enough.
TEST_F(DesignerMenus, AddressPartsAreOfferedOnlyForTheAddressAndFormattingOnlyWithItsFormatField)
{
    mogStringField field;
    field.SetDataField(QStringLiteral("Name"));
    EXPECT_FALSE(FindDesignerItem(DesignerMenuOf(field, Context()), QStringLiteral("Address Part")));
    field.SetDataField(QStringLiteral("address"));
    DesignerMenu menu = DesignerMenuOf(field, Context());
    EXPECT_EQ(Captions(Item(menu, "Address Part").items), mogStringField::AddressPartNames());
    EXPECT_TRUE(Item(menu, "Entire Address").checked);
    // The part is stored as a number, 6 for this one; a new field starts with the entire address.
    Choose(menu, "Zip/Postal Code");
    EXPECT_EQ(field.AddressPart(), 6);
    Choose(menu, "Is Name");
    EXPECT_TRUE(field.IsName());

    mogTextField memo;
    // Formatting is looked up in the pipeline under the data field's name with "Fmt" added, so
    // "Notes" needs a field "NotesFmt" there.
    memo.SetDataPipeline(QStringLiteral("Order"));
    memo.SetDataField(QStringLiteral("Notes"));
    EXPECT_FALSE(Item(DesignerMenuOf(memo, Context()), "Override Field Formatting").enabled)
        << "the pipeline has no \"NotesFmt\"";
}

// The values come from different places: a fixed list for special texts and discounts, the price
// list codes for prices and a pipeline for letterheads. Kinds without values give an empty list. A
// running field's caption is its calculation with the value in brackets.
TEST_F(DesignerMenus, ValueListsAndTheCaptionsOfRunningTotals)
{
    SetEntries(m_codeLists->clPriceList, {"Retail", "Banquet"});
    mogSpecialText special;
    EXPECT_EQ(DesignerValueNames(special, Context()).first(), "Copy Name");
    mogDiscountFieldCalc discount;
    EXPECT_EQ(DesignerValueNames(discount, Context()),
              QStringList({"Line 1 Amount", "Line 2 Amount", "Line 3 Amount", "Line 4 Amount", "Line 5 Amount",
                           "Sales Category %"}));
    mogPriceField price;
    EXPECT_EQ(DesignerValueNames(price, Context()), QStringList({"Retail", "Banquet"}));
    mogLetterHead letterhead;
    EXPECT_TRUE(DesignerValueNames(letterhead, Context()).isEmpty()) << "the form has no \"Letterheads\" pipeline";
    EXPECT_TRUE(DesignerValueNames(mogCalculator(), Context()).isEmpty());

    mogSalesCostsFieldCalc sales;
    // The calculation is left alone, so the caption shows that a new running field sums.
    sales.SetAmountType(mogSalesTypeFields::stfProductCost);
    EXPECT_EQ(DesignerCaption(sales, Context()), "Sum(PC %)");
    discount.SetValueType(mogDiscountTypeFields::dtfLine2Amount);
    discount.SetCalculation(vrep::CalcType::Average);
    EXPECT_EQ(DesignerCaption(discount, Context()), "Average(Line 2 Amount)");
    // The caption says "Discount %" here, although the value list calls the same entry "Sales
    // Category %".
    discount.SetValueType(mogDiscountTypeFields::dtfSCatPercent);
    EXPECT_EQ(DesignerCaption(discount, Context()), "Average(Discount %)");
    mogPriceFieldCalc running;
    // Price lists count from 0, so 1 is "Banquet". With two entries, 7 has no description and
    // appears as the number.
    running.SetPriceList(1);
    running.SetCalculation(vrep::CalcType::Count);
    EXPECT_EQ(DesignerCaption(running, Context()), "Count(Banquet)");
    running.SetPriceList(7);
    EXPECT_EQ(DesignerCaption(running, Context()), "Count(7)") << "a list without a description shows its number";
    // Only the running kind has such a caption; the plain price field gives an empty one.
    EXPECT_TRUE(DesignerCaption(price, Context()).isEmpty());
}

// Runs the logical field's "Set Display Values" and works the dialog while it is shown.
bool SetDisplayValues(const DesignerMenu& menu, const std::function<void(TmogLogicalValuesForm&)>& work)
{
    // Choosing the item does not return until the dialog closes, so the work is queued first and
    // runs inside the dialog's own event loop. The work has to close the form, or the test would
    // hang. False means that no such dialog was seen.
    bool worked = false;
    QTimer::singleShot(0, [&] {
        // The cast gives null when no modal window is up or it is another one, and worked then
        // stays false.
        auto* form = qobject_cast<TmogLogicalValuesForm*>(QApplication::activeModalWidget());
        if (!form)
            return;
        work(*form);
        worked = true;
    });
    const DesignerMenuItem* item = FindDesignerItem(menu, QStringLiteral("Set Display Values"));
    if (item && item->choose)
        item->choose();
    return worked;
}

TEST_F(DesignerMenus, SetDisplayValuesEditsTheTextsAndFontOfALogicalField)
{
    mogLogicalField field;
    vrep::FontSpec font;
    // In hundredths of a point: 1100 shows as 11.0 in the dialog.
    font.size = 1100;
    field.SetFont(font);
    const DesignerMenu menu = DesignerMenuOf(field, Context());
    ASSERT_TRUE(SetDisplayValues(menu, [](TmogLogicalValuesForm& form) {
        EXPECT_EQ(form.windowTitle(), "Text To Display For True & False Values");
        EXPECT_EQ(form.edtTrueText->text(), "yes");
        EXPECT_EQ(form.edtFalseText->text(), "no");
        EXPECT_DOUBLE_EQ(form.edtFalseText->font().pointSizeF(), 11.0) << "both edits in the field's font";
        form.edtTrueText->setText(QStringLiteral("Confirmed"));
        form.edtFalseText->setText(QStringLiteral("Pending"));
        // Made from the edit's own font, so only the weight differs and the size must come back
        // unchanged.
        QFont bold = form.edtTrueText->font();
        bold.setBold(true);
        // Stands in for the font picker and answers at once, so that no second modal dialog opens
        // on top of this one.
        form.ChooseFont = [bold](QWidget*, const QFont&) { return std::optional<QFont>(bold); };
        form.btnFont->click();
        EXPECT_TRUE(form.edtFalseText->font().bold()) << "the chosen font goes to both edits";
        form.ToolBar->ClickButton(T::tbbSave);
    }));
    EXPECT_EQ(field.TrueText(), "Confirmed");
    EXPECT_EQ(field.FalseText(), "Pending");
    EXPECT_TRUE(field.Font().bold);
    // The size has gone to points and back without loss.
    EXPECT_EQ(field.Font().size, 1100);

    // Cancel and Escape keep the field as it was; Close is an OK.
    const std::vector<std::pair<const char*, std::function<void(TmogLogicalValuesForm&)>>> endings{
        {"Cancel", [](TmogLogicalValuesForm& form) { form.ToolBar->ClickButton(T::tbbCancel); }},
        {"Escape", [](TmogLogicalValuesForm& form) { QTest::keyClick(form.edtTrueText, Qt::Key_Escape); }},
        {"Close", [](TmogLogicalValuesForm& form) { form.ToolBar->ClickButton(T::tbbClose); }},
    };
    for (const auto& [ending, end] : endings) {
        ASSERT_TRUE(SetDisplayValues(menu, [&](TmogLogicalValuesForm& form) {
            // The ending's own name is typed in, so a value stored by mistake shows which ending
            // did it.
            form.edtTrueText->setText(QString::fromLatin1(ending));
            end(form);
        })) << ending;
        EXPECT_EQ(field.TrueText(), QString::fromLatin1(ending) == "Close" ? "Close" : "Confirmed") << ending;
    }
}

// Goes through the dialog by Tab and by the label's mnemonic, then checks its size. Cancel at the
// end lets the menu item return.
TEST_F(DesignerMenus, TheDisplayValuesDialogIsUsedByKeyboardAndFitsTheScreen)
{
    mogLogicalField field;
    ASSERT_TRUE(SetDisplayValues(DesignerMenuOf(field, Context()), [this](TmogLogicalValuesForm& form) {
        form.activateWindow();
        // Keyboard focus goes to the active window, and activation may arrive only after some
        // events, so the test waits for it before sending keys.
        ASSERT_TRUE(vtest::ProcessEventsUntil([&] { return form.isActiveWindow(); }));
        form.edtTrueText->setFocus();
        QTest::keyClick(&form, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), form.edtFalseText);
        QTest::keyClick(&form, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), form.btnFont);
        QTest::keyClick(&form, Qt::Key_A, Qt::AltModifier);
        EXPECT_EQ(QApplication::focusWidget(), form.edtFalseText) << "the label's mnemonic";
        const QRect frame = form.frameGeometry();
        // A frame that keeps its size when fitted into 1280 by 720 did not have to be shrunk.
        EXPECT_EQ(vui::FittedFrame(frame, QRect(0, 0, 1280, 720)).size(), frame.size());
        vtest::SaveWindowShot(form, QStringLiteral("logical-values"));
        form.ToolBar->ClickButton(T::tbbCancel);
    }));
}

} // namespace
