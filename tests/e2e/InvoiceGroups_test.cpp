// A group with an order invoiced from "Invoice Groups", found in the invoice register, viewed from
// the group history and printed again to PDF from "Re-Print Invoices Form", by the keyboard alone
// once the program is up.
#include "tests/e2e/SiteSteps.h"

namespace e2e::group_invoice {
namespace {

const QString kInvoiceGroups = QStringLiteral("Invoice Groups");
const QString kRePrint = QStringLiteral("Re-Print Invoices Form");
const QString kReport = QStringLiteral("Report");

struct Region {
    const char* locale;
    const char* today;
    const char* tomorrow;
    // Two-digit year here, four in the typed date: 3/1/2027 is typed, 3/1/27 stands in the order's
    // title.
    const char* shortDay; // today in an editor's title
    const char* decimal;
    // 40 x 12.50 = 500.00; the German region changes the decimal sign and keeps the dollar sign in
    // front.
    const char* subtotal; // forty canapes at 12.50, as the region writes it
    const char* times[4]; // the client in at and out at, the room from and to
};

// Runs the road once for each Region, whose strings are both what is typed and what is expected
// back, so the two must agree within a region. Windows are passed between the steps by their
// titles.
class InvoiceGroups : public SiteSteps, public ::testing::WithParamInterface<Region> {
protected:
    QString Locale() const override { return QString::fromLatin1(GetParam().locale); }
    QString Shot(const QString& name)
    {
        // Locale and name are filled in together, giving for example
        // invoice-groups-de_DE.UTF-8-01-group-contracts.
        return desk().Shot(QStringLiteral("invoice-groups-%1-%2").arg(Locale(), name));
    }

