/*
 * Checks three kinds of label by their properties and by the pixels they paint. A title label
 * takes its colour from how deeply it is nested in tab pages, a plain label draws its caption
 * lines within a margin, and a date label formats a stored date. The drawing tests grab a label
 * into an image and measure the box around whatever differs from the background, which needs a
 * flat background of known colour. The date tests run under a fixed locale and a pinned clock, and
 * the fixture puts both settings back afterwards.
 */
#include "components/editors/mxLabels.h"

#include "components/forms/mxTypSup.h"
#include "platform/base/DateTime.h"
#include "platform/base/RegionalSettings.h"
#include "tests/support/EventLoop.h"
#include "tests/components/mxTypSupTestApp.h"

#include <QFontInfo>
#include <QImage>
#include <QLocale>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Rows and columns of the image holding pixels other than the background.
struct Ink {
    // The edges are inclusive pixel positions. All four stay at -1 when nothing was drawn, so a
    // test checks top before relying on the others.
    int left = -1, top = -1, right = -1, bottom = -1;
};

// The comparison is exact, so the softened edges of smoothed text count as ink too.
Ink InkOf(const QImage& image, QRgb background)
{
    Ink ink;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == background)
                continue;
            // The first inked pixel has to set left, since no x is below the initial -1. That is
            // why this comes before top is set.
            if (ink.top < 0 || x < ink.left)
                ink.left = x;
            if (ink.top < 0)
                ink.top = y;
            ink.right = std::max(ink.right, x);
            // The rows are visited downwards, so the last one with ink is the bottom.
            ink.bottom = y;
        }
    }
    return ink;
}

// Tab widgets nested the given number of levels in the window, the label on the innermost page.
QWidget* NestedPage(QWidget& window, int levels)
{
    // With 0 levels the window itself is returned, and a label built on it lies in no tab page.
    QWidget* container = &window;
    for (int level = 0; level < levels; ++level) {
        // Each page control is a child of the container before it, and addTab makes the page a
        // child of the control, so the window owns the whole nest.
        auto* tabs = new moxPageControl(container);
        auto* page = new QWidget;
        tabs->addTab(page, QStringLiteral("Page"));
        container = page;
    }
    return container;
}

TEST(TSLabel, ColourFollowsTheTabSheetDepthModuloEight)
{
    TypSupTestApp();
    const auto& colours = TabDepthColours();
    // Runs past the eighth colour to see the colours repeat: 9 levels give depth 8 and colour 0
    // again, 11 levels give depth 10 and colour 2.
    for (int levels = 0; levels <= 11; ++levels) {
        QWidget window;
        auto* label = new moxTSLabel(NestedPage(window, levels));
        // The first level does not count: no tab page and one tab page both give depth 0, two give
        // depth 1.
        const int depth = std::max(levels - 1, 0);
        EXPECT_EQ(label->TabSheetDepth(), depth) << levels << " levels";
        EXPECT_EQ(label->Color(), colours[depth % 8]) << levels << " levels";
    }
    EXPECT_EQ(colours[0], QColor(0, 128, 0)); // on a form or a first-level page: green
    EXPECT_EQ(colours[1], QColor(0, 0, 128)); // a page inside a page: navy
}

TEST(TSLabel, APageBuiltFromTheInsideOutColoursTheLabelWhenShown)
{
    TypSupTestApp();
    auto* page = new QWidget;
    auto* label = new moxTSLabel;
    (new QVBoxLayout(page))->addWidget(label);
    auto* inner = new moxPageControl;
    inner->addTab(page, QStringLiteral("Inner")); // lays the page out (and polishes the label) already
    // Only one page control surrounds the label so far, so this is the colour for depth 0.
    EXPECT_EQ(label->Color(), TabDepthColours()[0]);
    QWidget window;
    auto* outerPage = new QWidget;
    (new QVBoxLayout(outerPage))->addWidget(inner);
    (new moxPageControl(&window))->addTab(outerPage, QStringLiteral("Outer"));
    // The label was polished before the outer control existed, so its colour has to be worked out
    // again when it is shown.
    window.show();
    EXPECT_EQ(label->TabSheetDepth(), 1);
    EXPECT_EQ(label->Color(), TabDepthColours()[1]);

    // Moved onto the form itself.
    label->setParent(&window);
    // setParent also hides the label, so the new colour must come from the change of parent and
    // not from another show.
    EXPECT_EQ(label->Color(), TabDepthColours()[0]);
}

