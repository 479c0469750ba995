#include "clients/windows/velGroupEditForm.h"

#include "clients/engine/velGroupSupport.h"
#include "clients/windows/HeaderClientSection.h"
#include "components/data/mxSubTable.h"
#include "components/editors/mxDateEdit.h"
#include "components/editors/mxEdit.h"
#include "components/editors/mxLookUpCombo.h"
#include "components/editors/mxNumericEdit.h"
#include "components/grid/mxBaseGrid.h"
#include "components/toolbar/mxToolBar.h"
#include "core/engine/VelmoraGlobals.h"
#include "core/engine/velCodeLists.h"
#include "core/engine/velUserRights.h"
#include "core/windows/velWindowRegistry.h"
#include "platform/db/Query.h"
#include "platform/ui/ScriptedMessageBoxes.h"
#include "rooms/engine/velRoomBookSupportTables.h"
#include "tests/clients/ClientFormsFixture.h"
#include "tests/clients/GroupsFixture.h"
#include "tests/support/EventLoop.h"
#include "tests/support/Money.h"
#include "tests/support/RegionalScope.h"
#include "tests/support/WindowShot.h"

#include <QLabel>
#include <QPointer>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <optional>

namespace {

using C = TGroupEditControl;
using S = moxMessageStates;
using T = moxToolBarButtonTypes;
using vbase::Variant;

// An unfocused editor shows its normal state as none.
bool Fine(S state)
{
    // Accepting both states keeps the tests independent of where the focus is. A warning is not
    // fine either.
    return state == S::msNormal || state == S::msNone;
}

// A window of another subsystem: it notes how it was opened and closes at once with its result.
class StandInWindow final : public vui::Form {
public:
    struct Seen {
        QString className;
        int id = 0;
        // Counts openings over the whole test, so callers compare the count before and after a
        // step.
        int opened = 0;
        // Stays empty until a guest room requirements window opens with data. Openings of other
        // classes leave the earlier value in place.
        std::optional<tGuestRoomDefaults> defaults;
        int result = 0;
    };
    StandInWindow(Seen& seen, QString className) : m_seen(seen), m_className(std::move(className))
    {
        // The launch info hangs on the form and is read when the form is shown. A form without one
        // is still counted, with id 0.
        OnShow = [this] {
            TFormLaunchInfo* info = FormLaunchInfo(*this);
            ++m_seen.opened;
            m_seen.className = m_className;
            m_seen.id = info ? info->Id : 0;
            // Data is an untyped pointer, so it is cast only for the one class that is launched
            // with room defaults. The contents are copied, since the pointer may not outlive the
            // launch.
            if (info && info->Data && m_className == QLatin1String("TGuestRoomRequirements"))
                m_seen.defaults = *static_cast<const tGuestRoomDefaults*>(info->Data);
            if (info)
                info->Result = m_seen.result;
            // The close is queued so that it runs after the showing is over, on the next turn of
            // the event loop. With the window as context object, Qt drops the call if the window
            // is destroyed first.
            QMetaObject::invokeMethod(
                this, [this] { close(); }, Qt::QueuedConnection);
        };
    }

private:
    Seen& m_seen;
    QString m_className;
};

// A caller named as the event calendar is, with the day of its active cell.
class TEventCalendar final : public vui::Form {};

class GroupEditorTest : public vtest::GroupsTest {
protected:
    // A client has two numbers: launches name it by transaction number, as -900, while a group
    // refers to it by customer number, 9.
    static constexpr int ClientTno = 900;
    static constexpr int ClientNumber = 9;

    void SetUp() override
    {
        vtest::GroupsTest::SetUp();
        // When the base has skipped the test, nothing more is set up.
        if (IsSkipped())
            return;
        // The logged-in user is shared by the whole program, so the previous one is kept for
        // TearDown.
        m_savedUser = LoggedInUser();
        SetLoggedInUser({.TransactionNumber = 1, .Username = "gail", .FullName = "Gail Hart", .Rights = {}});
        moxCodeList& rooms = Module().CodeLists().clGuestRoom;
        // Gives codes 0 to 2 the names Single, Double and Suite.
        for (int code = 0; code < 3; ++code)
            rooms.SetEntry(code, {code, {}, QStringList{"Single", "Double", "Suite"}.at(code)});
        // Double becomes the default; the test of new needs expects this code 1 when a group has
        // no need yet.
        rooms.SetDefaultCode(1);
    }

    // The editors go first, while the database they have tables open on is still there; only then
    // are the user and the security switch put back and the base fixture ended.
    void TearDown() override
    {
        // A closed editor frees itself; the others go now.
        for (const QPointer<TGroupEditForm>& editor : m_editors)
            delete editor.data();
        m_editors.clear();
        SetLoggedInUser(m_savedUser);
        // The rights test turns security on, and a later test must not inherit that.
        VelmoraGlobals::Instance().UseSecurity = false;
        vtest::GroupsTest::TearDown();
    }

    // A client with a phone number; the hold as given (null when not given).
    void StoreClient(int tno, int number, const char* name, const Variant& hold = {})
    {
        // The phone takes the transaction number after the client's, so client numbers must not be
        // adjacent: 900 brings phone 901, and the next client used here is 910 with phone 911.
        StoreRow(QStringLiteral("ClientList.DB"), {{"Transaction Number", tno},
                                                   {"Customer Number", number},
                                                   {"Company Name", QString::fromLatin1(name)},
                                                   {"Primary Contact", QStringLiteral("Rita Moss")},
                                                   {"Billing Account Number", QStringLiteral("AC-77")},
                                                   {"Account Hold", hold}});
        StoreRow(QStringLiteral("PhoneNumbers.DB"), {{"Transaction Number", tno + 1},
                                                     {"Owner Transaction Number", tno},
                                                     {"Phone Number", QStringLiteral("555-0199")}});
    }

