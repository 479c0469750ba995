/*
 * Builds the export text of one invoice, deposit or sales credit as a run of fixed-width records.
 * Each public method refreshes the account map, then drives a local Transaction in a fixed order:
 * TH, the OD lines, TL, the TN lines and TT, which hands back the collected bytes. The formatting
 * helpers pad every field to its column, because a field of the wrong length would shift all that
 * follow it. Account codes pick the list, the tender number and the GL account alike.
 */
#include "receivables/engine/velARExportRecords.h"

#include "components/data/mxOrderBlobs.h"
#include "components/data/mxTable.h"
#include "core/engine/velCodeLists.h"
#include "platform/base/Cp1252.h"
#include "platform/db/Table.h"
#include "receivables/engine/ARRows.h"
#include "receivables/engine/velARRecords.h"
#include "receivables/engine/velGLAccountMap.h"

#include <QDate>

using vbase::Currency;

namespace arexport {

// The minus sign takes one of the places: -5 at width 4 gives "-005". A value longer than the
// width is not cut, so callers must choose a width that fits.
QString ZeroPadInt(qint64 value, int width)
{
    if (value < 0)
        return QLatin1Char('-') + QString::number(-value).rightJustified(width - 1, QLatin1Char('0'));
    return QString::number(value).rightJustified(width, QLatin1Char('0'));
}

// The sign comes last and there is no decimal point: -12.50 at width 9 gives "00001250-", and 0
// gives eight zeros and a space.
QString FormatExportAmount(Currency amount, int width)
{
    const qint64 cents = Size(vbase::RoundToCents(amount)).Raw() / (Currency::Scale / 100);
    const QChar sign =
        amount < Currency() ? QLatin1Char('-') : (amount > Currency() ? QLatin1Char('+') : QLatin1Char(' '));
    const QString digits =
        QString::number(cents / 100) + QString::number(cents % 100).rightJustified(2, QLatin1Char('0'));
    return (digits + sign).rightJustified(width, QLatin1Char('0'));
}

// Counts code points rather than UTF-16 units. Whatever has no CP1252 form becomes a single "?",
// so the result takes exactly one byte per column once encoded.
QString PadText(const QString& text, int width)
{
    QString clean;
    int count = 0;
    for (const char32_t point : text.toUcs4()) {
        if (count == width)
            break;
        const QString character = QString::fromUcs4(&point, 1);
        // Control characters and the Unicode line and paragraph separators become spaces; a line
        // break inside a name would otherwise split the record.
        if (QChar::category(point) == QChar::Other_Control || point == 0x2028 || point == 0x2029)
            clean += QLatin1Char(' ');
        else if (point != U'?' && vbase::ToCp1252(character) == "?")
            clean += QLatin1Char('?');
        else
            clean += character;
        ++count;
    }
    return clean.leftJustified(width, QLatin1Char(' '));
}

} // namespace arexport

using namespace arexport;

namespace {

// Month, day and two-digit year: 3 July 2024 gives "070324". A date of 0 stands for no date and is
// replaced by today.
QString DateText(vbase::TDateTime date)
{
    const QDate day = vbase::ToQDate(date != 0 ? date : vbase::Clock::Today());
    return ZeroPadInt(day.month(), 2) + ZeroPadInt(day.day(), 2) + ZeroPadInt(day.year() % 100, 2);
}

// Settlement types are shifted up by one, so type 0 becomes tender 1. A code that fits none of the
// cases raises instead of exporting a wrong tender.
int TenderNumber(int code)
{
    if (code >= 0 && code < SettlementAccounts)
        return code;
    if (code < SpecialAccounts)
        return code - SettlementAccounts + 1;
    if (code == DepositsAccount)
        return 12;
    if (code == ClientAccount)
        return 11;
    throw ARExportError(QStringLiteral("Invalid Tender %1").arg(code));
}

// Null becomes 0, which DateText then prints as today's date.
vbase::TDateTime DateOf(const vdb::Table& row, const QString& field)
{
    const vdb::Field& value = row.FieldByName(field);
    return value.IsNull() ? 0 : value.AsDateTime();
}

} // namespace

// Collects the records of one document, each carrying the same six-digit tracking number. It lives
// only within one export call, so when a step raises, the partial bytes vanish with it.
class ARExportRecords::Transaction final {
public:
    Transaction(ARExportRecords& records, int trackingNumber)
        : m_records(records), m_tracking(ZeroPadInt(trackingNumber, 6))
    {
    }

