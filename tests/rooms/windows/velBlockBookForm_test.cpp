/*
 * Drives the block booking and block freeing windows through their editors and checks what they
 * leave in the tables. A shared fixture stores two rooms and a client, and each window's own
 * fixture builds on it. A test opens the form, fills the editors, watches whether the work button
 * is enabled, then logs in at a given Room Book level and calls DoWork. The outcome is read from
 * row counts and from the message boxes shown. The data has to be stored before the form is
 * opened, since its choices are checked straight afterwards.
 */
#include "rooms/windows/velBlockBookForm.h"
#include "rooms/windows/velBlockUnBookForm.h"

#include "components/editors/mxCTEdit.h"
#include "components/editors/mxCheckBox.h"
#include "components/editors/mxDateEdit.h"
#include "components/editors/mxEdit.h"
#include "components/editors/mxLookUpCombo.h"
#include "components/editors/mxTimeEdit.h"
#include "components/toolbar/mxToolBar.h"
#include "tests/rooms/RoomFormsTestFixture.h"
#include "tests/support/WindowShot.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>

namespace {

using vtest::At;
using vui::ModalResult;

// Rooms, a client and a group of the client; 12 June 2024 is a Wednesday.
template <class FormType>
class BlockWindowTest : public vtest::RoomFormTest<FormType> {
protected:
    // A fatal failure or a skip in the base SetUp ends only that function, so it is checked here
    // before anything is stored. Fixtures derived from this one repeat the check for the same
    // reason.
    void SetUp() override
    {
        vtest::RoomFormTest<FormType>::SetUp();
        if (this->HasFatalFailure() || this->IsSkipped())
            return;
        // Facility codes count from zero: the hall stored below with Facility 1 shows as "Annex",
        // not "Main".
        vtest::SetCodes(this->Module().CodeLists().clFacilities, {"Main", "Annex"});
        this->StoreRoom(QStringLiteral("HALL"), {},
                        {{QStringLiteral("Name"), QStringLiteral("Great Hall")}, {QStringLiteral("Facility"), 1}});
        // The shed is kept out of the room book. The booking form must therefore offer one room,
        // while the freeing form still offers both.
        this->StoreRoom(
            QStringLiteral("SHED"), {},
            {{QStringLiteral("Name"), QStringLiteral("Old Shed")}, {QStringLiteral("Include In Room Book"), false}});
        // The client's own contact is Ann Lee and the group stored later names Bo Park, so a test
        // can tell from the contact which record filled the form.
        this->Store(QStringLiteral("ClientList.DB"), {{QStringLiteral("Transaction Number"), 501},
                                                      {QStringLiteral("Customer Number"), 200},
                                                      {QStringLiteral("Company Name"), QStringLiteral("Acme Ltd")},
                                                      {QStringLiteral("Primary Contact"), QStringLiteral("Ann Lee")},
                                                      {QStringLiteral("Salesperson"), QStringLiteral("Sam")}});
    }

