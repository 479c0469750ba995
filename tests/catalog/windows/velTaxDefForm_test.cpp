/*
 * Tests the editor and the list of tax definitions, above all which orders get new totals when a
 * definition is added, moved, changed or removed. A definition applies from its effective date
 * until the next one begins, so a change touches the orders in the affected span. The fixture
 * stores two definitions and six orders with a total of 999, and Retotalled tells from the totals
 * which orders were worked through again. Changes that would leave orders without a definition
 * must be refused with nothing re-totalled.
 */
#include "catalog/windows/velTaxDefForm.h"
#include "catalog/windows/velTaxDefList.h"

#include "components/editors/mxDateEdit.h"
#include "components/editors/mxEdit.h"
#include "components/editors/mxNumericEdit.h"
#include "components/grid/mxBaseGrid.h"
#include "core/engine/velCodeLists.h"
#include "core/windows/velGeneralSupport.h"
#include "platform/db/Field.h"
#include "platform/ui/ScriptedMessageBoxes.h"
#include "tests/rooms/RoomBookTestFixture.h"

#include "tests/support/RegionalScope.h"

#include <gtest/gtest.h>

namespace {

using vbase::EncodeDate;

// Definitions from 1 January and 1 July 2024, and an order with stale totals on the first of every
// other month from January to November.
class TaxDefinitionWindowTest : public vtest::RoomBookTest {
protected:
    // The messages' dates as the program writes them by default, whatever the machine's locale.
    vtest::RegionalScope m_regional;

    void SetUp() override
    {
        vtest::RoomBookTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        StoreDefinition(901, EncodeDate(2024, 1, 1));
        StoreDefinition(902, EncodeDate(2024, 7, 1));
        // Each order uses its month as transaction number, so the results read as months. No lines
        // are stored with the orders, so a fresh total comes to zero and replaces the 999.
        for (int month = 1; month <= 11; month += 2)
            Store(QStringLiteral("OrderHeaders.DB"),
                  {{QStringLiteral("Transaction Number"), month},
                   {QStringLiteral("Order Number"), month},
                   {QStringLiteral("Function Date"), vbase::Variant::FromDateTime(EncodeDate(2024, month, 1))},
                   {QStringLiteral("Amount Total"), vbase::Currency::FromInt(999)}});
    }

    // The rate of 15 is the starting point for the test that raises it to 18. Locked definitions
    // are used to check that they can be neither changed nor removed.
    void StoreDefinition(int number, vbase::TDateTime date, bool locked = false)
    {
        Store(QStringLiteral("TaxDefinitions.DB"),
              {{QStringLiteral("Transaction Number"), number},
               {QStringLiteral("Effective Date"), vbase::Variant::FromDateTime(date)},
               {QStringLiteral("Locked"), locked},
               {QStringLiteral("Site Gratuity Rate"), vbase::Currency::FromInt(15)}});
    }

    // The months whose order was re-totalled.
    QList<int> Retotalled()
    {
        // Reads the stored orders and takes a zero total as the sign of a re-total. The months are
        // sorted so that comparisons do not depend on the table's order.
        vdb::Table orders(Db(), QStringLiteral("OrderHeaders.DB"));
        orders.Open();
        QList<int> months;
        for (orders.First(); !orders.Eof(); orders.Next())
            if (orders.FieldByName(QStringLiteral("Amount Total")).AsCurrency().IsZero())
                months << orders.FieldByName(QStringLiteral("Transaction Number")).AsInteger();
        std::sort(months.begin(), months.end());
        return months;
    }

    // Opens the editor on a definition, or on a new one for -1. The launch info has to be set
    // before show. All editors of a test point at the same m_info, so opening a second one changes
    // the Id seen through the first.
    std::unique_ptr<TTaxDefForm> Editor(int id)
    {
        auto form = std::make_unique<TTaxDefForm>();
        m_info.Id = id;
        form->SetTagPointer(&m_info);
        form->show();
        return form;
    }

    // Writes the date straight into the dataset and then loads the editor from it. No typing takes
    // place, so tests that want the editor's check call Validate themselves.
    static void SetDate(TTaxDefForm& form, vbase::TDateTime date)
    {
        form.Definitions->Edit();
        form.Definitions->FieldByName(QStringLiteral("Effective Date")).SetAsDateTime(date);
        form.edtEffectiveDate->LoadFromField();
    }

