#pragma once

#include "core/engine/velMainDatabase.h"
#include "platform/base/Currency.h"
#include "platform/base/DateTime.h"

#include <QByteArray>
#include <QString>

#include <memory>

class GLAccountMap;
class TCodeLists;
class moxTable;

namespace vdb {
class Database;
class Table;
} // namespace vdb

// The field rules of the host's fixed-width records.
namespace arexport {

// N(w): the number in decimal, a minus sign first, zero-padded to w characters in all; a longer
// number is written whole.
QString ZeroPadInt(qint64 value, int width);
// M(w): the amount in cents without a decimal separator, then "-" below zero, "+" above, a blank
// at exactly zero (the sign read before rounding to cents), zero-padded to w characters.
QString FormatExportAmount(vbase::Currency amount, int width);
// A(w): the first w characters, padded with blanks. Control characters become blanks and
// characters Windows-1252 lacks "?", so no text can end a record or start another.
QString PadText(const QString& text, int width);

// Account codes: sales categories below 1000, 1000 + a settlement type, 2000 + a special account.
inline constexpr int SettlementAccounts = 1000;
inline constexpr int SpecialAccounts = 2000;
inline constexpr int DepositsAccount = 2001;
inline constexpr int ClientAccount = 2002;
inline constexpr int DefaultCustomerAccount = 2003;

} // namespace arexport

// A document the records cannot be made of ("Invalid Tender 2005").
class ARExportError : public velmoraException {
public:
    using velmoraException::velmoraException;
};

// Turns one invoice, deposit or issued sales credit into the transaction of records the host
// reads (TH, OD..., TL, TN..., TT), each line ended by CR LF, in Windows-1252. A transaction is made
// whole in memory: a document that raises leaves nothing to write.
class ARExportRecords final {
public:
    // The code lists give the descriptions, the map the host's accounts, the database the
    // clients' "External Customer Id".
    ARExportRecords(vdb::Database& database, TCodeLists& codeLists, GLAccountMap& accounts);
    ~ARExportRecords();

    // On the row of the invoice register, the deposit register, the issued sales credits.
    QByteArray InvoiceTransaction(const vdb::Table& invoice, int trackingNumber);
    QByteArray DepositTransaction(const vdb::Table& deposit, int trackingNumber);
    QByteArray SalesCreditTransaction(const vdb::Table& credit, int trackingNumber);

    // The client's "External Customer Id", else the account of the default customer.
    QString ExportCustomerId(int customerNumber);

    ARExportRecords(const ARExportRecords&) = delete;
    ARExportRecords& operator=(const ARExportRecords&) = delete;

private:
    class Transaction;

    QString Description(int code);

    TCodeLists& m_codeLists;
    GLAccountMap& m_accounts;
    std::unique_ptr<moxTable> m_clients;
};