    // Opens an editor the way the program launches one. A positive id opens that stored group, -1
    // starts a group without a client, and another negative id starts one for the client with that
    // transaction number. The caller matters only where the editor takes something from it, such
    // as the calendar's day.
    TGroupEditForm& Open(int id, vui::Form* caller = nullptr, TGroupEditForm::Mode mode = TGroupEditForm::Mode::Edit)
    {
        // Each info is allocated on its own, so its address stays the same when the vector grows;
        // the editor keeps that address in its tag.
        auto& info = m_launches.emplace_back(std::make_unique<TFormLaunchInfo>());
        info->Id = id;
        info->Caller = caller;
        auto* editor = new TGroupEditForm(mode);
        // Held through a QPointer, which turns null when the editor deletes itself, so TearDown
        // never deletes one twice.
        m_editors.emplace_back(editor);
        info->Form = editor;
        // Attached before the form is shown, as the opening depends on the id and the caller in
        // it.
        editor->SetTagPointer(info.get());
        EXPECT_TRUE(vtest::ShowExposed(*editor));
        // Lets work that was queued during the opening finish before a test looks at the form.
        QCoreApplication::processEvents();
        return *editor;
    }

    // Belongs to the editor opened last; after another Open, the result of an earlier editor is no
    // longer reached this way.
    int Result() const { return m_launches.back()->Result; }

    void RegisterStandIns(std::initializer_list<const char*> classes)
    {
        // The factory keeps the bare pointer to the name, which is good for the string literals
        // passed here but would not be for a temporary string. It also keeps the fixture, for the
        // shared record.
        for (const char* name : classes)
            WindowRegistry().RegisterWindowClass(QString::fromLatin1(name), [this, name] {
                return std::make_unique<StandInWindow>(m_seen, QString::fromLatin1(name));
            });
    }

    // Types like a user: the old text is cleared and the new one arrives key by key. An empty text
    // just clears the editor, which is how a test removes the group's name.
    static void Type(QLineEdit& editor, const QString& text)
    {
        editor.setFocus();
        editor.clear();
        QTest::keyClicks(&editor, text);
        // Writes the value to its field at once, without waiting for the focus to leave. A line
        // edit that is no data editor is left with its text only.
        if (auto* data = dynamic_cast<moxDataEditor*>(&editor))
            data->WriteToField();
    }

    // Names the enabled ones among Insert, ZoomIn and Void, always in this order and each followed
    // by a space. Expected texts therefore end in a space, as in "Insert ZoomIn ", and no enabled
    // button gives an empty text.
    static QString Buttons(const TGroupEditForm& editor)
    {
        QString names;
        const moxToolBarButtonSet enabled = editor.ToolBar->EnabledButtons();
        for (const auto& [button, name] :
             {std::pair{T::tbbInsert, "Insert "}, {T::tbbZoomIn, "ZoomIn "}, {T::tbbVoid, "Void "}})
            if (enabled.Contains(button))
                names += QString::fromLatin1(name);
        return names;
    }

    Variant StoredGroup(const char* field) { return GroupValue(QStringLiteral("GroupHeaders.DB"), field); }
    // The stored group of a transaction number.
    Variant Stored(int transactionNumber, const char* field)
    {
        // A table of its own, opened anew on each call, shows what has been posted and not what an
        // editor still holds unposted.
        vdb::Table rows(Db(), QStringLiteral("GroupHeaders.DB"));
        rows.Open();
        // A missing row gives a null value, so a check for a number or a text fails instead of
        // reading some other group.
        if (!rows.Locate(QStringLiteral("Transaction Number"), transactionNumber))
            return {};
        return rows.FieldByName(QString::fromLatin1(field)).AsVariant();
    }
    // A pick in the client selector's list.
    static void Choose(moxLookUpCombo& combo, const QString& text)
    {
        const int row = combo.findText(text);
        // A failed ASSERT leaves only this helper; the combo then keeps its old choice and the
        // calling test goes on.
        ASSERT_GE(row, 0) << text.toStdString();
        combo.setCurrentIndex(row);
        // In Qt, setCurrentIndex does not emit activated, which is kept for a user's pick. It is
        // emitted here so that the editor reacts as if the client had been picked from the list.
        emit combo.activated(row);
    }

