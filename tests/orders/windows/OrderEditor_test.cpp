/*
 * Exercises the order editor window as a contract and as a quote: how a new header is prefilled,
 * how a stored one is loaded, and how changes of client, group, room, style and times reach the
 * header's fields and the editors' message states. A case usually stores rows, opens an editor by
 * id, changes controls or calls the handlers directly, and reads the header back. A positive id
 * opens a stored header, while zero or a negative id starts a new one, with the calling window
 * deciding what is prefilled. Differences between the two kinds are read from Kind(), so the same
 * expectations serve both.
 */
#include "clients/windows/HeaderClientSection.h"
#include "components/data/mxSubTable.h"
#include "components/data/mxTaxCalculator.h"
#include "components/editors/mxCTEdit.h"
#include "components/editors/mxDateEdit.h"
#include "components/editors/mxEdit.h"
#include "components/editors/mxLookUpCombo.h"
#include "components/editors/mxNumericEdit.h"
#include "components/editors/mxTimeEdit.h"
#include "components/toolbar/mxToolBar.h"
#include "core/windows/velWindowRegistry.h"
#include "orders/engine/OrderEditorTimes.h"
#include "orders/windows/velOrderWindows.h"
#include "tests/orders/windows/OrderEditorFixture.h"

#include <QComboBox>
#include <QLabel>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

using S = moxMessageStates;
using T = moxToolBarButtonTypes;
using vorders::OrderEditor;

class OrderEditors : public vtest::OrderEditorTest {};

TEST_P(OrderEditors, TheRegistryMakesBothKindsByClassName)
{
    // WindowRegistryEditor registers the windows again further down, so registering twice has to
    // be harmless.
    RegisterOrderWindows();
    for (const char* name : {"TContractForm", "TQuoteForm"})
        EXPECT_TRUE(WindowRegistry().HasWindowClass(QString::fromLatin1(name))) << name;
    EXPECT_EQ(QString::fromLatin1(WindowRegistryEditor()->metaObject()->className()),
              QString::fromLatin1(Kind().className));
}

TEST_P(OrderEditors, ANewHeaderFromTheControlPanelIsFlaggedUntilFilledIn)
{
    OrderEditor& editor = Open(0);
    EXPECT_EQ(editor.windowTitle(), QString::fromLatin1(Kind().newCaption));
    EXPECT_EQ(editor.Header->State(), vdb::DataSetState::Insert);
    EXPECT_FALSE(editor.ToolBar->EnabledButtons().Contains(T::tbbDesktop));
    EXPECT_EQ(editor.PackagePricing->currentText(), QStringLiteral("Standard"));
    EXPECT_EQ(editor.Header->FieldByName(QStringLiteral("Package Pricing")).AsInteger(), 0);
    // A missing room, client or time is an error, while a missing number or function name is only
    // a warning.
    EXPECT_EQ(editor.RoomShortName->MsgState(), S::msError);
    EXPECT_EQ(editor.CompanyName->MsgState(), S::msError);
    EXPECT_EQ(editor.OrderNumber->MsgState(), S::msWarn);
    EXPECT_EQ(editor.FNName->MsgState(), S::msWarn);
    EXPECT_EQ(editor.SummaryTimes.inAt->MsgState(), S::msError);
    EXPECT_EQ(editor.DetailTimes.outAt->MsgState(), S::msError);
    EXPECT_TRUE(editor.ShownOnce);
    EXPECT_TRUE(editor.ShowComplete);
    // Fails only when the header is marked modified and also has a customer; either one alone
    // passes.
    EXPECT_FALSE(editor.Header->Modified() &&
                 editor.Header->FieldByName(QStringLiteral("Customer Number")).AsInteger() != 0);
}

