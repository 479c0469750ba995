#pragma once

#include <QString>

namespace vdb {
class Table;
}
namespace vrep {
class Device;
class Report;
}

// The documents the program prints for an order or a quote without a layout of the site's own:
// the client's contract, the kitchen's work order (the lines whose work-order print-on flag is
// set, by work-order category, without prices) and the quote.
enum class OrderDocument { Contract, WorkOrder, Quote };

// The pipelines the layouts read: the header ("Order" or "Quote"), its client ("Client"), its room
// bookings ("Rooms") and its lines ("Lines", for the work order "WoLines").
QString HeaderPipelineName(OrderDocument document);
QString LinesPipelineName(OrderDocument document);

// The default layout of the document.
void BuildOrderDocumentLayout(OrderDocument document, vrep::Report& report);

// Prints the order or quote at the header table's cursor (an "OrderHeaders.DB" or
// "QuoteHeaders.DB" table of the main database) through its default layout; the editors' Print
// calls this. The header keeps its position.
void PrintOrderDocument(OrderDocument document, vdb::Table& header, vrep::Device& device);
