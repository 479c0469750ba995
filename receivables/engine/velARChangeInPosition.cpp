/*
 * Turns the ledger entries of a period into debit and credit report lines. The ledger and two
 * registers are read first, one pass then sorts each entry's amount into a Position by entry type,
 * and only afterwards does LineWriter store the totals inside a transaction. Ledger amounts are
 * signed, positive for what the client owes. The sales, receipts, interest and miscellaneous lines
 * show the side opposite to the ledger's, while the closing receivable line keeps the ledger's own
 * side, which is what lets the two columns balance.
 */
#include "receivables/engine/velARChangeInPosition.h"

#include "components/data/mxOrderBlobs.h"
#include "core/engine/velCodeLists.h"
#include "core/engine/velMainDatabase.h"
#include "core/engine/velUserRights.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "receivables/engine/ARLedgerReading.h"
#include "receivables/engine/velARRecords.h"

#include <QHash>

#include <array>
#include <cmath>

using vbase::Currency;
using vbase::TDateTime;

namespace {

// Sizes the settlement type array as well as the two category arrays, so a settlement code must be
// checked against it before it is used as an index.
constexpr int Codes = SalesCategoryAmounts::Count;

struct DebitCredit {
    Currency debit;
    Currency credit;

    // Both sides hold magnitudes: 100 adds 100 to the debit, -40 adds 40 to the credit. They are
    // not netted, so a total keeps its gross debits and credits.
    void Add(Currency amount)
    {
        if (amount.IsZero() || Size(amount) == amount)
            debit += amount;
        else
            credit += Size(amount);
    }
    void Add(const DebitCredit& other)
    {
        debit += other.debit;
        credit += other.credit;
    }
};

// The "Sales" of each register row by its number.
QHash<int, QByteArray> RegisterSales(vdb::Database& db, const QString& table, const QString& numberField)
{
    vdb::Query query(db);
    query.SetSql(QStringLiteral("SELECT \"%1\", Sales FROM %2").arg(numberField, table));
    query.Open();
    QHash<int, QByteArray> sales;
    // Should a number occur twice, the row read last replaces the earlier one.
    for (; !query.Eof(); query.Next())
        sales.insert(static_cast<int>(query.Value(numberField).AsInteger()),
                     query.Value(QStringLiteral("Sales")).AsBytes());
    return sales;
}

struct Position {
    DebitCredit sales;
    DebitCredit receipts;
    DebitCredit interest;
    DebitCredit miscellaneous;
    // Deposits are kept apart from receipts because receiving one does not touch the receivable;
    // only the part applied does.
    Currency depositsReceived;
    Currency depositsApplied;
    std::array<Currency, Codes> positiveSales{};
    std::array<Currency, Codes> negativeSales{};
    std::array<Currency, Codes> receiptsByType{};
    Currency unknownTypeReceipts;

    // Splits by the sign of each category, not of the whole document, so one invoice can add to
    // both arrays. Null means the document has no register row and adds nothing.
    void SplitSales(const QByteArray* bytes)
    {
        if (!bytes)
            return;
        const SalesCategoryAmounts amounts = SalesCategoryAmounts::FromBytes(*bytes);
        for (int code = 0; code < Codes; ++code) {
            const Currency value = amounts.values[code];
            if (Size(value) == value)
                positiveSales[code] += value;
            else
                negativeSales[code] += Size(value);
        }
    }
};

// Numbers the stored lines from 1 for one run. The counter moves only when a line is really
// inserted, so skipped zero lines leave no gaps and Written() equals the last line number.
class LineWriter final {
public:
    LineWriter(vdb::Database& db, int runId, TDateTime start, TDateTime end)
        : m_lines(db, QStringLiteral("ARChangeInPosReport.db")), m_runId(runId), m_start(start), m_end(end)
    {
        m_lines.Open();
    }

    // Written only when the debit or the credit is not 0.
    void Line(const QString& section, const QString& caption, Currency debit, Currency credit)
    {
        if (debit.IsZero() && credit.IsZero())
            return;
        m_lines.Insert();
        m_lines.FieldByName(QStringLiteral("Run Id")).SetAsInteger(m_runId);
        m_lines.FieldByName(QStringLiteral("Line Number")).SetAsInteger(++m_written);
        m_lines.FieldByName(QStringLiteral("Start Date")).SetAsDateTime(m_start);
        m_lines.FieldByName(QStringLiteral("End Date")).SetAsDateTime(m_end);
        m_lines.FieldByName(QStringLiteral("Section")).SetAsString(section);
        m_lines.FieldByName(QStringLiteral("Caption")).SetAsString(caption);
        m_lines.FieldByName(QStringLiteral("Amount DB")).SetAsCurrency(debit);
        m_lines.FieldByName(QStringLiteral("Amount CR")).SetAsCurrency(credit);
        m_lines.FieldByName(QStringLiteral("Amount Net")).SetAsCurrency(debit - credit);
        m_lines.Post();
    }
    // A signed amount: its debit when 0 or more, else its credit.
    void Signed(const QString& section, const QString& caption, Currency amount)
    {
        DebitCredit split;
        split.Add(amount);
        Line(section, caption, split.debit, split.credit);
    }