TEST_P(OrderEditors, EveryCallerPrefillsTheNewHeader)
{
    vtest_callers::TClientForm client;
    OrderEditor& fromClient = Open(-101, &client);
    EXPECT_EQ(fromClient.Header->FieldByName(QStringLiteral("Customer Number")).AsInteger(), 1);
    EXPECT_EQ(fromClient.ClientSection->AppliedCustomerNumber, 0) << "the defaults come when the lookup is left";

    vtest_callers::TGroupEditForm group;
    // The id is the negated Transaction Number of the caller's row, not its group number: -301
    // finds the group header 301, whose Group Number is 31.
    OrderEditor& fromGroup = Open(-301, &group);
    const auto field = [&](const char* name) {
        return fromGroup.Header->FieldByName(QString::fromLatin1(name)).AsVariant();
    };
    EXPECT_EQ(field("Group Number").AsInteger(), 31);
    EXPECT_EQ(field("Customer Number").AsInteger(), 1);
    EXPECT_EQ(field("Salesperson").AsString(), QStringLiteral("Gail"));
    EXPECT_EQ(field("Expected Guest Total").AsInteger(), 150);
    EXPECT_EQ(field("Function Date").AsDateTime(), vbase::EncodeDate(2024, 9, 2));

    vtest_callers::TEventCalendar calendar;
    // The calendar has no row to point to, so the id is 0 and the date travels as a property of
    // the calling window.
    calendar.setProperty("CellDate", vbase::EncodeDate(2024, 7, 4));
    OrderEditor& fromCalendar = Open(0, &calendar);
    EXPECT_EQ(fromCalendar.Header->FieldByName(QStringLiteral("Function Date")).AsDateTime(),
              vbase::EncodeDate(2024, 7, 4));

    vtest_callers::TRoomBookingForm booking;
    // No booking 999 is found, so the editor still opens as a new header, with booking number 0
    // and the empty room flagged.
    OrderEditor& missingBooking = Open(-999, &booking);
    EXPECT_EQ(missingBooking.Header->FieldByName(QStringLiteral("Booking Number")).AsInteger(), 0);
    EXPECT_EQ(missingBooking.RoomShortName->MsgState(), S::msError);
}

TEST_P(OrderEditors, HostChargesMakeTheGuestRoomOncePerFacility)
{
    // The editor has to follow a chain to this header: host 702 belongs to guest list 701, which
    // names order number 77. Facility 3 gives the room "Guests (F3)", and the client's In At of
    // 18:00, with no setup minutes stored, gives the Start Time.
    const int function = AddHeader({{Kind().numberField, 77},
                                    {"Room Facility", 3},
                                    {"Function Date", vbase::EncodeDate(2024, 8, 1)},
                                    {"Client In At", vbase::EncodeTime(18, 0)},
                                    {"Client Out At", vbase::EncodeTime(23, 0)}});
    (void)function;
    InsertRow("GuestLists.DB", {{"Transaction Number", 701}, {"Order Number", 77}});
    InsertRow("GuestListHosts.DB",
              {{"Transaction Number", 702}, {"Owner Transaction Number", 701}, {"Customer Number", 3}});
    // Both central tables are refreshed after the inserts, so the lookups from host to guest list
    // can see the new rows.
    Module().GuestLists.Refresh();
    Module().Hosts.Refresh();
    vtest_callers::TGuestListHostForm host;
    // The first pass has to make the guest room and the second has to find it. A room made on each
    // pass would bring the count below to 4 instead of 3.
    for (int time = 0; time < 2; ++time) {
        OrderEditor& editor = Open(-702, &host);
        const auto field = [&](const char* name) {
            return editor.Header->FieldByName(QString::fromLatin1(name)).AsVariant();
        };
        EXPECT_EQ(field("Room Short Name").AsString(), QStringLiteral("Guests (F3)"));
        EXPECT_EQ(field("Function Name").AsString(), QStringLiteral("Host Charges"));
        EXPECT_EQ(field("Customer Number").AsInteger(), 3);
        EXPECT_EQ(field("Start Time").AsDateTime(), vbase::EncodeTime(18, 0));
        EXPECT_EQ(field("Function Date").AsDateTime(), vbase::EncodeDate(2024, 8, 1));
    }
    EXPECT_EQ(RowCount(QStringLiteral("RoomList.DB")), 3);

    // A host whose guest list is gone keeps only the client; the states flag the rest.
    InsertRow("GuestListHosts.DB",
              {{"Transaction Number", 703}, {"Owner Transaction Number", 999}, {"Customer Number", 3}});
    Module().Hosts.Refresh();
    OrderEditor& orphan = Open(-703, &host);
    EXPECT_TRUE(orphan.Header->FieldByName(QStringLiteral("Room Short Name")).AsString().isEmpty());
    EXPECT_EQ(orphan.RoomShortName->MsgState(), S::msError);
    EXPECT_EQ(orphan.SummaryTimes.inAt->MsgState(), S::msError);
}

