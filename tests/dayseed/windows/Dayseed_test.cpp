/*
 * Runs the holiday program's parts against real tables in a temporary folder, from reading the
 * command line to the rows that end up in the day names table. The fixture builds a fresh site for
 * each test, so a run in one test cannot show up in another. Most table tests start a run through
 * Create, then read the result back with Days, which opens the database anew, and total a name
 * over it with Count. The last two tests go through the outer layers, the started program and its
 * window, and check the same table afterwards.
 */
#include "platform/base/DateTime.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "rooms/tables/velRoomTables.h"
#include "utilities/dayseed/engine/DayNamesFile.h"
#include "utilities/dayseed/engine/DayseedCommandLine.h"
#include "utilities/dayseed/windows/DayseedUnit.h"

#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>

namespace {

using namespace vdayseed;

// A site folder, its name with blanks, holding the rooms tables with one old day name and a room.
class DayNamesFileTest : public ::testing::Test {
protected:
    // Each ASSERT here ends the set-up at once, and GoogleTest then skips the test body, so no
    // test works on a half-built site. The old day and the room serve as markers: a run must
    // remove the first and must never touch the second.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("sample site")));
        m_site = m_dir.filePath(QStringLiteral("sample site"));
        vdb::Database db{vdb::DatabaseLocation(m_site)};
        db.EnsureTables(RoomTables());
        Write(db, QStringLiteral("SpecialDays.db"), {{"Date", vbase::EncodeDate(1979, 1, 1)}, {"Name", "Old"}});
        Write(db, QStringLiteral("RoomList.DB"), {{"Transaction Number", 1}, {"Room Short Name", "HALL"}});
    }

    // Appends one row, setting just the fields named in the map. The row is stored by Post, so the
    // loop over the values has to stand between Append and Post.
    static void Write(vdb::Database& db, const QString& file, const std::map<QString, vbase::Variant>& values)
    {
        vdb::Table table(db, file);
        table.Open();
        table.Append();
        for (const auto& [name, value] : values)
            table.FieldByName(name).SetAsVariant(value);
        table.Post();
    }

    QString DayNames() const { return QDir(m_site).filePath(QStringLiteral("SpecialDays.db")); }

    // Name and notes of each day, by ISO date.
    std::map<QString, std::pair<QString, QString>> Days() const
    {
        vdb::Database db{vdb::DatabaseLocation(m_site)};
        vdb::Table table(db, QStringLiteral("SpecialDays.db"));
        table.Open();
        std::map<QString, std::pair<QString, QString>> days;
        // Keys are ISO texts, whose alphabetical order is also date order, so the first and last
        // entries of the map are the earliest and latest day. The window test relies on this.
        for (table.First(); !table.Eof(); table.Next())
            days[vbase::ToQDate(table.FieldByName(QStringLiteral("Date")).AsDateTime()).toString(Qt::ISODate)] = {
                table.FieldByName(QStringLiteral("Name")).AsString(),
                table.FieldByName(QStringLiteral("Notes")).AsString()};
        return days;
    }

    int RoomCount() const
    {
        vdb::Database db{vdb::DatabaseLocation(m_site)};
        vdb::Table table(db, QStringLiteral("RoomList.DB"));
        table.Open();
        return table.RecordCount();
    }

    // How many days carry the name, as their own or as an "Also" line.
    static int Count(const std::map<QString, std::pair<QString, QString>>& days, const QString& name)
    {
        int count = 0;
        // A day counts once for its own name and once more for each matching line of its notes.
        // The notes are split and compared as whole lines, so "Also Easter Sunday" is found for
        // "Easter Sunday" but not for "Easter". Without the notes, a Canadian run would seem to
        // lose the holidays that share a date.
        for (const auto& [date, day] : days)
            count += (day.first == name ? 1 : 0) +
                     static_cast<int>(day.second.split(QStringLiteral("\r\n")).count(QStringLiteral("Also ") + name));
        return count;
    }

    // Runs with the full range of years unless told otherwise. It sets no confirmEmpty, so a run
    // started here goes ahead without a question even though the table holds a row.
    CreateOutcome Create(HolidaySet set, int start = FirstYear, int end = LastYear)
    {
        CreateRequest request;
        request.path = DayNames();
        request.set = set;
        request.startYear = start;
        request.endYear = end;
        return CreateDayNames(request);
    }

    // Owns the folder on disk and removes it when the fixture is destroyed, so databases opened by
    // a test should be closed by then.
    QTemporaryDir m_dir;
    QString m_site;
};

