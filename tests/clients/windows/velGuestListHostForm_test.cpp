/*
 * Drives the guest list host form as its callers and users would and checks what it shows against
 * what is stored. Hosts come either from the seating object that the fixture builds on the order's
 * list or from the form itself once a client is chosen. The tests then call the form's handlers
 * directly or send key strokes, and compare the controls with the rows in the tables. The same
 * tests run once for each storage the suite is instantiated with.
 */
#include "clients/windows/velGuestListHostForm.h"

#include "components/data/FieldNames.h"
#include "components/data/mxTable.h"
#include "components/editors/mxLookUpCombo.h"
#include "components/editors/mxNumericEdit.h"
#include "components/grid/mxBaseGrid.h"
#include "components/grid/mxNumericCell.h"
#include "platform/db/Query.h"
#include "platform/ui/ScriptedMessageBoxes.h"
#include "rooms/engine/velRoomBookSupport.h"
#include "rooms/engine/velRoomBookSupportTables.h"
#include "tests/clients/ClientFormsFixture.h"
#include "tests/clients/engine/GuestListFixture.h"
#include "tests/support/EventLoop.h"
#include "tests/support/WindowShot.h"

#include <QCheckBox>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using vclients::GuestSeating;
using vclients::HostStatus;
using vui::ModalResult;

// Answers the void question without a dialog. The answer starts empty, which stands for a user who
// gave no reason, and a test can fill it in between two calls.
class AnsweredReasons final : public vrooms::VoidReasonProvider {
public:
    std::optional<vrooms::VoidReason> answer;
    std::optional<vrooms::VoidReason> AskVoidReason() override { return answer; }
};

class GuestListHostFormTest : public vtest::GuestListTest {
protected:
    void SetUp() override
    {
        vtest::GuestListTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be tested here before the module and order are used.
        if (IsSkipped() || HasFatalFailure())
            return;
        m_seating = std::make_unique<GuestSeating>(Module(), GuestSeating::StartList(Module(), Order));
    }

    // The sign of the id selects the mode: a positive id opens that host, while a negated list
    // number opens the form for a new host on that list. The optional status points to the
    // caller's current status, which a new host takes over.
    std::unique_ptr<TGuestListHostForm> Open(int id, int* status = nullptr)
    {
        auto form = vtest::LaunchForm<TGuestListHostForm>(m_launches, id, status);
        vtest::ProcessEventsFor(1);
        return form;
    }

    // Launch records belong to the fixture, so they outlive the forms, which are locals of the
    // test bodies. The last record also shows what the form reports to its caller.
    std::vector<std::unique_ptr<TFormLaunchInfo>> m_launches;
};

