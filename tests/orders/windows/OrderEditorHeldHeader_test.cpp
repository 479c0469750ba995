#include "components/editors/mxDateEdit.h"
#include "components/editors/mxEdit.h"
#include "components/toolbar/mxToolBar.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"
#include "tests/orders/windows/OrderEditorSaveFixture.h"
#include "tests/support/EventLoop.h"

#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace {

using vorders::OrderEditor;

// Two copies of the program on one site and one desktop: this one as BOB, the other a session of
// its own on the site's database as ALICE, which may hold the header in edit.
class HeldHeader : public vtest::OrderSavingTest {
protected:
    void SetUp() override
    {
        vtest::OrderSavingTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        SetCurrentUserName(QStringLiteral("BOB"));
        Db().SetUserName(QStringLiteral("BOB"));
        m_otherSession = std::make_unique<vdb::Database>(SiteLocation());
        m_otherSession->SetUserName(QStringLiteral("ALICE"));
        m_otherWindow = std::make_unique<QWidget>();
        m_otherWindow->setWindowTitle(QStringLiteral("The other copy"));
        m_otherWindow->resize(200, 100);
    }

    void TearDown() override
    {
        m_otherWindow.reset();
        m_theirs.reset();
        vtest::OrderSavingTest::TearDown();
        m_otherSession.reset();
    }

    void TheyEdit(int id)
    {
        m_theirs = std::make_unique<vdb::Table>(*m_otherSession, QString::fromLatin1(Kind().headerFile));
        m_theirs->Open();
        ASSERT_TRUE(m_theirs->Locate(QStringLiteral("Transaction Number"), id));
        m_theirs->Edit();
    }

    // The user looks at the other copy's window and comes back to the editor.
    void ToTheOtherCopyAndBack(OrderEditor& editor)
    {
        m_otherWindow->show();
        m_otherWindow->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_otherWindow.get()));
        editor.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    }

    std::unique_ptr<vdb::Database> m_otherSession;
    std::unique_ptr<vdb::Table> m_theirs;
    std::unique_ptr<QWidget> m_otherWindow;
};

TEST_P(HeldHeader, EveryTryToTypeIntoTheHeaderTheOtherCopyHoldsIsToldWithItsNameAndLosesNothing)
{
    const int id = AddFunction(12, "Patio");
    TheyEdit(id);
    OrderEditor& editor = Open(id);
    ASSERT_TRUE(vtest::ShowActive(editor));
    const QString date = editor.fnDate->text();
    const QString locked = QStringLiteral("Record locked by ALICE.");
    const std::size_t before = m_boxes.Shown().size();

    // The function date has the focus when the editor opens: the first keys go there.
    ASSERT_TRUE(editor.fnDate->hasFocus());
    QTest::keyClicks(editor.fnDate, QStringLiteral("6/13/2024"));
    ASSERT_EQ(m_boxes.Shown().size(), before + 1);
    EXPECT_EQ(m_boxes.LastText(), locked);
    EXPECT_EQ(editor.fnDate->text(), date);

    ToTheOtherCopyAndBack(editor);
    ASSERT_TRUE(editor.fnDate->hasFocus());
    QTest::keyClicks(editor.fnDate, QStringLiteral("6/13/2024"));
    ASSERT_EQ(m_boxes.Shown().size(), before + 2) << "the first keys after coming back went without a word";
    EXPECT_EQ(m_boxes.LastText(), locked);
    EXPECT_EQ(editor.fnDate->text(), date) << "nothing was typed into the held header";

    editor.FNName->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(editor.FNName, QStringLiteral("X"));
    ASSERT_EQ(m_boxes.Shown().size(), before + 3);
    EXPECT_EQ(m_boxes.LastText(), locked);
    EXPECT_EQ(editor.FNName->text(), QStringLiteral("Gala"));
    EXPECT_FALSE(editor.Header->Editing());
    EXPECT_FALSE(editor.Header->HoldsRecord());

    // They let it go: the same keys change the header, and the save stores them.
    m_theirs->Cancel();
    ToTheOtherCopyAndBack(editor);
    editor.FNName->selectAll();
    QTest::keyClicks(editor.FNName, QStringLiteral("Our Gala"));
    EXPECT_EQ(m_boxes.Shown().size(), before + 3);
    EXPECT_EQ(editor.FNName->text(), QStringLiteral("Our Gala"));
    editor.ToolBar->ButtonClick(moxToolBarButtonTypes::tbbSave);
    EXPECT_FALSE(editor.Header->Editing()) << m_boxes.LastText().toStdString();
    EXPECT_EQ(StoredHeader(id).FieldByName(QStringLiteral("Function Name")).AsString(), QStringLiteral("Our Gala"));
}

INSTANTIATE_TEST_SUITE_P(Kinds, HeldHeader, vtest::EditorKindsOnBothStorages(), vtest::EditorKindName());

} // namespace
