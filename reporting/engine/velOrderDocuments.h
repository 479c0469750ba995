#pragma once

#include "platform/db/Table.h"

#include <QString>

#include <vector>

class TReportDataViews;
namespace vrep {
class Report;
}

// The layouts the program ships for orders and quotes, stored as rows a site may copy and change:
// the client's contract, the kitchen's work order (the lines whose work-order print-on flag is
// set, by work-order category, without prices) and the quote.
enum class OrderDocument { Contract, WorkOrder, Quote };

// The pipelines the layouts read: the header ("Order" or "Quote"), its client ("Client"), its room
// bookings ("Rooms") with each booking's room ("Room") and its lines ("Lines", for the work order
// "WoLines").
QString HeaderPipelineName(OrderDocument document);
QString LinesPipelineName(OrderDocument document);
QString RoomPipelineName();

// The default layout of the document: one document for each record of the header pipeline.
void BuildOrderDocumentLayout(OrderDocument document, vrep::Report& report);

// The lines of the table's range that print on the document, by category, then in the order of
// the order's lines.
std::vector<vdb::Bookmark> DocumentLines(OrderDocument document, vdb::Table& lines);
// The event's rooms among the table's rows: the header's own booking and the bookings of its
// event group on its day, by start time.
std::vector<vdb::Bookmark> EventRooms(const vdb::Table& header, vdb::Table& rooms);

// The invoices of "Invoice Register": an order's, and a group's with each of its orders.
enum class InvoiceDocument { Order, Group };

// The pipelines the invoices read: the register row ("Order"), the bill-to client ("Client"), the
// invoiced orders ("Orders", from the order history), their lines as invoiced ("InvoiceLines",
// from the line register) and each order's room ("Room").
struct InvoicePipelines {
    QString invoice;
    QString client;
    QString orders;
    QString lines;
    QString room;
};
const InvoicePipelines& InvoicePipelineNames();
void BuildInvoiceLayout(InvoiceDocument document, vrep::Report& report);
// The lines of the table's range that print on invoices, by category, then in the order's order.
std::vector<vdb::Bookmark> InvoiceLines(vdb::Table& lines);

// The credit documents: an open credit (also a register row, with the lines the register keeps),
// and an issued credit note with its issue number and date.
enum class CreditDocument { Open, Issued };

// The pipelines the credits read: the credit's header ("Credit"), its client ("Client") and its
// lines printed on credits ("CreditDetails", which the credits' report interface adds).
struct CreditPipelines {
    QString credit;
    QString client;
    QString lines;
};
const CreditPipelines& CreditPipelineNames();
void BuildCreditLayout(CreditDocument document, vrep::Report& report);
// The lines of the table's range that print on credits, by category, then in the credit's order.
std::vector<vdb::Bookmark> CreditLines(vdb::Table& lines);

// Keeps the document pipelines of the views ("Lines", "WoLines", "Rooms", "InvoiceLines",
// "CreditDetails") on the rows above as their tables follow the header; views without them are
// left alone.
void FollowDocumentRows(const TReportDataViews& views);