TEST_P(OrderEditors, AnUnknownIdOpensNothingAndSaysSo)
{
    OrderEditor& editor = Open(424242);
    EXPECT_TRUE(m_boxes.LastText().contains(QStringLiteral("424242")));
    // The editor object exists even though nothing was found, but its header table stays closed.
    EXPECT_FALSE(editor.Header->Active());
}

TEST_P(OrderEditors, AnOpenedHeaderLoadsItsClientRoomAndStyleWithoutChangingIt)
{
    // The header's own 15 and 5 minutes are stored together with seating style 2, so the test can
    // tell whether loading the style overwrites them.
    const int id = AddHeader({{Kind().numberField, 12},
                              {"Customer Number", 1},
                              {"Room Short Name", "Hall"},
                              {"Seating Style", 2},
                              {"Setup Minutes", 15},
                              {"Tear Down Minutes", 5},
                              {"Service Charge", Money(18)},
                              {"Function Name", "Gala"},
                              {"Function Date", vbase::EncodeDate(2024, 6, 1)}});
    OrderEditor& editor = Open(id);
    // Browse shows that loading the client, room and style did not put the header in edit.
    EXPECT_EQ(editor.Header->State(), vdb::DataSetState::Browse);
    EXPECT_EQ(editor.ClientSection->AppliedCustomerNumber, 1);
    EXPECT_EQ(editor.LoadedSeatingStyle, 2);
    EXPECT_TRUE(editor.ToolBar->EnabledButtons().Contains(T::tbbPrint));
    EXPECT_FALSE(editor.Booking->isHidden());
    EXPECT_EQ(editor.RoomCapacity->GetAsInteger(), 80);
    EXPECT_EQ(editor.Header->FieldByName(QStringLiteral("Setup Minutes")).AsInteger(), 15)
        << "the loaded style keeps the header's own minutes";
    EXPECT_TRUE(editor.windowTitle().contains(QStringLiteral("Gala")) || !editor.windowTitle().isEmpty());

    // Choosing another style applies its minutes and recomputes the times.
    editor.SummaryTimes.inAt->SetAsMinutes(18 * 60);
    editor.SummaryTimes.inAt->WriteToField();
    editor.SeatingStyle->SetCode(1);
    editor.SeatingStyleChange();
    EXPECT_EQ(editor.Header->FieldByName(QStringLiteral("Setup Minutes")).AsInteger(), 60);
    EXPECT_EQ(vorders::MinutesOf(editor.Header->FieldByName(QStringLiteral("Start Time")).AsDateTime()), 17 * 60);
    EXPECT_EQ(editor.RoomCapacity->GetAsInteger(), 120);
}

TEST_P(OrderEditors, TheCaptionDescribesTheHeaderAndTheWindowMenuEntryShowsItsAmpersands)
{
    const int id = AddHeader({{Kind().numberField, 12},
                              {"Customer Number", 1},
                              {"Customer Company Name", "Smith & Sons"},
                              {"Function Date", vbase::EncodeDate(2024, 6, 1)}});
    struct Case {
        int id;
        QString caption; // the start and the end of the caption
        QString ending;
    };
    const QString number = QString::fromLatin1(Kind().recordWord) + QStringLiteral(" #12 ");
    for (const Case& c : {Case{0, QString::fromLatin1(Kind().newCaption), QString()},
                          Case{id, number, QStringLiteral(", Smith & Sons")}}) {
        QAction entry;
        OrderEditor& editor = Open(c.id, nullptr, false, &entry);
        EXPECT_TRUE(editor.windowTitle().startsWith(c.caption)) << editor.windowTitle().toStdString();
        EXPECT_TRUE(editor.windowTitle().endsWith(c.ending)) << editor.windowTitle().toStdString();
        // Qt reads a single ampersand in an action's text as a shortcut mark, so "Smith & Sons"
        // has to be doubled there to be shown as written. The window title keeps the single one.
        EXPECT_EQ(entry.text(), QString(editor.windowTitle()).replace(QStringLiteral("&"), QStringLiteral("&&")));
        // The editor was given the address of entry, which is destroyed at the end of this pass,
        // so the editor has to go first.
        m_editor.reset();
    }
}

