#pragma once

#include <QString>
#include <QStringList>

#include <vector>

class moxTable;

// A layout the program ships for a report class whose windows exist.
struct ShippedLayout {
    QString reportClass;
    QString reportName;
    QString resource;        // the layout text, under ":/layouts"
    QString description;
};

// The template row ("ZZSYSTEM", "<EMPTY>"), a letterhead, and the layouts of the stick-on notes.
const std::vector<ShippedLayout>& ShippedLayouts();

// The shipped layouts of every class that has no layout at all, posted through the layouts table
// (the central one draws their numbers); a class with a layout of its own is never touched.
// Returns the unique names written.
QStringList WriteMissingReportLayouts(moxTable& layouts);
