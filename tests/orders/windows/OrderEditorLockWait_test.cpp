/*
 * Checks what the order editor does when a save cannot go through, either because the database
 * refuses writing or because another process holds the lock on the room's day. The second process
 * obeys text commands such as open, acquire, release and close, while this one drives the editor
 * as BOB and reads back the recorded boxes and waits. In both cases the edit must survive the
 * refused save, and a second save must store it once the obstacle is gone.
 */
#include "platform/db/Backend.h"
#include "tests/orders/windows/OrderEditorSaveFixture.h"

#include <gtest/gtest.h>

namespace {

using vorders::OrderEditor;

// A second program on the site (ALICE), forked before this one opens anything, that holds named
// locks; a database this program may only read.
class OrderEditorLockWait : public vtest::OrderSavingTest {
protected:
    void SetUp() override
    {
        // The fork comes before the base SetUp because an open SQLite or PostgreSQL connection
        // must not be carried into a child process.
        m_second = vtest::StartProgramCopy(SiteLocation());
        vtest::OrderSavingTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        SetCurrentUserName(QStringLiteral("BOB"));
        Db().SetUserName(QStringLiteral("BOB"));
        ASSERT_EQ(m_second->Ask("open ALICE"), "ok");
    }
    void TearDown() override
    {
        // GoogleTest calls TearDown even after a skipped or failed SetUp, so the other process may
        // get "close" without ever having been sent "open".
        if (m_second) {
            EXPECT_EQ(m_second->Ask("close"), "ok");
            EXPECT_EQ(m_second->Wait(), 0);
            m_second.reset();
        }
        vtest::OrderSavingTest::TearDown();
    }

    void MakeReadOnly(bool readOnly)
    {
        // Both settings belong to this connection's session, so the second process keeps its write
        // access. PostgreSQL applies its default to transactions begun afterwards, not to one
        // already running.
        if (SiteStorage() == vtest::Storage::Sqlite)
            Db().Storage().Execute(readOnly ? QStringLiteral("PRAGMA query_only = 1")
                                            : QStringLiteral("PRAGMA query_only = 0"));
        else
            Db().Storage().Execute(readOnly ? QStringLiteral("SET default_transaction_read_only = on")
                                            : QStringLiteral("SET default_transaction_read_only = off"));
    }

    QString FunctionName(OrderEditor& editor)
    {
        return editor.Header->FieldByName(QStringLiteral("Function Name")).AsString();
    }

    std::unique_ptr<ForkedProcess> m_second;
};

TEST_P(OrderEditorLockWait, ASaveToAReadOnlyDatabaseSaysSoAtOnceAndKeepsTheEdit)
{
    const int id = AddFunction(12);
    OrderEditor& editor = OpenEdited(id);
    // Switched only now, because adding the function above has to write to the database.
    MakeReadOnly(true);
    editor.ToolBarSave();
    EXPECT_TRUE(m_wait.waitTexts.isEmpty()) << "no lock to wait for: " << m_wait.waitTexts.join(u'|').toStdString();
    EXPECT_EQ(m_wait.pauses, 0);
    EXPECT_TRUE(m_boxes.LastText().contains(QStringLiteral("cannot be written: it is read-only")))
        << m_boxes.LastText().toStdString();
    EXPECT_TRUE(editor.Header->Editing());
    EXPECT_EQ(FunctionName(editor), QStringLiteral("Gala Dinner"));

    // Nothing was lost: once the database can be written, the same edit is saved.
    MakeReadOnly(false);
    editor.ToolBarSave();
    EXPECT_FALSE(editor.Header->Editing()) << m_boxes.LastText().toStdString();
    EXPECT_EQ(StoredHeader(id).FieldByName(QStringLiteral("Function Name")).AsString(), QStringLiteral("Gala Dinner"));
    EXPECT_TRUE(LockKeys().isEmpty()) << LockKeys().join(QLatin1Char(' ')).toStdString();
}

TEST_P(OrderEditorLockWait, StopWaitingForTheRoomDaySaysNotSavedAndKeepsTheEdit)
{
    const int id = AddFunction(12);
    OrderEditor& editor = OpenEdited(id);
    // The key joins the day and the room, which the box below spells out as room Hall on
    // 12-Jun-2024.
    ASSERT_EQ(m_second->Ask("acquire 20240612HALL"), "true");
    const std::size_t boxesBefore = m_boxes.Shown().size();
    editor.ToolBarSave(); // the wait stops at its first pause, as a user pressing "Stop Waiting"
    ASSERT_EQ(m_wait.waitTexts.size(), 1);
    ASSERT_EQ(m_boxes.Shown().size(), boxesBefore + 1);
    EXPECT_EQ(m_boxes.LastText(),
              QStringLiteral("Not saved: you stopped waiting for ALICE to release the lock (Attempting to secure "
                             "exclusive access to room Hall on 12-Jun-2024)."));
    EXPECT_TRUE(editor.Header->Editing());
    EXPECT_EQ(FunctionName(editor), QStringLiteral("Gala Dinner"));
    // An exact match also proves that the abandoned save left no lock of its own behind.
    EXPECT_EQ(LockKeys(), QStringList{QStringLiteral("20240612HALL")}) << "only the other program's";

    ASSERT_EQ(m_second->Ask("release 20240612HALL"), "ok");
    editor.ToolBarSave();
    EXPECT_FALSE(editor.Header->Editing()) << m_boxes.LastText().toStdString();
    EXPECT_EQ(StoredHeader(id).FieldByName(QStringLiteral("Function Name")).AsString(), QStringLiteral("Gala Dinner"));
}

INSTANTIATE_TEST_SUITE_P(Kinds, OrderEditorLockWait, vtest::EditorKindsOnBothStorages(), vtest::EditorKindName());

} // namespace
