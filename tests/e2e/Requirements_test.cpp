// The six production-requirement windows on a real desktop by the keyboard alone: each opened from
// its panel entry, its period typed and shown in words, Print run on a site with nothing in the
// period, which says so, and closed.
#include "tests/e2e/Road.h"

namespace e2e::requirements {
namespace {

struct Region {
    const char* locale;
    const char* start; // 8 March 2027, as the region types it
    const char* end;   // 14 March 2027
    const char* startInWords;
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

class Requirements : public Road, public ::testing::WithParamInterface<Region> {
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

INSTANTIATE_TEST_SUITE_P(Regions, Requirements,
                         ::testing::Values(Region{"en_US.UTF-8", "3/8/2027", "3/14/2027", "March 8, 2027"},
                                           Region{"de_DE.UTF-8", "08.03.2027", "14.03.2027", "8. März 2027"}),
                         [](const ::testing::TestParamInfo<Region>& region) {
                             return std::string(region.param.locale).substr(0, 5);
                         });

} // namespace
} // namespace e2e::requirements
