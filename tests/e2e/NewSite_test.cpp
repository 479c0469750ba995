// A new site's first catalog item, saved by a user on a workstation of each locale the program
// meets: the starter data lets it save at once, and money reads in the site's dollars with the
// workstation's own separators.
#include "tests/e2e/Road.h"

namespace e2e {
namespace {

struct Workstation {
    const char* locale;
    const char* decimal;  // what the user types between units and cents
    const char* unitCost; // how the saved cost shows
};

class NewSite : public Road, public ::testing::WithParamInterface<Workstation> {
protected:
    QString Locale() const override { return QString::fromLatin1(GetParam().locale); }
};

const QString kItems = QStringLiteral("Catalog List");
const QString kFirstItem = QStringLiteral("New Catalog Item");

TEST_P(NewSite, TheFirstCatalogItemSavesAndShowsTheSitesMoney)
{
    const QString decimal = QString::fromLatin1(GetParam().decimal);
    Open(QStringLiteral("Configuration"), {QStringLiteral("Catalog"), QStringLiteral("Catalog Item List")});
    Tool(kItems, QStringLiteral("Insert/New"));
    desk().WaitForWindow(kFirstItem);
    desk().Fill(kFirstItem, QStringLiteral("Short Name"), QStringLiteral("Canapes"));
    desk().Fill(kFirstItem, QStringLiteral("Title"), QStringLiteral("Canapes, chef's choice"));
    desk().Fill(kFirstItem, QStringLiteral("Unit Cost"), QStringLiteral("4") + decimal + QStringLiteral("5"));
    // A starter sales category: nothing had to be set up first.
    desk().Choose(kFirstItem, QStringLiteral("Sales Category"), QStringLiteral("Food"));
    // A price on the first list a new site ships, defined so it takes one at once.
    desk().Click(Cell(kFirstItem, 1, 1));
    desk().Type(QStringLiteral("12") + decimal + QStringLiteral("50"));
    desk().Key(QStringLiteral("Return"));
    Tool(kFirstItem, QStringLiteral("Save"));
    const QString saved = QStringLiteral("Catalog Item Canapes");
    desk().WaitForWindow(saved);
    WaitForRows(QStringLiteral("Catalog"), 1,
                QStringLiteral("\"Catalog Short Name\" = 'Canapes' AND \"Unit Cost\" = 45000"));
    EXPECT_EQ(desk().Field(saved, QStringLiteral("Unit Cost")).Text(), QString::fromUtf8(GetParam().unitCost));
    desk().Shot(QStringLiteral("new-site-item-") + Locale());
    Tool(saved, QStringLiteral("Close"));
    desk().WaitWindowGone(saved);
}

INSTANTIATE_TEST_SUITE_P(Locales, NewSite,
                         ::testing::Values(Workstation{"C.UTF-8", ".", "$4.50"},
                                           Workstation{"en_US.UTF-8", ".", "$4.50"},
                                           Workstation{"de_DE.UTF-8", ",", "$4,50"}),
                         [](const ::testing::TestParamInfo<Workstation>& w) {
                             std::string name = w.param.locale;
                             return name.substr(0, name.find('.'));
                         });

} // namespace
} // namespace e2e