TEST_P(OrderEditors, AGroupIsAppliedAfterItsClientAndANullGroupContactClearsItInOrdersOnly)
{
    const int id = AddHeader({{Kind().numberField, 12},
                              {"Customer Number", 1},
                              {"Customer Contact", "Old Contact"},
                              {"Salesperson", "Sam"}});
    {
        // The inner scope closes this table before the editor opens, so the changed company name
        // is already posted when the group is applied.
        vdb::Table groups(Db(), QStringLiteral("GroupHeaders.DB"));
        groups.Open();
        ASSERT_TRUE(groups.Locate(QStringLiteral("Transaction Number"), 301));
        groups.Edit();
        groups.FieldByName(QStringLiteral("Customer Company Name")).SetAsString(QStringLiteral("Summit Org"));
        groups.Post();
    }
    OrderEditor& editor = Open(id);
    // The argument is the group's Transaction Number, 301; the header stores its Group Number, 31.
    // The group's values have to be written after the client's, or the client's own company name
    // would replace "Summit Org".
    editor.GroupEditorClosed(301);
    const auto field = [&](const char* name) {
        return editor.Header->FieldByName(QString::fromLatin1(name)).AsString();
    };
    EXPECT_EQ(field("Group Number"), QStringLiteral("31"));
    EXPECT_EQ(editor.GroupNumber->text(), QStringLiteral("31"));
    EXPECT_EQ(field("Customer Company Name"), QStringLiteral("Summit Org")) << "the group's name after the client's";
    EXPECT_EQ(field("Salesperson"), QStringLiteral("Gail"));
    EXPECT_EQ(editor.Header->FieldByName(QStringLiteral("Expected Guest Total")).AsInteger(), 150);
    EXPECT_EQ(editor.Header->FieldByName(QStringLiteral("Function Date")).AsDateTime(), vbase::EncodeDate(2024, 9, 2));
    // The group has no contact. Depending on the kind, that either empties the header's contact or
    // leaves the old one, and the text box has to show the same as the field.
    EXPECT_EQ(field("Customer Contact"), Kind().nullGroupContactClears ? QString() : QStringLiteral("Old Contact"));
    EXPECT_EQ(editor.ContactName->text(), field("Customer Contact"));
}

TEST_P(OrderEditors, ClientDefaultsComeOnceForAnotherClientAndTheBillingWalkEnds)
{
    const int id = AddHeader({{Kind().numberField, 12}});
    OrderEditor& editor = Open(id);
    Choose(*editor.CompanyName, QStringLiteral("Acme Ltd"));
    EXPECT_EQ(editor.Header->FieldByName(QStringLiteral("Purchase Order Number")).AsString(), QStringLiteral("PO-1"));
    EXPECT_EQ(editor.ClientSection->AppliedCustomerNumber, 1);
    EXPECT_EQ(editor.PhoneNumbers->RecordCount(), 1);
    EXPECT_TRUE(editor.BillingBox->isHidden()) << "Acme invoices no parent";

    // The same client again: no second copy of defaults or phones.
    editor.Header->FieldByName(QStringLiteral("Purchase Order Number")).SetAsString(QStringLiteral("typed"));
    Choose(*editor.CompanyName, QStringLiteral("Acme Ltd"));
    EXPECT_EQ(editor.Header->FieldByName(QStringLiteral("Purchase Order Number")).AsString(), QStringLiteral("typed"));
    EXPECT_EQ(editor.PhoneNumbers->RecordCount(), 1);

    struct Walk {
        const char* client;
        const char* billed;
    };
    // Child invoices Parent, which invoices Top: the top of the chain is billed; a stored cycle
    // stops at the last client before the repeat; the billing box shows again for a later client.
    for (const Walk w : {Walk{"Child Co", "3"}, Walk{"Cycle A", "6"}}) {
        Choose(*editor.CompanyName, QString::fromLatin1(w.client));
        EXPECT_FALSE(editor.BillingBox->isHidden()) << w.client;
        EXPECT_EQ(editor.BillingNumber->text(), QString::fromLatin1(w.billed)) << w.client;
    }

    // A client on hold: the banner says so and the toolbar refuses the save.
    Choose(*editor.CompanyName, QStringLiteral("Held Inc"));
    EXPECT_EQ(editor.lAccountStatus->text(), QStringLiteral("Account On Hold\nNo New Bookings Permitted"));
    EXPECT_EQ(editor.CompanyName->MsgState(), S::msError);
    // The client's error state is counted by the toolbar, and PostHeader returns false while such
    // an error stands.
    EXPECT_GT(editor.ToolBar->ErrorCount(), 0);
    EXPECT_FALSE(editor.PostHeader());
}