    int Written() const { return m_written; }

private:
    vdb::Table m_lines;
    int m_runId;
    TDateTime m_start;
    TDateTime m_end;
    int m_written = 0;
};

} // namespace

int CollectChangeInPosition(TMainDatabase& module, int runId, TDateTime start, TDateTime end)
{
    if (!UserHasRight(QStringLiteral("Accounts Receivable"), 1))
        throw velmoraException(
            QStringLiteral("The change in A/R position needs the right \"Accounts Receivable\" at level 1."));
    vdb::Database& db = module.db();
    // Whole days are needed below, where start - 1 has to mean the day before the period.
    start = std::floor(start);
    end = std::floor(end);
    const std::vector<ARLedgerEntry> ledger = ReadLedger(db, ARPostedDays{start, end});
    const QHash<int, QByteArray> invoices =
        RegisterSales(db, QStringLiteral("InvoiceRegister"), QStringLiteral("Invoice Number"));
    const QHash<int, QByteArray> credits =
        RegisterSales(db, QStringLiteral("SalesCreditHeadersRegister"), QStringLiteral("Credit Number"));
    TCodeLists& lists = module.CodeLists();
    // The list may be longer than receiptsByType, hence the cap; codes from the cap upwards are
    // collected as unknown.
    const int settlementTypes = std::min(lists.clSettlementType.UsedEntries(), Codes);

    Position position;
    // Money received is negative in the ledger, so subtracting turns it positive: a payment of -60
    // adds 60 to its type, which Signed later writes as a debit.
    const auto receive = [&](int type, Currency amount) {
        if (type >= 0 && type < settlementTypes)
            position.receiptsByType[type] -= amount;
        else
            position.unknownTypeReceipts -= amount;
    };
    // The result points into the hash itself and is valid only while that hash stays unchanged,
    // which holds here as both are const.
    const auto found = [](const QHash<int, QByteArray>& registers, int number) {
        const auto row = registers.constFind(number);
        return row == registers.constEnd() ? nullptr : &*row;
    };
    for (const ARLedgerEntry& entry : ledger) {
        DebitCredit row;
        row.Add(entry.amount);
        switch (entry.entryType) {
        case arInvoice:
            position.sales.Add(row);
            position.SplitSales(found(invoices, entry.invoiceNumber));
            break;
        case arDeposit:
            position.depositsReceived -= entry.amount;
            // The change in the deposit's open amount over the period. With open amounts in the
            // entry's sign, going from -250 to -150 counts 100 as applied.
            position.depositsApplied += OpenAmountOn(entry, end) - OpenAmountOn(entry, start - 1);
            receive(entry.settlementType, entry.amount);
            break;
        case arPayment:
            position.receipts.Add(row);
            receive(entry.settlementType, entry.amount);
            break;
        case arMiscDebit:
        case arMiscCredit: position.miscellaneous.Add(row); break;
        case arSalesCredit:
            position.sales.Add(row);
            position.SplitSales(found(credits, entry.creditNoteNumber));
            break;
        case arInterest: position.interest.Add(row); break;
        default: break;
        }
    }

    // Opened after all reading and adding up, so it spans just the writing of the lines.
    vdb::Transaction transaction(db);
    LineWriter writer(db, runId, start, end);
    const QString sales = QStringLiteral("Sales In Period");
    const int categories = lists.clSalesCategory.UsedEntries();
    // Runs over every slot, not just the listed categories, so that an amount under an unlisted
    // code still gets a line; dropping it would unbalance the report.
    for (int code = 0; code < Codes; ++code)
        writer.Line(sales,
                    code < categories ? lists.clSalesCategory.GetDescription(code) : QStringLiteral("Unknown Category"),
                    position.negativeSales[code], position.positiveSales[code]);
    const QString receipts = QStringLiteral("Receipts In Period");
    for (int code = 0; code < settlementTypes; ++code)
        writer.Signed(receipts, lists.clSettlementType.GetDescription(code), position.receiptsByType[code]);
    writer.Signed(receipts, QStringLiteral("Unknown Settlement Type"), position.unknownTypeReceipts);
    const QString other = QStringLiteral("Other");
    // Credit and debit are swapped on purpose: interest of 15 is a debit in the ledger and appears
    // here as a credit of 15.
    writer.Line(other, QStringLiteral("Interest Charges"), position.interest.credit, position.interest.debit);
    writer.Line(other, QStringLiteral("Miscellaneous Transactions"), position.miscellaneous.credit,
                position.miscellaneous.debit);
    writer.Line(other, QStringLiteral("Deposits Held"), position.depositsApplied, position.depositsReceived);
    // An invoice of 100 whose categories add up to 100 and a payment of -60 give a sales credit of
    // 100, a receipts debit of 60, and here 100 debit and 60 credit: 160 on each side.
    DebitCredit receivable;
    for (const DebitCredit* part : {&position.sales, &position.receipts, &position.interest, &position.miscellaneous})
        receivable.Add(*part);
    // Applied deposits are credited here and debited on "Deposits Held", so they cancel out in the
    // totals.
    writer.Line(other, QStringLiteral("Accounts Receivable"), receivable.debit,
                receivable.credit + position.depositsApplied);
    transaction.Commit();
    return writer.Written();
}
