/*
 * Checks how the lines of orders and bars become rows of the item requirement tables, and how rows
 * of several report runs share those tables. The main fixture stores one set of headers and lines
 * in the tables of the source under test, collects them under a run id and reads the rows back as
 * short strings. A second fixture adds two forked programs that collect at the same time, to show
 * that a run's rows last as long as the RequirementRun that holds them. The last tests cover the
 * code choice, custom name and day number helpers directly.
 */
#include "catalog/engine/ItemRequirements.h"

#include "catalog/engine/RequirementRun.h"
#include "tests/catalog/CatalogTestFixture.h"
#include "tests/orders/engine/SecondLineProgram.h"

#include <map>

#include <gtest/gtest.h>

namespace {

using vcatalog::RequirementRun;
using vcatalog::RequirementSource;
using vcatalog::RequirementSpan;
using vtest::CaseName;
using vtest::Storages;

// One source combined with one span. The source decides which tables are filled, the span which
// requirement table is written; the name becomes part of the test's name.
struct SourceCase {
    const char* name;
    RequirementSource source;
    RequirementSpan span;
};

// Codes 1 "Food" (ticked), 2 "Drinks" (unticked) and 3 (no description) in every category list;
// facilities 1 "Main Hall" (ticked), 2 "Terrace" (unticked) and 3 (no description).
vcatalog::CodeChoice Choice(const char* ticked, const char* unticked)
{
    const QString on = QString::fromLatin1(ticked);
    const QString off = QString::fromLatin1(unticked);
    // The look-up captures copies of the two strings, since it is called after Choice has
    // returned. Code 99 stands for a look-up that fails, and codes other than 1, 2 and 99 give an
    // empty description.
    return {[on, off](int code) {
                if (code == 99)
                    throw std::runtime_error("code list not readable");
                return code == 1 ? on : code == 2 ? off : QString();
            },
            {{on, true}, {off, false}}};
}

vcatalog::RequirementChoices Choices()
{
    const auto categories = Choice("Food", "Drinks");
    // The first four choices are the category lists, the last one the facilities, so code 1 means
    // "Food" on a line but "Main Hall" on a header.
    return {categories, categories, categories, categories, Choice("Main Hall", "Terrace")};
}

// One fixture for the four sources: the same headers and lines stored in the source's own tables,
// with the register's state that counts (posted bars: 1; historical orders: anything but 1) and
// one header in the state that does not.
class ItemRequirementsTest : public vtest::CatalogTestOn<std::tuple<vtest::Storage, SourceCase>> {
protected:
    // Whole days are added to this date: the requested week runs from m_start to m_start + 6, both
    // included, and m_start + 7 falls outside.
    const vbase::TDateTime m_start = vbase::EncodeDate(2024, 5, 20);

    const vcatalog::RequirementSourceTables& Tables() { return vcatalog::SourceTables(Case().source); }
    bool Bars() { return Tables().bars; }
    // A source filters on the header's state when either limit is set; negative values in both
    // mean that it has no such filter.
    bool Register() { return Tables().onlyState >= 0 || Tables().withoutState >= 0; }

