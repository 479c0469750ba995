// Timing of the event calendar's month load: 42 days from the booking, quote and order registers
// and the special events, on a site of 20,000 orders, 20,000 quotes and 20,000 bookings.
#include "bench/BenchSite.h"
#include "core/engine/velMainDatabase.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "rooms/engine/velEventCalendarLoading.h"
#include "rooms/engine/velEventCalendarModel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int Rows = 20000;
constexpr int Days = 730; // two years: some 27 rows of each source a day
constexpr int Repeats = 7;
// Both the rows written by Fill and the months chosen in main count from this day, so the loaded
// months fall inside the filled range.
const vbase::TDateTime FirstDay = vbase::EncodeDate(2025, 1, 1);

// Rows of each register spread evenly over the days, written past the rules in one transaction.
void Fill(vdb::Database& db, const QString& file, const char* numberField, const char* companyField, int tnoBase)
{
    vdb::Transaction transaction(db);
    vdb::Table table(db, file);
    table.Open();
    for (int i = 0; i < Rows; ++i) {
        table.Append();
        // The bases passed by main lie a million apart and each register takes 20,000 numbers, so
        // no transaction number occurs in two registers.
        table.FieldByName(QStringLiteral("Transaction Number")).SetAsInteger(tnoBase + i);
        table.FieldByName(QString::fromLatin1(numberField)).SetAsInteger(i + 1);
        // The days repeat after 730 rows: row 730 falls on the first day again. As 20,000 is 27 *
        // 730 + 290, the first 290 days get 28 rows and the others 27.
        table.FieldByName(QStringLiteral("Function Date")).SetAsDateTime(FirstDay + i % Days);
        table.FieldByName(QString::fromLatin1(companyField)).SetAsString(QStringLiteral("Company %1").arg(i % 500));
        table.Post();
    }
    transaction.Commit();
}

double Ms(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    vbench::Site site;
    TMainDatabase& module = site.Module();
    vdb::Database& db = module.db();
    // The registers name their number and company fields differently, which is why Fill takes both
    // names.
    Fill(db, QStringLiteral("OrderHeadersRegister.DB"), "Order Number", "Customer Company Name", 1000000);
    Fill(db, QStringLiteral("QuoteHeadersRegister.DB"), "Quote Number", "Customer Company Name", 2000000);
    Fill(db, QStringLiteral("RoomBookRegister.DB"), "Booking Number", "Company Name", 3000000);

    vdb::Table bookings(db, QStringLiteral("RoomBookRegister.DB"));
    vdb::Table quotes(db, QStringLiteral("QuoteHeadersRegister.DB"));
    vdb::Table orders(db, QStringLiteral("OrderHeadersRegister.DB"));
    vdb::Table events(db, QStringLiteral("SpecialEvents.db"));
    vdb::Table days(db, QStringLiteral("SpecialDays.db"));
    // Opened after the registers have been filled. This program adds no rows of its own to the
    // special events and special days.
    for (vdb::Table* table : {&bookings, &quotes, &orders, &events, &days})
        table->Open();
    // The tables are declared before the loader and so outlive it.
    vrooms::EventCalendarLoader loader({bookings, quotes, orders, events, days});
    vrooms::EventCalendarModel model;
    std::vector<double> first, again;
    int entries = 0;
    for (int r = 0; r < Repeats; ++r) {
        // Each round takes another month, so the first load meets a month the model has not shown
        // before. Round 0 uses day 93, April 4, 2025, and round 6 uses day 279, October 7, 2025.
        model.SetMonth(FirstDay + 31 * (r + 3));
        QElapsedTimer timer;
        timer.start();
        loader.LoadAllDays(model);
        first.push_back(Ms(timer));
        timer.restart();
        loader.LoadAllDays(model); // an activation of the calendar on the same month
        again.push_back(Ms(timer));
        // Cleared in each round, so the printed number belongs to the last month alone and is not
        // a sum over the rounds.
        entries = 0;
        // Counts the entries after both times have been taken, so the walk costs nothing in the
        // results. A cell without a day header gives null and is skipped.
        for (int week = 0; week < vrooms::EventCalendarModel::Weeks; ++week)
            for (int column = 0; column < vrooms::EventCalendarModel::Columns; ++column)
                if (const vrooms::tDayHeader* day = model.DayHeader(week, column))
                    for (const vrooms::tDayLine& line : day->lines)
                        entries += static_cast<int>(line.chain.size());
    }
    // Sorting puts the median of the seven rounds at index 3, which the output picks by half the
    // size.
    std::sort(first.begin(), first.end());
    std::sort(again.begin(), again.end());
    std::printf("| %d orders, quotes and bookings | %d entries | %.2f ms | %.2f ms |\n", Rows, entries,
                first[first.size() / 2], again[again.size() / 2]);
    return 0;
}
