/*
 * Checks the message box functions, first against a scripted double and then with real Qt boxes. A
 * ScriptedMessageBoxes takes over while it lives, records each request and returns the answer
 * queued for it, so those tests neither block nor draw. The Qt tests take out the installed boxes
 * and click the real ones. As those calls block, the click is queued before the call and runs
 * inside the box's own loop.
 */
#include "platform/ui/MessageBoxes.h"

#include "platform/ui/Application.h"
#include "platform/ui/ScriptedMessageBoxes.h"
#include "tests/support/EventLoop.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <stdexcept>

namespace {

using vui::MessageButtons;
using vui::MessageIcon;
using vui::ModalResult;

struct ConfirmCase {
    MessageButtons buttons;
    ModalResult answer;
    bool proceeds;
};

class ConfirmAnswers : public ::testing::TestWithParam<ConfirmCase> {};

TEST_P(ConfirmAnswers, OnlyYesProceeds)
{
    const ConfirmCase c = GetParam();
    vui::ScriptedMessageBoxes boxes;
    // Queued first, since the double answers as soon as Confirm asks.
    boxes.Answer(c.answer);

    EXPECT_EQ(vui::Confirm("Remove this note?", c.buttons), c.proceeds);

    ASSERT_EQ(boxes.Shown().size(), 1u);
    const vui::MessageRequest& shown = boxes.Shown().front();
    EXPECT_EQ(shown.Text, "Remove this note?");
    EXPECT_EQ(shown.Icon, MessageIcon::Confirmation);
    EXPECT_EQ(shown.Buttons, c.buttons);
    EXPECT_EQ(shown.Title, "Confirm");
}

// YesNo has no row for Cancel: that answer is not a button of the box, and the double would throw.
INSTANTIATE_TEST_SUITE_P(ButtonSets, ConfirmAnswers,
                         ::testing::Values(ConfirmCase{MessageButtons::YesNoCancel, ModalResult::Yes, true},
                                           ConfirmCase{MessageButtons::YesNoCancel, ModalResult::No, false},
                                           ConfirmCase{MessageButtons::YesNoCancel, ModalResult::Cancel, false},
                                           ConfirmCase{MessageButtons::YesNo, ModalResult::Yes, true},
                                           ConfirmCase{MessageButtons::YesNo, ModalResult::No, false}));

TEST(ScriptedMessageBoxes, UnansweredBoxesCloseWithoutAChoice)
{
    // With no answer queued, the double picks the button that commits to nothing: Cancel where
    // there is one, otherwise No, and Ok where that is the only button.
    vui::ScriptedMessageBoxes boxes;
    EXPECT_FALSE(vui::Confirm("Void deposit?"));
    EXPECT_EQ(vui::MessageDlg("Load them now?", MessageIcon::Confirmation, MessageButtons::YesNo), ModalResult::No);
    EXPECT_EQ(vui::MessageDlg("Void deposit?", MessageIcon::Confirmation, MessageButtons::YesNoCancel),
              ModalResult::Cancel);
    EXPECT_EQ(vui::MessageDlg("Done.", MessageIcon::Information, MessageButtons::Ok), ModalResult::Ok);
    EXPECT_EQ(boxes.Shown().size(), 4u);
}

TEST(ScriptedMessageBoxes, AnAnswerThatIsNotAButtonOfTheBoxIsAScriptError)
{
    vui::ScriptedMessageBoxes boxes;
    boxes.Answer(ModalResult::Cancel);
    // A box with Yes and No cannot be left by Cancel. Throwing shows the mistake in the script
    // instead of testing a choice the user could not make.
    EXPECT_THROW(vui::Confirm("Load them now?", MessageButtons::YesNo), std::logic_error);
    boxes.Answer(ModalResult::Yes);
    EXPECT_THROW(vui::ShowMessage("Invalid login"), std::logic_error);
}

TEST(ScriptedMessageBoxes, NestedDoublesGiveTheBoxesBackInOrder)
{
    // The inner double takes the boxes over from the outer one and gives them back at the end of
    // its block. One entry in the outer list shows that the inner text did not reach it.
    vui::ScriptedMessageBoxes outer;
    {
        vui::ScriptedMessageBoxes inner;
        vui::ShowMessage("inner");
        EXPECT_EQ(inner.LastText(), "inner");
    }
    vui::ShowMessage("outer");
    EXPECT_EQ(outer.LastText(), "outer");
    EXPECT_EQ(outer.Shown().size(), 1u);
}

TEST(MessageBoxes, ErrorBoxShowsTheExceptionTextBetweenPrefixAndSuffix)
{
    vui::ScriptedMessageBoxes boxes;
    vui::ShowError(std::runtime_error("Record locked"), "Show error (", ")");
    vui::ShowError(std::runtime_error("Unable to allocate sequence number."), "Posting error ");
    // Prefix and suffix can be left out, and the exception's text then stands alone.
    vui::ShowError(std::runtime_error("System is busy, try again later."));

    ASSERT_EQ(boxes.Shown().size(), 3u);
    EXPECT_EQ(boxes.Shown()[0].Text, "Show error (Record locked)");
    EXPECT_EQ(boxes.Shown()[1].Text, "Posting error Unable to allocate sequence number.");
    EXPECT_EQ(boxes.Shown()[2].Text, "System is busy, try again later.");
    for (const vui::MessageRequest& shown : boxes.Shown()) {
        EXPECT_EQ(shown.Icon, MessageIcon::Error);
        EXPECT_EQ(shown.Buttons, MessageButtons::Ok);
        EXPECT_EQ(shown.Title, "Error");
    }
}

TEST(MessageBoxes, PlainBoxIsTitledAfterTheApplication)
{
    vui::Application* application = vui::Application::Current();
    // The application object is shared by the tests of this program, so its title is kept and put
    // back before the checks.
    const QString title = application->Title();
    application->SetTitle("Velmora");
    vui::ScriptedMessageBoxes boxes;
    vui::ShowMessage("Invalid login");
    application->SetTitle(title);

    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].Title, "Velmora");
    EXPECT_EQ(boxes.Shown()[0].Icon, MessageIcon::None);
}

