/*
 * Drives the guest room requirement form with typed input and checks what it writes to the
 * GroupGuestRooms table. The fixture fills a small room type list before a case, and afterwards
 * puts back the user and switches security off. The first case is a round trip: defaults computed
 * for a group open a new form, the form stores them, and the defaults are computed again from that
 * stored row. The other cases cover input that is refused and users who may look but not change.
 * Launch results stay in m_launches, where a case reads the saved transaction number after the
 * form has closed.
 */
#include "clients/windows/velGuestRoomRequirements.h"

#include "clients/engine/velGroupSupport.h"
#include "components/editors/mxCTEdit.h"
#include "components/editors/mxDateEdit.h"
#include "components/editors/mxNumericEdit.h"
#include "components/toolbar/mxToolBar.h"
#include "core/engine/velCodeLists.h"
#include "platform/db/Query.h"
#include "platform/ui/ScriptedMessageBoxes.h"
#include "tests/clients/ClientFormsFixture.h"
#include "tests/clients/GroupsFixture.h"
#include "tests/support/WindowShot.h"

#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using T = moxToolBarButtonTypes;
using vbase::Variant;

class GuestRoomTest : public vtest::GroupsTest {
protected:
    void SetUp() override
    {
        vtest::GroupsTest::SetUp();
        // A skip in the base SetUp leaves just that function, so without this return the lines
        // below would still run for a skipped case.
        if (IsSkipped())
            return;
        moxCodeList& rooms = Module().CodeLists().clGuestRoom;
        for (int code = 0; code < 3; ++code)
            rooms.SetEntry(code, {code, {}, QStringList{"Single", "Double", "Suite"}.at(code)});
        // The default is code 1 and not the first entry, so a form that fell back to code 0 would
        // show "Single" and fail the case that expects "Double".
        rooms.SetDefaultCode(1);
        m_savedUser = LoggedInUser();
    }

    void TearDown() override
    {
        SetLoggedInUser(m_savedUser);
        VelmoraGlobals::Instance().UseSecurity = false;
        vtest::GroupsTest::TearDown();
    }

    // The group row as the group editor holds it.
    moxTable& Group()
    {
        moxTable& group = FormTable(Module().Groups);
        // Refreshes first, so that a row stored through another table object can be located. The
        // check is an EXPECT because an ASSERT cannot stand in a function that returns a value.
        group.Refresh();
        EXPECT_TRUE(group.Locate(QStringLiteral("Transaction Number"), GroupTno));
        return group;
    }

    Variant NeedValue(int transactionNumber, const char* field)
    {
        // Opens its own table on each call and so reads the stored row, not the record a form
        // still holds. An unknown transaction number gives an empty Variant.
        vdb::Table needs(Db(), QStringLiteral("GroupGuestRooms.db"));
        needs.Open();
        if (!needs.Locate(QStringLiteral("Transaction Number"), transactionNumber))
            return {};
        return needs.FieldByName(QString::fromLatin1(field)).AsVariant();
    }

    TLoggedInUser m_savedUser;
    std::vector<std::unique_ptr<TFormLaunchInfo>> m_launches;
};