    void TH(vbase::TDateTime date, int guests)
    {
        Line(QStringLiteral("TH") + m_tracking + DateText(date) + QStringLiteral("KTQ  0001") +
             QStringLiteral("00000000") + QStringLiteral("9999800000") + ZeroPadInt(guests, 5) +
             QStringLiteral("999800N"));
    }
    void OD(int code, Currency amount)
    {
        Line(QStringLiteral("OD") + m_tracking + FormatExportAmount(amount, 9) + QStringLiteral("0000000 ") +
             PadText(m_records.m_accounts.GLAccount(code), 5) + ZeroPadInt(code % 1000, 12) +
             PadText(m_records.Description(code), 30) + QStringLiteral("NNNNNNNN"));
    }
    // The site's categories in code order, then gratuity, tax 1 and tax 2.
    void ODSales(const QByteArray& blob)
    {
        const SalesCategoryAmounts sales = SalesCategoryAmounts::FromBytes(blob);
        std::vector<int> codes;
        for (int code = SalesCategoryAmounts::FirstSiteCategory; code < SalesCategoryAmounts::Count; ++code)
            codes.push_back(code);
        codes.insert(codes.end(), {SalesCategoryAmounts::GratuityCategory, SalesCategoryAmounts::Tax1Category,
                                   SalesCategoryAmounts::Tax2Category});
        for (const int code : codes) {
            // Categories without an amount get no line; negative ones do, with the sign in the
            // amount field.
            if (!sales.values[code].IsZero())
                OD(code, sales.values[code]);
        }
    }
    void TL(Currency total) { Line(QStringLiteral("TL") + m_tracking + FormatExportAmount(total, 9)); }
    void TN(int code, int customerNumber, Currency amount)
    {
        // Keeps out empty tenders, such as the deposit line of an invoice without deposits or the
        // client line of one that deposits cover in full.
        if (amount.IsZero())
            return;
        Line(QStringLiteral("TN") + m_tracking + FormatExportAmount(amount, 9) + ZeroPadInt(TenderNumber(code), 4) +
             PadText(m_records.Description(code), 30) + PadText(m_records.m_accounts.GLAccount(code), 12) +
             PadText(m_records.ExportCustomerId(customerNumber), 24) + QStringLiteral("0000") + QString(20, u' '));
    }
    QByteArray TT()
    {
        Line(QStringLiteral("TT") + m_tracking);
        return m_bytes;
    }

private:
    // Encoding happens here, after padding, so the columns hold only if each character yields one
    // byte; PadText sees to that for free text.
    void Line(const QString& text) { m_bytes += vbase::ToCp1252(text) + "\r\n"; }

    ARExportRecords& m_records;
    QString m_tracking;
    QByteArray m_bytes{};
};

ARExportRecords::ARExportRecords(vdb::Database& database, TCodeLists& codeLists, GLAccountMap& accounts)
    : m_codeLists(codeLists),
      m_accounts(accounts),
      m_clients(std::make_unique<arrows::Cursor>(database, arrows::Clients))
{
}

ARExportRecords::~ARExportRecords() = default;

QString ARExportRecords::Description(int code)
{
    // The ranges are tested in ascending order, and code % 1000 is then the entry's position
    // within the chosen list.
    moxCodeList& list = code < SettlementAccounts
                            ? m_codeLists.clSalesCategory
                            : (code < SpecialAccounts ? m_codeLists.clSettlementType : m_codeLists.clSpecialAccounts);
    return list.GetDescription(code % 1000);
}

QString ARExportRecords::ExportCustomerId(int customerNumber)
{
    // Moves the shared client cursor. An unknown client and one with an empty external id both
    // fall back to the default customer account.
    if (m_clients->FindKey({customerNumber})) {
        const QString id = m_clients->FieldByName(QStringLiteral("External Customer Id")).AsString();
        if (!id.isEmpty())
            return id;
    }
    return m_accounts.GLAccount(DefaultCustomerAccount);
}

QByteArray ARExportRecords::InvoiceTransaction(const vdb::Table& invoice, int trackingNumber)
{
    // Comes before any GLAccount lookup, so that all records of this document use the refreshed
    // map.
    m_accounts.Refresh();
    const Currency total = MoneyOf(invoice.FieldByName(QStringLiteral("Amount Total")));
    const Currency deposits = MoneyOf(invoice.FieldByName(QStringLiteral("Amount Deposit Total")));
    const int customer = arrows::Number(invoice, QStringLiteral("Invoice Customer Number"));
    Transaction records(*this, trackingNumber);
    records.TH(DateOf(invoice, QStringLiteral("Function Date")),
               arrows::Number(invoice, QStringLiteral("Guest Count")));
    records.ODSales(invoice.FieldByName(QStringLiteral("Sales")).AsBytes());
    records.TL(total);
    // The two tenders add up to the TL total: with a total of 500 and deposits of 200, 200 goes to
    // deposits and 300 to the client.
    records.TN(DepositsAccount, customer, deposits);
    records.TN(ClientAccount, customer, total - deposits);
    return records.TT();
}

QByteArray ARExportRecords::DepositTransaction(const vdb::Table& deposit, int trackingNumber)
{
    m_accounts.Refresh();
    const Currency amount = MoneyOf(deposit.FieldByName(QStringLiteral("Amount")));
    Transaction records(*this, trackingNumber);
    records.TH(DateOf(deposit, QStringLiteral("Deposit Date")), 0);
    // Here the deposits account is the item sold and the settlement type the tender; on an invoice
    // the same account becomes a tender.
    records.OD(DepositsAccount, amount);
    records.TL(amount);
    // Adding the base turns the stored type into an account code: type 2 ends up as tender 3.
    records.TN(SettlementAccounts + arrows::Number(deposit, QStringLiteral("Settlement Type")),
               arrows::Number(deposit, QStringLiteral("Customer Number")), amount);
    return records.TT();
}

QByteArray ARExportRecords::SalesCreditTransaction(const vdb::Table& credit, int trackingNumber)
{
    m_accounts.Refresh();
    const Currency total = MoneyOf(credit.FieldByName(QStringLiteral("Amount Total")));
    Transaction records(*this, trackingNumber);
    records.TH(DateOf(credit, QStringLiteral("Issue Date")), 0);
    records.ODSales(credit.FieldByName(QStringLiteral("Sales")).AsBytes());
    records.TL(total);
    // The whole credit goes to the client's account, with the sign the total has in the row.
    records.TN(ClientAccount, arrows::Number(credit, QStringLiteral("Customer Number")), total);
    return records.TT();
}
