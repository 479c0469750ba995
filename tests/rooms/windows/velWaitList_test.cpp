/*
 * Checks the wait list in two parts: the entry form that creates a row, and the list window that
 * removes one. The entry tests fill editors, write them to their fields, post, and read the row
 * back through a separate table object, so that they judge what was stored and not what the form
 * shows. One test posts straight to the shared table without a form, to show that the total does
 * not depend on the editor. The suites repeat for each storage that the test support lists.
 */
#include "rooms/windows/velWaitList.h"
#include "rooms/windows/velWaitListEntryForm.h"

#include "components/editors/mxCTEdit.h"
#include "components/editors/mxDateEdit.h"
#include "components/editors/mxEdit.h"
#include "components/editors/mxLabels.h"
#include "components/editors/mxLookUpCombo.h"
#include "components/editors/mxNumericEdit.h"
#include "components/editors/mxTimeEdit.h"
#include "components/grid/mxBaseGrid.h"
#include "components/toolbar/mxToolBar.h"
#include "tests/rooms/RoomFormsTestFixture.h"

namespace {

using S = moxMessageStates;
using T = moxToolBarButtonTypes;
using vbase::Currency;
using vui::ModalResult;

class WaitListEntryTest : public vtest::RoomFormTest<TWaitListEntryForm> {
protected:
    void SetUp() override
    {
        RoomFormTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        // The room below refers to a facility by its code, so the code list has to be filled
        // before a form shows it.
        vtest::SetCodes(Module().CodeLists().clFacilities, {"Main", "Annex", "Garden"});
        StoreRoom(QStringLiteral("HALL"), {},
                  {{QStringLiteral("Name"), QStringLiteral("Great Hall")}, {QStringLiteral("Facility"), 2}});
        // The client is on hold and has a primary contact, which lets one choice of company test
        // both the warning label and the copied contact.
        Store(QStringLiteral("ClientList.DB"), {{QStringLiteral("Transaction Number"), 502},
                                                {QStringLiteral("Customer Number"), 200},
                                                {QStringLiteral("Company Name"), QStringLiteral("Held Corp")},
                                                {QStringLiteral("Primary Contact"), QStringLiteral("Pat Lee")},
                                                {QStringLiteral("Account Hold"), true}});
    }