TEST_F(DayNamesFileTest, AUSRunWritesEveryRuleForEveryYear)
{
    ASSERT_EQ(Create(HolidaySet::US), CreateOutcome::Written);
    const auto days = Days();
    EXPECT_EQ(days.count(QStringLiteral("1979-01-01")), 0u); // the old rows are gone
    // The default range is 1980 to 2050 with both ends included: 2050 - 1980 + 1 = 71 years, hence
    // 71 of each yearly holiday.
    EXPECT_EQ(Count(days, QStringLiteral("Easter Sunday")), 71);
    EXPECT_EQ(Count(days, QStringLiteral("Good Friday")), 71);
    // One every fourth year from 1980 to 2048: (2048 - 1980) / 4 + 1 = 18.
    EXPECT_EQ(Count(days, QStringLiteral("Election Day")), 18);
    EXPECT_EQ(Count(days, QStringLiteral("Memorial Day")), 71);
    EXPECT_EQ(Count(days, QStringLiteral("Victoria Day")), 0);
    EXPECT_EQ(days.at(QStringLiteral("2048-11-03")).first, "Election Day");
    EXPECT_EQ(days.count(QStringLiteral("2050-11-08")), 0u); // 2050 is no election year of the set
    EXPECT_EQ(days.at(QStringLiteral("1980-05-26")).first, "Memorial Day");
    // The last Monday of May 1980 is the 26th. A row on the 30th would mean that the fixed date
    // used before 1971 had been applied.
    EXPECT_EQ(days.count(QStringLiteral("1980-05-30")), 0u);
    EXPECT_EQ(days.at(QStringLiteral("1980-04-27")).first, "Start Daylight Savings");
    EXPECT_EQ(days.at(QStringLiteral("2024-03-10")).first, "Start Daylight Savings");
    EXPECT_EQ(days.at(QStringLiteral("2024-11-03")).first, "End Daylight Savings");
    EXPECT_EQ(days.at(QStringLiteral("2024-11-28")).first, "Thanksgiving");
}

// Two days on one date make one row: the first keeps the name, the second is an "Also" line.
TEST_F(DayNamesFileTest, ACanadianRunPutsSecondDaysIntoTheNotes)
{
    ASSERT_EQ(Create(HolidaySet::Canadian), CreateOutcome::Written);
    const auto days = Days();
    EXPECT_EQ(Count(days, QStringLiteral("Election Day")), 0);
    EXPECT_EQ(Count(days, QStringLiteral("Easter Sunday")), 71);
    // In 1994 the first Sunday of April, the 3rd, is both the clock change and Easter. The clock
    // change keeps the name because it is added first, so reordering the rules would change these
    // rows.
    EXPECT_EQ(days.at(QStringLiteral("1994-04-03")),
              std::make_pair(QString("Start Daylight Savings"), QString("Also Easter Sunday")));
    EXPECT_EQ(days.at(QStringLiteral("1982-10-31")),
              std::make_pair(QString("End Daylight Savings"), QString("Also Halloween")));
    // In 1980 the clocks change on 27 April, so Easter on the 6th has its date to itself and its
    // notes stay empty.
    EXPECT_EQ(days.at(QStringLiteral("1980-04-06")), std::make_pair(QString("Easter Sunday"), QString()));
    EXPECT_EQ(days.at(QStringLiteral("2025-05-19")).first, "Victoria Day");
    EXPECT_EQ(days.at(QStringLiteral("2024-12-26")).first, "Boxing Day");
}

TEST_F(DayNamesFileTest, AThirdDayAddsASecondLine)
{
    // Feeds the writer directly instead of going through a run, because this needs three names on
    // one date whatever the holiday rules give.
    vdb::Database db{vdb::DatabaseLocation(m_site)};
    vdb::Table table(db, QStringLiteral("SpecialDays.db"));
    table.Open();
    DayNameWriter writer(table, 2024, 2024);
    for (const char* name : {"One", "Two", "Three"})
        writer.AddDayName(QString::fromLatin1(name), QDate(2024, 7, 7));
    // The key is a date, so the value is wrapped as a date-time variant. The ASSERT matters: if
    // the row were not found, the two checks below would read some other row.
    ASSERT_TRUE(table.FindKey({vbase::Variant::FromDateTime(vbase::EncodeDate(2024, 7, 7))}));
    EXPECT_EQ(table.FieldByName(QStringLiteral("Name")).AsString(), "One");
    EXPECT_EQ(table.FieldByName(QStringLiteral("Notes")).AsString(), "Also Two\r\nAlso Three");
}

