#pragma once

#include "platform/base/DateTime.h"

#include <QHash>
#include <QString>

#include <functional>

namespace vdb {
class Database;
}

// The catalog and event bar item requirements: one row per qualifying order or bar line of a
// week or of any period, written under a report run's "Run Id" into "WeeklyItemRequirements.DB"
// or "PeriodItemRequirements.DB".
namespace vcatalog {

enum class RequirementSource { CurrentOrders, HistoricalOrders, OpenBars, PostedBars };
enum class RequirementSpan { Week, AnyPeriod };

// What differs between the sources: the tables, the quantity field, which register rows count.
struct RequirementSourceTables {
    QString headers;
    QString headerIndex; // leads with the function date
    QString lines;
    QString quantity;
    // Register rows: the one state that counts (posted bars), or the one left out (voided orders).
    int onlyState = -1;
    int withoutState = -1;
    bool bars = false;
};
const RequirementSourceTables& SourceTables(RequirementSource source);
QString RequirementTable(RequirementSpan span);

// A check list as the selection sees it: its entries' texts with their ticks, and the code
// list's description of a code (which may raise).
struct CodeChoice {
    std::function<QString(int code)> description;
    QHash<QString, bool> ticks;
};
// An empty description counts as selected; a description not among the entries, or a failure,
// as not selected.
bool IsCodeSelected(int code, const CodeChoice& choice);

struct RequirementChoices {
    CodeChoice itemTypes;
    CodeChoice contractCategories;
    CodeChoice workOrderCategories;
    CodeChoice salesCategories;
    CodeChoice facilities;
};

struct RequirementRequest {
    RequirementSource source = RequirementSource::CurrentOrders;
    RequirementSpan span = RequirementSpan::Week;
    vbase::TDateTime start = 0; // whole days
    vbase::TDateTime end = 0;   // the week ends on start + 6 whatever this says
    RequirementChoices choices;
    // After each row, with the rows written so far: the window's status line; may raise to stop.
    std::function<void(int rows)> progress;
};

// "0001 Custom", "0002 Custom", ...; the counter grows by one.
QString NextCustomName(int& counter);
// 1 for the start date, 7 for its sixth following day.
int DayOfPeriod(vbase::TDateTime start, vbase::TDateTime functionDate);

// Writes the run's rows in one transaction (none when it fails) and returns their number.
int CollectRequirementEntries(vdb::Database& database, int runId, const RequirementRequest& request);

} // namespace vcatalog
