#include "components/data/mxOrderedTable.h"
#include "components/editors/mxCheckBox.h"
#include "components/editors/mxCheckList.h"
#include "components/editors/mxLookUpCombo.h"
#include "components/editors/mxNumericEdit.h"
#include "components/textformats/mxFormattedText.h"
#include "components/toolbar/mxToolBar.h"
#include "core/windows/velGeneralSupport.h"
#include "orders/engine/velPriceListSupport.h"
#include "platform/ui/ScriptedMessageBoxes.h"
#include "receivables/windows/velDetailEditIssuedSalesCreditsForm.h"
#include "receivables/windows/velDetailEditOpenSalesCreditsForm.h"
#include "tests/receivables/SalesCreditsFixture.h"
#include "tests/support/WindowShot.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

using S = moxMessageStates;
using T = moxToolBarButtonTypes;
using vtest::Money;

// The line editor on the lines of an open credit priced from list 1: the catalog item "WINE" costs
// 10.00 and lists at 25.00 there, made from a recipe so that its cost may be typed.
class SalesCreditLineEditorTest : public vtest::SalesCreditsTest {
protected:
    void SetUp() override
    {
        vtest::SalesCreditsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        PriceListArray prices;
        prices.entries[0].price = Money("12.00");
        prices.entries[1].price = Money("25.00");
        vdb::Table catalog(Db(), QStringLiteral("Catalog.DB"));
        catalog.Open();
        catalog.Insert();
        Set(catalog, {{"Transaction Number", 900},
                      {"Catalog Short Name", "WINE"},
                      {"Title", "Red wine"},
                      {"Recipe Short Name", "WINE"},
                      {"Prices", prices.ToBytes()},
                      {"Unit Cost", Money("10.00")},
                      {"Sales Category", 4}});
        catalog.Post();
        m_credit = AddCredit(single, 0, {{{"Title", "Chairs"}, {"Quantity", Money("3")}}}, {{"Price List", 1}});
    }

    void TearDown() override
    {
        m_lines.reset();
        m_header.reset();
        vtest::SalesCreditsTest::TearDown();
    }

    // The editor as the credit editor opens it: id > 0 the caller's current line, < 0 a new line.
    template <class Editor = TDetailFormOpenSalesCredits>
    std::unique_ptr<Editor> Open(int id, const char* headerFile = "SalesCreditHeaders.db",
                                 const char* linesFile = "DetailLines.DB")
    {
        m_lines.reset();
        m_header = std::make_unique<moxTable>(Db(), QString::fromLatin1(headerFile));
        m_header->Open();
        m_header->Locate(QStringLiteral("Transaction Number"), std::abs(id));
        m_lines = std::make_unique<moxOrderedTable>(Db(), QString::fromLatin1(linesFile));
        m_lines->SetLinkOwner(m_header.get());
        m_lines->SetLinkOwnerFields(QStringLiteral("Transaction Number"));
        m_lines->Open();
        m_lines->Relink();
        auto form = std::make_unique<Editor>();
        m_info = {};
        m_info.Id = id;
        m_info.DetailTable = m_lines.get();
        m_info.Modal = true; // the test owns the form
        form->SetTagPointer(&m_info);
        form->resize(1366, 768);
        form->show();
        return form;
    }

    static void Type(moxNumericEdit& editor, const char* text)
    {
        editor.setText(QString::fromLatin1(text));
        editor.setModified(true);
        emit editor.textEdited(editor.text());
    }

    std::unique_ptr<vdb::Table> Line(int number) { return RowOf("DetailLines.DB", "Transaction Number", number); }

    int CountLines()
    {
        vdb::Table lines(Db(), QStringLiteral("DetailLines.DB"));
        lines.Open();
        lines.SetRange({m_credit}, {m_credit});
        return lines.RecordCount();
    }

    int m_credit = 0;
    TFormLaunchInfo m_info;
    std::unique_ptr<moxTable> m_header;
    std::unique_ptr<moxOrderedTable> m_lines;
};