// The runs follow one another on the same table. Each must clear what it finds, so an empty result
// is still reported as Written, and the last run shows that a range of one year, 2001 to 2001,
// gives exactly one Easter.
TEST_F(DayNamesFileTest, NoSetOrAnEndBeforeTheStartLeavesTheTableEmpty)
{
    ASSERT_EQ(Create(HolidaySet::None), CreateOutcome::Written);
    EXPECT_TRUE(Days().empty());
    ASSERT_EQ(Create(HolidaySet::US, 2000, 1999), CreateOutcome::Written);
    EXPECT_TRUE(Days().empty());
    ASSERT_EQ(Create(HolidaySet::US, 2001, 2001), CreateOutcome::Written);
    EXPECT_EQ(Count(Days(), QStringLiteral("Easter Sunday")), 1);
}

TEST_F(DayNamesFileTest, ATableOfAnotherStructureOrADeclinedQuestionIsLeftAlone)
{
    CreateRequest request;
    request.path = QDir(m_site).filePath(QStringLiteral("RoomList.DB"));
    bool asked = false;
    // Assigns and returns true, so the answer would be yes. The refusal must therefore come from
    // the check of the table's structure, and asked staying false shows that this check runs
    // before the question.
    request.confirmEmpty = [&] { return asked = true; };
    EXPECT_EQ(CreateDayNames(request), CreateOutcome::NotDayNames);
    EXPECT_FALSE(asked);
    EXPECT_EQ(RoomCount(), 1);

    request.path = DayNames();
    request.confirmEmpty = [&] {
        asked = true;
        return false;
    };
    EXPECT_EQ(CreateDayNames(request), CreateOutcome::Declined);
    EXPECT_TRUE(asked);
    // The single day is the old one from the set-up: after a declined question nothing has been
    // emptied.
    EXPECT_EQ(Days().size(), 1u);
}

TEST_F(DayNamesFileTest, ATableExistsOnlyInASiteDatabase)
{
    EXPECT_TRUE(DayNamesTableExists(DayNames()));
    // The table is found whatever the letter case of its name, also where the file system itself
    // tells cases apart.
    EXPECT_TRUE(DayNamesTableExists(QDir(m_site).filePath(QStringLiteral("SPECIALDAYS.DB"))));
    EXPECT_FALSE(DayNamesTableExists(QDir(m_site).filePath(QStringLiteral("Missing.db"))));
    EXPECT_FALSE(DayNamesTableExists(m_dir.filePath(QStringLiteral("SpecialDays.db"))));     // no database there
    EXPECT_FALSE(QFileInfo::exists(m_dir.filePath(QLatin1String(vdb::Database::FileName)))); // and none made
}

// The site's tables live in one database file: choosing it, or its folder, names the day names in it.
TEST_F(DayNamesFileTest, TheSiteDatabaseOrItsFolderNamesItsDayNamesTable)
{
    // The database file, its folder and the table's own path all lead to the same table path, so
    // callers may pass whichever the user chose.
    const QString database = QDir(m_site).filePath(QLatin1String(vdb::Database::FileName));
    EXPECT_EQ(DayNamesPathOf(database), QDir(m_site).filePath(QStringLiteral("SpecialDays.db")));
    EXPECT_EQ(DayNamesPathOf(m_site), QDir(m_site).filePath(QStringLiteral("SpecialDays.db")));
    EXPECT_EQ(DayNamesPathOf(DayNames()), DayNames());

    TForm1 form;
    // The form turns the chosen database into the table's path, and Path returns that path rather
    // than the text it was given.
    form.SetPath(database);
    EXPECT_TRUE(form.btnCreate->isEnabled());
    EXPECT_EQ(form.Path(), DayNames());
    form.SetPath(m_dir.filePath(QStringLiteral("elsewhere.txt")));
    EXPECT_FALSE(form.btnCreate->isEnabled());
    EXPECT_TRUE(form.edtDayNamesFile->toolTip().contains(QStringLiteral("has no site database")))
        << "Create says why it is off";
}

TEST(DayseedCommandLineTest, QuotesAreStrippedAndTheFirstLetterChoosesTheSet)
{
    struct Case {
        QStringList parameters;
        const char* path;
        HolidaySet set;
        bool unattended;
    };
    // A missing second parameter means Canadian, while an empty one means None. Letter case and
    // quotes around the set do not matter. Giving a path is what makes the run unattended. A lone
    // opening quote is removed without cutting the end, so the path still ends in ".db".
    const Case cases[] = {
        {{}, "", HolidaySet::Canadian, false},
        {{"\"/a b/SpecialDays.db\""}, "/a b/SpecialDays.db", HolidaySet::Canadian, true},
        {{"\"/a b/SpecialDays.db"}, "/a b/SpecialDays.db", HolidaySet::Canadian, true}, // keeps its last character
        {{"/x.db", "USA"}, "/x.db", HolidaySet::US, true},
        {{"/x.db", "\"usa\""}, "/x.db", HolidaySet::US, true},
        {{"/x.db", "canada"}, "/x.db", HolidaySet::Canadian, true},
        {{"/x.db", "NEITHER"}, "/x.db", HolidaySet::None, true},
        {{"/x.db", ""}, "/x.db", HolidaySet::None, true},
    };
    for (const Case& c : cases) {
        const DayseedCommandLine line = ParseDayseedCommandLine(c.parameters);
        const std::string context = c.parameters.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(line.path, QString::fromUtf8(c.path)) << context;
        EXPECT_EQ(line.set, c.set) << context;
        EXPECT_EQ(line.unattended, c.unattended) << context;
    }
}