    void SetUp() override
    {
        CatalogTestOn::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        StoreItem(1, QStringLiteral("STEW"), QStringLiteral("STEW"), 1, QStringLiteral("portion"), "4.00");
        StoreItem(2, QStringLiteral("SALAD"), {}, 0, {}, "2.00");
        // Posted bars count state 1, so their excluded header gets 0. For the other register
        // source it is the other way round: 1 is excluded and 2 stands for the states that count.
        const int counting = Case().source == RequirementSource::PostedBars ? 1 : 2;
        const int notCounting = Case().source == RequirementSource::PostedBars ? 0 : 1;
        // Headers 1, 2 and 5 qualify. Header 3 is too late, header 4 is at the unticked Terrace,
        // and header 6 has the wrong state. Header 2 has neither facility nor room, and header 5
        // has a facility without a description; both of these must still count.
        Header(1, 101, 0, 1, QStringLiteral("HALL"), counting);
        Header(2, 102, 6, {}, {}, counting);
        Header(3, 103, 7, 1, QStringLiteral("HALL"), counting); // the day after the week
        Header(4, 104, 1, 2, QStringLiteral("TERRACE"), counting);
        Header(5, 105, 1, 3, QStringLiteral("LAWN"), counting);
        if (Register())
            Header(6, 106, 2, 1, QStringLiteral("HALL"), notCounting);
        int tno = 1;
        const auto line = [&](int owner, const vtest::RowValues& values) { Line(tno++, owner, values); };
        line(1, {{"Catalog Short Name", QStringLiteral("stew")},
                 {"Quantity", Money("3")},
                 {"Extended Price", Money("200")},
                 {"Extended Cost", Money("50")},
                 {"Unit Price", Money("66.6667")}});
        // This line and the next three each break one condition and must give no row: production
        // flag false, flag null, quantity zero, and a sales category that is unticked.
        line(1, {{"Catalog Short Name", QStringLiteral("STEW")}, {"Print On Flag 4", false}});
        line(1, {{"Catalog Short Name", QStringLiteral("STEW")}, {"Print On Flag 4", vbase::Variant()}});
        line(1, {{"Catalog Short Name", QStringLiteral("STEW")}, {"Quantity", Money("0")}});
        line(1, {{"Catalog Short Name", QStringLiteral("STEW")}, {"Sales Category", 2}});
        // A name of blanks counts as no name, so the line gets a custom one. Its null sales
        // category does not exclude it, and its zero price tests the cost percentage.
        line(1, {{"Catalog Short Name", QStringLiteral("   ")},
                 {"Title", QStringLiteral("Flowers")},
                 {"Sales Category", vbase::Variant()},
                 {"Extended Price", Money("0")}});
        line(1, {{"Catalog Short Name", QStringLiteral("SALAD")}, {"Item Type", 3}, {"Quantity", Money("2")}});
        // NOPE is not in the catalog and still gives a row, marked as having no recipe.
        line(1, {{"Catalog Short Name", QStringLiteral("NOPE")}});
        // The look-up of code 99 throws; the line is then left out and the collection goes on.
        line(1, {{"Catalog Short Name", QStringLiteral("BROKEN")}, {"Contract Category", 99}});
        // With neither name nor title the line counts for orders but not for bars, which shifts
        // the later custom numbers by one.
        line(1, {{"Catalog Short Name", vbase::Variant()}, {"Title", vbase::Variant()}});
        line(2, {{"Title", QStringLiteral("Chairs")}, {"Quantity", Money("24")}});
        line(3, {{"Catalog Short Name", QStringLiteral("STEW")}});
        line(4, {{"Catalog Short Name", QStringLiteral("STEW")}});
        line(5, {{"Catalog Short Name", QStringLiteral("SALAD")}, {"Quantity", Money("5")}});
        if (Register())
            line(6, {{"Catalog Short Name", QStringLiteral("STEW")}});
    }

    void Header(int tno, int order, int day, const vbase::Variant& facility, const vbase::Variant& room, int state)
    {
        vtest::RowValues values{{QStringLiteral("Transaction Number"), tno},
                                {QStringLiteral("Order Number"), order},
                                {QStringLiteral("Function Date"), m_start + day},
                                {QStringLiteral("Room Facility"), facility},
                                {QStringLiteral("Room Short Name"), room}};
        // The state is stored only for sources that filter on it; for the others the argument is
        // ignored.
        if (Register())
            values.append({QStringLiteral("State"), state});
        StoreRow(Tables().headers, values);
    }