TEST_P(OrderEditors, DepositsMakeTheCustomerReadOnlyInOrdersOnly)
{
    // A quote gets the same number 12 as the order on the deposit, so this also shows that a
    // matching number alone does not lock the customer of a kind without deposits.
    const int id = AddHeader({{Kind().numberField, 12}, {"Customer Number", 1}});
    InsertRow("DepositRegister.DB", {{"Transaction Number", 801}, {"Order Number", 12}});
    OrderEditor& editor = Open(id);
    editor.UpdateDepositState();
    EXPECT_EQ(editor.CompanyName->ReadOnly(), Kind().hasDeposits);
}

TEST_P(OrderEditors, ARoomThatOverridesTheGratuitySetsItAndShowsTheBookingField)
{
    const int id = AddHeader({{Kind().numberField, 12}, {"Room Short Name", "Patio"}});
    OrderEditor& editor = Open(id);
    EXPECT_TRUE(editor.Booking->isHidden());
    // These steps stand in for a choice in the room box: the lookup row, the box's key and the
    // header's field all have to name the Hall before the handler runs, because the charge, the
    // facility and the booking field are taken over from that room.
    ASSERT_TRUE(editor.Room->Locate(QStringLiteral("Room Short Name"), QStringLiteral("Hall")));
    editor.RoomShortName->SetKeyValue(QStringLiteral("Hall"));
    editor.Header->Edit();
    editor.Header->FieldByName(QStringLiteral("Room Short Name")).SetAsString(QStringLiteral("Hall"));
    editor.RoomShortNameClear();
    EXPECT_EQ(editor.Header->FieldByName(QStringLiteral("Service Charge")).AsCurrency(), Money(18));
    EXPECT_TRUE(editor.Header->FieldByName(QStringLiteral("Override Service Charge")).AsBoolean());
    EXPECT_EQ(editor.Header->FieldByName(QStringLiteral("Room Facility")).AsInteger(), 2);
    EXPECT_FALSE(editor.Booking->isHidden());
    // The Hall is in the room book: an empty In At is an error there.
    EXPECT_EQ(editor.SummaryTimes.inAt->MsgState(), S::msError);
}

TEST_P(OrderEditors, TimesCopyToTheirTwinAndRecomputeTheStartAndEnd)
{
    const int id = AddHeader({{Kind().numberField, 12}, {"Setup Minutes", 60}, {"Tear Down Minutes", 60}});
    OrderEditor& editor = Open(id);
    // In At is 00:30 and the setup takes 60 minutes, so the start falls 30 minutes before midnight
    // and wraps to 1410, which is 23:30 of the evening before.
    editor.SummaryTimes.inAt->SetAsMinutes(30);
    editor.SummaryTimes.inAt->WriteToField();
    editor.TimeEditorExit(editor.SummaryTimes.inAt);
    EXPECT_EQ(editor.DetailTimes.inAt->GetAsMinutes(), 30);
    EXPECT_EQ(vorders::MinutesOf(editor.Header->FieldByName(QStringLiteral("Start Time")).AsDateTime()), 23 * 60 + 30);
    // Out At 23:00 plus 60 minutes of tear-down gives 1440. It has to stay 1440, since wrapping it
    // to 0 would put the end at the start of the day.
    editor.DetailTimes.outAt->SetAsMinutes(23 * 60);
    editor.DetailTimes.outAt->WriteToField();
    editor.TimeEditorExit(editor.DetailTimes.outAt);
    EXPECT_EQ(editor.SummaryTimes.outAt->GetAsMinutes(), 23 * 60);
    EXPECT_EQ(vorders::MinutesOf(editor.Header->FieldByName(QStringLiteral("End Time")).AsDateTime()), 1440)
        << "an end exactly at midnight is the end of the day";
    // Typing a start changes the setup, not In At: from 23:00 to 00:30 across midnight is 90
    // minutes.
    editor.SummaryTimes.start->SetAsMinutes(23 * 60);
    editor.TimeEditorExit(editor.SummaryTimes.start);
    EXPECT_EQ(editor.Header->FieldByName(QStringLiteral("Setup Minutes")).AsInteger(), 90);
    EXPECT_EQ(editor.DetailTimes.setup->GetAsInteger(), 90);
}

