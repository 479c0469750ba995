// An order invoiced from "Invoice Orders", found in the invoice register and printed again from
// "Re-Print Invoices Form", by the keyboard alone once the program is up.
#include "tests/e2e/SiteSteps.h"

namespace e2e {
namespace {

const QString kInvoiceOrders = QStringLiteral("Invoice Orders");
const QString kRePrint = QStringLiteral("Re-Print Invoices Form");
const QString kReport = QStringLiteral("Report");

// The program's regional setting, and today (when the taxes take effect and the dinner is) as
// typed there.
struct Region {
    const char* locale;
    const char* today;
    const char* times[4]; // the client in at and out at, the room from and to
    const char* decimal;
    const char* subtotal; // forty canapes at 12.50, as the region writes it
};

class InvoiceOrders : public SiteSteps, public ::testing::WithParamInterface<Region> {
protected:
    QString Locale() const override { return QString::fromLatin1(GetParam().locale); }
    QString Shot(const QString& name) { return desk().Shot(QString::fromLatin1(GetParam().locale) + u'-' + name); }

    // A tax definition in effect today, a room, a client and its dinner today for twenty guests
    // with forty canapes, made with the editors.
    void AddTheOrder()
    {
        AddTaxes(QString::fromLatin1(GetParam().today));
        AddRoom();
        AddClient();
        AddCanapes(QString::fromLatin1(GetParam().decimal));
        AddDinner(QString::fromLatin1(GetParam().today), GetParam().times, QStringLiteral("Canapes"),
                  QString::fromLatin1(GetParam().decimal));
    }
};

TEST_P(InvoiceOrders, AnOrderIsInvoicedSeenInTheRegisterAndPrintedAgain)
{
    AddTheOrder();
    const Site site = SiteDatabase();
    const QString order = site.Value(QStringLiteral("SELECT \"Order Number\" FROM OrderHeaders"));

    // The report window closes unprinted by its Close's Alt key.
    IssueInvoices(kInvoiceOrders, QStringLiteral("Invoice selected orders (contracts)?"), QStringLiteral("alt+c"));
    WaitForRows(QStringLiteral("InvoiceRegister"), 1, QStringLiteral("\"Order Number\" = %1").arg(order));
    WaitForRows(QStringLiteral("OrderHeaders"), 0);
    const QString invoice = site.Value(QStringLiteral("SELECT \"Invoice Number\" FROM InvoiceRegister"));
    SeeInRegister();

    OpenByKeys(QStringLiteral("Accounting"), {QStringLiteral("Re-Print Invoices")});
    desk().WaitForWindow(kRePrint);
    CheckFirstLine(kRePrint);
    desk().Key(QStringLiteral("alt+r"));
    WaitForReport();
    // The order invoice comes first, and Print by its key.
    desk().WaitUntil(
        [&] { return desk().Field(kReport, QStringLiteral("Select Report")).Text() == QLatin1String("Invoice"); },
        QStringLiteral("the invoice layout chosen"));
    const QString text = PrintReportToPdf(QStringLiteral("invoice.pdf"));
    for (const QString& printed : {QStringLiteral("INVOICE"), QStringLiteral("Invoice No. ") + invoice, kClient,
                                   QStringLiteral("Ames dinner"), QStringLiteral("Canapes")})
        EXPECT_TRUE(text.contains(printed)) << printed.toStdString() << " is not on the invoice:\n"
                                            << text.toStdString();
    ExpectInvoiceTotals(text, QString::fromUtf8(GetParam().subtotal));
    Shot(QStringLiteral("03-reprinted"));
    desk().Key(QStringLiteral("F11")); // the report window's other key for Close
    desk().WaitWindowGone(kReport);
    desk().Key(QStringLiteral("alt+F4"));
    desk().WaitWindowGone(kRePrint);
}

INSTANTIATE_TEST_SUITE_P(
    Regions, InvoiceOrders,
    ::testing::Values(Region{"en_US.UTF-8", "3/1/2027", {"6:00 PM", "9:00 PM", "5:00 PM", "9:30 PM"}, ".", "$500.00"},
                      Region{"de_DE.UTF-8", "01.03.2027", {"18:00", "21:00", "17:00", "21:30"}, ",", "$500,00"}),
    [](const ::testing::TestParamInfo<Region>& region) { return std::string(region.param.locale).substr(0, 5); });

} // namespace
} // namespace e2e