    // A line marked for production reports, of codes 1, quantity 1, unless values say otherwise.
    void Line(int tno, int owner, const vtest::RowValues& values)
    {
        vtest::RowValues row{{QStringLiteral("Transaction Number"), tno},
                             {QStringLiteral("Owner Transaction Number"), owner},
                             {QStringLiteral("Sequence Number"), tno},
                             {QStringLiteral("Print On Flag 4"), true},
                             {QStringLiteral("Item Type"), 1},
                             {QStringLiteral("Contract Category"), 1},
                             {QStringLiteral("Work Order Category"), 1},
                             {QStringLiteral("Sales Category"), 1},
                             {QStringLiteral("Quantity"), Money("1")},
                             {QStringLiteral("Extended Price"), Money("10")},
                             {QStringLiteral("Extended Cost"), Money("4")},
                             {QStringLiteral("Unit Price"), Money("10")}};
        // The sources differ in what they call the quantity field. Defaults and given values both
        // pass through this mapping, so a given "Quantity" replaces the default instead of adding
        // a second value for the same field.
        const auto named = [&](const QString& field) {
            return field == QLatin1String("Quantity") ? Tables().quantity : field;
        };
        for (auto& pair : row)
            pair.first = named(pair.first);
        for (const auto& [field, value] : values) {
            const QString name = named(field);
            // A given value overwrites its default; fields without a default, such as "Title", are
            // appended.
            const auto at = std::find_if(row.begin(), row.end(), [&](const auto& pair) { return pair.first == name; });
            if (at != row.end())
                at->second = value;
            else
                row.append({name, value});
        }
        StoreRow(Tables().lines, row);
    }

    vcatalog::RequirementRequest Request() { return {Case().source, Case().span, m_start, m_start + 6, Choices(), {}}; }

    // "name recipe quantity day" of each row of the run in insertion order.
    QStringList Rows(int runId)
    {
        // Reads the whole table and skips the rows of other runs one by one, which leaves the
        // order of the table as it was opened.
        vdb::Table rows(Db(), vcatalog::RequirementTable(Case().span));
        rows.Open();
        QStringList shown;
        for (rows.First(); !rows.Eof(); rows.Next()) {
            if (rows.FieldByName(QStringLiteral("Run Id")).AsInteger() != runId)
                continue;
            QString day;
            // Weekly rows also list each day whose quantity is not zero, with a leading blank: 3
            // stews on the first day read "stew R 3 d1". The period table is not asked for day
            // fields.
            if (Case().span == RequirementSpan::Week)
                for (int d = 1; d <= 7; ++d)
                    if (rows.FieldByName(QStringLiteral("Quantity Day %1").arg(d)).AsFloat() != 0.0)
                        day += QStringLiteral(" d%1").arg(d);
            shown << QStringLiteral("%1 %2 %3%4")
                         .arg(rows.FieldByName(QStringLiteral("Catalog Short Name")).AsString())
                         .arg(rows.FieldByName(QStringLiteral("Has Recipe")).AsBoolean() ? "R" : "-")
                         .arg(rows.FieldByName(QStringLiteral("Quantity Total")).AsFloat())
                         .arg(day);
        }
        return shown;
    }