    // Held by the fixture because the forms keep a pointer to it and must not outlive it.
    TFormLaunchInfo m_info;
};

TEST_P(TaxDefinitionWindowTest, ANewDefinitionBetweenTwoRetotalsUpToTheNextOne)
{
    auto form = Editor(-1);
    SetDate(*form, EncodeDate(2024, 3, 1));
    ASSERT_TRUE(form->Save());
    // Save hands a positive result back through the launch info, which was opened with -1.
    EXPECT_GT(m_info.Result, 0);
    // The new definition holds from 1 March until 902 takes over on 1 July, so only March and May
    // fall under it. January stays with 901.
    EXPECT_EQ(Retotalled(), (QList<int>{3, 5}));
}

TEST_P(TaxDefinitionWindowTest, MovingTheSecondEarlierRetotalsFromTheNewDateOn)
{
    auto form = Editor(902);
    SetDate(*form, EncodeDate(2024, 5, 1));
    ASSERT_TRUE(form->Save());
    // May passes from 901 to 902. July to November belonged to 902 before and still do, but they
    // are re-totalled as well, because the span runs on from the new date.
    EXPECT_EQ(Retotalled(), (QList<int>{5, 7, 9, 11}));
}

// The first definition moved later leaves the days between without one; a later one moved later
// leaves them to the one before.
TEST_P(TaxDefinitionWindowTest, MovingTheFirstLaterIsRefusedWhileItWouldUncoverOrders)
{
    struct Case {
        int definition;
        vbase::TDateTime to;
        const char* refusal; // empty: saved
    };
    // The uncovered span starts at the old date and ends the day before the new date or the next
    // definition, whichever is earlier. Moving 901 to 1 April leaves 1/1 to 3/31 open; moving it
    // to 1 August leaves 1/1 to 6/30, as 902 begins on 1 July. Moving 902 to 1 October is fine,
    // since 901 covers July to September.
    const Case cases[] = {
        {901, EncodeDate(2024, 4, 1),
         "The tax definition effective 1/1/2024 was not moved to 4/1/2024: no other definition would cover the "
         "quotes and orders dated from 1/1/2024 to 3/31/2024 (Order 1, Order 3). Add a definition effective on or "
         "before 1/1/2024 first."},
        {901, EncodeDate(2024, 8, 1),
         "The tax definition effective 1/1/2024 was not moved to 8/1/2024: no other definition would cover the "
         "quotes and orders dated from 1/1/2024 to 6/30/2024 (Order 1, Order 3, Order 5). Add a definition "
         "effective on or before 1/1/2024 first."},
        {901, EncodeDate(2024, 1, 2),
         "The tax definition effective 1/1/2024 was not moved to 1/2/2024: no other definition would cover the "
         "quotes and orders dated from 1/1/2024 to 1/1/2024 (Order 1). Add a definition effective on or before "
         "1/1/2024 first."},
        {902, EncodeDate(2024, 10, 1), ""},
    };
    // The refused moves must leave 901 at 1 January, which is why all three messages name that
    // date although the cases run one after another on the same data.
    for (const Case& c : cases) {
        auto form = Editor(c.definition);
        SetDate(*form, c.to);
        vui::ScriptedMessageBoxes boxes;
        boxes.Answer(vui::ModalResult::Ok);
        EXPECT_EQ(form->Save(), *c.refusal == 0) << c.refusal;
        if (*c.refusal != 0) {
            EXPECT_EQ(boxes.LastText(), QString::fromLatin1(c.refusal));
        }
        // Drops a date that Save refused, so no unsaved edit is left when the form is destroyed.
        form->Definitions->Cancel();
    }
    // A table of its own shows the date that was stored, independent of the editors.
    vdb::Table definitions(Db(), QStringLiteral("TaxDefinitions.DB"));
    definitions.Open();
    ASSERT_TRUE(definitions.Locate(QStringLiteral("Transaction Number"), 902));
    EXPECT_EQ(definitions.FieldByName(QStringLiteral("Effective Date")).AsDateTime(), EncodeDate(2024, 10, 1));
}

TEST_P(TaxDefinitionWindowTest, TheGratuityRateAloneCountsAsAChange)
{
    auto form = Editor(901);
    form->Definitions->Edit();
    form->Definitions->FieldByName(QStringLiteral("Site Gratuity Rate")).SetAsCurrency(vbase::Currency::FromInt(18));
    ASSERT_TRUE(form->Save());
    // The change from 15 to 18 reaches every order dated under 901, and none from July on, where
    // 902 applies.
    EXPECT_EQ(Retotalled(), (QList<int>{1, 3, 5}));
}

TEST_P(TaxDefinitionWindowTest, APrintFlagAloneRetotalsNothing)
{
    auto form = Editor(901);
    form->Definitions->Edit();
    // This flag concerns printing and not amounts, so saving it must leave all six totals at 999.
    form->Definitions->FieldByName(QStringLiteral("Tax 1 Print Registration")).SetAsBoolean(true);
    ASSERT_TRUE(form->Save());
    EXPECT_TRUE(Retotalled().isEmpty());
}

TEST_P(TaxDefinitionWindowTest, ADateAnotherDefinitionHasAndALockedDefinitionAreRefused)
{
    auto form = Editor(902);
    // 1 January belongs to 901 already, so the date is an error and Save fails. 1 February is free
    // and merely gives a warning.
    SetDate(*form, EncodeDate(2024, 1, 1));
    form->edtEffectiveDate->Validate();
    EXPECT_EQ(form->edtEffectiveDate->MsgState(), moxMessageStates::msError);
    vui::ScriptedMessageBoxes boxes;
    EXPECT_FALSE(form->Save());
    SetDate(*form, EncodeDate(2024, 2, 1));
    form->edtEffectiveDate->Validate();
    EXPECT_EQ(form->edtEffectiveDate->MsgState(), moxMessageStates::msWarn) << "in the past: a warning";

    StoreDefinition(903, EncodeDate(2025, 1, 1), true);
    auto locked = Editor(903);
    EXPECT_TRUE(locked->IsLocked());
    // The date is changed through the dataset, past anything the window may block, so the refusal
    // has to come from Save.
    SetDate(*locked, EncodeDate(2025, 2, 1));
    EXPECT_FALSE(locked->Save());
    EXPECT_EQ(boxes.LastText(), QStringLiteral("Definition in use. Cannot be modified."));
}

TEST_P(TaxDefinitionWindowTest, RemovingAsksFirstRetotalsItsSpanAndLeavesALockedOneAlone)
{
    TTaxDefList list;
    list.show();
    ASSERT_TRUE(list.Definitions->Locate(QStringLiteral("Transaction Number"), 902));
    // Void acts on the grid's active row, so the record found in the dataset is translated into a
    // row first.
    list.TaxDefinitionList->SetActiveRow(list.TaxDefinitionList->RowOfRecNo(list.Definitions->RecNo()));
    vui::ScriptedMessageBoxes boxes;
    boxes.Answer(vui::ModalResult::No);
    list.Void();
    EXPECT_EQ(RowCount(QStringLiteral("TaxDefinitions.DB")), 2);
    boxes.Answer(vui::ModalResult::Yes);
    list.Void();
    EXPECT_EQ(RowCount(QStringLiteral("TaxDefinitions.DB")), 1);
    // With 902 gone, 901 covers the second half of the year too, so July, September and November
    // get new totals.
    EXPECT_EQ(Retotalled(), (QList<int>{7, 9, 11}));

    StoreDefinition(903, EncodeDate(2025, 1, 1), true);
    // Definition 903 was stored outside the list's dataset, which has to be refreshed before
    // Locate can find it.
    list.Definitions->Refresh();
    ASSERT_TRUE(list.Definitions->Locate(QStringLiteral("Transaction Number"), 903));
    list.TaxDefinitionList->SetActiveRow(list.TaxDefinitionList->RowOfRecNo(list.Definitions->RecNo()));
    list.Void();
    EXPECT_EQ(boxes.LastText(), QStringLiteral("Definition in use. Cannot be modified."));
    // Two rows remain: 901 and the locked 903.
    EXPECT_EQ(RowCount(QStringLiteral("TaxDefinitions.DB")), 2);
}

TEST_P(TaxDefinitionWindowTest, RemovingTheDefinitionThatAloneCoversOrdersIsRefusedNamingThem)
{
    TTaxDefList list;
    list.show();
    ASSERT_TRUE(list.Definitions->Locate(QStringLiteral("Transaction Number"), 901));
    list.TaxDefinitionList->SetActiveRow(list.TaxDefinitionList->RowOfRecNo(list.Definitions->RecNo()));
    vui::ScriptedMessageBoxes boxes;
    // The refusal is a notice to acknowledge, hence Ok and not Yes.
    boxes.Answer(vui::ModalResult::Ok);
    list.Void();
    EXPECT_EQ(RowCount(QStringLiteral("TaxDefinitions.DB")), 2);
    EXPECT_TRUE(Retotalled().isEmpty());
    // 901 is the only definition before July, so removing it would uncover the days up to 6/30,
    // the eve of 902.
    EXPECT_EQ(boxes.LastText(),
              QStringLiteral("The tax definition effective 1/1/2024 was not removed: no other definition "
                             "would cover the quotes and orders dated from 1/1/2024 to 6/30/2024 "
                             "(Order 1, Order 3, Order 5). Add a definition effective on or before "
                             "1/1/2024 first."));
}

TEST_P(TaxDefinitionWindowTest, AnEmptyLongNameIsStoredAsTheReservedText)
{
    VelmoraGlobals::Instance().DatabaseDirectory = m_dir.path(); // the settings file is written there
    TTaxDefList list;
    list.show();
    // The long name of tax 2 is kept as entry 2 of the sales categories, where an empty text is
    // replaced by a reserved one. The short name goes to the settings instead.
    list.Tax2LongName->setText(QString());
    list.Tax1ShortName->setText(QStringLiteral("GST"));
    list.SaveNames();
    EXPECT_EQ(Module().CodeLists().clSalesCategory.GetDescription(2), QStringLiteral("<<RESERVED FOR TAX 2>>"));
    EXPECT_EQ(VelmoraGlobals::Instance().ShortTax1Name, QStringLiteral("GST"));
}

INSTANTIATE_TEST_SUITE_P(Storages, TaxDefinitionWindowTest, vtest::Storages(), vtest::CaseName());

} // namespace
