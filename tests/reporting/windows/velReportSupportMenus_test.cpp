/*
 * Checks how the layout names of a report class are listed and how a layout menu is built from
 * several classes, using rows the test adds itself. Matching a class ignores case but takes the
 * whole name, so rows under a longer class name stay out. The suite runs once for each storage.
 */
#include "tests/reporting/ReportWindowFixture.h"

#include "reporting/engine/velReportSupport.h"
#include "reporting/windows/velReportSupportMenus.h"

#include <QMenu>

namespace {

using vtest::ReportWindowTest;

TEST_P(ReportWindowTest, ReportNamesAreSortedInAnyCaseWithoutHiddenOnesAndTheCursorStays)
{
    AddLayout("Wine Lists", "zeta");
    AddLayout("WINE LISTS", "Alpha");
    AddLayout("wine lists", "Hidden one", true);
    AddLayout("Wine Lists", "Shown", false);
    AddLayout("Wine Lists List", "Other class");
    moxTable& layouts = m_module->ReportLayouts;
    // Parks the table on a known row first, so that a lookup that moved the cursor would show
    // below.
    ASSERT_TRUE(layouts.Locate("Report Name", "Note"));
    EXPECT_EQ(ReportNamesOfClass("wine lists"), (QStringList{"Alpha", "Shown", "zeta"}));
    EXPECT_EQ(layouts.FieldByName("Report Name").AsString(), "Note");
    EXPECT_TRUE(ReportNamesOfClass("Nothing").isEmpty());

    const auto captions = [](QMenu* menu) {
        QStringList texts;
        for (const QAction* item : menu->actions())
            texts << (item->isSeparator() ? "-" : item->text());
        return texts;
    };
    QWidget owner;
    QMenu* withBar = nullptr;
    QMenu* withoutBar = nullptr;
    QStringList clicked;
    const velLayoutMenuClick click = [&clicked](QAction* item) { clicked << item->text(); };
    // The blank entries at both ends and the class without layouts must add neither an item nor a
    // separator.
    BuildLayoutMenu(" Wine Lists|Nothing|Letterheads| ", &owner, true, withBar, click);
    BuildLayoutMenu("Wine Lists|Nothing|Letterheads", &owner, true, withoutBar, click);
    const QStringList expected{"Blank Report",
                               "-",
                               "Wine Lists: Alpha",
                               "Wine Lists: Shown",
                               "Wine Lists: zeta",
                               "-",
                               "Letterheads: Standard Letterhead"};
    EXPECT_EQ(captions(withBar), expected);
    EXPECT_EQ(captions(withoutBar), expected);
    // Separators count as actions: 0 is Blank Report, 1 a separator, 2 Alpha and 3 Shown.
    withBar->actions().at(3)->trigger();
    EXPECT_EQ(clicked, QStringList{"Wine Lists: Shown"});
}

INSTANTIATE_TEST_SUITE_P(Storages, ReportWindowTest, vtest::Storages(), vtest::CaseName());

} // namespace