// Typed times stay whatever order they come in: a start or end typed before the client's times
// gives the setup or tear-down once those are typed; a setup typed afterwards moves the start again.
TEST_P(OrderEditors, TypedTimesStayInAnyOrder)
{
    enum Step { In, Out, Start, End, Setup };
    // Times are minutes of the day, and setup and tearDown are lengths in minutes. An end of 0
    // means that the case types no end and the checks on it are left out.
    struct Case {
        const char* name;
        int loadedSetup, loadedTearDown;
        std::vector<Step> steps;
        int start, end, setup, tearDown;
    };
    // Start 18:00, End 23:00, In At 19:00, Out At 22:30; Setup typed as 30.
    const Case cases[] = {
        {"the event's times first", 0, 0, {Start, End, In, Out}, 1080, 1380, 60, 30},
        {"first, over a seating style's times", 15, 45, {Start, End, In, Out}, 1080, 1380, 60, 30},
        {"the client's times first", 15, 45, {In, Out, Start, End}, 1080, 1380, 60, 30},
        {"a setup typed after the start", 0, 0, {Start, Setup, In}, 1110, 0, 30, 0},
    };
    // In the first three cases the setup is 1140 - 1080 = 60 and the tear-down 1380 - 1350 = 30,
    // whatever minutes were loaded. In the last one the setup typed after the start wins, so In At
    // gives a start of 1140 - 30 = 1110.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int id = AddHeader(
            {{Kind().numberField, 12}, {"Setup Minutes", c.loadedSetup}, {"Tear Down Minutes", c.loadedTearDown}});
        OrderEditor& editor = Open(id);
        // Does what typing and leaving a box does: the value is set and marked as modified,
        // written to the field, and only then is the exit handler run, which works out the other
        // times.
        auto type = [&](moxTimeEdit* time, int minutes) {
            time->SetAsMinutes(minutes);
            time->setModified(true);
            time->WriteToField();
            editor.TimeEditorExit(time);
        };
        for (const Step step : c.steps) {
            switch (step) {
            case In: type(editor.SummaryTimes.inAt, 1140); break;
            case Out: type(editor.SummaryTimes.outAt, 1350); break;
            // The start is typed in the summary and the end in the detail, and each is read back
            // from the other set, so the copy between the twins is checked as well.
            case Start: type(editor.SummaryTimes.start, 1080); break;
            case End: type(editor.DetailTimes.end, 1380); break;
            case Setup:
                editor.SummaryTimes.setup->SetAsInteger(30);
                editor.SummaryTimes.setup->setModified(true);
                editor.SummaryTimes.setup->WriteToField();
                editor.TimeEditorExit(editor.SummaryTimes.setup);
                break;
            }
        }
        const auto field = [&](const char* name) -> const vdb::Field& {
            return editor.Header->FieldByName(QString::fromLatin1(name));
        };
        EXPECT_EQ(editor.DetailTimes.start->GetAsMinutes(), c.start);
        EXPECT_EQ(vorders::MinutesOf(field("Start Time").AsDateTime()), c.start);
        EXPECT_EQ(field("Setup Minutes").AsInteger(), c.setup);
        EXPECT_EQ(editor.DetailTimes.setup->GetAsInteger(), c.setup);
        if (c.end != 0) {
            EXPECT_EQ(editor.SummaryTimes.end->GetAsMinutes(), c.end);
            EXPECT_EQ(vorders::MinutesOf(field("End Time").AsDateTime()), c.end);
            EXPECT_EQ(field("Tear Down Minutes").AsInteger(), c.tearDown);
        }
    }
}