    // The group's dinner today, added from the group editor's contracts: client and group come with it.
    void AddTheOrder(const QString& group)
    {
        // Needs the group's editor open with the keyboard, as AddGroup leaves it.
        desk().Key(QStringLiteral("alt+c"));
        TabTo(
            group, [](const Widget& w) { return w.Name() == QLatin1String("ContractList"); },
            QStringLiteral("the current contracts"));
        desk().Key(QStringLiteral("Insert"));
        const QString order = QStringLiteral("New Contract");
        desk().WaitForWindow(order);
        // Looked at before the order is typed, so the client can only have come from the group.
        EXPECT_EQ(desk().Field(order, QStringLiteral("Customer")).Text(), kClient);
        TypeOrder(order, QStringLiteral("Reunion dinner"), QString::fromLatin1(GetParam().today), GetParam().times);
        EXPECT_EQ(desk().Field(order, QStringLiteral("Room")).Text(), QStringLiteral("Ballroom"));
        desk().Key(QStringLiteral("ctrl+s"));
        // A group number above zero in the stored row shows that the order was saved as the
        // group's, not as a loose one.
        WaitForRows(QStringLiteral("OrderHeaders"), 1,
                    QStringLiteral("\"Group Number\" > 0 AND \"Expected Guest Total\" = 20"));
        // Becomes "Order #1 3/1/27, Ames & Co" in the American region. The number is fixed, so
        // this must be the first order in the site's database.
        const QString editor = QStringLiteral("Order #1 %1, Ames & Co").arg(QString::fromLatin1(GetParam().shortDay));
        desk().WaitForWindow(editor);
        OrderForty(editor, QStringLiteral("Canapes"), QString::fromLatin1(GetParam().decimal));
        desk().Key(QStringLiteral("ctrl+s"));
        desk().Key(QStringLiteral("F11"));
        desk().WaitWindowGone(editor);
        desk().WaitForWindow(group);
        // Two rows are asked for although the group has one order, so a count of 1 does not pass
        // as the order having arrived.
        desk().WaitUntil(
            [&] { return NamedGrid(group, QStringLiteral("ContractList")).data.value("rows").toInt() >= 2; },
            QStringLiteral("the order among the group's contracts"));
        Shot(QStringLiteral("01-group-contracts"));
        // AddGroup left the group list open behind the editor, so the editor is closed first and
        // the list after it.
        desk().Key(QStringLiteral("Escape"));
        desk().WaitWindowGone(group);
        desk().WaitForWindow(kGroupList);
        desk().Key(QStringLiteral("F11"));
        desk().WaitWindowGone(kGroupList);
    }
};

TEST_P(InvoiceGroups, AGroupIsInvoicedSeenInTheRegisterAndPrintedAgain)
{
    // The order of these steps matters: the group's client selector needs the client, and the
    // dinner needs the canapes to order. The group runs from today to tomorrow, so the dinner
    // today falls within its stay.
    AddTaxes(QString::fromLatin1(GetParam().today));
    AddRoom();
    AddClient();
    AddCanapes(QString::fromLatin1(GetParam().decimal));
    const QString group = AddGroup(QStringLiteral("Ames reunion"), QString::fromLatin1(GetParam().today),
                                   QString::fromLatin1(GetParam().tomorrow));
    AddTheOrder(group);
    const Site site = SiteDatabase();

    // The report window closes unprinted by Escape.
    IssueInvoices(kInvoiceGroups, QStringLiteral("Invoice selected groups?"), QStringLiteral("Escape"));
    // Invoicing takes the group and its order out of the current tables. Waiting for both to be
    // empty comes before the invoice number is read from the register.
    WaitForRows(QStringLiteral("GroupHeaders"), 0);
    WaitForRows(QStringLiteral("OrderHeaders"), 0);
    // The query has no condition: it relies on this one invoice being all the register holds.
    const QString invoice = site.Value(QStringLiteral("SELECT \"Invoice Number\" FROM InvoiceRegister"));
    SeeInRegister();

    // The invoiced group is history now: the history list has it, and F8 opens its view, which
    // changes nothing.
    const QString history = QStringLiteral("Group History (Invoiced Groups)");
    OpenByKeys(QStringLiteral("Groups"), {QStringLiteral("Historical Group List")});
    desk().WaitForWindow(history);
    // F8 works on the group in the list, so it is pressed only once the list has its rows.
    desk().WaitUntil([&] { return Grid(history).data.value("rows").toInt() >= 2; },
                     QStringLiteral("the group in the history"));
    desk().Key(QStringLiteral("F8"));
    const QString view = WaitForGroupWindow(QStringLiteral("the invoiced group's view"));
    EXPECT_EQ(desk().Field(view, QStringLiteral("Group Name")).Text(), QStringLiteral("Ames reunion"));
    // The right name would show in an editable editor too; the read-only flag is what tells the
    // view apart.
    EXPECT_TRUE(desk().Field(view, QStringLiteral("Group Name")).data.value("readOnly").toBool());
    Shot(QStringLiteral("04-history-view"));
    desk().Key(QStringLiteral("Escape"));
    desk().WaitWindowGone(view);
    desk().WaitForWindow(history);
    desk().Key(QStringLiteral("F11"));
    desk().WaitWindowGone(history);

    OpenByKeys(QStringLiteral("Accounting"), {QStringLiteral("Re-Print Invoices")});
    desk().WaitForWindow(kRePrint);
    // The kind of invoice is a choice Tab reaches, taken by Space.
    TabTo(
        kRePrint, [](const Widget& w) { return w.Text() == QLatin1String("Group Invoices"); },
        QStringLiteral("the group invoices choice"));
    // The kind is taken before the first line is checked, so that the line belongs to the group
    // invoices.
    desk().Key(QStringLiteral("space"));
    CheckFirstLine(kRePrint);
    Press(kRePrint, QStringLiteral("Re-Print Invoices"));
    WaitForReport();
    // The group's layout picked in the list of layouts by its Alt key and Down.
    desk().Key(QStringLiteral("alt+r"));
    // At most six presses of Down, stopping as soon as the layout shows: if it is third in the
    // list, two presses are made. After a sixth press the loop ends without looking again, so the
    // wait below decides whether the layout was reached.
    for (int step = 0; step < 6; ++step) {
        if (desk().Field(kReport, QStringLiteral("Select Report")).Text() == QLatin1String("Invoice For A Group"))
            break;
        desk().Key(QStringLiteral("Down"));
    }
    desk().WaitUntil(
        [&] {
            return desk().Field(kReport, QStringLiteral("Select Report")).Text() ==
                   QLatin1String("Invoice For A Group");
        },
        QStringLiteral("the group invoice layout chosen"));
    const QString text = PrintReportToPdf(QStringLiteral("group-invoice.pdf"));
    // The number read from the register ties the printed page to the invoice issued above. A
    // missing text does not end the loop, so one run names all that are absent, each with the
    // whole page's text.
    for (const QString& printed :
         {QStringLiteral("INVOICE"), QStringLiteral("Invoice No. ") + invoice, kClient, QStringLiteral("Group No. "),
          QStringLiteral("Reunion dinner"), QStringLiteral("Canapes"), QStringLiteral("Invoice total"),
          QStringLiteral("Balance due")})
        EXPECT_TRUE(text.contains(printed)) << printed.toStdString() << " is not on the invoice:\n"
                                            << text.toStdString();
    ExpectInvoiceTotals(text, QString::fromUtf8(GetParam().subtotal));
    Shot(QStringLiteral("05-reprinted"));
    // The report window lies over the form that opened it, so it goes first; alt+F4 then closes
    // the form.
    desk().Key(QStringLiteral("Escape"));
    desk().WaitWindowGone(kReport);
    desk().Key(QStringLiteral("alt+F4"));
    desk().WaitWindowGone(kRePrint);
}

// Both regions describe the same day and hours: 6:00 PM is 18:00, and the client's 18:00 to 21:00
// lies within the room's 17:00 to 21:30.
INSTANTIATE_TEST_SUITE_P(Regions, InvoiceGroups,
                         ::testing::Values(Region{"en_US.UTF-8",
                                                  "3/1/2027",
                                                  "3/2/2027",
                                                  "3/1/27",
                                                  ".",
                                                  "$500.00",
                                                  {"6:00 PM", "9:00 PM", "5:00 PM", "9:30 PM"}},
                                           Region{"de_DE.UTF-8",
                                                  "01.03.2027",
                                                  "02.03.2027",
                                                  "01.03.27",
                                                  ",",
                                                  "$500,00",
                                                  {"18:00", "21:00", "17:00", "21:30"}}),
                         [](const ::testing::TestParamInfo<Region>& region) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so "en_US.UTF-8" is cut to "en_US". The first five
                             // characters must differ between regions, as the names have to be
                             // unique.
                             return std::string(region.param.locale).substr(0, 5);
                         });

} // namespace
} // namespace e2e::group_invoice