// The program run as the installer runs it: it ends by itself with a status.
TEST_F(DayNamesFileTest, AnUnattendedRunEndsWithItsStatus)
{
    struct Case {
        const char* name;
        QStringList parameters;
        int status;
    };
    // QProcess hands over each parameter without a shell, so these quotes are part of the text and
    // the program itself has to strip them.
    const QString quoted = QLatin1Char('"') + DayNames() + QLatin1Char('"');
    // The successful case comes last, so the counts after the loop describe its result, and the
    // rooms table has by then been through the refused run.
    const Case cases[] = {
        {"OtherStructure", {QDir(m_site).filePath(QStringLiteral("RoomList.DB")), "USA"}, int(DayseedExit::Failed)},
        {"Missing", {QDir(m_site).filePath(QStringLiteral("Missing.db")), "USA"}, int(DayseedExit::NoTable)},
        {"Written", {quoted, "USA"}, int(DayseedExit::Done)},
    };
    for (const Case& c : cases) {
        QProcess program;
        program.start(QStringLiteral(DAYSEED_PROGRAM), c.parameters);
        // Waits up to two minutes. A program that stopped to show a window or a question would
        // never end by itself and would fail here.
        ASSERT_TRUE(program.waitForFinished(120000)) << c.name;
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << c.name;
        EXPECT_EQ(program.exitCode(), c.status) << c.name << ": " << program.readAllStandardError().toStdString();
    }
    EXPECT_EQ(RoomCount(), 1);
    EXPECT_EQ(Count(Days(), QStringLiteral("Memorial Day")), 71);
}

TEST_F(DayNamesFileTest, TheWindowCreatesOnlyForAnExistingTable)
{
    TForm1 form;
    EXPECT_EQ(form.windowTitle(), "Make Holidays");
    // One entry for each year from 1980 to 2050, with the first and last preselected.
    EXPECT_EQ(form.cbxStartYear->count(), 71);
    EXPECT_EQ(form.cbxStartYear->currentText(), "1980");
    EXPECT_EQ(form.cbxEndYear->currentText(), "2050");
    EXPECT_EQ(form.HolidaySet(), HolidaySet::Canadian);
    form.SetPath(QDir(m_site).filePath(QStringLiteral("Missing.db")));
    EXPECT_FALSE(form.btnCreate->isEnabled());
    form.SetPath(DayNames());
    EXPECT_TRUE(form.btnCreate->isEnabled());
    form.SetHolidaySet(HolidaySet::None);
    // None is shown by leaving both buttons off, and the form must read that state back as None
    // rather than as its Canadian default.
    EXPECT_FALSE(form.rbCanadian->isChecked() || form.rbUS->isChecked());
    EXPECT_EQ(form.HolidaySet(), HolidaySet::None);
    form.SetHolidaySet(HolidaySet::US);
    EXPECT_EQ(form.HolidaySet(), HolidaySet::US);
    form.cbxStartYear->setCurrentText(QStringLiteral("2024"));
    form.cbxEndYear->setCurrentText(QStringLiteral("2024"));
    form.show();
    // Grabbing the form makes it lay itself out and paint, so the width compared next is that of
    // the real layout.
    const QImage shot = form.grab().toImage();
    EXPECT_GT(shot.width(), form.edtDayNamesFile->width());
    EXPECT_EQ(form.Create(true), DayseedExit::Done);
    // The run must put the window back: the progress bar hidden again and the form enabled for
    // another run.
    EXPECT_FALSE(form.ProgressBar1->isVisible());
    EXPECT_TRUE(form.isEnabled());
    const auto days = Days();
    EXPECT_EQ(days.at(QStringLiteral("2024-05-27")).first, "Memorial Day");
    // With both years set to 2024 nothing may fall outside that year. The US set ends on 25
    // December, whereas a Canadian run would add Boxing Day on the 26th.
    EXPECT_EQ(days.begin()->first, "2024-01-01");
    EXPECT_EQ(days.rbegin()->first, "2024-12-25");
}

} // namespace
