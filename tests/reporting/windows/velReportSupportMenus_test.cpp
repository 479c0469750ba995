#include "tests/reporting/ReportWindowFixture.h"

#include "reporting/engine/velReportSupport.h"
#include "reporting/windows/velReportSupportMenus.h"

#include <QMenu>

namespace {

using vtest::ReportWindowTest;

TEST_P(ReportWindowTest, ReportNamesAreSortedInAnyCaseWithoutHiddenOnesAndTheCursorStays)
{
    AddLayout("Suppliers", "zeta");
    AddLayout("SUPPLIERS", "Alpha");
    AddLayout("suppliers", "Hidden one", true);
    AddLayout("Suppliers", "Shown", false);
    AddLayout("Suppliers List", "Other class");
    moxTable& layouts = m_module->ReportLayouts;
    ASSERT_TRUE(layouts.Locate("Report Name", "Note"));
    EXPECT_EQ(ReportNamesOfClass("suppliers"), (QStringList{"Alpha", "Shown", "zeta"}));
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
    BuildLayoutMenu(" Suppliers|Nothing|Letterheads| ", &owner, true, withBar, click);
    BuildLayoutMenu("Suppliers|Nothing|Letterheads", &owner, true, withoutBar, click);
    const QStringList expected{"Blank Report",
                               "-",
                               "Suppliers: Alpha",
                               "Suppliers: Shown",
                               "Suppliers: zeta",
                               "-",
                               "Letterheads: Standard Letterhead"};
    EXPECT_EQ(captions(withBar), expected);
    EXPECT_EQ(captions(withoutBar), expected);
    withBar->actions().at(3)->trigger();
    EXPECT_EQ(clicked, QStringList{"Suppliers: Shown"});
}

INSTANTIATE_TEST_SUITE_P(Storages, ReportWindowTest, vtest::Storages(), vtest::CaseName());

} // namespace
