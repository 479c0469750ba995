#include "app/velWindowClasses.h"
#include "core/velWindowRegistry.h"
#include "platform/ui/Form.h"
#include "platform/ui/ScriptedMessageBoxes.h"
#include "platform/ui/WorkArea.h"
#include "tests/core/velMainDatabaseFixture.h"
#include "tests/support/EventLoop.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <set>

namespace {

// The controls of the window that Tab should reach as it is shown now.
std::set<QWidget*> TabStops(QWidget& window)
{
    std::set<QWidget*> stops;
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        if (widget->isVisible() && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus)
            && !widget->focusProxy() && widget->window() == &window)
            stops.insert(widget);
    }
    return stops;
}

class WindowConventions : public vtest::MainDatabaseTest {
protected:
    void SetUp() override
    {
        MainDatabaseTest::SetUp();
        RegisterVelmoraWindowClasses();
    }
};

TEST_F(WindowConventions, EveryWindowFitsTheScreenTabReachesEveryControlAndEscapeCloses)
{
    vui::ScriptedMessageBoxes boxes;
    const QStringList classes = WindowRegistry().WindowClassNames();
    ASSERT_GT(classes.size(), 20);
    for (const QString& name : classes) {
        SCOPED_TRACE(name.toStdString());
        // The form may free itself when it closes.
        const QPointer<vui::Form> form = WindowRegistry().CreateForm(name).release();
        ASSERT_TRUE(form);
        EXPECT_TRUE(vtest::ShowExposed(*form));
        form->activateWindow();
        vtest::ProcessEventsFor(2);
        // The smallest screen the program supports, less a panel: the window is brought inside
        // it whole, no smaller than its layout allows.
        const QRect smallest(0, 0, 1280, 690);
        vui::KeepInsideRect(*form, smallest);
        EXPECT_TRUE(smallest.contains(form->frameGeometry()))
            << "frame " << form->frameGeometry().width() << "x" << form->frameGeometry().height();
        EXPECT_GE(form->width(), form->minimumSizeHint().width());
        EXPECT_GE(form->height(), form->minimumSizeHint().height());

        const std::set<QWidget*> stops = TabStops(*form);
        std::set<QWidget*> reached;
        QWidget* previous = nullptr;
        for (size_t press = 0; press < 3 * stops.size() + 3; ++press) {
            QWidget* focus = QApplication::focusWidget();
            if (focus)
                reached.insert(focus);
            // A grid or text that keeps Tab for itself is left with Ctrl+Tab.
            const bool kept = focus && focus == previous;
            QTest::keyClick(focus ? focus : form.data(), Qt::Key_Tab, kept ? Qt::ControlModifier : Qt::NoModifier);
            previous = focus;
        }
        for (QWidget* stop : stops) {
            EXPECT_TRUE(reached.count(stop)) << "Tab never reaches " << stop->metaObject()->className() << " "
                                             << stop->objectName().toStdString();
        }
        if (form->EscapeCancels()) {
            // A new record's empty required fields count as errors: the close asks first.
            vui::ScriptedMessageBoxes question;
            question.Answer(vui::ModalResult::Yes);
            QWidget* focus = QApplication::focusWidget();
            QTest::keyClick(focus ? focus : form.data(), Qt::Key_Escape);
            vtest::ProcessEventsFor(2);
            EXPECT_TRUE(!form || !form->isVisible()) << "Escape leaves it open, focus on "
                                                     << (focus ? focus->metaObject()->className() : "nothing");
            for (const vui::MessageRequest& box : question.Shown())
                EXPECT_EQ(box.Text, QStringLiteral("There are errors on the form, any edits will be lost. Is this what you want?"));
        }
        if (form) {
            vui::ScriptedMessageBoxes question;
            question.Answer(vui::ModalResult::Yes);
            form->close();
            if (form)
                form->deleteLater();
        }
        vtest::ProcessEventsUntil([&] { return !form; });
    }
    // Opening and moving about never raises a box.
    for (const vui::MessageRequest& box : boxes.Shown())
        ADD_FAILURE() << "box: " << box.Text.toStdString();
}

} // namespace