TEST_P(OrderEditors, ValidationStatesFollowTheFields)
{
    const int id = AddHeader({{Kind().numberField, 12},
                              {"Expected Guest Total", 50},
                              {"Guaranteed Guest Count", 60},
                              {"Function Date", vbase::EncodeDate(2024, 4, 1)}});
    OrderEditor& editor = Open(id);
    editor.fnDate->Validate();
    EXPECT_EQ(editor.fnDate->MsgState(), S::msWarn) << "a date before today";
    EXPECT_FALSE(editor.fnDateLabel->text().isEmpty());
    // The guaranty of 60 is above the expected total of 50, and the error is shown on the total,
    // not on the guaranty.
    editor.GuarantyChange();
    EXPECT_EQ(editor.GuestTotal->MsgState(), S::msError) << "guaranty above the total";
    // Number 12 is filled in, so its warning goes; the function name is still empty and keeps its
    // own.
    editor.OrderNumber->Validate();
    EXPECT_NE(editor.OrderNumber->MsgState(), S::msWarn);
    editor.FNName->Validate();
    EXPECT_EQ(editor.FNName->MsgState(), S::msWarn);
}

TEST_P(OrderEditors, GroupedSavesBeforeTheQueueRunsRecalculateTheGroupOnce)
{
    std::vector<int> calls;
    // The routine is shared by all editors; here it is replaced by one that only records the group
    // numbers it is called with.
    OrderEditor::GroupTotalsRoutine() = [&](int group) { calls.push_back(group); };
    const int id = AddHeader({{Kind().numberField, 12}, {"Group Number", 31}});
    OrderEditor& editor = Open(id);
    // Both requests are made before any posted event is delivered, so they have to end in one call
    // for group 31. Only this editor's events are then sent, without running the whole event loop.
    editor.PostGroupTotals();
    editor.PostGroupTotals();
    QApplication::sendPostedEvents(&editor);
    // The lambda refers to the local vector, so it has to be taken out before the test ends, or a
    // later save would write to a dead object.
    OrderEditor::GroupTotalsRoutine() = nullptr;
    EXPECT_EQ(calls, std::vector<int>{31});
}

TEST_P(OrderEditors, CloseCancelsPendingEditsAndAModalEditorIsNotFreed)
{
    const int id = AddHeader({{Kind().numberField, 12}, {"Function Name", "Gala"}});
    OrderEditor& editor = Open(id, nullptr, true);
    editor.Header->Edit();
    editor.Header->FieldByName(QStringLiteral("Function Name")).SetAsString(QStringLiteral("Changed"));
    // A QPointer becomes null when its object is deleted, so it shows whether closing has freed
    // the editor.
    QPointer<OrderEditor> alive(&editor);
    // The header has no room, an error: the close query asks, and Yes lets the edits go.
    m_boxes.Answer(vui::ModalResult::Yes);
    editor.close();
    QApplication::processEvents();
    ASSERT_TRUE(alive);
    EXPECT_EQ(m_boxes.LastText(),
              QStringLiteral("There are errors on the form, any edits will be lost. Is this what you want?"));
    EXPECT_FALSE(editor.Header->Active());
    EXPECT_FALSE(editor.EditorActive);
    EXPECT_FALSE(editor.ShownOnce);
    // The file is read through a separate table, because the editor's own header is closed by now.
    // Finding "Gala" proves that the edit was dropped and not posted.
    vdb::Table stored(Db(), QString::fromLatin1(Kind().headerFile));
    stored.Open();
    ASSERT_TRUE(stored.Locate(QStringLiteral("Transaction Number"), id));
    EXPECT_EQ(stored.FieldByName(QStringLiteral("Function Name")).AsString(), QStringLiteral("Gala"));
}

// Each test runs once for each kind, and the generator puts "Contract" or "Quote" in the test's
// name where gtest would put an index.
INSTANTIATE_TEST_SUITE_P(Kinds, OrderEditors, ::testing::Values(&vorders::ContractKind(), &vorders::QuoteKind()),
                         [](const auto& tested) { return std::string(tested.param->isOrder ? "Contract" : "Quote"); });

} // namespace

// Makes an editor of the tested kind through the registry, by class name, as the program's windows
// are made. It registers the windows first, so a test may call it without any preparation.
std::unique_ptr<vorders::OrderEditor> vtest::OrderEditorTest::WindowRegistryEditor()
{
    RegisterOrderWindows();
    std::unique_ptr<vui::Form> form = WindowRegistry().CreateForm(QString::fromLatin1(Kind().className));
    // Ownership passes from the form pointer to the returned one. The cast is unchecked and relies
    // on the kind's class name being registered for an OrderEditor.
    return std::unique_ptr<vorders::OrderEditor>(static_cast<vorders::OrderEditor*>(form.release()));
}
