#include "reporting/engine/velReportDefaults.h"

#include "components/data/mxTable.h"
#include "platform/report/LayoutFormat.h"
#include "platform/report/Report.h"
#include "reporting/engine/velOrderDocuments.h"

#include <QFile>
#include <QSet>

namespace {

QByteArray ResourceText(const QString& name)
{
    QFile file(QStringLiteral(":/layouts/") + name);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("The shipped layout " + name.toStdString() + " is missing.");
    return file.readAll();
}

QByteArray LayoutText(const ShippedLayout& shipped)
{
    if (!shipped.build)
        return ResourceText(shipped.resource);
    vrep::Report report;
    shipped.build(report);
    return vrep::SaveLayout(report);
}

std::function<void(vrep::Report&)> Document(OrderDocument document)
{
    return [document](vrep::Report& report) { BuildOrderDocumentLayout(document, report); };
}

bool ClassHasRows(moxTable& table, const QString& reportClass)
{
    return table.Locate(QStringLiteral("Report Class"), reportClass, {.caseInsensitive = true});
}

// The classes of the rows that have no row of their own in the table.
template <class Row>
QSet<QString> ClassesWithRows(moxTable& table, const std::vector<Row>& rows)
{
    QSet<QString> classes;
    for (const Row& row : rows) {
        if (ClassHasRows(table, row.reportClass))
            classes.insert(row.reportClass.toUpper());
    }
    return classes;
}

} // namespace

const std::vector<ShippedLayout>& ShippedLayouts()
{
    static const std::vector<ShippedLayout> layouts{
        {"ZZSYSTEM", "<EMPTY>", "EmptyTemplate.layout", {}},
        {"Letterheads", "Standard Letterhead", "StandardLetterhead.layout", "The site's name across the top"},
        {"Stick-On Notes", "Notes List", "StickOnNotesList.layout",
         "Every note with its tickle date, subject and text"},
        {"Stick-On Notes", "Note", "StickOnNote.layout", "Each note in full, with its owner and tickle time"},
        {"Orders",
         "Contract",
         {},
         "The client's contract: event, rooms, lines by category, totals, terms and signatures",
         Document(OrderDocument::Contract)},
        {"Orders",
         "Work Order",
         {},
         "The kitchen's lines by work-order category, with quantities and no prices",
         Document(OrderDocument::WorkOrder)},
        {"Quotes",
         "Quote",
         {},
         "The quotation: event, rooms, lines by category, totals and terms",
         Document(OrderDocument::Quote)},
    };
    return layouts;
}

const std::vector<ShippedDataView>& ShippedDataViews()
{
    static const std::vector<ShippedDataView> views = [] {
        std::vector<ShippedDataView> rows;
        const auto document = [&rows](const QString& reportClass, const QString& header, const QString& headerTable,
                                      const QStringList& lines) {
            rows.push_back({reportClass, header, headerTable, "by Transaction Number", 1, {}, {}, true});
            rows.push_back({reportClass, "Client", "ClientList.DB", {}, 2, header, "Customer Number"});
            // The rooms of the event's day by start time; the documents keep the event's own among them.
            rows.push_back({reportClass, "Rooms", "RoomBook.DB", "by Date and Time", 2, header, "Function Date"});
            for (const QString& pipeline : lines)
                rows.push_back({reportClass, pipeline, "DetailLines.DB", {}, 2, header, "Transaction Number"});
        };
        document("Orders", HeaderPipelineName(OrderDocument::Contract), "OrderHeaders.DB",
                 {LinesPipelineName(OrderDocument::Contract), LinesPipelineName(OrderDocument::WorkOrder)});
        document("Quotes", HeaderPipelineName(OrderDocument::Quote), "QuoteHeaders.DB",
                 {LinesPipelineName(OrderDocument::Quote)});
        return rows;
    }();
    return views;
}

QStringList WriteMissingDataViews(moxTable& dataViews)
{
    QStringList written;
    const QSet<QString> classesWithViews = ClassesWithRows(dataViews, ShippedDataViews());
    for (const ShippedDataView& view : ShippedDataViews()) {
        if (classesWithViews.contains(view.reportClass.toUpper()))
            continue;
        dataViews.Append();
        dataViews.FieldByName(QStringLiteral("Report Class")).SetAsString(view.reportClass);
        dataViews.FieldByName(QStringLiteral("Table Type")).SetAsInteger(view.tableType);
        dataViews.FieldByName(QStringLiteral("Pipeline Name")).SetAsString(view.pipeline);
        dataViews.FieldByName(QStringLiteral("Table Name")).SetAsString(view.tableName);
        dataViews.FieldByName(QStringLiteral("Index Name")).SetAsString(view.indexName);
        dataViews.FieldByName(QStringLiteral("Link Owner Name")).SetAsString(view.linkOwner);
        dataViews.FieldByName(QStringLiteral("Link Owner Fields")).SetAsString(view.linkOwnerFields);
        dataViews.FieldByName(QStringLiteral("Main Data Set")).SetAsBoolean(view.main);
        dataViews.Post();
        written << view.reportClass + QLatin1Char(':') + view.pipeline;
    }
    return written;
}

QStringList WriteMissingReportLayouts(moxTable& layouts)
{
    QStringList written;
    const QSet<QString> classesWithLayouts = ClassesWithRows(layouts, ShippedLayouts());
    for (const ShippedLayout& shipped : ShippedLayouts()) {
        if (classesWithLayouts.contains(shipped.reportClass.toUpper()))
            continue;
        const QString unique = shipped.reportClass + QLatin1Char(':') + shipped.reportName;
        layouts.Append();
        layouts.FieldByName(QStringLiteral("Report Class")).SetAsString(shipped.reportClass);
        layouts.FieldByName(QStringLiteral("Report Name")).SetAsString(shipped.reportName);
        layouts.FieldByName(QStringLiteral("Unique Name")).SetAsString(unique);
        layouts.FieldByName(QStringLiteral("Report Layout")).SetAsBytes(LayoutText(shipped));
        if (!shipped.description.isEmpty())
            layouts.FieldByName(QStringLiteral("Report Description")).SetAsString(shipped.description);
        layouts.FieldByName(QStringLiteral("Copies")).SetAsInteger(1);
        layouts.FieldByName(QStringLiteral("Read Only")).SetAsBoolean(false);
        layouts.Post();
        written << unique;
    }
    return written;
}