// Extended amounts are rounded to cents as typed; a credit's price of zero or more, a negative cost
// and a negative quantity warn, and the line is saved all the same with what was shown.
TEST_P(SalesCreditLineEditorTest, DerivedFiguresFollowWhatIsTyped)
{
    const struct {
        const char* quantity;
        const char* unitPrice;
        const char* unitCost;
        const char* extendedPrice;
        const char* extendedCost;
        const char* percent; // "% Cost/Price", unclamped
        bool quantityWarns;
        bool priceWarns;
        bool costWarns;
    } cases[] = {
        {"2", "-12.345", "5", "-24.69", "10.00", "-40.5022", false, false, false},
        {"2", "12.50", "0", "25.00", "0", "0", false, true, false},
        {"-1", "-10", "-4", "10.00", "4.00", "40", true, false, true},
        {"3", "0", "2.005", "0", "6.02", "0", false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unitPrice);
        auto form = Open(m_credit);
        Type(*form->Quantity, c.quantity);
        Type(*form->UnitPrice, c.unitPrice);
        Type(*form->ItemUnitCost, c.unitCost);
        EXPECT_EQ(form->ExtendedPrice->GetAsCurrency(), Money(c.extendedPrice));
        EXPECT_EQ(form->ExtendedCost->GetAsCurrency(), Money(c.extendedCost));
        EXPECT_EQ(form->pCostPrice->GetAsCurrency(), Money(c.percent));
        EXPECT_EQ(form->Quantity->MsgState() == S::msWarn, c.quantityWarns);
        EXPECT_EQ(form->UnitPrice->MsgState() == S::msWarn, c.priceWarns);
        EXPECT_EQ(form->ItemUnitCost->MsgState() == S::msWarn, c.costWarns);
        EXPECT_EQ(form->Quantity->MsgWarn(), TDetailFormOpenSalesCredits::NegativeQuantityMessage);
        EXPECT_EQ(form->UnitPrice->MsgWarn(), TDetailFormOpenSalesCredits::PriceNotNegativeMessage);
        EXPECT_EQ(form->ItemUnitCost->MsgWarn(), TDetailFormOpenSalesCredits::NegativeCostMessage);
        ASSERT_TRUE(form->Save());
        const auto line = Line(m_info.Result);
        EXPECT_EQ(line->FieldByName("Extended Price").AsCurrency(), Money(c.extendedPrice));
        EXPECT_EQ(line->FieldByName("Extended Cost").AsCurrency(), Money(c.extendedCost));
        EXPECT_EQ(line->FieldByName("Unit Price").AsCurrency(), Money(c.unitPrice));
        form->close();
    }
}

// Another item fills the line from the catalog with the negated price and cost of the credit's
// list, its multiplier 0 and its quantity kept; leaving the lookup on the item it held changes
// nothing.
TEST_P(SalesCreditLineEditorTest, ChoosingACatalogItemRefillsTheLineFromTheCreditsList)
{
    auto form = Open(m_credit);
    EXPECT_FALSE(form->pickSynch->isEnabled());
    form->Lines->Edit();
    form->Lines->FieldByName("Guest Multiplier").SetAsCurrency(Money("1.5"));
    form->Lines->FieldByName("Catalog Short Name").SetAsString(QStringLiteral("WINE"));
    form->CatalogShortNameExit();
    EXPECT_EQ(form->Lines->FieldByName("Unit Price").AsCurrency(), Money("-25.00"));
    EXPECT_EQ(form->Lines->FieldByName("Unit Cost").AsCurrency(), Money("-10.00"));
    EXPECT_EQ(form->Lines->FieldByName("Guest Multiplier").AsCurrency(), Money("0"));
    EXPECT_EQ(form->ItemTitle->toPlainText(), QStringLiteral("Red wine"));
    EXPECT_EQ(form->Lines->FieldByName("Quantity").AsCurrency(), Money("3"));
    EXPECT_EQ(form->ExtendedPrice->GetAsCurrency(), Money("-75.00"));
    EXPECT_EQ(form->ExtendedCost->GetAsCurrency(), Money("-30.00"));
    EXPECT_TRUE(form->pickSynch->isEnabled());

    form->Lines->FieldByName("Unit Price").SetAsCurrency(Money("-20.00"));
    form->CatalogShortNameExit();
    EXPECT_EQ(form->Lines->FieldByName("Unit Price").AsCurrency(), Money("-20.00"));
    ASSERT_TRUE(form->Save());
    EXPECT_EQ(Line(m_info.Result)->FieldByName("Unit Cost").AsCurrency(), Money("-10.00"));
    vtest::SaveWindowShot(*form, QStringLiteral("SalesCreditLineEditor"));
}

// A line shown with its item brings the shown figures up to date without changing what is stored.
TEST_P(SalesCreditLineEditorTest, ShowingALineOfAnItemChangesNothingStored)
{
    const int credit = AddCredit(single, 0,
                                 {{{"Catalog Short Name", "WINE"},
                                   {"Quantity", Money("2")},
                                   {"Unit Price", Money("-25.00")},
                                   {"Extended Price", Money("-40.00")}}});
    auto form = Open(credit);
    EXPECT_EQ(form->ExtendedPrice->GetAsCurrency(), Money("-50.00"));
    EXPECT_FALSE(form->Lines->Editing());
    form->close();
    EXPECT_EQ(Line(m_info.Result)->FieldByName("Extended Price").AsCurrency(), Money("-40.00"));
}

