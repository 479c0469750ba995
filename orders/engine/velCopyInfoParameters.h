#pragma once

#include <QString>

class moxTable;

// The launch data of the copy dialog (TCopyInfoForm, opened modally by class name with record id -1).
// The caller fills it, passes it as the launch data and disposes of it after the dialog closes.
struct velCopyInfoParameters {
    QString SourceTable;            // a live, register or history header table
    QString DestinationTable;       // "OrderHeaders.DB" or "QuoteHeaders.DB"
    QString SourceDetailTable;      // empty: "DetailLines.DB"
    QString DestinationDetailTable; // empty: "DetailLines.DB"
    int SourceTransactionNumber = 0;
    QString SourceKind;               // "Quote", "Order", "Contract", "Historical Order" or "Voided Order"
    QString DestinationKind;          // "New Order" or "New Quote"
    moxTable* MonitorTable = nullptr; // the table whose business rules the new header follows
};
