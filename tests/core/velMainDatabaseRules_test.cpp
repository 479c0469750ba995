/*
 * Checks how a time of day is shifted around midnight and which values a new special event starts
 * with. The arithmetic runs as parameterized cases without a database. The other tests work on a
 * temporary database in which each creates just the table it needs, then drive the rule through an
 * open table in edit or insert state.
 */
#include "core/velMainDatabaseRules.h"

#include "core/tables/velSchema.h"
#include "platform/base/DateTime.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

using vbase::EncodeTime;

// Times are fractions of a day, so an hour is 1/24, about 0.041667, and can be added to an
// EncodeTime value directly.
constexpr double Hour = 1.0 / 24.0;
constexpr double Minute = Hour / 60.0;

// The delta is signed and in days too; time and expected lie in [0, 1).
struct ShiftCase {
    double time;
    double delta;
    double expected;
};

class ShiftedTimeOfDayTest : public ::testing::TestWithParam<ShiftCase> {};

TEST_P(ShiftedTimeOfDayTest, WrapsAroundMidnight)
{
    const ShiftCase& c = GetParam();
    // For 23:30 plus an hour the plain sum is 0.979167 + 0.041667 = 1.020833, which has to come
    // back as 0.020833, or 0:30.
    const double shifted = ShiftedTimeOfDay(c.time, c.delta);
    EXPECT_NEAR(shifted, c.expected, 1e-12);
    // The tolerance above would accept a tiny negative result where 0.0 is expected; the range
    // checks do not.
    EXPECT_GE(shifted, 0.0);
    EXPECT_LT(shifted, 1.0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShiftedTimeOfDayTest,
    ::testing::Values(ShiftCase{EncodeTime(23, 30), Hour, EncodeTime(0, 30)},
                      ShiftCase{EncodeTime(0, 15), -30 * Minute, EncodeTime(23, 45)},
                      ShiftCase{EncodeTime(10, 0), 15 * Hour, EncodeTime(1, 0)},
                      ShiftCase{EncodeTime(18, 0), -2 * Hour, EncodeTime(16, 0)},
                      ShiftCase{EncodeTime(12, 0), 0.0, EncodeTime(12, 0)},
                      ShiftCase{EncodeTime(12, 0), 12 * Hour, 0.0},
                      ShiftCase{0.0, -6 * Hour, EncodeTime(18, 0)},
                      ShiftCase{EncodeTime(23, 59), 2 * Minute, EncodeTime(0, 1)},
                      // A sum just below midnight rounds to 1 when the day is added.
                      ShiftCase{0.0, -1e-17, 0.0}));

class MainDatabaseRulesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_db = std::make_unique<vdb::Database>(m_dir.path(), QStringLiteral("Velmora"));
    }

    // Declared before the database, so it is destroyed after it and the directory outlives the
    // open files.
    QTemporaryDir m_dir;
    std::unique_ptr<vdb::Database> m_db;
};

TEST_F(MainDatabaseRulesTest, ShiftTimeOfDayChangesTheRowWithoutPosting)
{
    vdb::TableDef bars;
    bars.fileName = "Bars.DB";
    bars.subsystem = "tests";
    // One Time and one DateTime field, so the shift is tried on both types, one forwards and one
    // backwards over midnight.
    bars.fields = {{"Bar Number", vdb::FieldType::Integer},
                   {"Bar Set-Up Time", vdb::FieldType::Time},
                   {"Bar Service Time", vdb::FieldType::DateTime}};
    bars.primaryKey = {"Bar Number"};
    m_db->EnsureTables({bars});

    vdb::Table table(*m_db, "Bars.DB");
    table.Open();
    table.Append();
    table.FieldByName("Bar Number").SetAsInteger(1);
    table.FieldByName("Bar Set-Up Time").SetAsDateTime(EncodeTime(23, 30));
    table.FieldByName("Bar Service Time").SetAsDateTime(EncodeTime(0, 15));
    table.Post();

    table.Edit();
    ShiftTimeOfDay(table, "Bar Set-Up Time", Hour);
    ShiftTimeOfDay(table, "Bar Service Time", -30 * Minute);
    // The shift leaves the row in edit state with the change pending; the caller has to post it.
    EXPECT_EQ(table.State(), vdb::DataSetState::Edit);
    EXPECT_TRUE(table.Modified());
    table.Post();

    table.Refresh();
    table.First();
    EXPECT_NEAR(table.FieldByName("Bar Set-Up Time").AsFloat(), EncodeTime(0, 30), 1e-9);
    EXPECT_NEAR(table.FieldByName("Bar Service Time").AsFloat(), EncodeTime(23, 45), 1e-9);
}

TEST_F(MainDatabaseRulesTest, ANewSpecialEventStartsWithZerosAndBlanks)
{
    for (const vdb::TableDef& def : VelmoraTables()) {
        if (def.fileName.compare("SpecialEvents.db", Qt::CaseInsensitive) == 0)
            m_db->EnsureTables({def});
    }
    vdb::Table events(*m_db, "SpecialEvents.db");
    // The handler has to be attached before Insert, which is what triggers it.
    events.OnNewRecord = SpecialEventsBeforeInsert;
    events.Open();

    events.Insert();
    for (const char* field : {"Event Number", "Customer Number", "Event Type", "Date", "Time In", "Time Out",
                              "Guests"}) {
        SCOPED_TRACE(field);
        // The rule is a zero actually set, so a null field fails even if it would read as zero.
        EXPECT_FALSE(events.FieldByName(field).IsNull());
        EXPECT_EQ(events.FieldByName(field).AsFloat(), 0.0);
    }
    for (const char* field : {"Company Name", "Event Name", "Event Notes"})
        EXPECT_TRUE(events.FieldByName(field).IsNull()) << field;
    events.Cancel();
}

} // namespace