// The Qt boxes themselves, answered by clicking them once they are up.
QMessageBox* WaitForBox()
{
    QMessageBox* box = nullptr;
    vtest::ProcessEventsUntil([&box] {
        // The cast gives null for a modal widget that is no message box, so the wait goes on. If
        // the rounds run out, the caller may get null and has to check.
        box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        return box && box->isVisible();
    });
    return box;
}

// Qt's own dialogs for one test, in place of the test environment's guard against boxes.
class QtMessageBoxes : public ::testing::Test {
protected:
    // Installing returns the boxes in place until now. Null stands for Qt's own, and the guard is
    // kept for TearDown to put back.
    void SetUp() override { m_guard = vui::InstallMessageBoxes(nullptr); }
    void TearDown() override { vui::InstallMessageBoxes(m_guard); }

private:
    vui::MessageBoxes* m_guard = nullptr;
};

TEST_F(QtMessageBoxes, ButtonsAnswerAndEscapeCancels)
{
    struct Seen {
        QString text;
        Qt::TextFormat format = Qt::AutoText;
        int buttons = 0;
    } seen;

    // Has to be queued before MessageDlg, which does not return until a button is clicked.
    QTimer::singleShot(0, [&seen] {
        QMessageBox* box = WaitForBox();
        ASSERT_NE(box, nullptr);
        // Copied out before the click, because the box is closed by the time the checks run.
        seen = {box->text(), box->textFormat(), static_cast<int>(box->buttons().size())};
        box->button(QMessageBox::No)->click();
    });
    EXPECT_EQ(vui::MessageDlg("<b>Void</b> deposit?", MessageIcon::Confirmation, MessageButtons::YesNoCancel),
              ModalResult::No);
    EXPECT_EQ(seen.text, "<b>Void</b> deposit?");
    // As plain text the tags are shown as typed; Qt's automatic format could take them for markup.
    EXPECT_EQ(seen.format, Qt::PlainText);
    EXPECT_EQ(seen.buttons, 3);

    QTimer::singleShot(0, [] {
        QMessageBox* box = WaitForBox();
        ASSERT_NE(box, nullptr);
        // Escape picks the box's cancelling button, which Confirm reports as false like any answer
        // but Yes.
        QTest::keyClick(box, Qt::Key_Escape);
    });
    EXPECT_FALSE(vui::Confirm("Void deposit?"));

    QTimer::singleShot(0, [] {
        QMessageBox* box = WaitForBox();
        ASSERT_NE(box, nullptr);
        box->button(QMessageBox::Yes)->click();
    });
    EXPECT_TRUE(vui::Confirm("Void deposit?", MessageButtons::YesNo));
}

} // namespace
