/*
 * Collects the visible layout names of a report class and turns them into menu items.
 * BuildLayoutMenu splits its class list and calls ReportNamesOfClass for each entry, which walks
 * the main data module's layouts table and then puts that shared cursor back. Items made by
 * NewLayoutMenuItem pass themselves to the click callback.
 */
#include "reporting/windows/velReportSupport.h"

#include "components/data/mxTable.h"
#include "core/engine/velMainDatabase.h"

#include <QMenu>

QStringList ReportNamesOfClass(moxTable& layouts, const QString& reportClass)
{
    QStringList names;
    const vdb::Bookmark remembered = layouts.GetBookmark();
    layouts.DisableControls();
    try {
        layouts.SetIndexName(QStringLiteral("by Report Class and Name"));
        // Lands on the first row of the class, or on a later class if there is none; the loop then
        // ends at once and the list stays empty.
        layouts.FindNearest({reportClass});
        while (
            !layouts.Eof() &&
            layouts.FieldByName(QStringLiteral("Report Class")).AsString().compare(reportClass, Qt::CaseInsensitive) ==
                0) {
            if (!layouts.FieldByName(QStringLiteral("Hidden")).AsBoolean())
                names << layouts.FieldByName(QStringLiteral("Report Name")).AsString();
            layouts.Next();
        }
    } catch (...) {
        layouts.EnableControls();
        throw;
    }
    // With a null or no longer valid bookmark the table stays where the walk ended.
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

QAction* NewLayoutMenuItem(QMenu& owner, const QString& caption, const velLayoutMenuClick& click)
{
    QAction* item = owner.addAction(caption);
    QObject::connect(item, &QAction::triggered, &owner, [item, click] { click(item); });
    return item;
}

void BuildLayoutMenu(const QString& classes, QWidget* owner, bool includeBlank, QMenu*& menu,
                     const velLayoutMenuClick& click)
{
    if (!menu)
        menu = new QMenu(owner);
    if (includeBlank)
        NewLayoutMenuItem(*menu, QStringLiteral("Blank Report"), click);
    QString list = classes.trimmed();
    // With the closing bar "A|B" becomes "A|B|" and still yields A and B, as empty parts are
    // skipped; an empty list yields no class.
    if (!list.endsWith(QLatin1Char('|')))
        list += QLatin1Char('|');
    for (const QString& reportClass : list.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        const QStringList names = ReportNamesOfClass(reportClass);
        if (names.isEmpty())
            continue;
        menu->addSeparator();
        for (const QString& name : names)
            NewLayoutMenuItem(*menu, reportClass + QStringLiteral(": ") + name, click);
    }
}