TEST_P(GuestRoomTest, TheFirstNeedStartsOnTheGroupsFirstDayAndTheNextCopiesTheLast)
{
    StoreGroup(true, {{"Total Expected Guests", 120}});
    // StoreGroup leaves one need behind. With it deleted, the defaults have no last need to copy
    // and must come from the group (120 expected guests, first day May 14) and from the default
    // room type passed in.
    vdb::Query clear(Db());
    clear.SetSql(QStringLiteral("DELETE FROM GroupGuestRooms"));
    clear.ExecSql();

    tGuestRoomDefaults first = GuestRoomDefaults(Db(), Group(), Module().CodeLists().clGuestRoom.GetDefaultCode());
    EXPECT_DOUBLE_EQ(first.date, vbase::EncodeDate(2024, 5, 14));
    EXPECT_EQ(first.roomType, 1);
    EXPECT_EQ(first.count, 120);
    EXPECT_EQ(first.ownerTransactionNumber, GroupTno);
    {
        // The number -1 opens the form on a new need. The inner block destroys the form before its
        // result is read below.
        auto dialog = vtest::LaunchForm<TGuestRoomRequirements>(m_launches, -1, &first);
        QCoreApplication::processEvents();
        EXPECT_EQ(dialog->cbxRoomType->GetSelectedText(), QStringLiteral("Double"));
        EXPECT_EQ(dialog->edtCount->GetAsInteger(), 120);
        EXPECT_EQ(dialog->lblDate->text(), QStringLiteral("Tuesday, May 14, 2024"));
        dialog->edtReference->setFocus();
        QTest::keyClicks(dialog->edtReference, QStringLiteral("Harbour Hotel"));
        dialog->edtReference->WriteToField();
        vtest::SaveWindowShot(*dialog, QStringLiteral("guest-room-requirement"));
        ASSERT_TRUE(dialog->Save());
        dialog->close();
    }
    const int saved = m_launches.back()->Result;
    ASSERT_GT(saved, 0);
    EXPECT_EQ(NeedValue(saved, "Owner Transaction Number").AsInteger(), GroupTno);
    EXPECT_EQ(NeedValue(saved, "Count").AsInteger(), 120);

    // Room type 0 is passed on purpose: the stored need has type 1, so getting 1 back proves that
    // the last need wins over the argument.
    const tGuestRoomDefaults next = GuestRoomDefaults(Db(), Group(), 0);
    EXPECT_DOUBLE_EQ(next.date, vbase::EncodeDate(2024, 5, 14));
    EXPECT_EQ(next.roomType, 1);
    EXPECT_EQ(next.count, 120);
    EXPECT_EQ(next.reference, QStringLiteral("Harbour Hotel"));
}

TEST_P(GuestRoomTest, ANeedWithoutADateIsNotSavedAndANegativeCountIsRefused)
{
    StoreGroup();
    tGuestRoomDefaults defaults{
        .date = 0, .ownerTransactionNumber = GroupTno, .roomType = 2, .count = 0, .reference = {}, .rate = {}};
    vui::ScriptedMessageBoxes boxes;
    auto dialog = vtest::LaunchForm<TGuestRoomRequirements>(m_launches, -1, &defaults);
    QCoreApplication::processEvents();
    // The missing date is flagged as soon as the form is open, before a save is tried.
    EXPECT_EQ(dialog->edtDate->MsgState(), moxMessageStates::msError);
    EXPECT_FALSE(dialog->Save());
    EXPECT_EQ(RowCount(QStringLiteral("GroupGuestRooms.db")), 1) << "only the stored need";
    // A negative count is refused as typed.
    dialog->edtCount->setFocus();
    dialog->edtCount->selectAll();
    QTest::keyClicks(dialog->edtCount, QStringLiteral("-5"));
    dialog->edtCount->WriteToField();
    EXPECT_NE(dialog->gRoom->FieldByName(QStringLiteral("Count")).AsInteger(), -5);
    boxes.Answer(vui::ModalResult::Yes); // the edits may be lost
    dialog->close();
    EXPECT_LE(m_launches.back()->Result, 0);
}

TEST_P(GuestRoomTest, TheReadOnlyTwinAndALevelOneUserOnlyLook)
{
    StoreGroup();
    // The twin goes first because the level 1 login stays in force once made. In the other order
    // the read-only mode would be tested under a user who could not edit anyway.
    for (const bool twin : {true, false}) {
        SCOPED_TRACE(twin ? "the read-only twin" : "a level-1 user");
        if (!twin)
            vtest::LogInWithRights(Module(), {{"Groups", 1}});
        auto dialog = vtest::LaunchForm<TGuestRoomRequirements>(m_launches, GroupTno + 5, nullptr,
                                                                twin ? TGuestRoomRequirements::Mode::ReadOnly
                                                                     : TGuestRoomRequirements::Mode::Edit);
        QCoreApplication::processEvents();
        EXPECT_EQ(dialog->edtCount->GetAsInteger(), 40);
        EXPECT_FALSE(dialog->ToolBar->ShownButtons().Contains(T::tbbSave));
        EXPECT_TRUE(dialog->edtCount->isReadOnly());
        // Looking at a stored need reports its own number as the result, though nothing was saved.
        EXPECT_EQ(m_launches.back()->Result, GroupTno + 5);
        dialog->close();
    }
}

INSTANTIATE_TEST_SUITE_P(Storages, GuestRoomTest, vtest::Storages(), vtest::CaseName());

} // namespace