TEST_P(GuestListHostFormTest, ANewHostIsStoredWithItsClientAndItsGuests)
{
    auto form = Open(-m_seating->List());
    EXPECT_EQ(form->windowTitle(), "New Guest List Host");
    EXPECT_EQ(form->cbxCompanyName->MsgState(), moxMessageStates::msError);
    EXPECT_EQ(RowCount(QStringLiteral("GuestListHosts.DB")), 0);
    form->ClientChosen(300);
    const int host = form->HostNumber();
    ASSERT_GT(host, 0);
    // The editor's own new row is not stored beside the host the seating made.
    EXPECT_EQ(RowCount(QStringLiteral("GuestListHosts.DB")), 1);
    // The caller can read the new host's number from the launch record while the form is still
    // open.
    EXPECT_EQ(m_launches.back()->Result, host);
    EXPECT_EQ(NamesOf(host), QStringList{"Mr John Smith"});
    EXPECT_EQ(form->edtGuestCount->GetAsInteger(), 1);
    EXPECT_NE(form->cbxCompanyName->MsgState(), moxMessageStates::msError);
    EXPECT_TRUE(form->windowTitle().endsWith(QStringLiteral(", Host Smith\\John\\Mr")))
        << form->windowTitle().toStdString();

    form->edtGuestCount->SetAsInteger(3);
    // Marks the value as a user's edit, because the handler is called directly here instead of
    // after real typing.
    form->edtGuestCount->setModified(true);
    form->GuestCountEntered();
    // Raising the count from 1 to 3 adds two rows named after the host's first guest.
    EXPECT_EQ(NamesOf(host), (QStringList{"Mr John Smith", "Guest of Mr John Smith", "Guest of Mr John Smith"}));
    EXPECT_EQ(ListField("Guests Total"), 3);
    form->AddGuest();
    EXPECT_EQ(form->edtGuestCount->GetAsInteger(), 4);
    EXPECT_EQ(form->Guests->RecordCount(), 4);

    // Deleting names the guest and asks.
    form->grdGuests->SetActiveRow(form->grdGuests->RowOfRecNo(1));
    vui::ScriptedMessageBoxes boxes;
    // The reply has to be scripted before the call, since DeleteGuest asks while it runs. No
    // leaves all 4 guests; Yes leaves 3, and the count field follows.
    boxes.Answer(ModalResult::No);
    form->DeleteGuest();
    EXPECT_TRUE(boxes.LastText().startsWith(QStringLiteral("Delete the guest ")));
    EXPECT_EQ(form->Guests->RecordCount(), 4);
    boxes.Answer(ModalResult::Yes);
    form->DeleteGuest();
    EXPECT_EQ(form->Guests->RecordCount(), 3);
    EXPECT_EQ(form->edtGuestCount->GetAsInteger(), 3);

    // Another client renames the rows made from the old one.
    form->ClientChosen(302);
    for (const QString& name : NamesOf(host))
        EXPECT_TRUE(name == "Brown" || name == "Guest of Brown") << name.toStdString();
    vtest::SaveWindowShot(*form, QStringLiteral("guest-list-host-editor"));
    ExpectSound();
}

// Typed as a user types: the host's table into its first guest's cell, then Tab.
TEST_P(GuestListHostFormTest, ATableTypedForAGuestSeatsTheParty)
{
    m_seating->AddTable();
    const int host = m_seating->AddHost(HostStatus::Attending, 300, 2);
    auto form = Open(host);
    ASSERT_TRUE(vtest::ShowActive(*form));
    form->grdGuests->setFocus();
    // Rows count from zero and the locked ones come first, so LockedRows() is the index of the
    // first guest row.
    form->grdGuests->SetActiveCell(form->grdGuests->LockedRows(), 1);
    ASSERT_TRUE(form->grdGuests->StartEditingState());
    auto* editor = dynamic_cast<moxNumericEdit*>(form->mgcTable->EditorControl());
    ASSERT_NE(editor, nullptr);
    // With the old content selected, the typed digit replaces it instead of being added to it.
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("1"));
    QTest::keyClick(editor, Qt::Key_Tab);
    vtest::ProcessEventsFor(1);
    // Reads the stored rows, not the grid: the table was typed for one guest, yet both guests of
    // the party must carry it.
    vdb::Query seated(Module().db());
    seated.SetSql(QStringLiteral("SELECT COUNT(*) AS n FROM GuestListGuests WHERE \"Host Transaction Number\" = :Host "
                                 "AND \"Table Number\" = 1"));
    seated.SetParam(QStringLiteral("Host"), host);
    seated.Open();
    EXPECT_EQ(seated.Value(QStringLiteral("n")).AsInteger(), 2);
    ExpectSound();
}