// A new line of nothing but a quantity is stored with quantity 0, after the current line.
TEST_P(SalesCreditLineEditorTest, ALineWithoutItemTitleOrDescriptionIsStoredWithQuantityZero)
{
    auto form = Open(-m_credit);
    ASSERT_TRUE(form->IsNewLine());
    EXPECT_TRUE(form->ItemIncludeInGrat->Checked());
    Type(*form->Quantity, "4");
    form->Quantity->WriteToField();
    ASSERT_TRUE(form->Save());
    ASSERT_GT(m_info.Result, 0);
    EXPECT_EQ(CountLines(), 2);
    const auto line = Line(m_info.Result);
    EXPECT_EQ(line->FieldByName("Quantity").AsCurrency(), Money("0"));
    EXPECT_EQ(line->FieldByName("Owner Transaction Number").AsInteger(), m_credit);
}

// Cancel removes a new line and reports -1; an existing line keeps what it held and its number.
TEST_P(SalesCreditLineEditorTest, CancelDropsANewLineAndKeepsAnExistingOne)
{
    auto added = Open(-m_credit);
    Type(*added->UnitPrice, "-9.00");
    added->Cancel();
    EXPECT_EQ(m_info.Result, -1);
    EXPECT_EQ(CountLines(), 1);

    auto edited = Open(m_credit);
    const int line = m_info.Result;
    ASSERT_GT(line, 0);
    Type(*edited->Quantity, "7");
    edited->Quantity->WriteToField();
    edited->Cancel();
    EXPECT_EQ(m_info.Result, line);
    EXPECT_EQ(Line(line)->FieldByName("Quantity").AsCurrency(), Money("3"));
    EXPECT_EQ(Line(line)->FieldByName("Extended Price").AsCurrency(), Money("-100.00"));
}

// The print-on flags are seen from "Print On Flags" 1 and changed from 2; a user who may not
// change credits opens no new line.
TEST_P(SalesCreditLineEditorTest, PrintOnFlagsFollowTheUsersRights)
{
    const struct {
        int printOnLevel;
        bool visible;
        bool enabled;
    } cases[] = {{0, false, false}, {1, true, false}, {2, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.printOnLevel);
        vtest::LogInWithRights(Module(), {{"Sales Credits", 2}, {"Print On Flags", c.printOnLevel}});
        auto form = Open(m_credit);
        EXPECT_EQ(form->PrintOn->isVisibleTo(form.get()), c.visible);
        EXPECT_EQ(form->PrintOn->isEnabled(), c.enabled);
        form->close();
    }
    vtest::LogInWithRights(Module(), {{"Sales Credits", 1}, {"Print On Flags", 2}});
    vui::ScriptedMessageBoxes boxes;
    auto refused = Open(-m_credit);
    EXPECT_EQ(boxes.LastText(), QStringLiteral("You may not change sales credits."));
    EXPECT_EQ(m_info.Result, -1);
    EXPECT_EQ(CountLines(), 1);
}

// The view of an issued credit's line shows the register copy, every editor read-only.
TEST_P(SalesCreditLineEditorTest, TheLineViewShowsTheRegisterCopyReadOnly)
{
    ASSERT_EQ(IssueCredits({m_credit}), std::vector<int>{1});
    auto view =
        Open<TDetailFormIssuedSalesCredits>(m_credit, "SalesCreditHeadersRegister.DB", "DetailLinesRegister.DB");
    ASSERT_GT(m_info.Result, 0);
    EXPECT_EQ(view->ItemTitle->toPlainText(), QStringLiteral("Chairs"));
    EXPECT_EQ(view->Quantity->GetAsCurrency(), Money("3"));
    EXPECT_TRUE(view->Quantity->isReadOnly());
    EXPECT_TRUE(view->UnitPrice->isReadOnly());
    EXPECT_TRUE(view->ItemTitle->isReadOnly());
    EXPECT_FALSE(view->ToolBar->ShownButtons().Contains(T::tbbSave));
    EXPECT_FALSE(view->PrintOn->isEnabled());
    view->close();
    EXPECT_FALSE(view->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Storages, SalesCreditLineEditorTest, vtest::Storages(), vtest::CaseName());

} // namespace
