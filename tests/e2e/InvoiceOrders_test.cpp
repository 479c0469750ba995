// An order invoiced from "Invoice Orders", found in the invoice register and printed again from
// "Re-Print Invoices Form", inside those windows by the keyboard alone.
#include "tests/e2e/Road.h"

#include "tests/support/PdfText.h"

#include <QDir>
#include <QJsonArray>

namespace e2e {
namespace {

const QString kInvoiceOrders = QStringLiteral("Invoice Orders");
const QString kRegister = QStringLiteral("Invoice Register");
const QString kRePrint = QStringLiteral("Re-Print Invoices Form");
const QString kReport = QStringLiteral("Report");

// The program's regional setting, and today (when the taxes take effect and the dinner is) as
// typed there.
struct Region {
    const char* locale;
    const char* today;
    const char* times[4]; // in at, start, end, out at
};

class InvoiceOrders : public Road, public ::testing::WithParamInterface<Region> {
protected:
    QString Locale() const override { return QString::fromLatin1(GetParam().locale); }
    QString Shot(const QString& name) { return desk().Shot(QString::fromLatin1(GetParam().locale) + u'-' + name); }

    // A tax definition in effect today, a room, a client and its dinner today for twenty guests,
    // made with the editors.
    void AddTheOrder()
    {
        const QString taxes = QStringLiteral("Tax & Gratuity Definitions");
        const QString tax = QStringLiteral("Tax & Gratuity Definition");
        Open(QStringLiteral("Configuration"), {QStringLiteral("Sales Taxes & Gratuities")});
        Tool(taxes, QStringLiteral("Insert/New"));
        desk().WaitForWindow(tax);
        desk().Fill(tax, QStringLiteral("Effective Date"), QString::fromLatin1(GetParam().today));
        desk().Fill(tax, QStringLiteral("Site Wide Gratuity Rate"), QStringLiteral("15"));
        desk().Fill(tax, QStringLiteral("Standard"), QStringLiteral("5"), 0);
        Tool(tax, QStringLiteral("Save"));
        WaitForRows(QStringLiteral("TaxDefinitions"), 1);
        Tool(tax, QStringLiteral("Close"));
        desk().WaitWindowGone(tax);
        Tool(taxes, QStringLiteral("Close"));
        desk().WaitWindowGone(taxes);

        const QString clients = QStringLiteral("Customer List");
        const QString client = QStringLiteral("New Customer");
        Open(QStringLiteral("Clients"), {clients});
        Tool(clients, QStringLiteral("Insert/New"));
        desk().WaitForWindow(client);
        desk().Fill(client, QStringLiteral("Company Name"), QStringLiteral("Ames & Co"));
        desk().Fill(client, QStringLiteral("Number"), QStringLiteral("1001"));
        Tool(client, QStringLiteral("Save"));
        WaitForRows(QStringLiteral("ClientList"), 1);
        const QString saved = QStringLiteral("Customer #1001, Ames & Co");
        Tool(saved, QStringLiteral("Close"));
        desk().WaitWindowGone(saved);
        Tool(clients, QStringLiteral("Close"));
        desk().WaitWindowGone(clients);

        const QString rooms = QStringLiteral("Room List");
        const QString room = QStringLiteral("New Room");
        Open(QStringLiteral("Configuration"), {QStringLiteral("Rooms and Facilities"), rooms});
        Tool(rooms, QStringLiteral("Insert/New"));
        desk().WaitForWindow(room);
        desk().Fill(room, QStringLiteral("Short Name"), QStringLiteral("Ballroom"));
        desk().Fill(room, QStringLiteral("Name"), QStringLiteral("Grand Ballroom"));
        Tool(room, QStringLiteral("Save"));
        WaitForRows(QStringLiteral("RoomList"), 1);
        const QString savedRoom = QStringLiteral("Room Ballroom - Grand Ballroom");
        Tool(savedRoom, QStringLiteral("Close"));
        desk().WaitWindowGone(savedRoom);
        Tool(rooms, QStringLiteral("Close"));
        desk().WaitWindowGone(rooms);

        const QString contracts = QStringLiteral("Current Order (Contract) List");
        const QString order = QStringLiteral("New Contract");
        Open(QStringLiteral("Contracts"), {contracts});
        Tool(contracts, QStringLiteral("Insert/New"));
        desk().WaitForWindow(order);
        desk().Choose(order, QStringLiteral("Customer"), QStringLiteral("Ames & Co"));
        desk().Fill(order, QStringLiteral("Function Name"), QStringLiteral("Ames dinner"));
        desk().Fill(order, QStringLiteral("Function Date"), QString::fromLatin1(GetParam().today));
        desk().Choose(order, QStringLiteral("Room"), QStringLiteral("Ballroom"));
        desk().Fill(order, QStringLiteral("Total"), QStringLiteral("20"));
        // The room is booked for the dinner's times.
        const char* const labels[] = {"In At", "Start", "End", "Out At"};
        for (int time = 0; time < 4; ++time)
            desk().Fill(order, QString::fromLatin1(labels[time]), QString::fromLatin1(GetParam().times[time]));
        desk().Key(QStringLiteral("Tab"));
        Tool(order, QStringLiteral("Save"));
        WaitForRows(QStringLiteral("OrderHeaders"), 1, QStringLiteral("\"Expected Guest Total\" = 20"));
        const QString editor = Active().Title();
        Tool(editor, QStringLiteral("Close"));
        desk().WaitWindowGone(editor);
        Tool(contracts, QStringLiteral("Close"));
        desk().WaitWindowGone(contracts);
    }

    static int Lines(const Widget& list) { return int(list.data.value("items").toArray().size()); }

