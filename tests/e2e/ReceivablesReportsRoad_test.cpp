// The aged receivables and the customer statements on a real desktop, on a site with an invoice and
// a part payment posted: by the keyboard alone once each window is open, the dates typed, the
// options chosen, each report printed to PDF with the ledger's amounts, the run's rows gone when
// the report closes, and the aged report's periods kept for the next time it opens.
#include "tests/e2e/SiteSteps.h"

#include <QLocale>

namespace e2e {
namespace receivables_reports_road {
namespace {

const QString kBatch = QStringLiteral("Accounts Receivable Batch");
const QString kQuickPay = QStringLiteral("Quick Pay - Process Payments");
const QString kPosting = QStringLiteral("Post A/R Batch Ready Entries?");
const QString kAged = QStringLiteral("Aged Accounts Receivable");
const QString kStatements = QStringLiteral("Accounts Receivable Customer Statments");
const QString kReport = QStringLiteral("Report");

struct Workstation {
    const char* locale;
    const char* today; // 1 March 2027, as the locale types it
    const char* monthEnd;
    const char* times[4]; // the client in at and out at, the room from and to
    const char* decimal;
};

class ReceivablesReportsRoad : public SiteSteps, public ::testing::WithParamInterface<Workstation> {
protected:
    QString Locale() const override { return QString::fromLatin1(GetParam().locale); }
    QString Shot(const QString& name) { return desk().Shot(QString::fromLatin1(GetParam().locale) + u'-' + name); }

    // Money as the reports print it: the site's dollar with the workstation's separators.
    QString Printed(qint64 raw) const
    {
        return QStringLiteral("$") +
               QLocale(Locale().section(u'.', 0, 0)).toString(static_cast<double>(raw) / 10000.0, 'f', 2);
    }

