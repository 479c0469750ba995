/*
 * Hands print requests to a routine held in one shared slot, so that calling windows depend on the
 * slot alone and not on what shows the report.
 */
#include "core/windows/ReportPrint.h"

#include "core/windows/velWindowRegistry.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "platform/ui/MessageBoxes.h"

#include <stdexcept>

namespace vcore {

std::function<void(vui::Form&, const ReportPrint&)>& ReportPrintRoutine()
{
    static std::function<void(vui::Form&, const ReportPrint&)> routine;
    return routine;
}

void PrintReport(vui::Form& caller, const ReportPrint& print)
{
    if (!ReportPrintRoutine())
        throw std::runtime_error(NotAvailableYetText);
    ReportPrintRoutine()(caller, print);
}

void PrintReportClass(vui::Form& caller, const QString& reportClass)
{
    PrintReport(caller, {reportClass, std::nullopt});
}

void PrintNarrowedReport(vui::Form& caller, const QString& reportClass, const vdb::Table& table,
                         const QString& limitsText, const QString& indexName)
{
    // The state is tested before the number is read, because a row being inserted may carry a
    // number that is not stored yet. Inserting with 57 gives 0 and the message; a stored row 57
    // prints.
    const bool onStoredRow = table.Active() && table.State() != vdb::DataSetState::Insert && !table.IsEmpty();
    const vdb::Field* number = onStoredRow ? table.FindField(QStringLiteral("Transaction Number")) : nullptr;
    const int stored = number && !number->IsNull() ? number->AsInteger() : 0;
    if (stored < 1) {
        vui::ShowMessage(QString::fromLatin1(NothingToPrintText));
        return;
    }
    PrintReport(caller, {reportClass, NarrowedRecord{stored, limitsText, indexName, {}}});
}

} // namespace vcore
