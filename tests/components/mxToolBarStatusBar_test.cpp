/*
 * Covers the status bar, the message bar and the links between toolbars and their control panel.
 * The status bar lays out icons, date, user and message panels, taking its texts from the clock,
 * the current user name and the regional settings, all program-wide, so the fixture fixes them and
 * restores the name and settings. Colours are checked on grabbed images, and repaints are counted
 * by an event filter. The last two tests use no fixture and look at button states and at how
 * toolbars attach to a panel.
 */
#include "components/toolbar/mxToolBar.h"

#include "mxTypSupTestApp.h"
#include "platform/base/DateTime.h"
#include "platform/base/RegionalSettings.h"
#include "tests/support/EventLoop.h"
#include "tests/support/ImagePixels.h"

#include <QAction>
#include <QEvent>
#include <QImage>
#include <QLocale>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

using S = moxMessageStates;
using Panel = moxStatusBarPanel;

// 15 March 2023, a Wednesday.
constexpr vbase::TDateTime Noon = 45000.5;

// Counts the paint events sent to one widget. The filter returns false, so the widget still
// handles them and paints as usual.
class PaintCounter final : public QObject {
public:
    explicit PaintCounter(QWidget& widget) { widget.installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

class StatusBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TypSupTestApp();
        // Saved before the name is replaced, so that TearDown can give it back.
        m_user = CurrentUserName();
        SetCurrentUserName(QStringLiteral("mgarcia"));
        // The date panel's texts below are those of U.S. English, whatever the machine's locale.
        vbase::SetRegional(vbase::RegionalSettings::FromLocale(QLocale(QLocale::English, QLocale::UnitedStates)));
    }
    void TearDown() override
    {
        vbase::SetRegional(m_regional);
        SetCurrentUserName(m_user);
    }

    // The colour in the middle of the message panel as painted.
    static QColor MessageColour(moxStatusBar& bar)
    {
        // The colour is compared with a plain background, so the sample is taken near the top
        // edge, at row 2, and not at mid-height where it could hit a letter.
        const QImage image = bar.grab().toImage();
        const QRect panel = bar.PanelRect(Panel::sbpMessage);
        return image.pixelColor(panel.center().x(), 2);
    }

    vbase::FixedClock m_clock{Noon};
    QString m_user;
    // Initialised when the fixture is constructed, before SetUp installs the U.S. settings, so it
    // holds the earlier ones.
    const vbase::RegionalSettings m_regional = vbase::Regional();
};

TEST_F(StatusBarTest, FourPanelsShowTheDateAndTheUserSizedToTheirTexts)
{
    moxStatusBar bar;
    bar.resize(900, bar.sizeHint().height());
    // Day and month names of the regional settings set above.
    const QLocale user(QLocale::English, QLocale::UnitedStates);
    // Qt numbers weekdays from Monday as 1, so day 3 is Wednesday; month 3 is March.
    const QString wednesday = user.dayName(3) + QStringLiteral(", ") + user.monthName(3) + QStringLiteral(" 15, 2023");
    EXPECT_EQ(bar.DateText(), wednesday);
    EXPECT_EQ(bar.UserText(), QStringLiteral("mgarcia"));
    const QFontMetrics metrics = bar.fontMetrics();
    EXPECT_EQ(bar.PanelWidth(Panel::sbpIcons), moxStatusBar::IconsPanelWidth);
    // A panel is as wide as its text with two extra W characters as padding.
    EXPECT_EQ(bar.PanelWidth(Panel::sbpDate), metrics.horizontalAdvance(wednesday + QStringLiteral("WW")));
    EXPECT_EQ(bar.PanelWidth(Panel::sbpUser), metrics.horizontalAdvance(QStringLiteral("mgarciaWW")));
    // QRect::right() is the last column inside the rectangle, so the next panel starts one further
    // on, and a bar 900 wide ends at 899.
    EXPECT_EQ(bar.PanelRect(Panel::sbpMessage).left(), bar.PanelRect(Panel::sbpUser).right() + 1);
    EXPECT_EQ(bar.PanelRect(Panel::sbpMessage).right(), 899);

    SetCurrentUserName(QStringLiteral("jlee"));
    // One day later is Thursday, 16 March. The new name and day are expected once the panels have
    // been set again.
    m_clock.SetNow(Noon + 1);
    bar.SetEnabledPanels(moxStatusBarPanelSet{Panel::sbpIcons, Panel::sbpUser, Panel::sbpMessage});
    // A panel left out takes no width, and the user panel moves up against the icons; the date
    // text is still kept up to date.
    EXPECT_EQ(bar.PanelWidth(Panel::sbpDate), 0);
    EXPECT_EQ(bar.PanelRect(Panel::sbpUser).left(), moxStatusBar::IconsPanelWidth);
    EXPECT_EQ(bar.UserText(), QStringLiteral("jlee"));
    EXPECT_EQ(bar.DateText(), user.dayName(4) + QStringLiteral(", ") + user.monthName(3) + QStringLiteral(" 16, 2023"));
}

