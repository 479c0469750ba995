#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace vdb {
class Table;
}
namespace vui {
class Form;
}

namespace vcore {

// A window's Print: the report window over the caller with a report class, either the whole class
// with the range palette, index selector and range selectors, or narrowed to one record of the
// class's main table with none of them.

// The record: its "Transaction Number" on the index, and the selection text the window shows.
struct NarrowedRecord {
    int transactionNumber = 0;
    QString limitsText;
    QString indexName; // empty: the main table's primary index
    QString filter;    // a filter text the main table takes besides; empty: none
};

struct ReportPrint {
    QString reportClass;
    std::optional<NarrowedRecord> record; // none: the whole class
};

// Reporting installs what opens the report window for the caller.
std::function<void(vui::Form& caller, const ReportPrint& print)>& ReportPrintRoutine();

// These raise "Not available yet" while no routine is installed.
void PrintReport(vui::Form& caller, const ReportPrint& print);
void PrintReportClass(vui::Form& caller, const QString& reportClass);
// The table's current record by its "Transaction Number"; a record still being inserted has
// nothing stored to print, and the user is told so.
void PrintNarrowedReport(vui::Form& caller, const QString& reportClass, const vdb::Table& table,
                         const QString& limitsText, const QString& indexName = {});

inline constexpr char NothingToPrintText[] = "There is nothing to print until the record is saved.";

} // namespace vcore
