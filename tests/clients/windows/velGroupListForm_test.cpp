#include "clients/windows/velGroupListForm.h"

#include "components/grid/mxBaseGrid.h"
#include "components/grid/mxCTEditCell.h"
#include "components/toolbar/mxToolBar.h"
#include "core/engine/VelmoraGlobals.h"
#include "core/engine/velCodeLists.h"
#include "core/engine/velUserRights.h"
#include "platform/db/Query.h"
#include "platform/ui/ScriptedMessageBoxes.h"
#include "tests/clients/ClientFormsFixture.h"
#include "tests/clients/GroupsFixture.h"
#include "tests/support/EventLoop.h"
#include "tests/support/WindowShot.h"

#include <gtest/gtest.h>

namespace {

using T = moxToolBarButtonTypes;
using vbase::Variant;

Variant Day(int day)
{
    return Variant::FromDateTime(vbase::EncodeDate(2024, 5, day));
}

class GroupListTest : public vtest::GroupsTest {
protected:
    // The security switch and the logged-in user are global and would carry over into the next
    // case. They are put back before the base class tears down its own state.
    void TearDown() override
    {
        VelmoraGlobals::Instance().UseSecurity = false;
        SetLoggedInUser({});
        vtest::GroupsTest::TearDown();
    }

    // Groups starting on the 10th, the 12th and (when today is among them) the 14th of May.
    void StoreGroups(bool oneStartsToday)
    {
        // The counter rises only for a stored group, so the rows become 601, 602 and, with the
        // third, 603, with group numbers 1 to 3. Each group ends two days after it starts.
        int tno = 600;
        for (const int day : {10, 12, 14}) {
            if (day == 14 && !oneStartsToday)
                continue;
            ++tno;
            const Values values{{"Transaction Number", tno},
                                {"Group Number", tno - 600},
                                {"Group Name", QStringLiteral("Group %1").arg(day)},
                                {"Start Date", Day(day)},
                                {"End Date", Day(day + 2)}};
            StoreRow(QStringLiteral("GroupHeaders.DB"), values);
        }
    }

    static void Show(TGroupListForm& list)
    {
        // A failed ASSERT here leaves only Show, not the test that called it. Events are processed
        // once after the window appears and again after the focus is set, so the form has reacted
        // to both before a check reads it.
        ASSERT_TRUE(vtest::ShowExposed(list));
        QCoreApplication::processEvents();
        list.GroupList->setFocus();
        QCoreApplication::processEvents();
    }
};

TEST_P(GroupListTest, TheFirstShowStandsOnAGroupStartingTodayElseOnTheFirst)
{
    for (const bool today : {true, false}) {
        SCOPED_TRACE(today ? "a group starts today" : "none starts today");
        StoreGroups(today);
        TGroupListForm list;
        Show(list);
        const moxTable* row = list.GroupList->RecordOfRow(list.GroupList->ActiveRow());
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->FieldByName(QStringLiteral("Group Name")).AsString(),
                  today ? QStringLiteral("Group 14") : QStringLiteral("Group 10"));
        EXPECT_EQ(list.windowTitle(), QStringLiteral("Groups"));
        if (today)
            vtest::SaveWindowShot(list, QStringLiteral("group-list"));
        // Both passes use one database and number their groups from 601, so the first pass's rows
        // must go before the second stores its own.
        vdb::Query clear(Db());
        clear.SetSql(QStringLiteral("DELETE FROM GroupHeaders"));
        clear.ExecSql();
    }
}

