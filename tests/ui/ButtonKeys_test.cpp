/*
 * Checks two helpers for groups of buttons, one handing out mnemonic letters and one adding arrow
 * keys, and the style that marks the focused button. The fixture applies both helpers to a column
 * of five flat tool buttons and waits until its window is active. Keys are then sent to whichever
 * widget has the focus, so each step starts where the one before it ended.
 */
#include "platform/ui/ButtonKeys.h"

#include "platform/ui/FocusMarkStyle.h"
#include "tests/support/EventLoop.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

#include <vector>

namespace {

class ButtonColumnTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&window);
        // Four of the five captions start with C, so the letters have to be shared out.
        for (const char* caption : {"Calendar", "Clients", "Contracts", "Room Book", "Close/Exit"}) {
            auto* button = new QToolButton(&window);
            button->setText(QString::fromLatin1(caption));
            button->setAutoRaise(true);
            // Starts without focus, so that the StrongFocus seen later can only come from
            // EnableButtonColumnKeys.
            button->setFocusPolicy(Qt::NoFocus);
            layout->addWidget(button);
            buttons.push_back(button);
        }
        vui::AssignMnemonics(buttons);
        vui::EnableButtonColumnKeys(buttons);
        window.show();
        window.activateWindow();
        // Qt gives hasFocus() only inside the active window, so the focus checks would fail before
        // this.
        ASSERT_TRUE(vtest::ProcessEventsUntil([&] { return window.isActiveWindow(); }));
    }

    QWidget window;
    std::vector<QAbstractButton*> buttons;
};

TEST_F(ButtonColumnTest, EachCaptionGetsALetterOfItsOwn)
{
    QStringList captions;
    for (const QAbstractButton* button : buttons)
        captions << button->text();
    // With C gone, Clients takes l and Contracts takes o. Close/Exit finds its C taken and gets
    // the E that starts its second word, though the s of Close is still free.
    EXPECT_EQ(captions, (QStringList{"&Calendar", "C&lients", "C&ontracts", "&Room Book", "Close/&Exit"}));

    // A caption that has its letter keeps it, and the others avoid it.
    QPushButton save(QStringLiteral("&Save"));
    QPushButton cancel(QStringLiteral("Cancel"));
    QPushButton search(QStringLiteral("Search"));
    vui::AssignMnemonics({&save, &cancel, &search});
    EXPECT_EQ(save.text(), "&Save");
    EXPECT_EQ(cancel.text(), "&Cancel");
    // S belongs to Save, so Search moves on to its e.
    EXPECT_EQ(search.text(), "S&earch");
}

TEST_F(ButtonColumnTest, ArrowsMoveTheFocusPastHiddenButtonsAndEnterClicks)
{
    buttons[2]->hide();
    buttons[0]->setFocus();
    ASSERT_TRUE(buttons[0]->hasFocus());
    EXPECT_EQ(buttons[0]->focusPolicy(), Qt::StrongFocus);

    // Button 2 is hidden, so Down goes from 1 to 3. Down on the last button wraps to 0 and Up on
    // the first wraps to 4. The last step leaves the focus on button 3, which the clicks below
    // use.
    const struct {
        Qt::Key key;
        int focused;
    } steps[] = {
        {Qt::Key_Down, 1}, {Qt::Key_Down, 3}, {Qt::Key_Down, 4}, {Qt::Key_Down, 0},
        {Qt::Key_Up, 4},   {Qt::Key_Home, 0}, {Qt::Key_End, 4},  {Qt::Key_Up, 3},
    };
    for (const auto& step : steps) {
        QTest::keyClick(QApplication::focusWidget(), step.key);
        EXPECT_TRUE(buttons[static_cast<std::size_t>(step.focused)]->hasFocus()) << step.key;
    }

    QSignalSpy clicked(buttons[3], &QAbstractButton::clicked);
    QTest::keyClick(buttons[3], Qt::Key_Return);
    // The keypad's Enter is a key of its own in Qt, apart from Return, so both are tried.
    QTest::keyClick(buttons[3], Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(clicked.count(), 2);
}

TEST(FocusMarkStyleTest, FlatButtonsShowWhereTheFocusIs)
{
    ASSERT_NE(qobject_cast<vui::FocusMarkStyle*>(QApplication::style()), nullptr);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* flat = new QPushButton(QStringLiteral("Login"), &window);
    flat->setFlat(true);
    auto* raised = new QToolButton(&window);
    raised->setText(QStringLiteral("About"));
    raised->setAutoRaise(true);
    raised->setFocusPolicy(Qt::StrongFocus);
    auto* other = new QPushButton(QStringLiteral("Other"), &window);
    for (QWidget* widget : {static_cast<QWidget*>(flat), static_cast<QWidget*>(raised), static_cast<QWidget*>(other)})
        layout->addWidget(widget);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(vtest::ProcessEventsUntil([&] { return window.isActiveWindow(); }));

    for (QWidget* button : {static_cast<QWidget*>(flat), static_cast<QWidget*>(raised)}) {
        // Moves the focus away first, so that the two pictures of the button differ just by its
        // focus.
        other->setFocus();
        const QImage without = button->grab().toImage();
        button->setFocus();
        ASSERT_TRUE(button->hasFocus());
        EXPECT_NE(button->grab().toImage(), without) << button->metaObject()->className();
    }
}

} // namespace
