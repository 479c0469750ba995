// The six production-requirement windows on a real desktop by the keyboard alone: each opened from
// its panel entry, its period typed and shown in words, Print run on a site with nothing in the
// period, which says so, and closed; and an order's line in the weekly requirements printed to PDF,
// then, the order invoiced, in the historical requirements previewed and printed, read back.
#include "tests/e2e/SiteSteps.h"

namespace e2e::requirements {
namespace {

struct Region {
    const char* locale;
    const char* start; // 8 March 2027, as the region types it
    const char* end;   // 14 March 2027
    const char* startInWords;
    const char* today;
    const char* times[4];
    const char* decimal;
    const char* sales; // 40 canapes at 12.50, as the report writes it
    const char* costs; // at 4.50
};

// One window: where the panel has it, its title, whether it asks for the period's end, and what
// its Print says when nothing qualifies.
struct Entry {
    const char* button;
    QStringList menu;
    const char* title;
    bool anyPeriod;
    const char* nothing;
};

const QString kNoItems = QStringLiteral("No items qualify for this period and these selections");

class Requirements : public SiteSteps, public ::testing::WithParamInterface<Region> {
protected:
    QString Locale() const override { return QString::fromLatin1(GetParam().locale); }
};

TEST_P(Requirements, EachWindowTakesItsPeriodInWordsPrintsAndSaysWhenNothingQualifies)
{
    const QString weekly = QStringLiteral("Weekly Requirements");
    const QString anyPeriod = QStringLiteral("Any Period Requirements");
    const QString orders = QStringLiteral("Item Requirements");
    const Entry windows[] = {
        {"Contracts",
         {orders, QStringLiteral("Current Order Requirements"), weekly},
         "Weekly Catalog Item Requirements - Current Orders",
         false,
         "No items qualify"},
        {"Contracts",
         {orders, QStringLiteral("Historical Order Requirements"), anyPeriod},
         "Any Period Catalog Item Requirements - Historical Orders",
         true,
         "No items qualify"},
        {"Event Bars",
         {orders, QStringLiteral("Current Event Bars"), weekly},
         "Weekly Event Bar Item Requirements - Current (Open) Bars",
         false,
         "No items qualify"},
        {"Event Bars",
         {orders, QStringLiteral("Posted Event Bars"), anyPeriod},
         "Any Period Event Bar Item Requirements - Posted (Closed) Bars",
         true,
         "No items qualify"},
        {"Recipes",
         {QStringLiteral("Ingredient Requirements In Period")},
         "Ingredient Requirements For Period",
         true,
         "No ingredients to report."},
        {"Recipes",
         {QStringLiteral("Scaled Period Production Recipes")},
         "Production Recipes For Period",
         true,
         "No recipes to report."},
    };
    for (const Entry& window : windows) {
        const QString title = QString::fromLatin1(window.title);
        SCOPED_TRACE(window.title);
        OpenByKeys(QString::fromLatin1(window.button), window.menu);
        desk().WaitForWindow(title);
        TabTo(
            title, [](const Widget& w) { return w.Name() == QLatin1String("WeekStart"); },
            QStringLiteral("the period's start"));
        desk().Key(QStringLiteral("End shift+Home"));
        desk().Type(QString::fromLatin1(GetParam().start));
        if (window.anyPeriod) {
            TabTo(
                title, [](const Widget& w) { return w.Name() == QLatin1String("PeriodEnd"); },
                QStringLiteral("the period's end"));
            desk().Key(QStringLiteral("End shift+Home"));
            desk().Type(QString::fromLatin1(GetParam().end));
        }
        desk().Key(QStringLiteral("Tab"));
        // The period in words, and Print offered for it.
        desk().WaitForWidget(
            title,
            [&](const Widget& w) {
                return w.Name() == QLatin1String("FNDateLabel") &&
                       w.Text().contains(QString::fromUtf8(GetParam().startInWords)) &&
                       w.Text().contains(QStringLiteral("Through"));
            },
            QStringLiteral("the period in words"));
        desk().WaitForWidget(
            title,
            [](const Widget& w) {
                return w.Class() == QLatin1String("QToolButton") && w.Text() == QLatin1String("Print") && w.Enabled();
            },
            QStringLiteral("Print enabled for the period"));
        desk().Shot(QStringLiteral("requirements-%1-%2").arg(Locale(), title.left(40)));
        desk().Key(QStringLiteral("F4"));
        Answer(QString::fromLatin1(window.nothing), QStringLiteral("Return"));
        desk().WaitForWindow(title);
        desk().Key(QStringLiteral("F11"));
        desk().WaitWindowGone(title);
    }
}

TEST_P(Requirements, AnOrdersLineIsInTheWeeklyAndThenTheHistoricalRequirementsPrintedToPdf)
{
    const Region& at = GetParam();
    AddTaxes(QString::fromLatin1(at.today));
    AddRoom();
    AddClient();
    AddCanapes(QString::fromLatin1(at.decimal));
    AddDinner(QString::fromLatin1(at.today), at.times, QStringLiteral("Canapes"), QString::fromLatin1(at.decimal));

    const QString weekly = QStringLiteral("Weekly Catalog Item Requirements - Current Orders");
    OpenByKeys(QStringLiteral("Contracts"),
               {QStringLiteral("Item Requirements"), QStringLiteral("Current Order Requirements"),
                QStringLiteral("Weekly Requirements")});
    desk().WaitForWindow(weekly);
    TabTo(
        weekly, [](const Widget& w) { return w.Name() == QLatin1String("WeekStart"); },
        QStringLiteral("the week's start"));
    desk().Key(QStringLiteral("End shift+Home"));
    desk().Type(QString::fromLatin1(at.today));
    desk().Key(QStringLiteral("Tab"));
    desk().Key(QStringLiteral("F4"));
    const QString report = QStringLiteral("Report");
    WaitForReport();
    const QString text = PrintReportToPdf(QStringLiteral("weekly.pdf"));
    // The seven day columns are headed short enough to stand apart ("Mon 1", not "Mon Mar 1"); the
    // page prints across, so the costs and the cost percentage at its right are on it.
    for (const QString& printed :
         {QStringLiteral("Canapes"), QStringLiteral("40"), QString::fromUtf8(at.sales), QStringLiteral("Mon 1"),
          QStringLiteral("Sun 7"), QString::fromUtf8(at.costs), QStringLiteral("36%")})
        EXPECT_TRUE(text.contains(printed)) << printed.toStdString() << " is not in the report:\n"
                                            << text.toStdString();
    desk().Shot(QStringLiteral("requirements-%1-weekly-printed").arg(Locale()));
    desk().Key(QStringLiteral("Escape"));
    desk().WaitWindowGone(report);
    // The run's rows went with the report.
    EXPECT_EQ(SiteDatabase().Count(QStringLiteral("WeeklyItemRequirements")), 0);
    desk().WaitForWindow(weekly);
    desk().Key(QStringLiteral("F11"));
    desk().WaitWindowGone(weekly);

    // Once invoiced, the order is history: the historical requirements of its period have the
    // line, in the preview and on paper.
    IssueInvoices(QStringLiteral("Invoice Orders"), QStringLiteral("Invoice selected orders (contracts)?"),
                  QStringLiteral("Escape"));
    WaitForRows(QStringLiteral("OrderHeaders"), 0);

    const QString historical = QStringLiteral("Any Period Catalog Item Requirements - Historical Orders");
    OpenByKeys(QStringLiteral("Contracts"),
               {QStringLiteral("Item Requirements"), QStringLiteral("Historical Order Requirements"),
                QStringLiteral("Any Period Requirements")});
    desk().WaitForWindow(historical);
    TabTo(
        historical, [](const Widget& w) { return w.Name() == QLatin1String("WeekStart"); },
        QStringLiteral("the period's start"));
    desk().Key(QStringLiteral("End shift+Home"));
    desk().Type(QString::fromLatin1(at.today));
    TabTo(
        historical, [](const Widget& w) { return w.Name() == QLatin1String("PeriodEnd"); },
        QStringLiteral("the period's end"));
    desk().Key(QStringLiteral("End shift+Home"));
    desk().Type(QString::fromLatin1(at.end));
    desk().Key(QStringLiteral("Tab"));
    desk().Key(QStringLiteral("F4"));
    WaitForReport();
    Press(report, QStringLiteral("Preview"));
    desk().WaitUntil([&] { return Active().Title() != report; }, QStringLiteral("the preview open"));
    // Titled by the report and its period on one line.
    EXPECT_TRUE(Active().Title().contains(QStringLiteral("Period Item Requirements: Period ")));
    EXPECT_FALSE(Active().Title().contains(QLatin1Char('\n'))) << Active().Title().toStdString();
    desk().Shot(QStringLiteral("requirements-%1-historical-preview").arg(Locale()));
    desk().Key(QStringLiteral("Escape"));
    WaitForReport();
    const QString history = PrintReportToPdf(QStringLiteral("historical.pdf"));
    // The item's totals and the report's: sales, costs and the cost percentage.
    for (const QString& printed :
         {QStringLiteral("Period Item Requirements"), QStringLiteral("Canapes"), QStringLiteral("Item total"),
          QStringLiteral("40"), QString::fromUtf8(at.sales), QString::fromUtf8(at.costs), QStringLiteral("36%")})
        EXPECT_TRUE(history.contains(printed)) << printed.toStdString() << " is not in the report:\n"
                                               << history.toStdString();
    desk().Key(QStringLiteral("Escape"));
    desk().WaitWindowGone(report);
    desk().WaitForWindow(historical);
    desk().Key(QStringLiteral("F11"));
    desk().WaitWindowGone(historical);
}

INSTANTIATE_TEST_SUITE_P(Regions, Requirements,
                         ::testing::Values(Region{"en_US.UTF-8",
                                                  "3/8/2027",
                                                  "3/14/2027",
                                                  "March 8, 2027",
                                                  "3/1/2027",
                                                  {"6:00 PM", "9:00 PM", "5:00 PM", "9:30 PM"},
                                                  ".",
                                                  "$500.00",
                                                  "$180.00"},
                                           Region{"de_DE.UTF-8",
                                                  "08.03.2027",
                                                  "14.03.2027",
                                                  "8. März 2027",
                                                  "01.03.2027",
                                                  {"18:00", "21:00", "17:00", "21:30"},
                                                  ",",
                                                  "$500,00",
                                                  "$180,00"}),
                         [](const ::testing::TestParamInfo<Region>& region) {
                             return std::string(region.param.locale).substr(0, 5);
                         });

} // namespace
} // namespace e2e::requirements