TEST_F(StatusBarTest, TheDatePanelKeepsItsOrderAndTakesOnlyTheNamesOfTheRegionalSettings)
{
    struct Case {
        const char* name;
        vbase::RegionalSettings settings;
        const char* shown; // 1 March 2027
    };
    // Only the long date format differs from the defaults, which shows that the panel does not
    // take its order from there.
    vbase::RegionalSettings dayFirst;
    dayFirst.dates.longDateFormat = QStringLiteral("d MMMM yyyy");
    const Case cases[] = {
        {"program defaults", vbase::RegionalSettings::FromLocale(QLocale::c()), "Monday, March 1, 2027"},
        {"en_US", vbase::RegionalSettings::FromLocale(QLocale(QLocale::English, QLocale::UnitedStates)),
         "Monday, March 1, 2027"},
        {"a day-first long date", dayFirst, "Monday, March 1, 2027"},
        {"de_DE", vbase::RegionalSettings::FromLocale(QLocale(QLocale::German, QLocale::Germany)),
         "Montag, M\xC3\xA4rz 1, 2027"},
    };
    // Ten in the morning, since the fraction of a day is 10/24.
    m_clock.SetNow(vbase::EncodeDate(2027, 3, 1) + 10.0 / 24);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vbase::SetRegional(c.settings);
        // The bar is built after the settings are installed, so each case starts from its own
        // names.
        moxStatusBar bar;
        // The German month is spelled out as UTF-8 bytes, so the expected text has to be decoded
        // as such.
        EXPECT_EQ(bar.DateText(), QString::fromUtf8(c.shown));
    }
}

TEST_F(StatusBarTest, TheMessagePanelIsPaintedInTheStatesStyleAndProgressTextsGoOverIt)
{
    moxStatusBar bar;
    bar.resize(900, bar.sizeHint().height());
    for (const S state : {S::msNone, S::msNormal, S::msWarn, S::msError}) {
        bar.SetMessage(QStringLiteral("Name: Required"), state);
        EXPECT_EQ(MessageColour(bar), MessageStateStyles(state).background);
    }

    bar.SetProgressText(QStringLiteral("Recalculating order 1001"));
    // Progress text covers the message in the tooltip colour, whatever state the message has.
    EXPECT_EQ(MessageColour(bar), bar.palette().color(QPalette::ToolTipBase));
    bar.SetMessage(QStringLiteral("Count: Too many"), S::msWarn); // kept while hidden
    EXPECT_EQ(MessageColour(bar), bar.palette().color(QPalette::ToolTipBase));
    bar.SetProgressText(QString());
    EXPECT_EQ(bar.MessageText(), QStringLiteral("Count: Too many"));
    EXPECT_EQ(MessageColour(bar), MessageStateStyles(S::msWarn).background);

    // Setting the text alone drops the state, here from warning to none.
    bar.SetMessageText(QStringLiteral("Ready"));
    EXPECT_EQ(bar.MessageState(), S::msNone);

    // Without a message panel, both messages and progress texts are ignored, and the earlier
    // "Ready" stays.
    bar.SetEnabledPanels(moxStatusBarPanelSet{Panel::sbpDate});
    bar.SetMessage(QStringLiteral("ignored"), S::msError);
    bar.SetProgressText(QStringLiteral("ignored"));
    EXPECT_EQ(bar.MessageText(), QStringLiteral("Ready"));
    EXPECT_EQ(bar.ProgressText(), QString());
}

