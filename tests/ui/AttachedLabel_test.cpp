/*
 * Checks where a label attached to an edit stands, how it follows the edit and when it is shown.
 * The fixture places the edit before it makes the label and shows the page last, so its tests
 * start from a label already in place. One test outside the fixture turns that order round.
 */
#include "platform/ui/AttachedLabel.h"

#include "tests/support/EventLoop.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>

namespace {

class AttachedLabelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        page.resize(400, 300);
        edit = new QLineEdit(&page);
        edit->setGeometry(50, 80, 120, 22);
        label = new vui::AttachedLabel(*edit, "Company Name");
        page.show();
    }

    QWidget page;
    QLineEdit* edit = nullptr;
    vui::AttachedLabel* label = nullptr;
};

TEST_F(AttachedLabelTest, SitsAboveTheControlAtItsWidth)
{
    EXPECT_EQ(label->parentWidget(), &page);
    EXPECT_EQ(label->geometry().left(), 50);
    // QRect::bottom() is the last row inside, so bottom() + 1 is the row where the edit starts,
    // here 80.
    EXPECT_EQ(label->geometry().bottom() + 1, 80);
    EXPECT_EQ(label->width(), 120);
    EXPECT_TRUE(label->isVisible());
}

TEST_F(AttachedLabelTest, FollowsTheControlsMovesAndSizesAtItsOffsets)
{
    edit->move(10, 200);
    EXPECT_EQ(label->geometry().left(), 10);
    EXPECT_EQ(label->geometry().bottom() + 1, 200);

    edit->resize(200, 22);
    EXPECT_EQ(label->width(), 200);

    label->SetOffsets(5, -3);
    EXPECT_EQ(label->geometry().left(), 15);
    // The offsets add to the edit's corner: 10 + 5 = 15 across, and 200 - 3 = 197 for the label's
    // lower edge.
    EXPECT_EQ(label->geometry().bottom() + 1, 197);
    edit->move(20, 100);
    EXPECT_EQ(label->geometry().left(), 25);
    EXPECT_EQ(label->geometry().bottom() + 1, 97);
}

TEST_F(AttachedLabelTest, IsShownWhileTheControlIs)
{
    edit->hide();
    EXPECT_FALSE(label->isVisible());
    edit->show();
    EXPECT_TRUE(label->isVisible());

    // On a hidden page nothing is visible, so the label has to take over the edit's own hidden
    // state, or it would come up alone with the page.
    page.hide();
    edit->hide();
    page.show();
    EXPECT_FALSE(label->isVisible());
    EXPECT_TRUE(label->isHidden());
}

TEST(AttachedLabel, PlacedOnAFormBuiltBeforeItShows)
{
    QWidget page;
    page.resize(400, 300);
    QLineEdit edit(&page);
    vui::AttachedLabel label(edit, "Start Date");
    edit.setGeometry(30, 60, 90, 22);
    page.show();
    EXPECT_TRUE(label.isVisible());
    EXPECT_EQ(label.geometry().left(), 30);
    EXPECT_EQ(label.geometry().bottom() + 1, 60);
    EXPECT_EQ(label.width(), 90);
}

TEST_F(AttachedLabelTest, GoesAwayWithTheControl)
{
    const QPointer<vui::AttachedLabel> alive(label);
    delete edit;
    EXPECT_FALSE(label->isVisible());
    // The label is deleted through a deferred delete, which has to be sent by hand because no
    // event loop runs here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
}

} // namespace