TEST_P(GuestListHostFormTest, TheLayoutFollowsTheHostsStatus)
{
    // Seats and guest count have separate flags because a wait-listed host cannot be seated but
    // can still change the size of the party.
    struct Case {
        HostStatus status;
        bool priority;
        bool order;
        bool seatsReadOnly;
        bool countReadOnly;
    };
    for (const Case& c :
         {Case{HostStatus::Attending, false, true, false, false},
          Case{HostStatus::WaitListed, true, false, true, false}, Case{HostStatus::Cancelled, false, false, true, true},
          Case{HostStatus::NoShow, false, false, true, true}}) {
        SCOPED_TRACE(int(c.status));
        // Every case adds another host to the same list, so the final count of 2 also shows that
        // the form loads only its own host's guests.
        const int host = m_seating->AddHost(c.status, 301, 2);
        auto form = Open(host);
        EXPECT_EQ(form->Status(), c.status);
        EXPECT_EQ(form->edtWaitPriority->isVisible(), c.priority);
        EXPECT_EQ(form->edtOrderNumber->isVisible(), c.order);
        EXPECT_EQ(form->edtOrderTotal->isVisible(), c.order);
        EXPECT_EQ(form->chkConfirmationSent->isVisible(), c.status != HostStatus::WaitListed);
        EXPECT_EQ(form->mgcSeat->Access() == vui::CellAccess::otxReadOnly, c.seatsReadOnly);
        EXPECT_EQ(form->edtGuestCount->isReadOnly(), c.countReadOnly);
        EXPECT_EQ(form->Guests->RecordCount(), 2);
    }
    // A new host takes the status of the caller's grid.
    int waitList = int(HostStatus::WaitListed);
    auto form = Open(-m_seating->List(), &waitList);
    form->ClientChosen(302);
    EXPECT_EQ(Host(form->HostNumber(), "Status").AsInteger(), int(HostStatus::WaitListed));
    EXPECT_EQ(Host(form->HostNumber(), "Wait List Priority").AsInteger(), 99);
}

TEST_P(GuestListHostFormTest, TheHostsOrderIsKeptOrVoidedWhenTheClientIsCleared)
{
    TRoomBookSupportTables support(Module());
    const int host = m_seating->AddHost(HostStatus::Attending, 300, 1);
    // The two numbers differ on purpose: the host's "Order Number" field is expected to hold the
    // transaction number 6001, not the order number 2001.
    StoreRow(QStringLiteral("OrderHeaders.DB"), {{"Transaction Number", 6001},
                                                 {"Order Number", 2001},
                                                 {"Customer Number", 300},
                                                 {"Amount Total", vbase::Currency::Parse("120.50")}});
    auto form = Open(host);
    AnsweredReasons reasons;
    // The form gets a pointer, so changing the answer later in the test affects its next question.
    form->SetVoidReasons(&reasons);
    // What the order editor hands back once it saved the host's order.
    form->HostOrderSaved(6001);
    EXPECT_EQ(Host(host, "Order Number").AsInteger(), 6001);
    EXPECT_EQ(form->edtOrderNumber->GetAsInteger(), 6001);
    EXPECT_EQ(form->edtOrderTotal->GetAsCurrency(), vbase::Currency::Parse("120.50"));
    EXPECT_TRUE(form->edtOrderNumber->isReadOnly()) << "the order is set only by its creation";

    // No reason: the order stays, and so does the host's client on file.
    form->ClientChosen(0);
    EXPECT_EQ(RowCount(QStringLiteral("OrderHeaders.DB"), "Transaction Number", 6001), 1);
    EXPECT_EQ(Host(host, "Order Number").AsInteger(), 6001);
    EXPECT_EQ(form->cbxCompanyName->MsgState(), moxMessageStates::msError);
    // With a reason given, the same call now removes the order header, resets the host's link to 0
    // and empties the total.
    reasons.answer = vrooms::VoidReason{3, QStringLiteral("host left")};
    form->ClientChosen(0);
    EXPECT_EQ(RowCount(QStringLiteral("OrderHeaders.DB"), "Transaction Number", 6001), 0);
    EXPECT_EQ(Host(host, "Order Number").AsInteger(), 0);
    EXPECT_EQ(form->edtOrderTotal->GetAsCurrency(), vbase::Currency());
}

INSTANTIATE_TEST_SUITE_P(Storages, GuestListHostFormTest, vtest::Storages(), vtest::CaseName());

} // namespace
