/*
 * Checks the rules for report layouts against a real module database: when a name counts as taken,
 * what stamping a row fills in, how many copies are allowed, how a rename reaches the stored
 * defaults and which rights area a class belongs to. The fixture reads layouts through the
 * module's shared ReportLayouts table, while the defaults go through a table of its own that is
 * opened on first use. Tests add rows through that table, let the rule under test work on the
 * database, then refresh and read back. The rights test needs no database and stands outside the
 * fixture.
 */
#include "tests/reporting/ReportSiteFixture.h"

#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "reporting/engine/velRepLayoutRules.h"

namespace {

class LayoutRulesTest : public vtest::ReportSiteTest {
protected:
    // The defaults table was opened on the module's database, so it is released before the base
    // class takes its own things down. Left to the member's destructor it would outlive TearDown.
    void TearDown() override
    {
        m_defaults.reset();
        vtest::ReportSiteTest::TearDown();
    }

    // Looks the layout up by class and name and leaves the shared ReportLayouts cursor on the row
    // it found. A miss is recorded as a failure but does not stop the test, and the number
    // returned then means nothing.
    int NumberOf(const QString& reportClass, const QString& name)
    {
        moxTable& layouts = m_module->ReportLayouts;
        layouts.Refresh();
        EXPECT_TRUE(layouts.Locate(QStringLiteral("Report Class;Report Name"), {reportClass, name}));
        return layouts.FieldByName(QStringLiteral("Transaction Number")).AsInteger();
    }

    // Opens the table on the first call and returns the same object afterwards, so AddDefault and
    // DefaultNames share one cursor.
    moxTable& Defaults()
    {
        if (!m_defaults) {
            m_defaults = std::make_unique<moxTable>(m_module->db(), QStringLiteral("ReportDefaults.db"));
            m_defaults->Open();
        }
        return *m_defaults;
    }

    void AddDefault(const QString& user, const QString& reportClass, const QString& program, const QString& name)
    {
        moxTable& defaults = Defaults();
        defaults.Append();
        defaults.FieldByName(QStringLiteral("User Name")).SetAsString(user);
        defaults.FieldByName(QStringLiteral("Report Class")).SetAsString(reportClass);
        defaults.FieldByName(QStringLiteral("Program Name")).SetAsString(program);
        defaults.FieldByName(QStringLiteral("Report Name")).SetAsString(name);
        defaults.Post();
    }

    // Gives each row as user/class/name, such as "ANNA/Orders/Contract", in the table's own order.
    // The refresh is needed because CarryRename is handed the database and not this table object.
    QStringList DefaultNames()
    {
        QStringList names;
        moxTable& defaults = Defaults();
        defaults.Refresh();
        for (defaults.First(); !defaults.Eof(); defaults.Next())
            names << defaults.FieldByName(QStringLiteral("User Name")).AsString() + QLatin1Char('/') +
                         defaults.FieldByName(QStringLiteral("Report Class")).AsString() + QLatin1Char('/') +
                         defaults.FieldByName(QStringLiteral("Report Name")).AsString();
        return names;
    }

