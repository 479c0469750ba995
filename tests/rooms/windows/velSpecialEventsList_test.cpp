/*
 * Runs the special events list window against a test database holding two events, with message
 * boxes answered from a script instead of by a user. SetUp installs the script and stores the
 * rows; each test then opens the window, after a login where rights matter, and checks the grid,
 * the boxes shown or the rows left. The window, the logged-in user and the box handler are shared
 * state, so TearDown undoes them before the base fixture does its own cleaning up.
 */
#include "components/grid/mxBaseGrid.h"
#include "core/engine/VelmoraGlobals.h"
#include "core/engine/velCodeLists.h"
#include "core/engine/velUserRights.h"
#include "core/windows/velWindowRegistry.h"
#include "platform/ui/MessageBoxes.h"
#include "rooms/windows/velCalendarRegistration.h"
#include "rooms/windows/velSpecialEventsList.h"
#include "tests/rooms/RoomBookTestFixture.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

using vbase::Variant;

// Boxes answered from a script, their texts kept.
class ScriptedBoxes final : public vui::MessageBoxes {
public:
    // Answers are used up front to back, one per box. With none queued the box counts as
    // cancelled, so an unexpected question can neither block the run nor confirm anything.
    vui::ModalResult Show(const vui::MessageRequest& request) override
    {
        texts << request.Text;
        return answers.isEmpty() ? vui::ModalResult::Cancel : answers.takeFirst();
    }
    QStringList texts;
    QList<vui::ModalResult> answers;
};

class SpecialEventsListTest : public vtest::RoomBookTestOn<> {
protected:
    void SetUp() override
    {
        RoomBookTestOn::SetUp();
        // A fatal failure or a skip in the base SetUp only leaves that function, so it has to be
        // checked here before rows are stored.
        if (HasFatalFailure() || IsSkipped())
            return;
        // The returned handler is kept for TearDown, because m_script dies with the fixture and
        // must not stay installed.
        m_boxes = vui::InstallMessageBoxes(&m_script);
        Event(5, 7, m_date, "Gala");
        Event(6, 8, m_date + 30, "Fair");
        // The phone's owner is transaction 6, the Fair, so it has to go when that event is
        // removed.
        Store(QStringLiteral("PhoneNumbers.DB"), {{QStringLiteral("Transaction Number"), 60},
                                                  {QStringLiteral("Owner Transaction Number"), 6},
                                                  {QStringLiteral("Phone Number"), QStringLiteral("555-0160")}});
    }

    void TearDown() override
    {
        // The window goes first, while the user, the boxes and the storage are still in place.
        m_list.reset();
        SetLoggedInUser({});
        vui::InstallMessageBoxes(m_boxes);
        RoomBookTestOn::TearDown();
    }

    void Event(int tno, int number, vbase::TDateTime date, const char* name)
    {
        Store(QStringLiteral("SpecialEvents.db"), {{QStringLiteral("Transaction Number"), tno},
                                                   {QStringLiteral("Event Number"), number},
                                                   {QStringLiteral("Date"), Variant::FromDateTime(date)},
                                                   {QStringLiteral("Event Name"), QString::fromLatin1(name)},
                                                   {QStringLiteral("Customer Number"), 12},
                                                   {QStringLiteral("Company Name"), QStringLiteral("Acme")}});
    }

    void LogIn(int level)
    {
        VelmoraGlobals::Instance().UseSecurity = true;
        // One byte per right, all 0 at first; only the byte at the position of "Special Events" in
        // the security code list takes the level.
        QByteArray rights(255, 0);
        rights[Module().CodeLists().clSecurityFlags.IndexOfDescription(QStringLiteral("Special Events"))] =
            static_cast<char>(level);
        SetLoggedInUser({.TransactionNumber = 1, .Username = "ann", .FullName = "Ann", .Rights = rights});
    }

    void Open()
    {
        m_list = std::make_unique<TSpecialEventsList>();
        m_list->show();
    }

    ScriptedBoxes m_script;
    vui::MessageBoxes* m_boxes = nullptr;
    std::unique_ptr<TSpecialEventsList> m_list;
};

TEST_P(SpecialEventsListTest, ListsNewestFirstAndEditsInPlaceOnlyWithTheRightToChange)
{
    struct Case {
        int level;
        vui::CellAccess access;
    };
    for (const Case& c : {Case{1, vui::CellAccess::otxReadOnly}, Case{2, vui::CellAccess::otxNormal}}) {
        LogIn(c.level);
        Open();
        EXPECT_EQ(m_list->windowTitle(), "Special Events List");
        EXPECT_EQ(m_list->grdEvents->Access(), c.access) << c.level;
        // The Fair is dated 30 days after the Gala, so newest first puts it on top.
        m_list->SpecialEvents->First();
        EXPECT_EQ(m_list->SpecialEvents->FieldByName(QStringLiteral("Event Name")).AsString(), "Fair");
    }
}

TEST_P(SpecialEventsListTest, RemovalAsksAndTakesThePhonesOnlyOnYes)
{
    Open();
    m_list->SpecialEvents->First(); // "Fair", the newest
    m_script.answers = {vui::ModalResult::No};
    m_list->Void();
    // The text shows event number 8, not transaction number 6. Comparing the whole list also
    // proves that just one box came up.
    EXPECT_EQ(m_script.texts, QStringList{"Remove event 8 Fair, Client 12, Acme"});
    EXPECT_EQ(RowCount(QStringLiteral("SpecialEvents.db")), 2);
    m_script.answers = {vui::ModalResult::Yes};
    m_list->SpecialEvents->First();
    m_list->Void();
    EXPECT_EQ(RowCount(QStringLiteral("SpecialEvents.db")), 1);
    EXPECT_EQ(RowCount(QStringLiteral("PhoneNumbers.DB")), 0);
}

TEST_P(SpecialEventsListTest, TheEditorIsKnownByItsClassNameOnceTheCalendarWindowsAreRegistered)
{
    RegisterCalendarWindows();
    Open();
    m_list->InsertNew();
    EXPECT_TRUE(m_script.texts.isEmpty()) << "no \"" << NotAvailableYetText << "\"";
}

INSTANTIATE_TEST_SUITE_P(Storages, SpecialEventsListTest, ::testing::Values(vtest::Storage::Sqlite), vtest::CaseName());

} // namespace