    vdb::Table& RowNamed(vdb::Table& rows, int runId, const char* name)
    {
        // Leaves the caller's table on the row found, so callers may ignore the result and read
        // from the table they passed. A failed search is reported but does not stop the test,
        // because an ASSERT cannot be used in a function that returns a value.
        rows.Open();
        EXPECT_TRUE(rows.Locate(QStringLiteral("Run Id;Catalog Short Name"), {runId, QString::fromLatin1(name)}))
            << name;
        return rows;
    }
};

TEST_P(ItemRequirementsTest, WritesOneRowPerQualifyingLineOfTheSourcesCountingHeaders)
{
    // Header 1 gives stew, the flowers, SALAD and NOPE, and for orders the nameless line as well.
    // With the lines of headers 5 and 2 that makes 7 rows for orders and 6 for bars.
    const int written = vcatalog::CollectRequirementEntries(Db(), 7, Request());
    const QString week = Case().span == RequirementSpan::Week ? QStringLiteral(" d1") : QString();
    QStringList expected{QStringLiteral("stew R 3") + week, QStringLiteral("0001 Custom - 1") + week,
                         QStringLiteral("SALAD - 2") + week, QStringLiteral("NOPE - 1") + week};
    if (!Bars())
        expected << QStringLiteral("0002 Custom - 1") + week; // bars want a name or a title
    // Rows follow the function date, not the header number: header 5 on day 2 comes before header
    // 2 on day 7. The chairs are therefore named last, as 0003, or 0002 for bars.
    expected << QStringLiteral("SALAD - 5") + (week.isEmpty() ? QString() : QStringLiteral(" d2"))
             << QStringLiteral("%1 Custom - 24").arg(Bars() ? "0002" : "0003") +
                    (week.isEmpty() ? QString() : QStringLiteral(" d7"));
    EXPECT_EQ(Rows(7).join(QLatin1Char('|')), expected.join(QLatin1Char('|')));
    EXPECT_EQ(written, expected.size());
}

TEST_P(ItemRequirementsTest, FiguresOfARow)
{
    vcatalog::CollectRequirementEntries(Db(), 7, Request());
    vdb::Table rows(Db(), vcatalog::RequirementTable(Case().span));
    RowNamed(rows, 7, "stew");
    // Cost 50 over sales 200 is 25 percent.
    EXPECT_DOUBLE_EQ(rows.FieldByName(QStringLiteral("Product Cost % Total")).AsFloat(), 25.0);
    EXPECT_EQ(rows.FieldByName(QStringLiteral("Sales Total")).AsCurrency(), Money("200"));
    EXPECT_EQ(rows.FieldByName(QStringLiteral("Costs Total")).AsCurrency(), Money("50"));
    EXPECT_EQ(rows.FieldByName(QStringLiteral("Average Unit Price Total")).AsCurrency(), Money("66.6667"));
    EXPECT_EQ(rows.FieldByName(QStringLiteral("Order Number")).AsInteger(), 101);
    EXPECT_EQ(rows.FieldByName(QStringLiteral("Room Short Name")).AsString(), QStringLiteral("HALL"));
    if (Case().span == RequirementSpan::Week) {
        EXPECT_EQ(rows.FieldByName(QStringLiteral("Date Day 1")).AsDateTime(), m_start);
        EXPECT_EQ(rows.FieldByName(QStringLiteral("Date Day 7")).AsDateTime(), m_start + 6);
        EXPECT_DOUBLE_EQ(rows.FieldByName(QStringLiteral("Product Cost % Day 1")).AsFloat(), 25.0);
        EXPECT_EQ(rows.FieldByName(QStringLiteral("Sales Day 1")).AsCurrency(), Money("200"));
        // A day without the line holds zero, so its sales do not leak out of day 1.
        EXPECT_EQ(rows.FieldByName(QStringLiteral("Sales Day 2")).AsCurrency(), Money("0"));
    }
    RowNamed(rows, 7, "0001 Custom");
    // Sales are zero here, and the percentage must come out as 0 instead of the result of a
    // division by zero.
    EXPECT_DOUBLE_EQ(rows.FieldByName(QStringLiteral("Product Cost % Total")).AsFloat(), 0.0) << "no price";
    EXPECT_EQ(rows.FieldByName(QStringLiteral("Title")).AsString(), QStringLiteral("Flowers"));
    // This is the line with the chairs from header 2, which has no room and no facility.
    RowNamed(rows, 7, Bars() ? "0002 Custom" : "0003 Custom");
    // Orders name an order without a room; bars copy the header as it is.
    EXPECT_EQ(rows.FieldByName(QStringLiteral("Room Short Name")).AsString(),
              Bars() ? QString() : QStringLiteral("*Unknown*"));
    // The header's facility is null, which reads as 0.
    EXPECT_EQ(rows.FieldByName(QStringLiteral("Room Facility")).AsInteger(), 0);
}

TEST_P(ItemRequirementsTest, CustomNamesRestartEachRunAndRunsStayApart)
{
    vcatalog::CollectRequirementEntries(Db(), 7, Request());
    vcatalog::CollectRequirementEntries(Db(), 8, Request());
    // Equal lists mean that run 8 began again at "0001 Custom" and did not pick up rows or numbers
    // from run 7.
    EXPECT_EQ(Rows(8).join(QLatin1Char('|')), Rows(7).join(QLatin1Char('|')));
    RequirementRun::RemoveRunRows(Module(), {vcatalog::RequirementTable(Case().span)}, 7);
    EXPECT_TRUE(Rows(7).isEmpty());
    EXPECT_FALSE(Rows(8).isEmpty());
}

TEST_P(ItemRequirementsTest, AFailureMidCollectionLeavesNoRows)
{
    auto request = Request();
    // The exception leaves through CollectRequirementEntries itself. No RequirementRun holds run 7
    // here, so the rows already collected have to be undone by the collection and not by the end
    // of a run.
    request.progress = [](int rows) {
        if (rows == 3)
            throw std::runtime_error("injected");
    };
    EXPECT_THROW(vcatalog::CollectRequirementEntries(Db(), 7, request), std::runtime_error);
    EXPECT_TRUE(Rows(7).isEmpty());
}

TEST_P(ItemRequirementsTest, UntickingEveryFacilityLeavesOrdersWithoutOne)
{
    auto request = Request();
    // Main Hall was the one ticked facility. Header 1 now drops out, while header 5, whose
    // facility has no description, and header 2, which has none, remain because there is nothing
    // to untick for them.
    request.choices.facilities.ticks[QStringLiteral("Main Hall")] = false;
    vcatalog::CollectRequirementEntries(Db(), 7, request);
    const QStringList rows = Rows(7);
    // Stops the test on a wrong count, since the checks below index both rows.
    ASSERT_EQ(rows.size(), 2) << rows.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(rows[0].startsWith(QLatin1String("SALAD - 5"))) << "a facility without a description";
    EXPECT_TRUE(rows[1].contains(QLatin1String(" 24"))) << "no facility";
}

TEST_P(ItemRequirementsTest, ARunsRowsGoWithItAndThoseNoLiveProgramHoldsGoAtTheNextRun)
{
    const QStringList tables{vcatalog::RequirementTable(Case().span)};
    // Written under a bare id without a RequirementRun, so nothing marks run 500 as held by a live
    // program.
    vcatalog::CollectRequirementEntries(Db(), 500, Request()); // a program killed mid-report
    // Declared outside the try block because run is gone by the time its rows are looked for.
    int kept = 0;
    try {
        RequirementRun run(Module(), tables);
        kept = run.Id();
        vcatalog::CollectRequirementEntries(Db(), run.Id(), Request());
        EXPECT_TRUE(Rows(500).isEmpty()) << "left behind by a killed program";
        {
            // A second run begins and ends while the first is alive; neither step may remove the
            // first run's rows.
            RequirementRun other(Module(), tables);
            EXPECT_NE(other.Id(), run.Id());
        }
        EXPECT_FALSE(Rows(run.Id()).isEmpty()) << "a run still held keeps its rows";
        // Unwinding destroys run, and its destructor must remove the rows just as on a normal end.
        throw std::runtime_error("the report failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_TRUE(Rows(kept).isEmpty());
    EXPECT_EQ(RowCount(tables[0]), 0);
}

// Each storage is combined with eight cases: four sources, each once by week and once by period.
INSTANTIATE_TEST_SUITE_P(
    Sources, ItemRequirementsTest,
    ::testing::Combine(
        Storages(),
        ::testing::Values(SourceCase{"CurrentWeek", RequirementSource::CurrentOrders, RequirementSpan::Week},
                          SourceCase{"CurrentPeriod", RequirementSource::CurrentOrders, RequirementSpan::AnyPeriod},
                          SourceCase{"HistoricalWeek", RequirementSource::HistoricalOrders, RequirementSpan::Week},
                          SourceCase{"HistoricalPeriod", RequirementSource::HistoricalOrders,
                                     RequirementSpan::AnyPeriod},
                          SourceCase{"OpenBarsWeek", RequirementSource::OpenBars, RequirementSpan::Week},
                          SourceCase{"OpenBarsPeriod", RequirementSource::OpenBars, RequirementSpan::AnyPeriod},
                          SourceCase{"PostedBarsWeek", RequirementSource::PostedBars, RequirementSpan::Week},
                          SourceCase{"PostedBarsPeriod", RequirementSource::PostedBars, RequirementSpan::AnyPeriod})),
    CaseName());

// Two more copies of the program on the site, printing the weekly requirements of current orders
// at once: "collect" answers the new run's id, "count <run>" the rows of the run and of all runs,
// "finish <run>" ends the run as the report window's closing does.
class ItemRequirementProgramsTest : public ItemRequirementsTest {
protected:
    void SetUp() override
    {
        // The programs are forked before the base SetUp runs, since a forked child inherits
        // whatever its parent has open at that moment. They are told to open only after the base
        // SetUp has stored the rows.
        for (auto& program : m_programs)
            program = vtest::StartSecondLineProgram(m_dir.path(), &Command);
        ItemRequirementsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        for (auto& program : m_programs)
            ASSERT_EQ(program->Ask("open"), "ok");
    }

    void TearDown() override
    {
        // The programs end first, so that they no longer use the database when the base fixture is
        // taken down.
        for (auto& program : m_programs)
            program.reset();
        ItemRequirementsTest::TearDown();
    }

    static std::string Command(TMainDatabase& module, const QStringList& words)
    {
        // Runs in the child process, so each program has its own map. A run stays in it, and its
        // rows stay in the table, until "finish" erases the entry or the process ends.
        static std::map<int, std::unique_ptr<RequirementRun>> runs;
        const QString table = vcatalog::RequirementTable(RequirementSpan::Week);
        if (words[0] == QLatin1String("collect")) {
            auto run = std::make_unique<RequirementRun>(module, QStringList{table});
            const int id = run->Id();
            // The end date is 0, yet the 7 rows expected from this call include the line of day 7:
            // for a week the start date alone sets the period.
            vcatalog::CollectRequirementEntries(module.db(), id,
                                                {RequirementSource::CurrentOrders,
                                                 RequirementSpan::Week,
                                                 vbase::EncodeDate(2024, 5, 20),
                                                 0,
                                                 Choices(),
                                                 {}});
            // Kept only after the collection succeeded; if that throws, the local pointer destroys
            // the run.
            runs[id] = std::move(run);
            return std::to_string(id);
        }
        const int id = words.value(1).toInt();
        if (words[0] == QLatin1String("finish")) {
            runs.erase(id);
            return "ok";
        }
        // Words other than "collect" and "finish" end up here. The total must be taken before the
        // range is set, because RecordCount afterwards covers the one run only.
        vdb::Table rows(module.db(), table);
        rows.Open();
        const int all = rows.RecordCount();
        RequirementRun::RangeOnRun(rows, id);
        return std::to_string(rows.RecordCount()) + " " + std::to_string(all);
    }

    std::unique_ptr<ForkedProcess> m_programs[2];
};

TEST_P(ItemRequirementProgramsTest, TwoProgramsPrintingAtOnceSeeOnlyTheirOwnRowsAndLeaveNone)
{
    const std::string first = m_programs[0]->Ask("collect");
    const std::string second = m_programs[1]->Ask("collect");
    ASSERT_NE(first, second);
    // Each program wrote 7 rows, and each sees the 14 of both in the shared table but 7 in its own
    // range.
    EXPECT_EQ(m_programs[0]->Ask("count " + first), "7 14");
    EXPECT_EQ(m_programs[1]->Ask("count " + second), "7 14");
    EXPECT_EQ(m_programs[0]->Ask("finish " + first), "ok");
    EXPECT_EQ(m_programs[1]->Ask("count " + second), "7 7") << "the other run is untouched";
    EXPECT_EQ(m_programs[1]->Ask("finish " + second), "ok");
    EXPECT_EQ(RowCount(QStringLiteral("WeeklyItemRequirements.DB")), 0);
    EXPECT_EQ(RowCount(QStringLiteral("PeriodItemRequirements.DB")), 0);
}

TEST_P(ItemRequirementProgramsTest, TheRowsOfAProgramKilledMidReportGoWithTheNextRun)
{
    const std::string killed = m_programs[0]->Ask("collect");
    const std::string live = m_programs[1]->Ask("collect");
    // A killed process runs no destructors, so its 7 rows stay behind until another program clears
    // them.
    m_programs[0]->Kill();
    const QStringList tables{QStringLiteral("WeeklyItemRequirements.DB")};
    // A database server notices the closed connection a moment later.
    bool cleared = false;
    // Tries again until exactly the live run's 7 rows are left. Removing both runs would give 0
    // and removing none 14, and neither ends the loop early.
    for (int attempt = 0; attempt < 5000 && !cleared; ++attempt) {
        RequirementRun::RemoveAbandonedRuns(Module(), tables);
        cleared = RowCount(tables[0]) == 7;
    }
    EXPECT_TRUE(cleared);
    EXPECT_EQ(m_programs[1]->Ask("count " + live), "7 7") << "a live program's run stays";
}

// One case is enough of a source and span, as Command always collects current orders by week.
INSTANTIATE_TEST_SUITE_P(Programs, ItemRequirementProgramsTest,
                         ::testing::Combine(Storages(), ::testing::Values(SourceCase{"CurrentWeek",
                                                                                     RequirementSource::CurrentOrders,
                                                                                     RequirementSpan::Week})),
                         CaseName());

TEST(IsCodeSelectedTest, TicksEmptyDescriptionsAndFailures)
{
    const auto choice = Choice("Food", "Drinks");
    EXPECT_TRUE(vcatalog::IsCodeSelected(1, choice)) << "ticked";
    EXPECT_FALSE(vcatalog::IsCodeSelected(2, choice)) << "unticked";
    EXPECT_TRUE(vcatalog::IsCodeSelected(3, choice)) << "no description";
    EXPECT_FALSE(vcatalog::IsCodeSelected(99, choice)) << "a failing look-up";
    // A description that is missing from the ticks counts as unticked, unlike an empty
    // description, which counts as selected.
    auto missing = choice;
    missing.ticks.remove(QStringLiteral("Food"));
    EXPECT_FALSE(vcatalog::IsCodeSelected(1, missing)) << "not among the entries";
}

TEST(NextCustomNameTest, CountsFromTheGivenNumber)
{
    int counter = 1;
    EXPECT_EQ(vcatalog::NextCustomName(counter), QStringLiteral("0001 Custom"));
    EXPECT_EQ(vcatalog::NextCustomName(counter), QStringLiteral("0002 Custom"));
    // The counter is passed by reference and left at the next free number, which is how numbering
    // runs on through a collection.
    EXPECT_EQ(counter, 3);
    EXPECT_EQ(vcatalog::DayOfPeriod(45000, 45000), 1);
    // Days count from 1, so a date six days after the start is day 7.
    EXPECT_EQ(vcatalog::DayOfPeriod(45000, 45006), 7);
}

} // namespace
