/*
 * Checks a form's key preview, its closing rules, its modal loop and its activation hooks. The
 * hooks are plain callbacks that record what they were told or change the outcome through a
 * reference. ShowModal blocks until the form closes, so whatever is to close it is queued
 * beforehand by a timer or a posted message, or sits in a hook. Forms that free themselves are
 * made on the heap and watched through a QPointer, and their deferred delete is sent by hand.
 */
#include "platform/ui/Form.h"

#include "platform/ui/PostedMessages.h"
#include "tests/support/EventLoop.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>
#include <vector>

namespace {

using vui::CloseAction;
using vui::ModalResult;

bool Activate(QWidget& window)
{
    window.activateWindow();
    // Activation arrives from the window system as an event, so the request alone is not enough.
    // False means the window did not become active within the rounds allowed.
    return vtest::ProcessEventsUntil([&] { return window.isActiveWindow(); });
}

class KeyPreviewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&form);
        edit = new QLineEdit(&form);
        layout->addWidget(edit);
        // Records each key it is given. Returning true consumes the key: A and F3 stop here,
        // others go on to the control.
        form.OnKeyDown = [this](const QKeyEvent& key) {
            seen.push_back(key.key());
            return key.key() == Qt::Key_A || key.key() == Qt::Key_F3;
        };
        form.Show();
        ASSERT_TRUE(Activate(form));
        edit->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), edit);
    }

    vui::Form form;
    QLineEdit* edit = nullptr;
    std::vector<int> seen;
};

TEST_F(KeyPreviewTest, TheFormSeesKeysBeforeTheFocusedControl)
{
    form.SetKeyPreview(true);
    QTest::keyClick(edit, Qt::Key_A);
    QTest::keyClick(edit, Qt::Key_B);
    QTest::keyClick(edit, Qt::Key_F3);
    QTest::keyClick(edit, Qt::Key_F7); // not consumed and not used by the edit either

    // The edit ignores F7, so Qt passes it up to the form, which has already seen it in the
    // preview. It must still be reported just once.
    EXPECT_EQ(seen, (std::vector<int>{Qt::Key_A, Qt::Key_B, Qt::Key_F3, Qt::Key_F7}));
    // A was consumed by the form, so the edit received b alone.
    EXPECT_EQ(edit->text(), "b");
}

TEST_F(KeyPreviewTest, WithoutKeyPreviewTheControlsKeysStayTheirs)
{
    QTest::keyClick(edit, Qt::Key_A);
    // F7 comes up from the edit as an ignored key. Without the preview the hook must not take it
    // for a key of the form.
    QTest::keyClick(edit, Qt::Key_F7);
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(edit->text(), "a");

    // Switching the preview on and off again has to leave nothing behind that still catches keys.
    form.SetKeyPreview(true);
    form.SetKeyPreview(false);
    QTest::keyClick(edit, Qt::Key_B);
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(edit->text(), "ab");
}

TEST_F(KeyPreviewTest, KeysToTheFormItselfReachItWithoutPreviewAndEscapeDoesNotCloseIt)
{
    QTest::keyClick(edit, Qt::Key_Escape);
    form.setFocus();
    ASSERT_EQ(QApplication::focusWidget(), &form);
    QTest::keyClick(&form, Qt::Key_F3);
    QTest::keyClick(&form, Qt::Key_Escape);
    // The Escape typed into the edit is missing here; the two keys sent to the form itself are
    // reported.
    EXPECT_EQ(seen, (std::vector<int>{Qt::Key_F3, Qt::Key_Escape}));
    EXPECT_TRUE(form.isVisible());
}

TEST_F(KeyPreviewTest, WhereClosingIsACancelEscapeClosesTheForm)
{
    form.SetEscapeCancels(true);
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());

    vui::Form dialog;
    dialog.SetEscapeCancels(true);
    auto* field = new QLineEdit(&dialog);
    // Runs inside ShowModal's loop, once the dialog is up; ShowModal would otherwise wait without
    // end.
    QTimer::singleShot(0, &dialog, [&] {
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Escape);
    });
    EXPECT_EQ(dialog.ShowModal(), ModalResult::Cancel);
}

TEST(Form, CloseQueryAndCloseActionDecideWhatClosingDoes)
{
    // On the heap, because CloseAction::Free makes the form delete itself.
    auto* form = new vui::Form;
    const QPointer<vui::Form> alive(form);
    bool canClose = false;
    CloseAction action = CloseAction::None;
    form->OnCloseQuery = [&](bool& can) { can = canClose; };
    form->OnClose = [&](CloseAction& chosen) {
        // Each close that gets this far proposes Hide, whatever the hook chose the time before.
        EXPECT_EQ(chosen, CloseAction::Hide);
        chosen = action;
    };
    form->Show();

    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());

    // The query now agrees, but the action None still keeps the form open, so close() reports
    // false again.
    canClose = true;
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());

    action = CloseAction::Hide;
    EXPECT_TRUE(form->close());
    EXPECT_FALSE(form->isVisible());

    form->Show();
    action = CloseAction::Free;
    EXPECT_TRUE(form->close());
    // The form is deleted later rather than inside close(), so the pending delete has to be sent
    // before the pointer clears.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
}