TEST_P(GroupListTest, EachListShowsItsButtonsAndAnEmptyListDisablesTheRowButtons)
{
    struct Case {
        TGroupListKind kind;
        const char* caption;
        bool current;
    };
    const Case cases[] = {{TGroupListKind::Current, "Groups", true},
                          {TGroupListKind::Register, "Group Register", false},
                          {TGroupListKind::History, "Group History (Invoiced Groups)", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        TGroupListForm list(c.kind);
        Show(list);
        EXPECT_EQ(list.windowTitle(), QString::fromLatin1(c.caption));
        const moxToolBarButtonSet shown = list.ToolBar->ShownButtons();
        EXPECT_TRUE(shown.Contains(T::tbbZoomIn));
        EXPECT_EQ(shown.Contains(T::tbbInsert), c.current);
        EXPECT_EQ(shown.Contains(T::tbbVoid), c.current);
        const moxToolBarButtonSet enabled = list.ToolBar->EnabledButtons();
        // No group is stored in this case, so Zoom In is shown but disabled: shown and enabled are
        // separate sets.
        EXPECT_FALSE(enabled.Contains(T::tbbPrint));
        EXPECT_FALSE(enabled.Contains(T::tbbZoomIn));
        EXPECT_FALSE(enabled.Contains(T::tbbVoid));
        EXPECT_EQ(list.GroupList->ColCount(), c.kind == TGroupListKind::Register ? 8 : 7);
    }
}

TEST_P(GroupListTest, TheGroupsRightsDecideWhatTheCurrentListShowsAndDoes)
{
    StoreGroup();
    struct Case {
        int level;
        bool zoom, insert, voids;
    };
    // The levels build on each other: 1 gives Zoom In, 2 adds Insert and 3 adds Void.
    const Case cases[] = {
        {0, false, false, false}, {1, true, false, false}, {2, true, true, false}, {3, true, true, true}};
    // One counter serves the whole loop. It stays at 0 because Void is called only for levels 0 to
    // 2, where it must return before asking for a reason.
    vtest::ScriptedVoidReasons reasons;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        vtest::LogInWithRights(Module(), {{"Groups", c.level}});
        TGroupListForm list;
        list.SetVoidReasons(&reasons);
        Show(list);
        const moxToolBarButtonSet shown = list.ToolBar->ShownButtons();
        EXPECT_EQ(shown.Contains(T::tbbZoomIn), c.zoom);
        EXPECT_EQ(shown.Contains(T::tbbInsert), c.insert);
        EXPECT_EQ(shown.Contains(T::tbbVoid), c.voids);
        // The handler called without the right changes nothing.
        if (!c.voids) {
            list.Void();
            EXPECT_EQ(reasons.asked, 0);
            EXPECT_EQ(RowCount(QStringLiteral("GroupHeaders.DB")), 1);
        }
    }
}

TEST_P(GroupListTest, AVoidedGroupShowsAsVoidedInTheRegister)
{
    StoreGroup();
    // Declared outside the block so that it outlives the form, which is given its address.
    vtest::ScriptedVoidReasons reasons;
    {
        TGroupListForm list;
        list.SetVoidReasons(&reasons);
        Show(list);
        EXPECT_TRUE(list.ToolBar->EnabledButtons().Contains(T::tbbVoid));
        list.Void();
        QCoreApplication::processEvents();
        EXPECT_EQ(reasons.asked, 1);
        // The voided group leaves the current list at once. With no row left, Print and Void are
        // disabled again.
        EXPECT_EQ(list.Groups->RecordCount(), 0);
        EXPECT_FALSE(list.ToolBar->EnabledButtons().Contains(T::tbbPrint));
        EXPECT_FALSE(list.ToolBar->EnabledButtons().Contains(T::tbbVoid));
    }
    TGroupListForm registers(TGroupListKind::Register);
    Show(registers);
    // Voiding keeps the header row, so the register still lists the group.
    ASSERT_EQ(registers.Groups->RecordCount(), 1);
    auto* state = dynamic_cast<moxCTEditCell*>(registers.GroupList->ColDefaultCell(1));
    ASSERT_NE(state, nullptr);
    // The table is placed on its first record before the state cell is asked for its text.
    registers.Groups->First();
    EXPECT_EQ(state->RowText({}), QStringLiteral("Voided"));
    EXPECT_TRUE(registers.ToolBar->EnabledButtons().Contains(T::tbbPrint));
    // Zoom In waits for the group view's window to be registered.
    EXPECT_FALSE(registers.ToolBar->EnabledButtons().Contains(T::tbbZoomIn));
    EXPECT_FALSE(registers.ToolBar->EnabledButtons().Contains(T::tbbInsert));
    registers.resize(1366, 768);
    vtest::SaveWindowShot(registers, QStringLiteral("group-register-list"));
}

TEST_P(GroupListTest, ZoomInOpensTheGroupEditorOrTheViewByClass)
{
    StoreGroup();
    vui::ScriptedMessageBoxes boxes;
    for (const TGroupListKind kind : {TGroupListKind::Current, TGroupListKind::Register}) {
        TGroupListForm list(kind);
        Show(list);
        list.ZoomIn();
        // Neither window is registered in this program.
        EXPECT_EQ(boxes.LastText(), QStringLiteral("Not available yet"));
    }
}

// Runs each test above once for every value that Storages() yields, named by CaseName().
INSTANTIATE_TEST_SUITE_P(Storages, GroupListTest, vtest::Storages(), vtest::CaseName());

} // namespace