    // Null until Defaults() is first called.
    std::unique_ptr<moxTable> m_defaults;
};

TEST_P(LayoutRulesTest, ANameIsTakenOnlyByAnotherLayoutOfTheSameClassInAnyLetterCase)
{
    // Serves both blank cases below: "Menu Card" is taken within Blank and still free within
    // Orders.
    AddLayout(QStringLiteral("Blank"), QStringLiteral("Menu Card"));
    const int own = NumberOf(QStringLiteral("Orders"), QStringLiteral("Contract"));
    moxTable lookups(m_module->db(), QStringLiteral("ReportLayouts.DB"));
    lookups.Open();
    const struct {
        const char* reportClass;
        const char* name;
        // Transaction Number of the layout being named, which must not count as its own rival; 0
        // for one that has no row yet.
        int ownNumber;
        bool taken;
    } cases[] = {
        {"Orders", "Contract", 0, true},    // a new layout
        {"Orders", "CONTRACT ", 0, true},   // letter case and blanks do not make it another
        {"orders", "contract", 0, true},    // nor the class's letter case
        {"Orders", "Contract", own, false}, // the layout itself
        {"Quotes", "Contract", 0, false},   // another class may have it
        {"Orders", "Menu Card", 0, false},  // a blank layout's name is free in a class
        {"Blank", "menu card", 0, true},    {"Orders", "Banquet Order", 0, false}, // nobody has it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.reportClass) + ":" + c.name);
        EXPECT_EQ(
            vlayouts::NameTaken(lookups, QString::fromLatin1(c.reportClass), QString::fromLatin1(c.name), c.ownNumber),
            c.taken);
    }
}

// StampRow and KeepCopiesInRange change the fields of a row that is already being edited. The
// unique name is built from the class and the current Report Name, so the name has to be set
// before the stamp: "Orders" and "Contract 2" give "Orders:Contract 2".
TEST_P(LayoutRulesTest, AStampSetsTheClassTheOrderAndTheUniqueNameAndCopiesStayBetweenOneAndNinetyNine)
{
    moxTable& layouts = m_module->ReportLayouts;
    ASSERT_TRUE(layouts.Locate(QStringLiteral("Unique Name"), QStringLiteral("Orders:Contract")));
    layouts.Edit();
    layouts.FieldByName(QStringLiteral("Report Name")).SetAsString(QStringLiteral("Contract 2"));
    vlayouts::StampRow(layouts, QStringLiteral("Orders"), QStringLiteral("by Client"));
    EXPECT_EQ(layouts.FieldByName(QStringLiteral("Unique Name")).AsString(), QStringLiteral("Orders:Contract 2"));
    EXPECT_EQ(layouts.FieldByName(QStringLiteral("Default Index")).AsString(), QStringLiteral("by Client"));
    // An empty order clears the field to null; the "by Client" of the first stamp must not
    // survive.
    vlayouts::StampRow(layouts, QStringLiteral("Orders"), QString());
    EXPECT_TRUE(layouts.FieldByName(QStringLiteral("Default Index")).IsNull());
    // The empty variant is a null field. A value outside 1 to 99 becomes 1 and not the nearest
    // bound, so 100 gives 1, not 99.
    const std::pair<vbase::Variant, int> copies[] = {{{}, 1}, {0, 1}, {-3, 1}, {1, 1}, {99, 99}, {100, 1}, {7, 7}};
    for (const auto& [given, kept] : copies) {
        layouts.FieldByName(QStringLiteral("Copies")).SetAsVariant(given);
        vlayouts::KeepCopiesInRange(layouts);
        EXPECT_EQ(layouts.FieldByName(QStringLiteral("Copies")).AsInteger(), kept);
    }
    // Nothing was posted, so the stored "Contract" row stays as it was.
    layouts.Cancel();
}

// Of the four defaults, two match both class and old name. BEN's Quotes row shares only the name
// and CARL's only the class, so the count returned is 2.
TEST_P(LayoutRulesTest, ARenameIsCarriedIntoTheDefaultsOfThatClassAndNameOnly)
{
    AddDefault(QStringLiteral("ANNA"), QStringLiteral("Orders"), QStringLiteral("TContractForm"),
               QStringLiteral("Contract"));
    AddDefault(QStringLiteral("BEN"), QStringLiteral("Orders"), QStringLiteral("TOrderList"),
               QStringLiteral("Contract"));
    AddDefault(QStringLiteral("BEN"), QStringLiteral("Quotes"), QStringLiteral("TQuoteForm"),
               QStringLiteral("Contract"));
    AddDefault(QStringLiteral("CARL"), QStringLiteral("Orders"), QStringLiteral("TOrderList"),
               QStringLiteral("Work Order"));
    {
        vdb::Transaction transaction(m_module->db());
        EXPECT_EQ(vlayouts::CarryRename(m_module->db(), QStringLiteral("Orders"), QStringLiteral("Contract"),
                                        QStringLiteral("Banquet Contract")),
                  2);
        transaction.Commit();
    }
    EXPECT_EQ(DefaultNames(), (QStringList{"ANNA/Orders/Banquet Contract", "BEN/Orders/Banquet Contract",
                                           "BEN/Quotes/Contract", "CARL/Orders/Work Order"}));
    {
        // Rolled back with the rename it belongs to.
        vdb::Transaction transaction(m_module->db());
        // The block ends without a Commit, so the transaction's destructor undoes the change. This
        // would fail if CarryRename committed by itself.
        vlayouts::CarryRename(m_module->db(), QStringLiteral("Orders"), QStringLiteral("Work Order"),
                              QStringLiteral("Kitchen Sheet"));
    }
    EXPECT_TRUE(DefaultNames().contains(QStringLiteral("CARL/Orders/Work Order")));
}

// The class is compared without regard to letter case, and a name that is not Letterheads, even an
// empty one, falls through to "Blank Reports".
TEST(LayoutRights, LetterheadsHaveTheirOwnAreaAndEveryOtherClassTheBlankReports)
{
    EXPECT_EQ(vlayouts::RightsArea(QStringLiteral("Letterheads")), QStringLiteral("Report Letterheads"));
    EXPECT_EQ(vlayouts::RightsArea(QStringLiteral("LETTERHEADS")), QStringLiteral("Report Letterheads"));
    for (const char* other : {"Blank", "Orders", "Stick-On Notes", ""})
        EXPECT_EQ(vlayouts::RightsArea(QString::fromLatin1(other)), QStringLiteral("Blank Reports")) << other;
}

INSTANTIATE_TEST_SUITE_P(Storages, LayoutRulesTest, vtest::Storages(), vtest::CaseName());

} // namespace
