#pragma once

#include "orders/engine/velCopyInfoParameters.h"
#include "platform/base/DateTime.h"

#include <QString>
#include <memory>

namespace vdb {
class Table;
}

namespace vorders {

// What the user chose for the new header.
struct CopyChoice {
    vbase::TDateTime functionDate = 0;
    QString room;
    int customer = 0;
    bool updatePrices = true;
};

struct CopyOutcome {
    int transactionNumber = 0; // 0: nothing was made
    int number = 0;            // the new order's or quote's number
};

// One order or quote (live, from a register or from the history) copied as a new order or quote
// for another date, room or client.
class OrderCopy final {
public:
    // Checks the launch data and reads the source: raises velmoraException "Source table name is
    // missing.", "Destination table name is missing" or "Monitor table missing."; a table name
    // that is not a header, register, history or line table of its side is refused as a missing
    // one. A source not found, or without client, room or date, raises "Invalid field value in
    // source".
    explicit OrderCopy(const velCopyInfoParameters& parameters);
    ~OrderCopy();
    OrderCopy(const OrderCopy&) = delete;
    OrderCopy& operator=(const OrderCopy&) = delete;

    const velCopyInfoParameters& Parameters() const { return m_parameters; }
    const vdb::Table& Source() const { return *m_source; }
    // The source's date, room and client, prices brought up to date.
    CopyChoice SourceChoice() const;
    bool ToOrder() const;

    // Needs "Contracts" (to an order) or "Quotes" at level 2. For a room in the room book the
    // editors' booking step chooses the booking under its keys: the client's booking that holds the
    // window (the source's when date, room and client are kept), joined only when the user agrees
    // where another order or quote carries it, else a new one; the window must be free of others.
    // Then one transaction makes the header with its phones, its booking (a shared one only
    // widens), its lines, its totals from the calculator and its register row. What refuses or
    // fails the copy is shown; nothing is then left of it.
    CopyOutcome Save(const CopyChoice& choice);

private:
    velCopyInfoParameters m_parameters;
    std::unique_ptr<vdb::Table> m_source;
};

} // namespace vorders