    // The program's regional setting the texts below are written in, whatever the machine's locale.
    vtest::RegionalScope m_regional;
    TLoggedInUser m_savedUser;
    // The editors hold bare pointers to these, so they are owned here and stay until the editors
    // have been deleted in TearDown.
    std::vector<std::unique_ptr<TFormLaunchInfo>> m_launches;
    std::vector<QPointer<TGroupEditForm>> m_editors;
    StandInWindow::Seen m_seen;
    // Lives as long as the fixture, so it is in place from the first editor's opening on.
    vui::ScriptedMessageBoxes m_boxes;
};

TEST_P(GroupEditorTest, EachOpeningStartsItsGroup)
{
    StoreClient(ClientTno, ClientNumber, "Harbour Rowing Club");
    StoreGroup(true, {{"Customer Number", ClientNumber}});

    // A new group: the user as salesperson, no client, the detail tabs and deposits hidden.
    TGroupEditForm& fresh = Open(-1);
    EXPECT_EQ(fresh.Salesperson->text(), QStringLiteral("Gail Hart"));
    EXPECT_EQ(fresh.windowTitle(), QStringLiteral("New Group"));
    // Nothing is saved yet, so the result is still the -1 the editor was launched with.
    EXPECT_EQ(Result(), -1);
    EXPECT_FALSE(fresh.Pages->isTabVisible(TGroupEditForm::Space));
    EXPECT_FALSE(fresh.Pages->isTabVisible(TGroupEditForm::SalesAnalysis));
    EXPECT_TRUE(fresh.DepositList->parentWidget()->isHidden());
    EXPECT_FALSE(fresh.ToolBar->EnabledButtons().Contains(T::tbbPrint));
    EXPECT_EQ(fresh.CompanyName->MsgState(), S::msError) << "no client chosen";

    // A client's new group takes the client and its defaults, phones too.
    TGroupEditForm& forClient = Open(-ClientTno);
    // The launch named the client by transaction number, 900; the group must hold its customer
    // number, 9.
    EXPECT_EQ(forClient.Group->FieldByName(QStringLiteral("Customer Number")).AsInteger(), ClientNumber);
    EXPECT_EQ(forClient.ContactName->text(), QStringLiteral("Rita Moss"));
    EXPECT_EQ(forClient.billToAccount->text(), QStringLiteral("AC-77"));
    // The account number has a second editor on another page, and both have to show the client's
    // default.
    EXPECT_EQ(forClient.dtCBAccount->text(), QStringLiteral("AC-77"));
    EXPECT_EQ(forClient.ClientSection->AppliedCustomerNumber, ClientNumber);
    EXPECT_TRUE(Fine(forClient.CompanyName->MsgState())) << "a null hold is no hold";

    // A client that is gone leaves the new group without one.
    TGroupEditForm& gone = Open(-4321);
    // No client has transaction number 4321, so the customer number stays 0 and the client field
    // shows the same error as for a group without a client.
    EXPECT_EQ(gone.Group->FieldByName(QStringLiteral("Customer Number")).AsInteger(), 0);
    EXPECT_EQ(gone.CompanyName->MsgState(), S::msError);

    // From the calendar it starts and ends on the calendar's day.
    TEventCalendar calendar;
    // The day travels as a dynamic Qt property of the caller, which is why an otherwise empty form
    // can play the calendar.
    calendar.setProperty("CellDate", vbase::EncodeDate(2024, 6, 3));
    TGroupEditForm& fromCalendar = Open(-1, &calendar);
    EXPECT_EQ(fromCalendar.groupInOn->Date(), vbase::EncodeDate(2024, 6, 3));
    // Both days are filled, so the group starts with a valid span of one day.
    EXPECT_EQ(fromCalendar.groupOutOn->Date(), vbase::EncodeDate(2024, 6, 3));
    EXPECT_TRUE(Fine(fromCalendar.groupInOn->MsgState()));

    // An existing group: its number is the result, everything shown.
    TGroupEditForm& existing = Open(GroupTno);
    // For a stored group the result is its own number from the start, before anything is saved.
    EXPECT_EQ(Result(), GroupTno);
    EXPECT_EQ(existing.groupName->text(), QStringLiteral("Spring Congress"));
    EXPECT_TRUE(existing.Pages->isTabVisible(TGroupEditForm::Space));
    EXPECT_FALSE(existing.DepositList->parentWidget()->isHidden());
    EXPECT_TRUE(existing.ToolBar->EnabledButtons().Contains(T::tbbPrint));
    EXPECT_NE(existing.windowTitle(), QStringLiteral("New Group"));
}

TEST_P(GroupEditorTest, TheFieldRulesJudgeWhatIsTypedAndSaveWaitsForThem)
{
    StoreClient(ClientTno, ClientNumber, "Harbour Rowing Club");
    // Launched with -900, so the client and its account AC-77 are already filled in when the
    // typing starts.
    TGroupEditForm& editor = Open(-ClientTno);
    EXPECT_EQ(editor.groupName->MsgState(), S::msError) << "a group needs its name";
    EXPECT_EQ(editor.groupNumber->MsgState(), S::msWarn) << "no number before the first save";
    Type(*editor.groupName, QStringLiteral("Autumn Regatta"));
    EXPECT_TRUE(Fine(editor.groupName->MsgState()));

    // One pair of dates with the state expected on each field. msNormal stands for a fine field,
    // focused or not.
    struct Case {
        const char* inOn;
        const char* outOn;
        S inState;
        S outState;
    };
    // An end before its start is an error on the end alone, and a missing start is an error on the
    // start alone. The second pair is in order and still warns on both fields. The valid pair has
    // to come last: the weekday label, the total and the successful save below all work on the
    // dates this loop leaves behind.
    for (const Case& c :
         {Case{"05/20/2024", "05/18/2024", S::msNormal, S::msError},
          Case{"05/10/2024", "05/12/2024", S::msWarn, S::msWarn}, Case{"", "05/22/2024", S::msError, S::msNormal},
          Case{"05/20/2024", "05/22/2024", S::msNormal, S::msNormal}}) {
        SCOPED_TRACE(std::string(c.inOn) + " to " + c.outOn);
        Type(*editor.groupInOn, QString::fromLatin1(c.inOn));
        Type(*editor.groupOutOn, QString::fromLatin1(c.outOn));
        // The start was typed while the end still held the previous case's date, so it is judged
        // again now that both are in.
        editor.groupInOn->Validate();
        // Compares loosely for a fine field, where none and normal mean the same, and exactly for
        // a warning or an error.
        const auto same = [](S shown, S expected) { return expected == S::msNormal ? Fine(shown) : shown == expected; };
        EXPECT_TRUE(same(editor.groupInOn->MsgState(), c.inState)) << int(editor.groupInOn->MsgState());
        EXPECT_TRUE(same(editor.groupOutOn->MsgState(), c.outState)) << int(editor.groupOutOn->MsgState());
        // Applies to the first pair only. Save must refuse it, and since this test stored no group
        // itself, the table has to stay empty.
        if (c.outState == S::msError) {
            EXPECT_FALSE(editor.Save());
            EXPECT_EQ(RowCount(QStringLiteral("GroupHeaders.DB")), 0);
        }
    }
    // Written for May 20, the start date of the last pair; the text begins with a space.
    EXPECT_EQ(editor.lInOn->text(), QStringLiteral(" Monday, May 20, 2024"));

    Type(*editor.ExpectedGuests, QStringLiteral("120"));
    Type(*editor.ExpectedSalesPerGuest, QStringLiteral("45.50"));
    editor.ExpectedSalesPerGuest->Validate();
    // 120 guests at 45.50 each make 5460.
    EXPECT_EQ(editor.Group->FieldByName(QStringLiteral("Total Expected Sales")).AsCurrency(), vtest::Money("5460"));

    // The twins on the Billing page follow, both ways; a tax exemption warns on both.
    editor.PurchaseOrder->setFocus();
    // Typed without writing to the field, so the twin on the other page has to follow the
    // keystrokes themselves.
    QTest::keyClicks(editor.PurchaseOrder, QStringLiteral("PO-1"));
    EXPECT_EQ(editor.dtPONumber->text(), QStringLiteral("PO-1"));
    editor.dtCBAccount->setFocus();
    // Moves the cursor to the end without selecting, so the keys are appended: AC-77 becomes
    // AC-77-B.
    editor.dtCBAccount->end(false);
    QTest::keyClicks(editor.dtCBAccount, QStringLiteral("-B"));
    EXPECT_EQ(editor.billToAccount->text(), QStringLiteral("AC-77-B"));
    Type(*editor.Tax1Exemption, QStringLiteral("EX-5"));
    editor.Tax1Exemption->Validate();
    EXPECT_EQ(editor.Tax1Exemption->MsgState(), S::msWarn);
    EXPECT_EQ(editor.dtTax1->MsgState(), S::msWarn);

    // Has to succeed before the stored rows are read, because Result names the new group only
    // after the save.
    ASSERT_TRUE(editor.Save());
    EXPECT_GT(Result(), 0);
    EXPECT_GT(Stored(Result(), "Group Number").AsInteger(), 0) << "numbered at the first save";
    // The group keeps the client's name in a field of its own, next to the customer number.
    EXPECT_EQ(Stored(Result(), "Customer Company Name").AsString(), QStringLiteral("Harbour Rowing Club"));
    EXPECT_EQ(Stored(Result(), "Purchase Order Number").AsString(), QStringLiteral("PO-1"));
    EXPECT_EQ(Stored(Result(), "Bill To Account").AsString(), QStringLiteral("AC-77-B"));
    // The total that was worked out while typing is stored too, not just shown.
    EXPECT_EQ(Stored(Result(), "Total Expected Sales").AsCurrency(), vtest::Money("5460"));
    EXPECT_TRUE(editor.Pages->isTabVisible(TGroupEditForm::Space)) << "the first save shows the detail tabs";
    EXPECT_TRUE(editor.ToolBar->EnabledButtons().Contains(T::tbbPrint));
    EXPECT_TRUE(editor.isVisible()) << "Save never closes the group editor";
}

TEST_P(GroupEditorTest, AClientsDefaultsComeOnceAndAHoldIsAnError)
{
    StoreClient(ClientTno, ClientNumber, "Harbour Rowing Club");
    // The second client differs in its hold, which is the only one given as true. It has the same
    // contact, Rita Moss, as the first.
    StoreClient(ClientTno + 10, ClientNumber + 1, "Quay Traders", Variant(true));
    // Ned Pike is not the client's contact, which makes it visible whether the client's defaults
    // were applied over the group's own values.
    StoreGroup(true, {{"Customer Number", ClientNumber}, {"Customer Contact", QStringLiteral("Ned Pike")}});
    TGroupEditForm& editor = Open(GroupTno);
    EXPECT_TRUE(Fine(editor.CompanyName->MsgState()));
    // The group's own client chosen again keeps what the group holds.
    Choose(*editor.CompanyName, QStringLiteral("Harbour Rowing Club"));
    EXPECT_EQ(editor.ContactName->text(), QStringLiteral("Ned Pike"));
    // Another client brings its defaults.
    Choose(*editor.CompanyName, QStringLiteral("Quay Traders"));
    // The defaults arrive although the account is on hold; the hold shows as an error on the
    // client field and in the status label.
    EXPECT_EQ(editor.ContactName->text(), QStringLiteral("Rita Moss"));
    EXPECT_EQ(editor.CompanyName->MsgState(), S::msError) << "the account is on hold";
    EXPECT_TRUE(editor.lAccountStatus->text().contains(QStringLiteral("Account On Hold")));
}

TEST_P(GroupEditorTest, EachControlOffersWhatTheRightsAllowAndItsHandlersCheckThemToo)
{
    StoreGroup(
        true, {{"Customer Number", ClientNumber}, {"End Date", Variant::FromDateTime(vbase::EncodeDate(2024, 5, 16))}});
    StoreClient(ClientTno, ClientNumber, "Harbour Rowing Club");
    // One order for the group, so that the contracts list has something to zoom into and to void.
    StoreRow(QStringLiteral("OrderHeaders.DB"),
             {{"Transaction Number", 950}, {"Order Number", 31}, {"Group Number", Group}});
    // A deposit refers to a group by the negative group number in its order number field.
    StoreRow(QStringLiteral("DepositRegister.DB"),
             {{"Transaction Number", 960}, {"Order Number", -Group}, {"Locked", false}});
    RegisterStandIns({"TPhoneNumberForm", "TClientForm", "TDepositForm", "TRoomBookingForm", "TContractForm",
                      "TContractRegisterEntryForm", "TQuoteForm", "TGuestRoomRequirements"});
    using Rights = std::vector<std::pair<const char*, int>>;
    // One control with the user's rights and the buttons expected after entering it, in the form
    // Buttons gives.
    struct Case {
        const char* name;
        C control;
        Rights rights; // empty: security off
        const char* expected;
    };
    // Rights are levels per area. On the group's own lists, Groups 2 gives Insert and ZoomIn, and
    // 1 gives ZoomIn alone. For the client and the deposits the other area limits further: with
    // Groups 2 but Deposits 1, only ZoomIn is left. Empty lists offer no ZoomIn, as for the
    // meeting rooms and quotes, and invoiced contracts do not offer Insert either.
    const Case cases[] = {
        {"phones", C::Phones, {}, "Insert ZoomIn Void "},
        {"phones, groups 2", C::Phones, {{"Groups", 2}}, "Insert ZoomIn "},
        {"phones, groups 1", C::Phones, {{"Groups", 1}}, "ZoomIn "},
        {"client", C::Client, {}, "Insert ZoomIn "},
        {"client, clients 1", C::Client, {{"Groups", 2}, {"Clients", 1}}, "ZoomIn "},
        {"deposits", C::Deposits, {}, "Insert ZoomIn "},
        {"deposits, view only", C::Deposits, {{"Groups", 2}, {"Deposits", 1}}, "ZoomIn "},
        {"meeting rooms, none yet", C::MeetingRooms, {}, "Insert "},
        {"contracts", C::Contracts, {}, "Insert ZoomIn Void "},
        {"contracts, contracts 2", C::Contracts, {{"Groups", 2}, {"Contracts", 2}}, "Insert ZoomIn "},
        {"invoiced contracts, none", C::InvoicedContracts, {}, ""},
        {"quotes, none", C::Quotes, {}, "Insert "},
        {"guest rooms", C::GuestRooms, {}, "Insert ZoomIn Void "},
        {"guest rooms, groups 1", C::GuestRooms, {{"Groups", 1}}, "ZoomIn "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with security off, since the case before may have turned it on.
        VelmoraGlobals::Instance().UseSecurity = false;
        if (!c.rights.empty()) {
            // One byte per area, found by the area's description and holding the level as a
            // number, not as a digit. Areas a case does not list stay at 0.
            QByteArray rights(255, 0);
            for (const auto& [area, level] : c.rights)
                rights[Module().CodeLists().clSecurityFlags.IndexOfDescription(QString::fromLatin1(area))] =
                    char(level);
            VelmoraGlobals::Instance().UseSecurity = true;
            // Done before Open, so the editor meets these rights from its first moment.
            SetLoggedInUser({.TransactionNumber = 1, .Username = "gail", .FullName = "Gail Hart", .Rights = rights});
        }
        TGroupEditForm& editor = Open(GroupTno);
        editor.EnterControl(c.control);
        EXPECT_EQ(Buttons(editor).toStdString(), c.expected);
        // Reached without the right, the removals change nothing and ask nothing.
        if (c.control == C::Phones || c.control == C::GuestRooms) {
            // Void is called even where its button is disabled. Where it is enabled the question
            // is answered No, so the number of rows must not change in either case.
            const int before = RowCount(c.control == C::Phones ? QStringLiteral("PhoneNumbers.DB")
                                                               : QStringLiteral("GroupGuestRooms.db"));
            // The list of shown boxes grows over all the cases, so only the difference says what
            // this call asked.
            const std::size_t asked = m_boxes.Shown().size();
            if (QString::fromLatin1(c.expected).contains(QLatin1String("Void")))
                m_boxes.Answer(vui::ModalResult::No);
            editor.ToolBarVoid();
            EXPECT_EQ(RowCount(c.control == C::Phones ? QStringLiteral("PhoneNumbers.DB")
                                                      : QStringLiteral("GroupGuestRooms.db")),
                      before);
            // Exactly one question where Void is offered and none where it is not, which shows
            // that the handler checks the right before asking.
            EXPECT_EQ(m_boxes.Shown().size() - asked,
                      QString::fromLatin1(c.expected).contains(QLatin1String("Void")) ? 1U : 0U);
        }
        // Insert without the right opens nothing (the windows of the window list need the control
        // panel, which this program has not).
        if (c.control != C::Client && c.control != C::Contracts && c.control != C::Quotes) {
            // The counter runs on through the cases, so it is noted before the call.
            const int opened = m_seen.opened;
            editor.ToolBarInsert();
            QCoreApplication::processEvents();
            EXPECT_EQ(m_seen.opened > opened, QString::fromLatin1(c.expected).contains(QLatin1String("Insert")));
        }
        // A closed editor frees itself, so the next case opens a new one.
        editor.close();
    }
}

TEST_P(GroupEditorTest, RemovingAPhoneOrANeedAsksFirstNamingIt)
{
    // The fixture's group comes with two phone numbers and one guest room need of 40 rooms.
    StoreGroup();
    RegisterStandIns({"TPhoneNumberForm", "TGuestRoomRequirements"});
    TGroupEditForm& editor = Open(GroupTno);
    editor.EnterControl(C::Phones);
    m_boxes.Answer(vui::ModalResult::No);
    editor.ToolBarVoid();
    // Only the common start of the numbers is compared, so the check does not depend on which of
    // the two is the current row.
    EXPECT_TRUE(m_boxes.LastText().contains(QStringLiteral("555-010"))) << m_boxes.LastText().toStdString();
    EXPECT_EQ(RowCount(QStringLiteral("PhoneNumbers.DB")), 2);
    m_boxes.Answer(vui::ModalResult::Yes);
    editor.ToolBarVoid();
    // One of the two phones is left: a void removes the current row, not the whole list.
    EXPECT_EQ(RowCount(QStringLiteral("PhoneNumbers.DB")), 1);

    editor.EnterControl(C::GuestRooms);
    m_boxes.Answer(vui::ModalResult::Yes);
    editor.ToolBarVoid();
    EXPECT_TRUE(m_boxes.LastText().contains(QStringLiteral("40 rooms"))) << m_boxes.LastText().toStdString();
    // The only need is gone, which is why ZoomIn and Void disappear below while Insert stays.
    EXPECT_EQ(RowCount(QStringLiteral("GroupGuestRooms.db")), 0);
    EXPECT_EQ(Buttons(editor), QStringLiteral("Insert ")) << "nothing left to zoom into or remove";
}

TEST_P(GroupEditorTest, ANewNeedStartsFromTheGroupThenFromTheLastNeed)
{
    StoreGroup(true, {{"Total Expected Guests", 80}});
    RegisterStandIns({"TGuestRoomRequirements"});
    // Removes the need that came with the group, so that the first insert has no earlier need to
    // copy from.
    vdb::Query clear(Db());
    clear.SetSql(QStringLiteral("DELETE FROM GroupGuestRooms"));
    clear.ExecSql();
    TGroupEditForm& editor = Open(GroupTno);
    editor.EnterControl(C::GuestRooms);
    editor.ToolBarInsert();
    // The defaults must have arrived before they are read through the optional.
    ASSERT_TRUE(m_seen.defaults);
    // -1 asks for a new need; the owner travels inside the defaults.
    EXPECT_EQ(m_seen.id, -1);
    EXPECT_DOUBLE_EQ(m_seen.defaults->date, vbase::EncodeDate(2024, 5, 14));
    // The default room type set in SetUp, Double.
    EXPECT_EQ(m_seen.defaults->roomType, 1);
    // Taken from the 80 guests expected for the group.
    EXPECT_EQ(m_seen.defaults->count, 80);
    EXPECT_EQ(m_seen.defaults->ownerTransactionNumber, GroupTno);

    // Stored while the editor is open, and different from the group's defaults in each value
    // checked below: May 15 instead of May 14, room type 2 instead of 1, 12 instead of 80.
    StoreRow(QStringLiteral("GroupGuestRooms.db"), {{"Transaction Number", 777},
                                                    {"Owner Transaction Number", GroupTno},
                                                    {"Date", Variant::FromDateTime(vbase::EncodeDate(2024, 5, 15))},
                                                    {"Room Type", 2},
                                                    {"Count", 12},
                                                    {"Reference", QStringLiteral("Quay Hotel")}});
    // The editor is not opened again, so the insert has to find the new need by itself. The
    // defaults of the first insert are still in the record, and only changed values prove that the
    // second one delivered its own.
    editor.ToolBarInsert();
    EXPECT_DOUBLE_EQ(m_seen.defaults->date, vbase::EncodeDate(2024, 5, 15));
    EXPECT_EQ(m_seen.defaults->roomType, 2);
    EXPECT_EQ(m_seen.defaults->count, 12);
    EXPECT_EQ(m_seen.defaults->reference, QStringLiteral("Quay Hotel"));
}

TEST_P(GroupEditorTest, AClosingContractOrQuoteEditorShowsTheGroupsTotalsAsTheRegistersHaveThem)
{
    // The stored total starts at zero, so the sums below can come only from the registers.
    StoreGroup(true, {{"Amount Total", vtest::Money("0")}});
    TGroupEditForm& editor = Open(GroupTno);
    // Writes one register row for the group, with the subtotal equal to the total. The state
    // decides whether the row counts.
    const auto storeRegister = [this](const char* file, int tno, int state, const char* total) {
        StoreRow(QString::fromLatin1(file), {{"Transaction Number", tno},
                                             {"Group Number", Group},
                                             {"State", state},
                                             {"Amount Sub Total", vtest::Money(total)},
                                             {"Amount Total", vtest::Money(total)}});
    };
    storeRegister("OrderHeadersRegister.DB", 1001, 0, "1200.00");
    storeRegister("OrderHeadersRegister.DB", 1002, 1, "999.00"); // voided
    storeRegister("QuoteHeadersRegister.DB", 1003, 0, "300.00");
    // Calls the handler that follows a closing contract editor, without opening one; the new
    // register rows are already in place.
    editor.ContractEditorClosed(0);
    // 1200 from the contract and 300 from the quote make 1500; the voided 999 is left out.
    EXPECT_EQ(StoredGroup("Amount Total").AsCurrency(), vtest::Money("1500.00"));
    EXPECT_EQ(StoredGroup("Amount Balance").AsCurrency(), vtest::Money("1400.00")) << "less the 100.00 deposited";
    EXPECT_EQ(editor.TotalSales->GetAsCurrency(), vtest::Money("1500.00"));
    // A quote in state 3 still counts, which brings the total to 1700.
    storeRegister("QuoteHeadersRegister.DB", 1004, 3, "200.00");
    // The result passed is -1 here and 0 above, and the totals are brought up to date in both
    // cases.
    editor.QuoteEditorClosed(-1);
    EXPECT_EQ(editor.TotalSales->GetAsCurrency(), vtest::Money("1700.00")) << "whatever the editor's result";
}

TEST_P(GroupEditorTest, DepositsOfTheGroupShowHoweverLateAndAreNeverEditedInPlace)
{
    StoreGroup(true, {{"Customer Number", ClientNumber}});
    // Stores a deposit of 50.00. The sign of the order number tells its owner: negative for a
    // group, positive for an order.
    const auto deposit = [this](int tno, int order, int year, const Variant& locked) {
        StoreRow(QStringLiteral("DepositRegister.DB"),
                 {{"Transaction Number", tno},
                  {"Order Number", order},
                  {"Deposit Date", Variant::FromDateTime(vbase::EncodeDate(year, 1, 2))},
                  {"Amount", vtest::Money("50.00")},
                  {"Locked", locked}});
    };
    deposit(961, -Group, 2024, Variant(false));
    // A date far ahead and a null lock must not keep a deposit from the list.
    deposit(962, -Group, 2045, Variant());
    deposit(963, -(Group + 1), 2024, Variant(false));
    deposit(964, Group, 2024, Variant(false)); // an order's, of the same number
    RegisterStandIns({"TDepositForm"});
    TGroupEditForm& editor = Open(GroupTno);
    // Rows 961 and 962 count; 963 belongs to the next group and 964 to an order.
    EXPECT_EQ(editor.Deposits->RecordCount(), 2);
    // Here the control is entered by giving its grid the focus, as a user would, so events have to
    // run before the buttons are read.
    editor.DepositList->setFocus();
    QCoreApplication::processEvents();
    EXPECT_FALSE(editor.DepositList->StartEditingState());
    EXPECT_EQ(Buttons(editor), QStringLiteral("Insert ZoomIn ")) << "no Void: deposits are voided elsewhere";
}

// The deposit window saves only after the group's own change is posted.
TEST_P(GroupEditorTest, ADepositSavePostsTheGroupFirstOrSaysItCannot)
{
    StoreClient(ClientTno, ClientNumber, "Harbour Rowing Club");
    StoreGroup(
        true, {{"Customer Number", ClientNumber}, {"End Date", Variant::FromDateTime(vbase::EncodeDate(2024, 5, 16))}});
    TGroupEditForm& editor = Open(GroupTno);
    // With no change waiting there is nothing that could fail, so the deposit may go ahead.
    EXPECT_TRUE(editor.PostOwnerBeforeDeposit()) << "nothing to post";
    Type(*editor.groupName, QStringLiteral("Spring Regatta"));
    // Makes sure there really is an unposted change; otherwise the next call would repeat the case
    // above.
    ASSERT_TRUE(editor.Group->Editing());
    EXPECT_TRUE(editor.PostOwnerBeforeDeposit()) << m_boxes.LastText().toStdString();
    EXPECT_FALSE(editor.Group->Editing());
    EXPECT_EQ(Stored(GroupTno, "Group Name").AsString(), QStringLiteral("Spring Regatta"));

    // A group that cannot be saved (its last day before its first) refuses the deposit.
    Type(*editor.groupName, QStringLiteral("Autumn Regatta"));
    // An end on May 10 lies before the group's first day, which puts an error on the form while
    // the record is being edited.
    Type(*editor.groupOutOn, QStringLiteral("05/10/2024"));
    ASSERT_TRUE(editor.Group->Editing());
    ASSERT_GT(editor.ToolBar->ErrorCount(), 0);
    EXPECT_FALSE(editor.PostOwnerBeforeDeposit());
    EXPECT_EQ(m_boxes.LastText(), QStringLiteral("Unable to post group"));
    // The name posted earlier is still stored, so the refusal wrote nothing.
    EXPECT_EQ(Stored(GroupTno, "Group Name").AsString(), QStringLiteral("Spring Regatta"));
}

TEST_P(GroupEditorTest, SalesAnalysisShowsPercentagesAsComputed)
{
    // Names the categories up to code 4, as the amounts below use codes 3 and 4.
    moxCodeList& categories = Module().CodeLists().clSalesCategory;
    for (int code = 0; code < 5; ++code)
        categories.SetEntry(code, {code, {}, QStringLiteral("Category %1").arg(code)});
    // The braces set all amounts to zero, so only the categories filled below have any.
    SalesCategoryAmounts sales{};
    SalesCategoryAmounts costs{};
    sales.values[3] = vtest::Money("200.00");
    costs.values[3] = vtest::Money("250.00"); // sold below cost
    sales.values[4] = vtest::Money("-20.00"); // a credit
    costs.values[4] = vtest::Money("5.00");
    // The amounts are stored as the bytes of the whole set. The totals match them: 200 less 20
    // makes 180 in sales, and 250 plus 5 makes 255 in costs.
    StoreGroup(true, {{"Sales", Variant(sales.ToBytes())},
                      {"Costs", Variant(costs.ToBytes())},
                      {"Amount Sub Total", vtest::Money("180.00")},
                      {"Amount Total Cost", vtest::Money("255.00")}});
    TGroupEditForm& editor = Open(GroupTno);
    // 250 of 200 is 125 percent. The result may go above 100 and, as the credit shows with 5 of
    // -20, below zero.
    EXPECT_EQ(PercentOf(costs.values[3], sales.values[3]), vtest::Money("125"));
    EXPECT_EQ(PercentOf(costs.values[4], sales.values[4]), vtest::Money("-25"));
    // 200 of 180 is 111.1111, kept to four decimals and not rounded to whole percents.
    EXPECT_EQ(PercentOf(sales.values[3], vtest::Money("180.00")), vtest::Money("111.1111"));
    // A zero amount gives no percentage at all, which differs from a percentage of zero.
    EXPECT_FALSE(PercentOf(vbase::Currency(), sales.values[3]));
    EXPECT_EQ(editor.Sales().values[3], vtest::Money("200.00"));
    // 255 of 180 is 141.6667, the total cost measured against the total sales.
    EXPECT_EQ(editor.lTotalCostPercent->text(), QStringLiteral("141.6667"));
    editor.Pages->setCurrentIndex(TGroupEditForm::SalesAnalysis);
    vtest::SaveWindowShot(editor, QStringLiteral("group-editor-sales-analysis"));
}

TEST_P(GroupEditorTest, EveryWayOfClosingAsksBeforeDroppingTyping)
{
    StoreClient(ClientTno, ClientNumber, "Harbour Rowing Club");
    StoreGroup(
        true, {{"Customer Number", ClientNumber}, {"End Date", Variant::FromDateTime(vbase::EncodeDate(2024, 5, 16))}});
    TGroupEditForm& editor = Open(GroupTno);
    Type(*editor.groupName, QStringLiteral("Summer Congress"));
    // Each answer is prepared before the close it belongs to, because the question comes up inside
    // that call.
    m_boxes.Answer(vui::ModalResult::Cancel);
    editor.close();
    EXPECT_TRUE(editor.isVisible()) << "Cancel stays";
    EXPECT_EQ(editor.groupName->text(), QStringLiteral("Summer Congress"));
    m_boxes.Answer(vui::ModalResult::No);
    // Escape has to ask the same question as the window's close, and here No drops the typing and
    // lets the window go.
    QTest::keyClick(&editor, Qt::Key_Escape);
    EXPECT_FALSE(editor.isVisible()) << m_boxes.LastText().toStdString();
    EXPECT_EQ(StoredGroup("Group Name").AsString(), QStringLiteral("Spring Congress")) << "dropped";

    TGroupEditForm& again = Open(GroupTno);
    Type(*again.groupName, QStringLiteral("Summer Congress"));
    m_boxes.Answer(vui::ModalResult::Yes);
    again.close();
    EXPECT_EQ(StoredGroup("Group Name").AsString(), QStringLiteral("Summer Congress")) << "saved";

    // With errors on the form the question says the edits would be lost.
    TGroupEditForm& wrong = Open(GroupTno);
    // An empty name is an error, so this close meets a form that cannot be saved.
    Type(*wrong.groupName, QString());
    wrong.groupName->Validate();
    // With errors the answers mean something else: No keeps the window open and Yes gives up the
    // edits. In the question above, No dropped them and Yes saved.
    m_boxes.Answer(vui::ModalResult::No);
    wrong.close();
    EXPECT_TRUE(wrong.isVisible());
    EXPECT_TRUE(m_boxes.LastText().startsWith(QStringLiteral("There are errors on the form")))
        << m_boxes.LastText().toStdString();
    m_boxes.Answer(vui::ModalResult::Yes);
    wrong.close();
    // The name saved by the second editor is still there, so Yes did not store the empty one.
    EXPECT_EQ(StoredGroup("Group Name").AsString(), QStringLiteral("Summer Congress")) << "dropped";
}

TEST_P(GroupEditorTest, TheViewOnlyLooksAndAnInvoicedGroupHasNoCurrentContracts)
{
    StoreGroup(true, {{"Customer Number", ClientNumber}});
    StoreClient(ClientTno, ClientNumber, "Harbour Rowing Club");
    // Guest rooms have a separate class for looking only; a view that opened the editing class
    // would not find it registered here.
    RegisterStandIns({"TPhoneNumberForm", "TGuestRoomRequirementsNoEdit", "TClientForm"});
    TGroupEditForm& view = Open(GroupTno, nullptr, TGroupEditForm::Mode::View);
    EXPECT_EQ(Result(), GroupTno);
    // A view does not show these buttons at all, which is more than having them disabled.
    EXPECT_FALSE(view.ToolBar->ShownButtons().Contains(T::tbbSave));
    EXPECT_FALSE(view.ToolBar->ShownButtons().Contains(T::tbbInsert));
    EXPECT_TRUE(view.groupName->isReadOnly());
    EXPECT_FALSE(view.CurrentContractsPanel->isHidden());
    for (const auto& [control, form] :
         {std::pair{C::Phones, "TPhoneNumberForm"}, {C::GuestRooms, "TGuestRoomRequirementsNoEdit"}}) {
        SCOPED_TRACE(form);
        view.EnterControl(control);
        EXPECT_EQ(Buttons(view), QStringLiteral("ZoomIn "));
        view.ToolBarZoomIn();
        EXPECT_EQ(m_seen.className, QString::fromLatin1(form));
        // The id has to be that of the phone or need row, which is above the group's number, and
        // not the group's own.
        EXPECT_GT(m_seen.id, GroupTno);
    }
    // The client opens in the window list (of the control panel this program has not).
    view.EnterControl(C::Client);
    EXPECT_EQ(Buttons(view), QStringLiteral("ZoomIn "));
    view.close();

    vdb::Query invoice(Db());
    // State 3 in the register marks the group as invoiced. No condition is needed, as this test
    // stores a single group.
    invoice.SetSql(QStringLiteral("UPDATE GroupHeadersRegister SET State = 3"));
    invoice.ExecSql();
    // A new view is opened so that it loads the changed state.
    TGroupEditForm& invoiced = Open(GroupTno, nullptr, TGroupEditForm::Mode::View);
    EXPECT_TRUE(invoiced.CurrentContractsPanel->isHidden());
    EXPECT_FALSE(invoiced.InvoicedContractList->parentWidget()->isHidden());
}

TEST_P(GroupEditorTest, ShotsOfTheEditorsPages)
{
    StoreClient(ClientTno, ClientNumber, "Harbour Rowing Club");
    StoreGroup(
        true, {{"Customer Number", ClientNumber}, {"End Date", Variant::FromDateTime(vbase::EncodeDate(2024, 5, 16))}});
    TGroupEditForm& editor = Open(GroupTno);
    // A fixed size keeps the shots alike from run to run.
    editor.resize(1366, 768);
    for (const auto& [page, name] : {std::pair{TGroupEditForm::General, "group-editor-general"},
                                     {TGroupEditForm::Space, "group-editor-space"},
                                     {TGroupEditForm::Billing, "group-editor-billing"}}) {
        editor.Pages->setCurrentIndex(page);
        // Checks only that a picture was taken; what it shows is left to whoever looks at it.
        EXPECT_FALSE(vtest::SaveWindowShot(editor, QString::fromLatin1(name)).isNull());
    }
}

TEST_P(GroupEditorTest, AVoidedContractLeavesTheGroupAndItsTotalsAndABookingVoidAsksNamingIt)
{
    StoreClient(ClientTno, ClientNumber, "Harbour Rowing Club");
    StoreGroup(
        true, {{"Customer Number", ClientNumber}, {"End Date", Variant::FromDateTime(vbase::EncodeDate(2024, 5, 16))}});
    // The order goes into the live table and, with a state added, into the register, so both have
    // the same number and total of 800.
    const Values order{{"Transaction Number", 1100},
                       {"Order Number", 41},
                       {"Group Number", Group},
                       {"Amount Total", vtest::Money("800.00")}};
    StoreRow(QStringLiteral("OrderHeaders.DB"), order);
    Values registered = order;
    // State 0 makes the order count until it is voided.
    registered.push_back({"State", 0});
    StoreRow(QStringLiteral("OrderHeadersRegister.DB"), registered);
    StoreRow(QStringLiteral("RoomBook.DB"), {{"Transaction Number", 1200},
                                             {"Booking Number", 5},
                                             {"Group Number", Group},
                                             {"Room Short Name", QStringLiteral("Ballroom")},
                                             {"Function Date", Variant::FromDateTime(vbase::EncodeDate(2024, 5, 20))}});
    vtest::ScriptedVoidReasons reasons;
    TRoomBookSupportTables support(Module());
    RegisterStandIns({"TContractForm", "TRoomBookingForm"});
    TGroupEditForm& editor = Open(GroupTno);
    // Supplies the reason for a void in place of a user, so it has to be set before the first void
    // that needs one.
    editor.SetVoidReasons(&reasons);

    editor.EnterControl(C::MeetingRooms);
    m_boxes.Answer(vui::ModalResult::No);
    editor.ToolBarVoid();
    // The question names the booking's number, day and room, with the day written without leading
    // zeros.
    EXPECT_EQ(m_boxes.LastText(),
              QStringLiteral("Void booking #5 on 5/20/2024 in Ballroom and any associated quotes and contracts?"));
    EXPECT_EQ(RowCount(QStringLiteral("RoomBook.DB")), 1) << "No voids nothing";

    editor.EnterControl(C::Contracts);
    editor.ToolBarVoid();
    // Asked once, for the contract: the booking void above was refused before a reason was needed.
    EXPECT_EQ(reasons.asked, 1);
    EXPECT_EQ(RowCount(QStringLiteral("OrderHeaders.DB")), 0);
    // The live row is gone, but the register keeps its row with state 1, so the voided order can
    // still be found there.
    EXPECT_EQ(RowCount(QStringLiteral("OrderHeadersRegister.DB"), "State", Variant(1)), 1);
    // The 800 was the only amount the group had, so without it the total is zero.
    EXPECT_EQ(StoredGroup("Amount Total").AsCurrency(), vbase::Currency()) << "the voided order no longer counts";
    EXPECT_EQ(Buttons(editor), QStringLiteral("Insert ")) << "no contract left";
}

// Runs the whole suite once per storage, which is how the same expectations are held against each
// of them.
INSTANTIATE_TEST_SUITE_P(Storages, GroupEditorTest, vtest::Storages(), vtest::CaseName());

} // namespace
