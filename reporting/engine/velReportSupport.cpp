/*
 * Collects the visible report names of one class by walking the layouts table in index order and
 * putting its cursor back, and installs the formatter through which reports print money.
 */
#include "reporting/engine/velReportSupport.h"

#include "components/data/mxTable.h"
#include "components/data/mxTypSupFormat.h"
#include "core/engine/velMainDatabase.h"
#include "platform/base/ScopeGuard.h"
#include "platform/report/DisplayFormat.h"

QStringList ReportNamesOfClass(moxTable& layouts, const QString& reportClass)
{
    QStringList names;
    const vdb::Bookmark remembered = layouts.GetBookmark();
    layouts.DisableControls();
    {
        // Runs only when the walk throws; on success controls come back after the bookmark is
        // restored, so views never show the rows passed on the way.
        const vbase::OnFailure showAgain([&layouts] { layouts.EnableControls(); });
        layouts.SetIndexName(QStringLiteral("by Report Class and Name"));
        // The index keeps a class's rows together, so the loop may stop at the first row of
        // another class.
        layouts.FindNearest({reportClass});
        while (
            !layouts.Eof() &&
            layouts.FieldByName(QStringLiteral("Report Class")).AsString().compare(reportClass, Qt::CaseInsensitive) ==
                0) {
            if (!layouts.FieldByName(QStringLiteral("Hidden")).AsBoolean())
                names << layouts.FieldByName(QStringLiteral("Report Name")).AsString();
            layouts.Next();
        }
    }
    if (!remembered.IsNull() && layouts.BookmarkValid(remembered))
        layouts.GotoBookmark(remembered);
    layouts.EnableControls();
    names.sort(Qt::CaseInsensitive);
    return names;
}

QStringList ReportNamesOfClass(const QString& reportClass)
{
    return ReportNamesOfClass(RequireMainDatabase().ReportLayouts, reportClass);
}

void UseRegionalMoneyInReports()
{
    vrep::SetMoneyFormatter([](vbase::Currency value, int decimals) {
        // A negative count means the currency format's own decimals.
        return decimals < 0 ? FormatNumeric(moxNumericTypes::ntCurrency, value)
                            : FormatNumericDigits(moxNumericTypes::ntCurrency, decimals, value);
    });
}