    // The client's dinner today invoiced, then 100 of it paid by Quick Pay, both posted.
    void InvoiceAndPayPart()
    {
        const Workstation& at = GetParam();
        AddTaxes(QString::fromLatin1(at.today));
        AddRoom();
        AddClient();
        AddCanapes(QString::fromLatin1(at.decimal));
        AddDinner(QString::fromLatin1(at.today), at.times, QStringLiteral("Canapes"), QString::fromLatin1(at.decimal));
        IssueInvoices(QStringLiteral("Invoice Orders"), QStringLiteral("Invoice selected orders (contracts)?"),
                      QStringLiteral("alt+c"));
        WaitForRows(QStringLiteral("AccountsReceivableBatch"), 1);

        OpenByKeys(QStringLiteral("Accounting"), {QStringLiteral("A/R Batch (UnPosted Items)")});
        desk().WaitForWindow(kBatch);
        desk().WaitUntil([&] { return Grid(kBatch).data.value("rows").toInt() == 2; },
                         QStringLiteral("the invoice in the batch list"));
        desk().Key(QStringLiteral("F9"));
        desk().MenuPath({QStringLiteral("Quick Pay")});
        desk().WaitForWindow(kQuickPay);
        desk().Choose(kQuickPay, QStringLiteral("Company Name"), kClient);
        desk().WaitUntil(
            [&] { return NamedGrid(kQuickPay, QStringLiteral("OpenItems")).data.value("rows").toInt() == 2; },
            QStringLiteral("the open invoice listed"));
        TypeInto(kQuickPay, QStringLiteral("Amount"), QStringLiteral("100"));
        desk().Key(QStringLiteral("Tab"));
        Press(kQuickPay, QStringLiteral("Distribute"));
        Press(kQuickPay, QStringLiteral("Process"));
        WaitForRows(QStringLiteral("AccountsReceivableBatch"), 1,
                    QStringLiteral("\"Amount\" = -1000000 AND \"Amount UnApplied\" = 0"));
        desk().Key(QStringLiteral("alt+F4"));
        desk().WaitWindowGone(kQuickPay);

        // The invoice, issued ready to post, and its part payment are posted.
        WaitForRows(QStringLiteral("AccountsReceivableBatch"), 2, QStringLiteral("\"Ready To Post\" = 1"));
        desk().WaitUntil([&] { return Active().Title() == kBatch; }, QStringLiteral("the batch list active"));
        desk().Key(QStringLiteral("F9"));
        desk().MenuPath({QStringLiteral("Post Ready Batch Entries To Ledger")});
        desk().WaitForWindow(kPosting);
        desk().Key(QStringLiteral("alt+p"));
        WaitForRows(QStringLiteral("AccountsReceivableJournal"), 2);
        WaitForRows(QStringLiteral("AccountsReceivableBatch"), 0);
        WaitForReport();
        desk().Key(QStringLiteral("alt+c"));
        desk().WaitWindowGone(kReport);
        desk().Key(QStringLiteral("alt+F4"));
        desk().WaitWindowGone(kBatch);
    }
};

TEST_P(ReceivablesReportsRoad, TheLedgerIsAgedAndStatedWithItsOwnAmounts)
{
    const Workstation& at = GetParam();
    InvoiceAndPayPart();
    const Site site = SiteDatabase();
    const qint64 balance =
        site.Value(QStringLiteral("SELECT SUM(\"Amount\") FROM AccountsReceivableJournal")).toLongLong();
    const qint64 invoiced =
        site.Value(QStringLiteral("SELECT \"Amount\" FROM AccountsReceivableJournal WHERE \"Invoice Number\" > 0"))
            .toLongLong();
    ASSERT_EQ(invoiced - balance, 1000000) << "the payment of 100";

    // Aged as of today, a period of its own, every client, by the invoice date.
    OpenByKeys(QStringLiteral("Accounting"), {QStringLiteral("Aged Receivables")});
    desk().WaitForWindow(kAged);
    TypeInto(kAged, QStringLiteral("Age As Of"), QString::fromLatin1(at.today));
    TypeInto(kAged, QStringLiteral("Days In Period 1"), QStringLiteral("45"));
    desk().Key(QStringLiteral("Tab"));
    desk().Key(QStringLiteral("alt+z")); // zero balances shown too
    desk().Key(QStringLiteral("alt+i")); // the invoice date
    desk().WaitUntil(
        [&] {
            const auto focus = desk().Focused();
            return focus && focus->Text() == QLatin1String("Invoice Date");
        },
        QStringLiteral("the invoice date chosen"));
    Shot(QStringLiteral("01-aged"));
    desk().Key(QStringLiteral("F4"));
    WaitForReport();
    WaitForRows(QStringLiteral("ARAgedData"), 1);
    const QString aged = PrintReportToPdf(QStringLiteral("aged.pdf"));
    for (const QString& printed : {QStringLiteral("Aged Accounts Receivable"), kClient, Printed(balance)})
        EXPECT_TRUE(aged.contains(printed)) << printed.toStdString() << " is not in the aged report:\n"
                                            << aged.toStdString();
    // The open invoice, its client and the report: three times the ledger's balance.
    EXPECT_GE(aged.count(Printed(balance)), 3) << aged.toStdString();
    desk().Key(QStringLiteral("alt+c"));
    desk().WaitWindowGone(kReport);
    WaitForRows(QStringLiteral("ARAgedData"), 0);
    desk().Key(QStringLiteral("F11"));
    desk().WaitWindowGone(kAged);

    // Opened again, it keeps the period typed.
    OpenByKeys(QStringLiteral("Accounting"), {QStringLiteral("Aged Receivables")});
    desk().WaitForWindow(kAged);
    desk().WaitUntil([&] { return desk().Field(kAged, QStringLiteral("Days In Period 1")).Text() == u"45"; },
                     QStringLiteral("the period kept"));
    desk().Key(QStringLiteral("F11"));
    desk().WaitWindowGone(kAged);

    // This month's statement, its clients stamped.
    OpenByKeys(QStringLiteral("Accounting"), {QStringLiteral("A/R Statements")});
    desk().WaitForWindow(kStatements);
    TypeInto(kStatements, QStringLiteral("Period Start"), QString::fromLatin1(at.today));
    TypeInto(kStatements, QStringLiteral("Period End"), QString::fromLatin1(at.monthEnd));
    desk().Key(QStringLiteral("Tab"));
    desk().Key(QStringLiteral("alt+u"));
    desk().WaitUntil(
        [&] {
            const auto focus = desk().Focused();
            return focus && focus->Text() == QLatin1String("Update Clients' Last Statement Date") &&
                   focus->data.value("checked").toBool();
        },
        QStringLiteral("the stamp chosen"));
    Shot(QStringLiteral("02-statements"));
    desk().Key(QStringLiteral("F4"));
    WaitForReport();
    WaitForRows(QStringLiteral("ARStatementsHeader"), 1);
    const QString stated = PrintReportToPdf(QStringLiteral("statements.pdf"));
    for (const QString& printed :
         {QStringLiteral("Statement"), kClient, Printed(invoiced), QStringLiteral("Balance Due"), Printed(balance)})
        EXPECT_TRUE(stated.contains(printed)) << printed.toStdString() << " is not on the statement:\n"
                                              << stated.toStdString();
    desk().Key(QStringLiteral("alt+c"));
    desk().WaitWindowGone(kReport);
    WaitForRows(QStringLiteral("ARStatementsHeader"), 0);
    WaitForRows(QStringLiteral("ARStatementsTransactions"), 0);
    WaitForRows(QStringLiteral("ClientList"), 1, QStringLiteral("\"Last Statement Date\" IS NOT NULL"));
    desk().Key(QStringLiteral("F11"));
    desk().WaitWindowGone(kStatements);
}

INSTANTIATE_TEST_SUITE_P(
    Workstations, ReceivablesReportsRoad,
    ::testing::Values(
        Workstation{"en_US.UTF-8", "3/1/2027", "3/31/2027", {"6:00 PM", "9:00 PM", "5:00 PM", "9:30 PM"}, "."},
        Workstation{"de_DE.UTF-8", "01.03.2027", "31.03.2027", {"18:00", "21:00", "17:00", "21:30"}, ","}),
    [](const ::testing::TestParamInfo<Workstation>& at) { return std::string(at.param.locale).substr(0, 5); });

} // namespace
} // namespace receivables_reports_road
} // namespace e2e