TEST_F(StatusBarTest, TheSameMessageAgainDoesNotRepaint)
{
    moxStatusBar bar;
    moxMessageBar line;
    // Hidden widgets get no paint events, so a count of zero would prove nothing unless both are
    // exposed.
    for (QWidget* widget : {static_cast<QWidget*>(&bar), static_cast<QWidget*>(&line)})
        ASSERT_TRUE(vtest::ShowExposed(*widget));
    bar.SetMessage(QStringLiteral("Saved"), S::msNormal);
    line.SetMessage(QStringLiteral("Saved"), S::msNormal);
    // Lets the paints caused by the first message happen before the counters are attached.
    QCoreApplication::processEvents();
    PaintCounter barPaints(bar);
    PaintCounter linePaints(line);

    bar.SetMessage(QStringLiteral("Saved"), S::msNormal);
    line.SetMessage(QStringLiteral("Saved"), S::msNormal);
    QCoreApplication::processEvents();
    EXPECT_EQ(barPaints.paints, 0);
    EXPECT_EQ(linePaints.paints, 0);

    // A change of state alone, or of text alone, is enough for a repaint.
    bar.SetMessage(QStringLiteral("Saved"), S::msWarn);
    line.SetMessage(QStringLiteral("Saved again"), S::msNormal);
    EXPECT_TRUE(vtest::ProcessEventsUntil([&] { return barPaints.paints > 0 && linePaints.paints > 0; }));
}

TEST_F(StatusBarTest, TheMessageBarPaintsItsTextInTheStatesColours)
{
    moxMessageBar line;
    line.resize(300, line.sizeHint().height());
    line.SetMessage(QStringLiteral("Subject: Required"), S::msError);
    const QImage image = line.grab().toImage();
    // The right end lies beyond the short text, so the background shows there, while the letters
    // are looked for in the left half.
    EXPECT_EQ(image.pixelColor(image.width() - 5, 2), MessageStateStyles(S::msError).background);
    const QRect leftHalf(0, 0, image.width() / 2, image.height());
    EXPECT_GT(vtest::CountPixelsNear(image, leftHalf, MessageStateStyles(S::msError).fontColour), 0);
}

TEST_F(StatusBarTest, TheFirstStatusBarTakesTheProgressTextsUntilItGoes)
{
    {
        // The bar created first receives the progress texts. Both go at the end of this block, so
        // the one created later can take over.
        moxStatusBar first;
        moxStatusBar second;
        ShowStatusMessage(QStringLiteral("Posting invoices"));
        EXPECT_EQ(first.ProgressText(), QStringLiteral("Posting invoices"));
        EXPECT_EQ(second.ProgressText(), QString());
        ShowStatusMessage(QString());
        EXPECT_EQ(first.ProgressText(), QString());
    }
    moxStatusBar later;
    ShowStatusMessage(QStringLiteral("Rebuilding"));
    EXPECT_EQ(later.ProgressText(), QStringLiteral("Rebuilding"));
    // Ends the progress message so that it does not outlast the test.
    ShowStatusMessage(QString());
}

TEST(BaseToolBar, EnablingTheBarAgainGivesEachButtonItsOwnState)
{
    TypSupTestApp();
    moxToolBar toolBar;
    toolBar.SetShownButtons(moxToolBarButtonSet::All());
    toolBar.Loaded();
    toolBar.SetEnabledButtons(moxToolBarButtonSet::All() - moxToolBarButtonTypes::tbbSave);
    QToolButton* save = toolBar.Button(moxToolBarButtonTypes::tbbSave);
    QToolButton* help = toolBar.Button(moxToolBarButtonTypes::tbbHelp);

    toolBar.setEnabled(false);
    EXPECT_FALSE(help->isEnabled());
    // Enabling the bar must not enable every button: Save was left out of the set and stays
    // disabled.
    toolBar.setEnabled(true);
    EXPECT_TRUE(help->isEnabled());
    EXPECT_FALSE(save->isEnabled());
}

TEST(ControlPanel, ToolBarsAttachOnceAndLeaveEmptySlots)
{
    TypSupTestApp();
    moxControlPanel panel;
    auto first = std::make_unique<moxToolBar>();
    moxToolBar second;
    panel.AttachToolBar(first.get());
    // Attaching the same toolbar twice takes one slot; with the second toolbar, attached from its
    // own side, that makes two.
    panel.AttachToolBar(first.get());
    second.SetControlPanel(&panel);
    ASSERT_EQ(panel.ToolBars().size(), 2u);
    // Detaching empties the slot instead of removing it, so the other toolbar keeps its index.
    // Destroying a toolbar does the same.
    second.SetControlPanel(nullptr);
    EXPECT_EQ(panel.ToolBars()[1], nullptr);
    first.reset();
    EXPECT_EQ(panel.ToolBars()[0], nullptr);
    panel.ToggleVisible(); // empty slots are passed over
    EXPECT_TRUE(panel.isVisible());
    panel.hide();
}

} // namespace