    // Works in two steps, as the tests do with the other editors: the value goes into the editor,
    // then from there into the field that is posted.
    static void SetDate(moxDateEdit& edit, vbase::TDateTime date)
    {
        edit.SetDate(date);
        edit.WriteToField();
    }
};

TEST_P(WaitListEntryTest, AnEmptyEntryCannotBeSavedAndAPastDateOnlyWarns)
{
    // Opened with -1 the form starts a new entry, as its title shows.
    TWaitListEntryForm& form = Open(-1);
    EXPECT_EQ(form.windowTitle(), "New Wait List Entry");
    EXPECT_EQ(form.fnDate->MsgState(), S::msError);
    EXPECT_EQ(form.CompanyName->MsgState(), S::msError);
    EXPECT_EQ(form.ClientIn->MsgState(), S::msWarn);
    // Fails only if the click went through and a row was stored as well; a button that refuses the
    // click is as good as a save that stores nothing.
    EXPECT_FALSE(form.ToolBar->ClickButton(T::tbbSave) && RowCount("RoomBookWaitList.DB") > 0);
    EXPECT_FALSE(form.PostEntry());

    // Three days back from the clock's today, not from m_date, since the form has to see the date
    // as past. It warns but does not block the posting below.
    SetDate(*form.fnDate, vbase::Clock::Today() - 3);
    EXPECT_EQ(form.fnDate->MsgState(), S::msWarn);
    EXPECT_FALSE(form.FNDateLabel->text().isEmpty());
    // A client on hold may still wait for a room.
    Choose(*form.CompanyName, QStringLiteral("Held Corp"));
    EXPECT_TRUE(Fine(form.CompanyName->MsgState()));
    EXPECT_EQ(form.lAccountStatus->CaptionLines().value(0), "Account On Hold");
    // The contact was never typed: choosing the company brought it over from the client's row.
    EXPECT_EQ(form.Entry->FieldByName("Contact").AsString(), "Pat Lee");
    ASSERT_TRUE(form.PostEntry());
    EXPECT_GT(m_info.Result, 0);
    vdb::Table stored(Db(), QStringLiteral("RoomBookWaitList.DB"));
    stored.Open();
    // Exactly one row also proves that the refused attempts above left nothing behind.
    ASSERT_EQ(stored.RecordCount(), 1);
    // No room wanted: the single blank stays, the facility keeps its default.
    EXPECT_EQ(stored.FieldByName("Room Short Name").AsString(), " ");
    EXPECT_EQ(stored.FieldByName("Company Name").AsString(), "Held Corp");
    EXPECT_TRUE(form.windowTitle().startsWith("Wait Listed ")) << form.windowTitle().toStdString();
}

TEST_P(WaitListEntryTest, ARoomBringsItsFacilityAndGuestsGiveTheExpectedTotal)
{
    TWaitListEntryForm& form = Open(-1);
    SetDate(*form.fnDate, m_date);
    Choose(*form.CompanyName, QStringLiteral("Held Corp"));
    Choose(*form.RoomName, QStringLiteral("Great Hall"));
    // Facility 2 comes from the room stored in SetUp. With a room chosen the facility follows from
    // it, hence the editor is read-only.
    EXPECT_EQ(form.Entry->FieldByName("Facility").AsInteger(), 2);
    EXPECT_TRUE(form.Facility->ReadOnly());
    form.GuestCount->SetAsInteger(25);
    form.GuestCount->WriteToField();
    form.ExpectedRevenue->SetAsCurrency(Currency::Parse(QStringLiteral("12.50")));
    form.ExpectedRevenue->WriteToField();
    // 25 guests at 12.50 each give 312.50, already shown before posting; the stored row must carry
    // the same total.
    EXPECT_EQ(form.TotalRevenue->GetAsCurrency(), Currency::Parse(QStringLiteral("312.50")));
    ASSERT_TRUE(form.PostEntry());
    vdb::Table stored(Db(), QStringLiteral("RoomBookWaitList.DB"));
    stored.Open();
    EXPECT_EQ(stored.FieldByName("Exp Revenue Total").AsCurrency(), Currency::Parse(QStringLiteral("312.50")));
}

TEST_P(WaitListEntryTest, TheTotalIsKeptRightWhoeverPostsTheEntry)
{
    // A change made elsewhere than the editor, as an edit in a grid cell.
    moxTable& entries = *FormTable(Module().WaitListEntries);
    // No form is opened here, so the total can only come from the table's own handling of the
    // post: 40 * 7.25 = 290.
    entries.Append();
    entries.FieldByName("Expected Guests").SetAsInteger(40);
    entries.FieldByName("Exp Revenue Per Guest").SetAsCurrency(Currency::Parse(QStringLiteral("7.25")));
    entries.Post();
    EXPECT_EQ(entries.FieldByName("Exp Revenue Total").AsCurrency(), Currency::Parse(QStringLiteral("290")));
}

INSTANTIATE_TEST_SUITE_P(Storages, WaitListEntryTest, vtest::Storages(), vtest::CaseName());

class WaitListWindowTest : public vtest::RoomFormTest<TWaitListForm> {};

TEST_P(WaitListWindowTest, EveryRemovalAsksFirst)
{
    Store(QStringLiteral("RoomBookWaitList.DB"), {{QStringLiteral("Transaction Number"), 9},
                                                  {QStringLiteral("Date"), vbase::Variant::FromDateTime(m_date)},
                                                  {QStringLiteral("Company Name"), QStringLiteral("Acme")}});
    TWaitListForm& form = Open(0);
    // The row was stored past the form's own table, which is therefore read again before a cell is
    // made active.
    form.WaitListTable->Refresh();
    form.WaitList->SetActiveCell(1, 1);
    // The answer is set before Void, because the question is asked and answered inside that call.
    m_boxes.Answer(ModalResult::No);
    form.Void();
    EXPECT_EQ(m_boxes.LastText(), "Remove wait list entry for Acme on " +
                                      vbase::FormatDateAs(m_date, QStringLiteral("dddd, MMMM d, yyyy")) + "?");
    EXPECT_EQ(RowCount("RoomBookWaitList.DB"), 1);
    m_boxes.Answer(ModalResult::Yes);
    form.Void();
    EXPECT_EQ(RowCount("RoomBookWaitList.DB"), 0);
    // With the last row gone there is nothing left to remove, so the button must be disabled.
    EXPECT_FALSE(form.ToolBar->EnabledButtons().Contains(T::tbbVoid));
}

INSTANTIATE_TEST_SUITE_P(Storages, WaitListWindowTest, vtest::Storages(), vtest::CaseName());

} // namespace
