#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class moxTable;
namespace vrep {
class Report;
}

// A layout the program ships for a report class whose windows exist.
struct ShippedLayout {
    QString reportClass;
    QString reportName;
    QString resource; // the layout text, under ":/layouts"
    QString description;
    std::function<void(vrep::Report&)> build = {}; // in place of the resource, for layouts made in code
};

// The template row ("ZZSYSTEM", "<EMPTY>"), a letterhead, the layouts of the stick-on notes, and
// the contract, work order and quote.
const std::vector<ShippedLayout>& ShippedLayouts();

// A data-view row the program ships: a table the class's reports read under the pipeline name.
struct ShippedDataView {
    QString reportClass;
    QString pipeline;
    QString tableName;
    QString indexName;
    int tableType = 1; // 1 a plain table, 2 a detail table following its owner
    QString linkOwner;
    QString linkOwnerFields;
    bool main = false;
};

// The data views of the "Orders" and "Quotes" classes, which their shipped layouts read.
const std::vector<ShippedDataView>& ShippedDataViews();

// The shipped data views of every class that has no data-view row at all; a class with rows of
// its own is never touched. Returns the "class:pipeline" names written.
QStringList WriteMissingDataViews(moxTable& dataViews);

// A field the shipped layouts print through its code list ("CodeListFields.db").
struct ShippedCodedField {
    QString tableName;
    QString fieldName;
    QString codeList;
};

const std::vector<ShippedCodedField>& ShippedCodedFields();

// The classes whose data views the program ships: the classes the report window can run on a new site.
QStringList ShippedReportClasses();

// The shipped coded fields that have no row; a field with a row keeps it. Returns the
// "table:field" names written.
QStringList WriteMissingCodedFields(moxTable& codedFields);

// The shipped layouts of every class that has no layout at all, posted through the layouts table
// (the central one draws their numbers); a class with a layout of its own is never touched.
// Returns the unique names written.
QStringList WriteMissingReportLayouts(moxTable& layouts);
