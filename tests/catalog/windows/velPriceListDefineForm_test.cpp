/*
 * Tests the window that defines how each price list gets its prices. The fixture names ten lists
 * but stores definitions for only five of them, which lets the tests tell a list that has a name
 * from one that has a row. A test moves between lists with GotoList, changes the editors, and then
 * looks at the messages, the code list of names or the stored method. Leaving a list stores it, so
 * the order of GotoList calls matters.
 */
#include "catalog/windows/velPriceListDefineForm.h"

#include "components/editors/mxCTEdit.h"
#include "components/editors/mxEdit.h"
#include "components/editors/mxNumericEdit.h"
#include "components/toolbar/mxToolBar.h"
#include "platform/ui/ScriptedMessageBoxes.h"
#include "components/textformats/mxFormattedText.h"
#include "tests/orders/velOrdersFixture.h"
#include "tests/support/EventLoop.h"

#include <gtest/gtest.h>

namespace {

using S = moxMessageStates;

class PriceListDefinitionTest : public vtest::OrdersTest {
protected:
    void SetUp() override
    {
        vtest::OrdersTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Gives codes 0 to 9 a name of the form Entry 7. Lists 2, 4, 6 and 8 get no definition
        // below.
        SetCodeListEntries(Lists(), 10);
        AddPriceList(0, 0);
        AddPriceList(1, 1, 0, 0, "150");
        // List 5 is based on list 3, the link that the chain test later tries to close into a
        // loop.
        AddPriceList(5, 2, 0, 3, "110");
        for (const int list : {3, 7, 9})
            AddPriceList(list, 0);
        moxTable& definitions = Module().PriceListDefinitions;
        // Copies each list's name from the code list into its definition, so both places agree
        // before a test changes one.
        for (definitions.First(); !definitions.Eof(); definitions.Next()) {
            definitions.Edit();
            definitions.FieldByName(QStringLiteral("Name"))
                .SetAsString(
                    Lists().GetDescription(definitions.FieldByName(QStringLiteral("Price List Number")).AsInteger()));
            definitions.Post();
        }
    }

    moxCodeList& Lists() { return Module().CodeLists().clPriceList; }

    // Returns the stored method, or -1 when the list has no row. Zero cannot serve for that,
    // because it is itself a method in use here.
    int StoredMethod(int list)
    {
        const auto rows = Open("PriceListDefinitions.db");
        return rows->Locate(QStringLiteral("Price List Number"), list)
                   ? rows->FieldByName(QStringLiteral("Method Of Calculation")).AsInteger()
                   : -1;
    }

