/*
 * Adds the built-in report layouts to the layouts table for report classes that have none yet.
 * ShippedLayouts names each layout and its resource, and WriteMissingReportLayouts appends the
 * missing ones and returns their unique names, so an empty result means that nothing was added.
 */
#include "reporting/velReportDefaults.h"

#include "components/data/mxTable.h"

#include <QFile>
#include <QSet>

namespace {

// A resource that cannot be opened raises an exception instead of giving empty bytes, so no row is
// posted for it.
QByteArray ResourceText(const QString& name)
{
    QFile file(QStringLiteral(":/layouts/") + name);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("The shipped layout " + name.toStdString() + " is missing.");
    return file.readAll();
}

bool ClassHasLayouts(moxTable& layouts, const QString& reportClass)
{
    return layouts.Locate(QStringLiteral("Report Class"), reportClass, {.caseInsensitive = true});
}

} // namespace

const std::vector<ShippedLayout>& ShippedLayouts()
{
    static const std::vector<ShippedLayout> layouts{
        {"ZZSYSTEM", "<EMPTY>", "EmptyTemplate.layout", {}},
        {"Letterheads", "Standard Letterhead", "StandardLetterhead.layout", "The site's name across the top"},
        {"Stick-On Notes", "Notes List", "StickOnNotesList.layout", "Every note with its tickle date, subject and text"},
        {"Stick-On Notes", "Note", "StickOnNote.layout", "Each note in full, with its owner and tickle time"},
    };
    return layouts;
}

QStringList WriteMissingReportLayouts(moxTable& layouts)
{
    QStringList written;
    QSet<QString> classesWithLayouts;
    // Every class is checked before anything is written. In a single pass, adding "Notes List"
    // would give "Stick-On Notes" its first layout, and "Note" would then be skipped.
    for (const ShippedLayout& shipped : ShippedLayouts()) {
        if (ClassHasLayouts(layouts, shipped.reportClass))
            classesWithLayouts.insert(shipped.reportClass.toUpper());
    }
    for (const ShippedLayout& shipped : ShippedLayouts()) {
        // One existing row is enough to leave a class alone: if "Note" is deleted but "Notes List"
        // is kept, "Note" does not come back. Upper case on both sides matches the lookup, which
        // ignores letter case.
        if (classesWithLayouts.contains(shipped.reportClass.toUpper()))
            continue;
        const QString unique = shipped.reportClass + QLatin1Char(':') + shipped.reportName;
        layouts.Append();
        layouts.FieldByName(QStringLiteral("Report Class")).SetAsString(shipped.reportClass);
        layouts.FieldByName(QStringLiteral("Report Name")).SetAsString(shipped.reportName);
        layouts.FieldByName(QStringLiteral("Unique Name")).SetAsString(unique);
        layouts.FieldByName(QStringLiteral("Report Layout")).SetAsBytes(ResourceText(shipped.resource));
        if (!shipped.description.isEmpty())
            layouts.FieldByName(QStringLiteral("Report Description")).SetAsString(shipped.description);
        layouts.FieldByName(QStringLiteral("Copies")).SetAsInteger(1);
        layouts.FieldByName(QStringLiteral("Read Only")).SetAsBoolean(false);
        layouts.Post();
        written << unique;
    }
    return written;
}
