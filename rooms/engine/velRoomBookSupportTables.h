#pragma once

#include "components/data/mxDiscountManager.h"
#include "components/data/mxOrderedTable.h"
#include "components/data/mxSubTable.h"
#include "components/data/mxTable.h"
#include "components/data/mxTaxCalculator.h"

#include <QObject>
#include <vector>

class TMainDatabase;

// The room-book engine's own cursors on every table it reads or writes, each monitored by the
// central table of its file so that the central defaults, numbers and register mirrors apply to
// every row the engine posts, and an order and a quote totals calculator fed by the lines posted
// through "OrderLines" and "QuoteLines" and by the discount set of the current order and quote
// (OrderDiscounts, QuoteDiscounts). One instance for the run, made after the main data module and
// gone before it.
class TRoomBookSupportTables final : public QObject {
    Q_OBJECT

public:
    explicit TRoomBookSupportTables(TMainDatabase& module, QObject* owner = nullptr);
    ~TRoomBookSupportTables() override;

    TRoomBookSupportTables(const TRoomBookSupportTables&) = delete;
    TRoomBookSupportTables& operator=(const TRoomBookSupportTables&) = delete;

    TMainDatabase& Module() const { return m_module; }
    // Every table of the module, in component order.
    std::vector<moxTable*> AllTables();

    moxTable BookVector;
    moxTable Rooms;
    moxSubTable AlsoBooks;
    moxTable Bookings;
    moxTable Clients;
    moxTable BookingRegister;
    moxTable Orders;
    moxTable OrderRegister;
    moxTable Bars;
    moxTable Quotes;
    moxTable Templates;
    moxTable SeatCaps;
    moxTable TemplateLines;
    moxOrderedTable OrderLines;
    moxOrderedTable QuoteLines;
    moxSubTable PhoneNumbers;
    moxTable Catalog;
    moxTable tOrders;
    moxTable tOLines;
    moxTable tPhones;
    moxTable QuoteRegister;
    moxTable tQuotes;
    moxTable GuestLists;

    moxDiscountManager OrderDiscounts;
    moxDiscountManager QuoteDiscounts;
    moxTaxCalculator OrderTaxes;
    moxTaxCalculator QuoteTaxes;

    void RoomBookSupportTablesCreate();
    void OrderLinesAfterPost(vdb::Table& dataSet);
    void QuoteLinesAfterPost(vdb::Table& dataSet);
    void OrderLinesBeforeDelete(vdb::Table& dataSet);
    void QuoteLinesBeforeDelete(vdb::Table& dataSet);

private:
    TMainDatabase& m_module;
};

// The instance of the run; nullptr before it is made and once it is gone.
TRoomBookSupportTables* RoomBookSupportTables();
// The instance for the engine's routines: raises std::logic_error when there is none, which is a
// program error.
TRoomBookSupportTables& RequireRoomBookSupportTables();