    // Selects the method and then signals the choice, since the form adapts its fields in answer
    // to activated.
    static void ChooseMethod(TPriceListDefinitionForm& form, int method)
    {
        form.cbMethod->SetCode(method);
        form.cbMethod->activated(form.cbMethod->currentIndex());
    }
};

TEST_P(PriceListDefinitionTest, TheMethodDecidesWhichFieldsApplyAndClearsTheOthers)
{
    TPriceListDefinitionForm form;
    form.show();
    form.GotoList(1);
    // isVisibleTo asks about the field's own state within the form, whether or not the window has
    // reached the screen.
    EXPECT_TRUE(form.edtPercentage->isVisibleTo(&form));
    ChooseMethod(form, 3);
    EXPECT_FALSE(form.cbRounding->isVisibleTo(&form));
    EXPECT_FALSE(form.edtPercentage->isVisibleTo(&form));
    EXPECT_FALSE(form.cbBasedOn->isVisibleTo(&form));
    EXPECT_TRUE(form.edtPremium->isVisibleTo(&form));
    // The 150 percent from SetUp is already cleared in the form's dataset, before the list is
    // stored.
    EXPECT_EQ(form.Definitions->FieldByName(QStringLiteral("Percentage")).AsCurrency(), vbase::Currency());
    form.GotoList(2); // leaving list 1 stores it
    EXPECT_EQ(StoredMethod(1), 3);
    EXPECT_EQ(StoredMethod(2), -1) << "a list first visited has its row only once stored";
}

TEST_P(PriceListDefinitionTest, SpellCheckIsOfferedWhileTheNotesHaveTheFocus)
{
    TPriceListDefinitionForm form;
    form.show();
    form.activateWindow();
    // Window activation is asynchronous, and a field gets the focus only in an active window, so
    // the test waits here and stops if activation fails.
    ASSERT_TRUE(vtest::ProcessEventsUntil([&] { return form.isActiveWindow(); }));
    // Going back to the name at the end shows that the button is switched off again, not just on.
    for (const auto& [field, offered] :
         {std::pair<QWidget*, bool>{form.edtName, false}, {form.edtNotes, true}, {form.edtName, false}}) {
        field->setFocus();
        EXPECT_EQ(form.ToolBar->EnabledButtons().Contains(moxToolBarButtonTypes::tbbSpell), offered)
            << field->metaObject()->className();
    }
}

TEST_P(PriceListDefinitionTest, BasingOnItselfOrOnAChainLeadingBackIsRefused)
{
    TPriceListDefinitionForm form;
    form.show();
    form.GotoList(3);
    ChooseMethod(form, 2);
    // List 5 rests on 3, so 3 based on 5 would run 3, 5, 3. List 3 on itself is the shortest loop.
    // List 1 works by percentage and leads nowhere back, and being last it also shows that the
    // earlier error is lifted.
    for (const auto& [basedOn, refused] : {std::pair{5, true}, std::pair{3, true}, std::pair{1, false}}) {
        form.cbBasedOn->SetCode(basedOn);
        form.cbBasedOn->activated(form.cbBasedOn->currentIndex());
        EXPECT_EQ(form.cbBasedOn->MsgState() == S::msError, refused) << "based on " << basedOn;
    }
}

TEST_P(PriceListDefinitionTest, AnotherListsNameInOtherCaseIsOnlyAWarningAndTheNameGoesIntoThePriceLists)
{
    TPriceListDefinitionForm form;
    form.show();
    form.GotoList(2);
    // List 1 is called Entry 1, so this differs in letter case alone. An empty name is an error
    // instead of a warning.
    form.edtName->setText(QStringLiteral("ENTRY 1"));
    EXPECT_EQ(form.edtName->MsgState(), S::msWarn);
    form.edtName->setText(QString());
    EXPECT_EQ(form.edtName->MsgState(), S::msError);
    form.edtName->setText(QStringLiteral("Wholesale"));
    // In a Qt line edit setText clears the modified flag, so it is set by hand to make the text
    // count as typed before it is written to the field.
    form.edtName->setModified(true);
    form.edtName->WriteToField();
    EXPECT_TRUE(form.StoreCurrentList());
    EXPECT_EQ(Lists().GetDescription(2), QStringLiteral("Wholesale"));
}

TEST_P(PriceListDefinitionTest, RemovingLeavesNotUsedOrShortensTheListsAndListZeroStays)
{
    TPriceListDefinitionForm form;
    form.show();
    vui::ScriptedMessageBoxes boxes;
    form.GotoList(0);
    EXPECT_FALSE(form.cbMethod->isEnabled());
    // No answer is scripted, as list 0 is to stay. Its method 0 afterwards means that the row is
    // still there.
    form.Void();
    EXPECT_EQ(StoredMethod(0), 0);

    form.GotoList(7);
    boxes.Answer(vui::ModalResult::Yes);
    form.Void();
    EXPECT_EQ(boxes.LastText(), QStringLiteral("Remove price list Entry 7?"));
    // List 7 lies in the middle, so its code stays and only the name turns into the unused text;
    // lists 8 and 9 keep their numbers.
    EXPECT_EQ(Lists().GetDescription(7), moxCodeList::NotUsedText());
    EXPECT_EQ(StoredMethod(7), -1);

    form.GotoList(9);
    boxes.Answer(vui::ModalResult::Yes);
    form.Void();
    // List 9 is the last code, so the code list shrinks from ten entries to nine and the form
    // moves to list 8, the new last one.
    EXPECT_EQ(Lists().UsedEntries(), 9);
    EXPECT_EQ(form.CurrentList(), 8);
}

TEST_P(PriceListDefinitionTest, ChangingNeedsPriceListsLevelTwoAndRemovingLevelThree)
{
    // Level 3 comes last because its removal lasts in the shared database. For levels 1 and 2 list
    // 3 must still show its method 0; -1 would mean the row is gone.
    for (const auto& [level, change, remove] :
         {std::tuple{1, false, false}, std::tuple{2, true, false}, std::tuple{3, true, true}}) {
        LogInWith({{"Price Lists", level}});
        TPriceListDefinitionForm form;
        form.show();
        EXPECT_EQ(form.edtName->isEnabled(), change) << level;
        EXPECT_EQ(form.ToolBar->ShownButtons().Contains(moxToolBarButtonTypes::tbbVoid), remove) << level;
        form.GotoList(3);
        vui::ScriptedMessageBoxes boxes;
        boxes.Answer(vui::ModalResult::Yes);
        form.Void();
        EXPECT_EQ(StoredMethod(3), remove ? -1 : 0) << level;
    }
}

INSTANTIATE_TEST_SUITE_P(Storages, PriceListDefinitionTest, vtest::Storages(), vtest::CaseName());

} // namespace
