#include "app/velWindowClasses.h"
#include "core/windows/velWindowRegistry.h"
#include "platform/ui/Form.h"
#include "platform/ui/ScriptedMessageBoxes.h"
#include "platform/ui/WorkArea.h"
#include "tests/core/velMainDatabaseFixture.h"
#include "tests/support/EventLoop.h"

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QScreen>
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
        if (widget->isVisible() && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus) &&
            !widget->focusProxy() && widget->window() == &window)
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
            EXPECT_TRUE(reached.count(stop))
                << "Tab never reaches " << stop->metaObject()->className() << " " << stop->objectName().toStdString();
        }
        if (form->EscapeCancels()) {
            // A new record's empty required fields count as errors: the close asks first.
            vui::ScriptedMessageBoxes question;
            question.Answer(vui::ModalResult::Yes);
            QWidget* focus = QApplication::focusWidget();
            QTest::keyClick(focus ? focus : form.data(), Qt::Key_Escape);
            vtest::ProcessEventsFor(2);
            EXPECT_TRUE(!form || !form->isVisible())
                << "Escape leaves it open, focus on " << (focus ? focus->metaObject()->className() : "nothing");
            for (const vui::MessageRequest& box : question.Shown())
                EXPECT_EQ(
                    box.Text,
                    QStringLiteral("There are errors on the form, any edits will be lost. Is this what you want?"));
        }
        if (form) {
            vui::ScriptedMessageBoxes question;
            question.Answer(vui::ModalResult::Yes);
            form->close();
            if (form)
                form->deleteLater();
        }
        // Handling events outside an event loop never delivers a deferred delete: without this the
        // wait would run out its rounds for every window.
        vtest::ProcessEventsUntil([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return !form;
        });
    }
    // Opening and moving about never raises a box.
    for (const vui::MessageRequest& box : boxes.Shown())
        ADD_FAILURE() << "box: " << box.Text.toStdString();
}

// A screen of the offscreen platform, for a copy of this test program started on it.
struct ScreenCase {
    const char* name;
    int width; // device pixels
    int height;
    int ratio;
};

class WindowPlacement : public WindowConventions, public ::testing::WithParamInterface<ScreenCase> {};

// Set in the copy of the program that runs on the screen of the case.
constexpr char OnScreenVariable[] = "VELMORA_PLACEMENT_SCREEN";

TEST_P(WindowPlacement, EveryWindowPlacesItselfInsideTheScreenWithItsFrameAndItsLayout)
{
    const ScreenCase& screen = GetParam();
    if (qEnvironmentVariable(OnScreenVariable) != QLatin1String(screen.name)) {
        // The application of this program already has its screen: a copy runs on the case's.
        const QString config = m_dir.filePath(QStringLiteral("screen.json"));
        QFile file(config);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The platform gives device-independent sizes and the ratio, as a high-density desktop does.
        file.write(QStringLiteral(R"({"screens": [{"name": "%1", "x": 0, "y": 0, "width": %2, "height": %3,)"
                                  R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": %4}]})")
                       .arg(QString::fromLatin1(screen.name))
                       .arg(screen.width / screen.ratio)
                       .arg(screen.height / screen.ratio)
                       .arg(screen.ratio)
                       .toUtf8());
        file.close();
        QProcess copy;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + config);
        environment.insert(QString::fromLatin1(OnScreenVariable), QString::fromLatin1(screen.name));
        copy.setProcessEnvironment(environment);
        copy.setProcessChannelMode(QProcess::MergedChannels);
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        copy.start(QCoreApplication::applicationFilePath(),
                   {QStringLiteral("--gtest_filter=%1.%2")
                        .arg(QString::fromLatin1(test->test_suite_name()), QString::fromLatin1(test->name()))});
        ASSERT_TRUE(copy.waitForFinished(-1));
        const QByteArray output = copy.readAll();
        EXPECT_EQ(copy.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(copy.exitCode(), 0) << output.toStdString();
        EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
        return;
    }

    QScreen* shown = QGuiApplication::primaryScreen();
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(shown->devicePixelRatio(), screen.ratio);
    ASSERT_EQ(shown->geometry().size() * screen.ratio, QSize(screen.width, screen.height));
    vui::ScriptedMessageBoxes boxes;
    const QRect area = vui::DesktopWorkArea();
    for (const QString& name : WindowRegistry().WindowClassNames()) {
        SCOPED_TRACE(name.toStdString());
        const QPointer<vui::Form> form = WindowRegistry().CreateForm(name).release();
        ASSERT_TRUE(form);
        EXPECT_TRUE(vtest::ShowExposed(*form));
        vtest::ProcessEventsFor(2);
        // Where the window put itself, title bar and borders included.
        const QRect frame = form->frameGeometry();
        EXPECT_TRUE(area.contains(frame)) << "frame " << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                          << frame.height() << " on " << area.width() << "x" << area.height();
        EXPECT_GT(vui::FrameMargins(*form).top(), 0) << "placed before it had its frame";
        EXPECT_GE(form->width(), form->minimumSizeHint().width());
        EXPECT_GE(form->height(), form->minimumSizeHint().height());
        vui::ScriptedMessageBoxes question;
        question.Answer(vui::ModalResult::Yes);
        form->close();
        if (form)
            form->deleteLater();
        // Handling events outside an event loop never delivers a deferred delete: without this the
        // wait would run out its rounds for every window.
        vtest::ProcessEventsUntil([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return !form;
        });
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, WindowPlacement,
                         ::testing::Values(ScreenCase{"smallest", 1280, 720, 1}, ScreenCase{"uhd", 3840, 2160, 2}),
                         [](const ::testing::TestParamInfo<ScreenCase>& tested) {
                             return std::string(tested.param.name);
                         });

} // namespace
