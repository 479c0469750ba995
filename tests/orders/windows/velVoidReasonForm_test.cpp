/*
 * Drives the void-reason dialog through its own modal loop, with toolbar clicks and key presses
 * standing in for the user. The fixture fills the void-reason code list first and then builds one
 * dialog for the test. Ask queues the user's part and blocks until that part closes the dialog, so
 * checks inside the callback see the open window and checks after it see the returned answer.
 */
#include "components/editors/mxCTEdit.h"
#include "components/textformats/mxFormattedText.h"
#include "components/toolbar/mxToolBar.h"
#include "core/engine/velCodeLists.h"
#include "orders/windows/velVoidReasonForm.h"
#include "platform/ui/WorkArea.h"
#include "tests/core/velMainDatabaseFixture.h"
#include "tests/support/EventLoop.h"
#include "tests/support/WindowShot.h"

#include <QApplication>
#include <QTimer>
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include <functional>

namespace {

using T = moxToolBarButtonTypes;

class VoidReasonDialog : public vtest::MainDatabaseTest {
protected:
    void SetUp() override
    {
        MainDatabaseTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be tested here before the module is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        moxCodeList& reasons = Module().CodeLists().clVoidReasons;
        // Every slot is overwritten: codes 1 to 3 read "Reason 1" to "Reason 3", while code 0 and
        // those from 4 up get an empty text.
        for (int code = 0; code < reasons.MaxEntries(); ++code)
            reasons.SetEntry(code,
                             {code, {}, code >= 1 && code <= 3 ? QStringLiteral("Reason %1").arg(code) : QString()});
        reasons.Save();
        m_dialog = std::make_unique<TVoidReasonForm>();
    }
    void TearDown() override
    {
        m_dialog.reset();
        MainDatabaseTest::TearDown();
    }

    // Shows the dialog modally; the user's part runs once it is up.
    std::optional<vrooms::VoidReason> Ask(const std::function<void(TVoidReasonForm&)>& user)
    {
        // The call must be queued before AskVoidReason blocks; the zero timer then fires from the
        // event loop. The callback has to end by closing the dialog, or Ask does not return.
        QTimer::singleShot(0, m_dialog.get(), [this, user] { user(*m_dialog); });
        return m_dialog->AskVoidReason();
    }

    std::unique_ptr<TVoidReasonForm> m_dialog;
};

TEST_F(VoidReasonDialog, IsTheRunsOneInstance)
{
    EXPECT_EQ(VoidReasonForm(), m_dialog.get());
    EXPECT_EQ(m_dialog->windowTitle(), QStringLiteral("Reason For Void"));
    // Destroying the dialog must also clear what VoidReasonForm() returns, so callers get null and
    // not a dangling pointer.
    m_dialog.reset();
    EXPECT_EQ(VoidReasonForm(), nullptr);
}

TEST_F(VoidReasonDialog, EveryShowingStartsBlankAndSaveHandsBackTheChoice)
{
    const auto first = Ask([](TVoidReasonForm& dialog) {
        EXPECT_EQ(dialog.Reason->GetSelectedCode(), 0);
        EXPECT_TRUE(dialog.Notes->toPlainText().isEmpty());
        dialog.Reason->SetCode(2);
        dialog.Notes->setFocus();
        QTest::keyClicks(dialog.Notes, QStringLiteral("Client cancelled"));
        dialog.ToolBar->ClickButton(T::tbbSave);
    });
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->reason, 2);
    EXPECT_EQ(first->notes, QStringLiteral("Client cancelled"));

    // Shown again: blank, whatever the last use left; Save without a reason records 0.
    const auto second = Ask([](TVoidReasonForm& dialog) {
        EXPECT_EQ(dialog.Reason->GetSelectedCode(), 0);
        EXPECT_TRUE(dialog.Notes->toPlainText().isEmpty());
        dialog.ToolBar->ClickButton(T::tbbSave);
    });
    // A saved blank is still an answer: the optional holds reason 0, unlike the empty optional of
    // a cancel.
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(second->reason, 0);
    EXPECT_TRUE(second->notes.isEmpty());
}

TEST_F(VoidReasonDialog, CancelAndEscapeRecordNothing)
{
    for (const bool escape : {false, true}) {
        const auto answer = Ask([escape](TVoidReasonForm& dialog) {
            // A reason is chosen first, so an empty answer shows that the choice was dropped.
            dialog.Reason->SetCode(1);
            if (escape)
                QTest::keyClick(dialog.Reason, Qt::Key_Escape);
            else
                dialog.ToolBar->ClickButton(T::tbbCancel);
        });
        EXPECT_FALSE(answer.has_value()) << escape;
    }
}

TEST_F(VoidReasonDialog, OnlyTheNotesMaySpellCheckAndAHeldReasonIsReadWithoutShowing)
{
    Ask([](TVoidReasonForm& dialog) {
        dialog.activateWindow();
        // Activation arrives through events, and keyboard focus takes effect only in the active
        // window, so the focus checks wait for it.
        EXPECT_TRUE(vtest::ProcessEventsUntil([&] { return dialog.isActiveWindow(); }));
        dialog.Reason->setFocus();
        EXPECT_FALSE(dialog.ToolBar->EnabledButtons().Contains(T::tbbSpell));
        dialog.Notes->setFocus();
        EXPECT_TRUE(dialog.ToolBar->EnabledButtons().Contains(T::tbbSpell));
        // Going back to Reason checks that the button is switched off again when the notes lose
        // focus.
        dialog.Reason->setFocus();
        EXPECT_FALSE(dialog.ToolBar->EnabledButtons().Contains(T::tbbSpell));
        // It fits a 1280x720 screen with its frame; a look at it.
        const QRect frame = dialog.frameGeometry();
        EXPECT_EQ(vui::FittedFrame(frame, QRect(0, 0, 1280, 720)).size(), frame.size());
        vtest::SaveWindowShot(dialog, QStringLiteral("void-reason"));
        dialog.ToolBar->ClickButton(T::tbbCancel);
    });
    m_dialog->Hold({3, QStringLiteral("Moved")});
    EXPECT_EQ(m_dialog->Held().reason, 3);
    EXPECT_EQ(m_dialog->Held().notes, QStringLiteral("Moved"));
}

} // namespace