    // Sets the value and then validates the editor, so that the entry counts as finished. The
    // checks on the work button come right after such calls and rely on both steps.
    static void Type(moxDateEdit& edit, vbase::TDateTime date)
    {
        edit.SetDate(date);
        edit.Validate();
    }
    static void Type(moxTimeEdit& edit, double time)
    {
        edit.SetAsTime(time);
        edit.Validate();
    }
};

// Adds what only the booking form needs: a group of client 200 that spans 12 to 14 June, and a tax
// definition effective since 2000, so before the days booked.
class BlockBookFormTest : public BlockWindowTest<TBlockBookForm> {
protected:
    void SetUp() override
    {
        BlockWindowTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        // The end date counts as a day of the stay: m_date to m_date + 2 is three days, which is
        // where the three bookings expected at the end come from.
        Store(QStringLiteral("GroupHeaders.DB"),
              {{QStringLiteral("Transaction Number"), 601},
               {QStringLiteral("Group Number"), 7},
               {QStringLiteral("Group Name"), QStringLiteral("Summer")},
               {QStringLiteral("Customer Number"), 200},
               {QStringLiteral("Customer Company Name"), QStringLiteral("Acme Ltd")},
               {QStringLiteral("Customer Contact"), QStringLiteral("Bo Park")},
               {QStringLiteral("Total Expected Guests"), 35},
               {QStringLiteral("Start Date"), vbase::Variant::FromDateTime(m_date)},
               {QStringLiteral("End Date"), vbase::Variant::FromDateTime(m_date + 2)}});
        Store(QStringLiteral("TaxDefinitions.DB"),
              {{QStringLiteral("Transaction Number"), 801},
               {QStringLiteral("Effective Date"), vbase::Variant::FromDateTime(vbase::EncodeDate(2000, 1, 1))}});
    }
};

// Follows one booking from an empty form to stored rows. The button must go on and off with the
// entries, and the rights are tested only once the form is complete, so that a refusal can come
// from nothing but the level.
TEST_P(BlockBookFormTest, TheButtonWaitsForTheEntriesAndTheRunNeedsLevelTwo)
{
    TBlockBookForm& form = Open(0);
    EXPECT_EQ(form.Room->count(), 1) << "rooms outside the room book are not offered";
    EXPECT_EQ(form.Room->itemText(0), "Annex: Great Hall (HALL)");
    EXPECT_FALSE(form.btnDoWork->isEnabled());
    EXPECT_FALSE(form.FName->isVisible());
    EXPECT_TRUE(form.GroupPanel->isVisible());

    // The group brings its dates, client, contact and guests.
    const QString group = form.GroupChoice->itemText(1);
    EXPECT_EQ(group, "#7 Summer, Acme Ltd, " + vbase::FormatDateAs(m_date, QStringLiteral("d-MMM-yyyy")) + " - " +
                         vbase::FormatDateAs(m_date + 2, QStringLiteral("d-MMM-yyyy")));
    // Choosing the group fills the dates, but the times still have to be typed before the button
    // is enabled.
    Choose(*form.GroupChoice, group);
    EXPECT_EQ(form.startDate->Date(), m_date);
    EXPECT_EQ(form.endDate->Date(), m_date + 2);
    EXPECT_EQ(form.ClientNo->GetAsInteger(), 200);
    EXPECT_EQ(form.Contact->text(), "Bo Park");
    EXPECT_EQ(form.Salesperson->text(), "Sam");
    Type(*form.startTime, At(10));
    Type(*form.endTime, At(12));
    EXPECT_TRUE(form.btnDoWork->isEnabled());
    // An end date of 11 June lies before the start of 12 June and disables the button. The valid
    // date is put back afterwards because the rest of the test books the full three days.
    Type(*form.endDate, m_date - 1);
    EXPECT_FALSE(form.btnDoWork->isEnabled()) << "the last day before the first";
    Type(*form.endDate, m_date + 2);

    // With Confirmed off the create option speaks of quotes, and this is why the run below is
    // expected to add rows to QuoteHeaders.DB.
    form.Confirmed->SetChecked(false);
    EXPECT_EQ(form.doCreate->Caption(), "Create Quotes");
    form.doCreate->SetChecked(true);
    EXPECT_TRUE(form.FName->isVisible());
    EXPECT_FALSE(form.btnDoWork->isEnabled()) << "a function name is wanted";
    form.FName->setText(QStringLiteral("Retreat"));
    form.FName->Validate();
    EXPECT_TRUE(form.btnDoWork->isEnabled());
    const vrooms::BlockBooking request = form.Request();
    EXPECT_EQ(request.room, "HALL");
    EXPECT_EQ(request.groupNumber, 7);
    EXPECT_EQ(request.guests, 35);
    EXPECT_FALSE(request.confirmed);

    // At level 1 the run stops before its question, so no box at all may have been shown.
    LogInWith({{"Room Book", 1}});
    form.DoWork();
    EXPECT_TRUE(m_boxes.Shown().empty()) << "below level 2 nothing is asked or booked";
    LogInWith({{"Room Book", 2}});
    // The answer is queued before DoWork, which asks its question while it runs. The first box is
    // then the question and the last one the total.
    m_boxes.Answer(ModalResult::Yes);
    form.DoWork();
    EXPECT_EQ(m_boxes.Shown().front().Text, "Proceed with block booking?");
    EXPECT_EQ(m_boxes.LastText(), "Total of 3 bookings made.");
    // One booking and one quote for each day: 12, 13 and 14 June give three rows in both tables.
    EXPECT_EQ(RowCount("RoomBook.DB"), 3);
    EXPECT_EQ(RowCount("QuoteHeaders.DB"), 3);

    const QImage shot = vtest::SaveWindowShot(form, QStringLiteral("block-book"));
    EXPECT_LE(form.frameGeometry().width(), 1280);
    EXPECT_LE(form.frameGeometry().height(), 720);
    EXPECT_FALSE(shot.isNull());
}

// Choosing a client without a group takes the contact from the client record, and clearing it must
// undo that.
TEST_P(BlockBookFormTest, ClearingTheClientEmptiesItsFields)
{
    TBlockBookForm& form = Open(0);
    Choose(*form.Client, QStringLiteral("Acme Ltd"));
    EXPECT_EQ(form.ClientNo->GetAsInteger(), 200);
    EXPECT_EQ(form.Contact->text(), "Ann Lee");
    // Switched off first, so that finding it on again below proves that the clearing restored it.
    form.Confirmed->SetChecked(false);
    // The handler is called directly, with the editor as its own sender, in place of a user's
    // click.
    form.Client->OnClear(form.Client);
    EXPECT_EQ(form.ClientNo->GetAsInteger(), 0);
    EXPECT_TRUE(form.Contact->text().isEmpty());
    EXPECT_TRUE(form.Confirmed->Checked());
    EXPECT_EQ(form.Client->MsgState(), moxMessageStates::msError);
}

INSTANTIATE_TEST_SUITE_P(Storages, BlockBookFormTest, vtest::Storages(), vtest::CaseName());

// Gives the same answer to every request until a test changes it. An empty optional stands for a
// user who cancelled the question for a reason.
class ScriptedReasons final : public vrooms::VoidReasonProvider {
public:
    std::optional<vrooms::VoidReason> answer = vrooms::VoidReason{2, QStringLiteral("season over")};
    std::optional<vrooms::VoidReason> AskVoidReason() override { return answer; }
};

class BlockUnBookFormTest : public BlockWindowTest<TBlockUnBookForm> {};

// Frees two of three stored bookings, then shows that neither level 2 nor a cancelled reason
// removes a row.
TEST_P(BlockUnBookFormTest, FreesTheChosenWeekdaysWithLevelThree)
{
    // One booking from 10 to 12 on each of 12, 13 and 14 June, all inside the 8 to 20 span typed
    // below. The transaction numbers 1000 to 1002 keep the rows apart.
    for (int day = 0; day < 3; ++day) {
        vtest::RowValues values{{QStringLiteral("Transaction Number"), 1000 + day}};
        values += BookingValues(day + 1, QStringLiteral("HALL"), {At(10), At(10), At(12), At(12)}, 200, m_date + day);
        Store(QStringLiteral("RoomBook.DB"), values);
    }
    TBlockUnBookForm& form = Open(0);
    ScriptedReasons reasons;
    form.SetVoidReasons(&reasons);
    Type(*form.startDate, m_date);
    // 12 to 18 June is a full week, so each weekday occurs exactly once and unticking one excludes
    // a single date.
    Type(*form.endDate, m_date + 6);
    Type(*form.startTime, At(8));
    Type(*form.endTime, At(20));
    EXPECT_FALSE(form.btnDoWork->isEnabled()) << "no client yet";
    Choose(*form.Client, QStringLiteral("Acme Ltd"));
    EXPECT_TRUE(form.btnDoWork->isEnabled());
    EXPECT_EQ(form.Room->count(), 2) << "every room may be freed";
    form.Room->setCurrentIndex(form.Room->findData(QStringLiteral("HALL")));
    form.Weekdays[4]->setChecked(false); // Thursday 13 June stays
    EXPECT_EQ(form.Request().room, "HALL");

    // Level 2 is enough to book but not to free: all three rows must still be there.
    LogInWith({{"Room Book", 2}});
    form.DoWork();
    EXPECT_EQ(RowCount("RoomBook.DB"), 3);
    LogInWith({{"Room Book", 3}});
    form.DoWork();
    // 12 and 14 June are freed, and the booking on the unticked Thursday is the row that remains.
    EXPECT_EQ(RowCount("RoomBook.DB"), 1);
    // Thursday is ticked again, so the last booking now falls within the choice and only the
    // missing reason can keep it.
    reasons.answer.reset();
    Type(*form.endDate, m_date + 6);
    form.Weekdays[4]->setChecked(true);
    form.DoWork();
    EXPECT_EQ(RowCount("RoomBook.DB"), 1) << "a cancelled reason frees nothing";

    vtest::SaveWindowShot(form, QStringLiteral("block-free"));
    EXPECT_LE(form.frameGeometry().width(), 1280);
    EXPECT_LE(form.frameGeometry().height(), 720);
}

INSTANTIATE_TEST_SUITE_P(Storages, BlockUnBookFormTest, vtest::Storages(), vtest::CaseName());

} // namespace