TEST(TSLabel, IsAWhiteSingleLineTitleOfOnePointSixFontHeights)
{
    TypSupTestApp();
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* label = new moxTSLabel;
    layout->addWidget(label);
    // The stretch takes the spare height and leaves the label at its own.
    layout->addStretch();
    window.resize(300, 200);
    label->SetCaptionLines({QStringLiteral("Stick-On Note")});
    // A font of 15 pixels, for example, gives 15 * 1.6 = 24.
    EXPECT_EQ(label->height(), qRound(QFontInfo(label->font()).pixelSize() * 1.6));
    EXPECT_FALSE(label->wordWrap());
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(Qt::white));

    // Showing the window applies the layout, which the width below depends on.
    ASSERT_TRUE(vtest::ShowExposed(window));
    EXPECT_EQ(label->width(),
              window.contentsRect().width() - layout->contentsMargins().left() - layout->contentsMargins().right());
    const QImage image = label->grab().toImage();
    const QRgb green = QColor(0, 128, 0).rgb();
    const Ink ink = InkOf(image, green);
    // Without ink the edges are all -1 and the checks on the left and right would pass for an
    // empty label.
    ASSERT_GE(ink.top, 0);
    EXPECT_LT(ink.left, 5); // left-justified
    EXPECT_LT(ink.right, image.width() / 2);
    // Compares the free rows above and below the text. In a label 24 high with ink from 5 to 17
    // these are 5 and 6; the slack of 3 allows for the uneven space a font leaves around its
    // letters.
    EXPECT_LE(std::abs(ink.top - (image.height() - 1 - ink.bottom)), 3); // centred vertically
    // A corner far from the text is green, so the strip is painted to its end.
    EXPECT_EQ(image.pixel(image.width() - 2, 1), green);
}

// Each case brings its own check, because the edges that matter differ with the alignment.
struct PlacementCase {
    const char* name;
    Qt::Alignment alignment;
    std::function<void(const Ink&)> check;
};

// A 200 x 100 label with a 10-pixel margin showing one short line.
TEST(Label, PlacesTheTextWithinItsMarginAsAlignedAndLaidOut)
{
    TypSupTestApp();
    const std::vector<PlacementCase> cases = {
        {"top left", Qt::AlignLeft | Qt::AlignTop,
         [](const Ink& ink) {
             EXPECT_GE(ink.left, 10);
             EXPECT_LT(ink.left, 14);
             EXPECT_GE(ink.top, 10);
             // The range is wider downwards than to the right, since a line of text has blank rows
             // above its letters.
             EXPECT_LT(ink.top, 25);
         }},
        {"centre", Qt::AlignHCenter | Qt::AlignVCenter,
         [](const Ink& ink) {
             // The last column is 199, so this compares the free columns on the left with those on
             // the right.
             EXPECT_LE(std::abs(ink.left - (199 - ink.right)), 3);
             EXPECT_GT(ink.top, 35);
             EXPECT_LT(ink.bottom, 65);
         }},
        {"bottom right", Qt::AlignRight | Qt::AlignBottom,
         [](const Ink& ink) {
             // With a margin of 10 the last usable column is 199 - 10 = 189.
             EXPECT_LE(ink.right, 189);
             EXPECT_GT(ink.right, 185);
             EXPECT_LE(ink.bottom, 89); // the bottom margin stays clear
             EXPECT_GT(ink.bottom, 75);
         }},
    };
    std::vector<int> inkHeights;
    for (const PlacementCase& placement : cases) {
        SCOPED_TRACE(placement.name);
        moxLabel label;
        label.resize(200, 100);
        label.setMargin(10);
        label.setAlignment(placement.alignment);
        label.SetColor(Qt::white);
        label.SetCaptionLines({QStringLiteral("Held")});
        const Ink ink = InkOf(label.grab().toImage(), QColor(Qt::white).rgb());
        ASSERT_GE(ink.top, 0);
        placement.check(ink);
        // The text is the same in each case, so a smaller height would mean that rows were cut
        // off.
        inkHeights.push_back(ink.bottom - ink.top);
    }
    // No placement cuts the text.
    EXPECT_EQ(inkHeights, std::vector<int>(cases.size(), inkHeights.front()));
}

TEST(Label, TrailingBlankLinesAreNotDrawnAndDoNotMoveCentredText)
{
    TypSupTestApp();
    moxLabel plain;
    moxLabel padded;
    for (moxLabel* label : {&plain, &padded}) {
        label->resize(160, 80);
        label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        label->SetColor(Qt::white);
    }
    plain.SetCaptionLines({QStringLiteral("Please wait.")});
    // Blank lines are tried both empty and made of spaces. Counted as text they would make a block
    // of four lines, and centring it would push the first line up.
    padded.SetCaptionLines({QStringLiteral("Please wait."), QString(), QStringLiteral("  "), QString()});
    EXPECT_EQ(padded.DrawnText(), QStringLiteral("Please wait."));
    // Comparing whole images also catches a shift that the drawn text alone would not show.
    EXPECT_EQ(padded.grab().toImage(), plain.grab().toImage());
}

TEST(Label, DrawsItsLinesNotItsTextAndWrapsLongLines)
{
    TypSupTestApp();
    moxLabel label;
    label.resize(80, 120);
    label.SetColor(Qt::white);
    label.setText(QStringLiteral("Caption"));
    const QRgb white = QColor(Qt::white).rgb();
    // A top of -1 means no ink: the text set on the base label is not painted.
    EXPECT_LT(InkOf(label.grab().toImage(), white).top, 0);

    label.SetCaptionLines({QStringLiteral("one two three four five six")});
    const Ink wrapped = InkOf(label.grab().toImage(), white);
    // Two lines cannot reach more than twice the line height, so the text must have wrapped into
    // at least three.
    EXPECT_GT(wrapped.bottom - wrapped.top, 2 * label.fontMetrics().height());
    EXPECT_LT(wrapped.right, 80);
}