    // Tab until the focus is in a widget of the class.
    void TabTo(const QString& windowClass)
    {
        for (int step = 0; step < 12; ++step) {
            const auto focus = desk().Focused();
            if (focus && focus->Class() == windowClass)
                return;
            desk().Key(QStringLiteral("Tab"));
        }
        desk().WaitUntil(
            [&] {
                const auto focus = desk().Focused();
                return focus && focus->Class() == windowClass;
            },
            QStringLiteral("the focus in a %1").arg(windowClass));
    }

    // The check list's first line checked by the keyboard.
    void CheckFirstLine(const QString& window)
    {
        desk().WaitForWindow(window);
        desk().WaitForWidget(
            window, [](const Widget& w) { return w.Class() == QLatin1String("moxCheckList") && Lines(w) > 0; },
            QStringLiteral("a line in the list"));
        TabTo(QStringLiteral("moxCheckList"));
        desk().Key(QStringLiteral("Home space"));
    }

    // The report window once it has the keyboard.
    void WaitForReport()
    {
        desk().WaitForWindow(kReport);
        desk().WaitUntil([&] { return Active().Title() == kReport && desk().Focused().has_value(); },
                         QStringLiteral("the report window to have the keyboard"));
    }
};

TEST_P(InvoiceOrders, AnOrderIsInvoicedSeenInTheRegisterAndPrintedAgain)
{
    AddTheOrder();
    const Site site = SiteDatabase();
    const QString order = site.Value(QStringLiteral("SELECT \"Order Number\" FROM OrderHeaders"));

    Open(QStringLiteral("Accounting"), {kInvoiceOrders});
    CheckFirstLine(kInvoiceOrders);
    desk().WaitForWidget(
        kInvoiceOrders, [](const Widget& w) { return w.Text() == QLatin1String("Issue Invoices") && w.Enabled(); },
        QStringLiteral("Issue Invoices enabled by the check"));
    Shot(QStringLiteral("01-invoice-orders"));
    desk().Key(QStringLiteral("alt+i"));
    Answer(QStringLiteral("Invoice selected orders (contracts)?"), QStringLiteral("Return"));
    // The invoice opens in the report window once it is committed; closed unprinted.
    WaitForReport();
    WaitForRows(QStringLiteral("InvoiceRegister"), 1, QStringLiteral("\"Order Number\" = %1").arg(order));
    WaitForRows(QStringLiteral("OrderHeaders"), 0);
    desk().Key(QStringLiteral("alt+c")); // the report window's Close
    desk().WaitWindowGone(kReport);
    desk().WaitUntil(
        [&] {
            return Lines(desk().WaitForWidget(
                       kInvoiceOrders, [](const Widget& w) { return w.Class() == QLatin1String("moxCheckList"); },
                       QStringLiteral("the list"))) == 0;
        },
        QStringLiteral("the invoiced order gone from the list"));
    desk().Key(QStringLiteral("alt+F4"));
    desk().WaitWindowGone(kInvoiceOrders);

    const QString invoice = site.Value(QStringLiteral("SELECT \"Invoice Number\" FROM InvoiceRegister"));
    Open(QStringLiteral("Accounting"), {kRegister});
    desk().WaitForWindow(kRegister);
    desk().WaitUntil([&] { return Grid(kRegister).data.value("rows").toInt() >= 2; },
                     QStringLiteral("the invoice in the register"));
    Shot(QStringLiteral("02-register"));
    desk().Key(QStringLiteral("alt+F4"));
    desk().WaitWindowGone(kRegister);

    Open(QStringLiteral("Accounting"), {QStringLiteral("Re-Print Invoices")});
    CheckFirstLine(kRePrint);
    desk().Key(QStringLiteral("alt+r"));
    WaitForReport();
    // The order invoice comes first, and Print by its key.
    desk().WaitUntil(
        [&] { return desk().Field(kReport, QStringLiteral("Select Report")).Text() == QLatin1String("Invoice"); },
        QStringLiteral("the invoice layout chosen"));
    desk().Key(QStringLiteral("alt+p"));
    const QString dialog = QStringLiteral("Print");
    desk().WaitForWindow(dialog);
    const QString pdf = QDir(desk().Home()).filePath(QStringLiteral("invoice.pdf"));
    desk().Fill(dialog, QStringLiteral("Output file"), pdf);
    desk().Key(QStringLiteral("Return"));
    desk().WaitWindowGone(dialog);
    QString text;
    desk().WaitUntil(
        [&] {
            text = vtest::PdfText(pdf);
            return !text.isEmpty();
        },
        QStringLiteral("the invoice printed to %1").arg(pdf));
    for (const QString& printed : {QStringLiteral("INVOICE"), QStringLiteral("Invoice No. ") + invoice,
                                   QStringLiteral("Ames & Co"), QStringLiteral("Ames dinner")})
        EXPECT_TRUE(text.contains(printed)) << printed.toStdString() << " is not on the invoice:\n"
                                            << text.toStdString();
    Shot(QStringLiteral("03-reprinted"));
    desk().Key(QStringLiteral("F11")); // the report window's other key for Close
    desk().WaitWindowGone(kReport);
    desk().Key(QStringLiteral("alt+F4"));
    desk().WaitWindowGone(kRePrint);
}

INSTANTIATE_TEST_SUITE_P(
    Regions, InvoiceOrders,
    ::testing::Values(Region{"en_US.UTF-8", "3/1/2027", {"5:00 PM", "6:00 PM", "9:00 PM", "9:30 PM"}},
                      Region{"de_DE.UTF-8", "01.03.2027", {"17:00", "18:00", "21:00", "21:30"}}),
    [](const ::testing::TestParamInfo<Region>& region) { return std::string(region.param.locale).substr(0, 5); });

} // namespace
} // namespace e2e