TEST(Form, ShowModalReturnsTheResultThatClosedIt)
{
    vui::Form form;
    int closeQueries = 0;
    std::vector<ModalResult> seenByCloseQuery;
    form.OnCloseQuery = [&](bool& canClose) {
        seenByCloseQuery.push_back(form.GetModalResult());
        // Refuses the first close and allows the second: the count is 1, then 2, and only 2 > 1
        // holds.
        canClose = ++closeQueries > 1;
    };
    constexpr int Save = vui::WM_USER + 1;
    vui::SetMessageHandler(form, Save, [&](const vui::Message&) {
        // Tries to close the form at once, so the next line can already tell how it went: a
        // refused close sets the result back to None, and the message is posted again for another
        // try.
        form.SetModalResult(ModalResult::Ok);
        if (form.GetModalResult() == ModalResult::None) // refused: try again later
            vui::PostMessage(&form, Save);
    });
    // Waits in the queue until the loop of ShowModal delivers it.
    vui::PostMessage(&form, Save);

    EXPECT_EQ(form.ShowModal(), ModalResult::Ok);
    // The query already sees the result being asked for, Ok, on both tries.
    EXPECT_EQ(seenByCloseQuery, (std::vector<ModalResult>{ModalResult::Ok, ModalResult::Ok}));
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.ShowingModal());
    EXPECT_FALSE(form.isModal());
}

TEST(Form, ClosingAModalFormOtherwiseGivesCancel)
{
    vui::Form form;
    QTimer::singleShot(0, &form, [&form] { form.close(); });
    EXPECT_EQ(form.ShowModal(), ModalResult::Cancel);

    // Hiding ends the modal loop as closing does. It also shows that the same form can be shown
    // modally a second time.
    QTimer::singleShot(0, &form, [&form] { form.hide(); });
    EXPECT_EQ(form.ShowModal(), ModalResult::Cancel);
}

TEST(Form, AModalFormMayCloseItselfWhileBeingShown)
{
    vui::Form form;
    // The result is set while ShowModal is still showing the form. If it were lost, nothing else
    // would end the loop.
    form.OnShow = [&form] { form.SetModalResult(ModalResult::Abort); };
    EXPECT_EQ(form.ShowModal(), ModalResult::Abort);
    EXPECT_FALSE(form.isVisible());
}

TEST(Form, AModalFormClosedWithFreeIsDeletedAfterwards)
{
    auto* form = new vui::Form;
    const QPointer<vui::Form> alive(form);
    form->OnClose = [](CloseAction& action) { action = CloseAction::Free; };
    QTimer::singleShot(0, form, [form] { form->SetModalResult(ModalResult::Ok); });
    EXPECT_EQ(form->ShowModal(), ModalResult::Ok);
    // The form must outlive ShowModal, which still has to return the result; it goes with the
    // deferred delete below.
    ASSERT_FALSE(alive.isNull());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
}

TEST(Form, AVisibleFormCannotBeMadeModal)
{
    vui::Form form;
    form.Show();
    // ShowModal wants a hidden form and throws for one already on screen.
    EXPECT_THROW(form.ShowModal(), std::logic_error);
}

TEST(Form, ActivationHooksFollowTheActiveWindow)
{
    vui::Form first;
    vui::Form second;
    std::vector<QString> log;
    first.OnActivate = [&] { log.push_back("first on"); };
    first.OnDeactivate = [&] { log.push_back("first off"); };
    second.OnActivate = [&] { log.push_back("second on"); };
    first.Show();
    ASSERT_TRUE(Activate(first));
    second.Show();
    ASSERT_TRUE(Activate(second));

    // Looks at the last three entries, so further activations before them do no harm.
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[log.size() - 3], "first on");
    EXPECT_EQ(log[log.size() - 2], "first off");
    EXPECT_EQ(log[log.size() - 1], "second on");
}

// A picker pressed on to drag from keeps the editor it serves in use: only the activation going
// on to another window leaves the editor.
TEST(Form, AWindowServingTheFormInUseTakesTheActivationWithoutDeactivatingIt)
{
    vui::Form editor;
    vui::Form picker;
    vui::Form other;
    QWidget plain;
    picker.SetServesActiveForm(true);
    std::vector<QString> log;
    for (auto [form, name] : {std::pair{&editor, "editor"}, std::pair{&picker, "picker"}, std::pair{&other, "other"}}) {
        // The name is copied into the hook, which is called long after this loop has moved on.
        form->OnActivate = [&log, name = QString::fromLatin1(name)] { log.push_back(name + " on"); };
        form->OnDeactivate = [&log, name = QString::fromLatin1(name)] { log.push_back(name + " off"); };
        form->resize(200, 100);
        form->show();
    }
    plain.resize(200, 100);
    plain.show();
    ASSERT_TRUE(Activate(editor));
    // Showing and activating the windows has already called hooks; the steps start from an empty
    // log with the editor in use.
    log.clear();

    struct Step {
        const char* what;
        QWidget* activated;
        std::vector<QString> hooks;
    };
    // Each step starts from the window the one before it activated. The picker causes no entry of
    // its own, and the editor's "off" comes when the activation moves on from the picker to a
    // window other than the editor.
    const Step steps[] = {
        {"the picker pressed on", &picker, {}},
        {"back to the editor, which never left", &editor, {}},
        {"the picker again", &picker, {}},
        {"on from the picker to a window that is no form", &plain, {"editor off"}},
        {"the editor anew", &editor, {"editor on"}},
        {"the picker once more", &picker, {}},
        {"on from the picker to another form", &other, {"editor off", "other on"}},
        {"the picker beside the other form", &picker, {}},
        {"back to the other form", &other, {}},
    };
    for (const Step& step : steps) {
        ASSERT_TRUE(Activate(*step.activated)) << step.what;
        EXPECT_EQ(log, step.hooks) << step.what;
        log.clear();
    }
}

} // namespace