TEST(Label, TransparentLabelLeavesItsParentShowing)
{
    TypSupTestApp();
    QWidget parent;
    parent.resize(60, 30);
    parent.setAutoFillBackground(true);
    QPalette colours = parent.palette();
    // Red is found nowhere in the label, so seeing it means the parent shows through.
    colours.setColor(QPalette::Window, Qt::red);
    parent.setPalette(colours);
    auto* label = new moxLabel(&parent);
    label->setGeometry(0, 0, 60, 30);
    label->SetColor(Qt::blue);

    EXPECT_EQ(parent.grab().toImage().pixel(30, 15), QColor(Qt::blue).rgb());
    label->SetTransparent(true);
    EXPECT_EQ(parent.grab().toImage().pixel(30, 15), QColor(Qt::red).rgb());
}

class DateLabelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TypSupTestApp();
        // Both the Qt locale and the program's own regional settings are fixed, so the expected
        // day and month names do not depend on the machine.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        vbase::SetRegional(vbase::RegionalSettings::FromLocale(QLocale(QLocale::English, QLocale::UnitedStates)));
    }
    void TearDown() override
    {
        vbase::SetRegional(m_regional);
        QLocale::setDefault(QLocale::system());
    }

    // Initialised when the fixture is built, before SetUp replaces the settings, so it holds the
    // ones to restore.
    const vbase::RegionalSettings m_regional = vbase::Regional();

    // Declared before the clock, whose initialiser uses it.
    const vbase::TDateTime today = vbase::EncodeDate(2024, 3, 5);
    vbase::FixedClock clock{today + 0.75};
};

TEST_F(DateLabelTest, StartsShowingTodayWithoutStoringIt)
{
    moxDateLabel label;
    // The text comes from the clock, while the stored date stays 0, which stands for none.
    EXPECT_EQ(label.text(), QStringLiteral("Tuesday, March 5, 2024"));
    EXPECT_EQ(label.Date(), 0);
    EXPECT_EQ(label.DateFormat(), dlFormats::dlLong);

    // The text stays the same, but now the date is stored.
    label.SetDate(today);
    EXPECT_EQ(label.Date(), today);
    EXPECT_EQ(label.text(), QStringLiteral("Tuesday, March 5, 2024"));

    EXPECT_EQ(label.font().family(), QStringLiteral("Arial"));
    EXPECT_EQ(label.font().pointSize(), 12);
    EXPECT_TRUE(label.font().bold());
    EXPECT_EQ(label.palette().color(QPalette::WindowText), QColor(0, 0, 128));
    EXPECT_TRUE(label.alignment() & Qt::AlignHCenter);
    EXPECT_TRUE(label.wordWrap());
}

TEST_F(DateLabelTest, EachFormatShowsTheStoredDate)
{
    // A new label starts with the long format, so that one comes last and is a real change from
    // the short one.
    const std::vector<std::pair<dlFormats, QString>> cases = {
        {dlFormats::dlMedium, QStringLiteral("November 23, 2023")},
        {dlFormats::dlShort, QStringLiteral("23-Nov-2023")},
        {dlFormats::dlLong, QStringLiteral("Thursday, November 23, 2023")},
    };
    moxDateLabel label;
    // Noon instead of midnight shows that the time of day does not get into the text.
    label.SetDate(vbase::EncodeDate(2023, 11, 23) + 0.5);
    for (const auto& [format, text] : cases) {
        // Changing the format alone has to redraw the date already stored.
        label.SetDateFormat(format);
        EXPECT_EQ(label.text(), text);
        EXPECT_EQ(moxDateLabel::FormatDate(format, label.Date()), text);
    }
}

TEST_F(DateLabelTest, NoDateShowsAnEmptyCaption)
{
    moxDateLabel unset;
    unset.SetDateFormat(dlFormats::dlShort);
    EXPECT_EQ(unset.text(), QString()) << "the format re-shows the stored date, which is none";

    moxDateLabel label;
    label.SetDate(today);
    // A date has to be stored first, so that an empty text shows it was cleared. Zero and negative
    // values both count as no date.
    label.SetDate(0);
    EXPECT_EQ(label.text(), QString());
    label.SetDate(-3);
    EXPECT_EQ(label.text(), QString());

    // A value matching none of the formats gives an empty text, and so does a day number far
    // beyond the calendar.
    EXPECT_EQ(moxDateLabel::FormatDate(static_cast<dlFormats>(7), today), QString());
    EXPECT_EQ(moxDateLabel::FormatDate(dlFormats::dlLong, 1e12), QString());
}

} // namespace
