// A credit of an invoiced dinner made in "Open Sales Credits": the editor on the invoice, a line
// typed in the line editor and an item taken from the picker by Enter, saved, opened again and
// printed; then issued by "Issue Sales Credits" and seen in the register and its read-only view.
// By the keyboard once the windows are open; the picker, which never takes the focus from the
// editor, is reached by a click on its row.
#include "tests/e2e/SiteSteps.h"

#include <QLocale>
#include <QRegularExpression>

namespace e2e {
namespace sales_credit_road {
namespace {

const QString kOpenCredits = QStringLiteral("Open Sales Credits");
const QString kNewCredit = QStringLiteral("New Sales Credit");
const QString kLine = QStringLiteral("Detail Form");
const QString kPicker = QStringLiteral("Catalog & Template Picker");
const QString kIssue = QStringLiteral("Issue Sales Credits");
const QString kRegister = QStringLiteral("Sales Credits Register");
const QString kView = QStringLiteral("Sales Credit");
const QString kReport = QStringLiteral("Report");

struct Region {
    const char* locale;
    const char* today;
    const char* times[4]; // the client in at and out at, the room from and to
    const char* decimal;
};

class SalesCreditRoad : public SiteSteps, public ::testing::WithParamInterface<Region> {
protected:
    QString Locale() const override { return QString::fromLatin1(GetParam().locale); }
    QString Shot(const QString& name) { return desk().Shot(QString::fromLatin1(GetParam().locale) + u'-' + name); }

    // The client's dinner with forty canapes, invoiced: gives the invoice number.
    QString InvoiceTheDinner()
    {
        const Region& at = GetParam();
        AddTaxes(QString::fromLatin1(at.today));
        AddRoom();
        AddClient();
        AddCanapes(QString::fromLatin1(at.decimal));
        AddDinner(QString::fromLatin1(at.today), at.times, QStringLiteral("Canapes"), QString::fromLatin1(at.decimal));
        IssueInvoices(QStringLiteral("Invoice Orders"), QStringLiteral("Invoice selected orders (contracts)?"),
                      QStringLiteral("alt+c"));
        WaitForRows(QStringLiteral("InvoiceRegister"), 1);
        return SiteDatabase().Value(QStringLiteral("SELECT \"Invoice Number\" FROM InvoiceRegister"));
    }

    // The amount of the table's one row as the region writes it, without its sign: the printed
    // credits show it in brackets.
    QString Stored(const QString& table, const char* column)
    {
        const qint64 amount = SiteDatabase()
                                  .Value(QStringLiteral("SELECT \"%1\" FROM %2").arg(QLatin1String(column), table))
                                  .toLongLong();
        return QStringLiteral("$") +
               QLocale(Locale().section(u'.', 0, 0)).toString(static_cast<double>(qAbs(amount)) / 10000.0, 'f', 2);
    }

    // Each caption's line of the printed text shows the amount the table's row holds.
    void ExpectPrintedTotals(const QString& printed, const QString& table)
    {
        for (const auto& [caption, column] :
             {std::pair{"Subtotal", "Amount Sub Total"}, std::pair{"Credit total", "Amount Total"}})
            EXPECT_TRUE(printed.contains(QRegularExpression(QLatin1String(caption) + QStringLiteral("\\s+\\(?") +
                                                            QRegularExpression::escape(Stored(table, column)))))
                << caption << " is not " << Stored(table, column).toStdString() << ":\n"
                << printed.toStdString();
    }

    // The focus in the window's control of that object name.
    void WaitForFocus(const QString& window, const QString& name)
    {
        desk().WaitForWidget(
            window, [&](const Widget& w) { return w.Name() == name && w.Focus(); },
            QStringLiteral("the focus in %1").arg(name));
    }
};

TEST_P(SalesCreditRoad, ACreditOfAnInvoiceIsMadePrintedIssuedAndSeenInTheRegister)
{
    const Region& at = GetParam();
    const QString invoice = InvoiceTheDinner();

    // A new credit from the list by Insert, its reference typed and the invoice chosen from the
    // look-up by its keys.
    OpenByKeys(QStringLiteral("Accounting"), {kOpenCredits});
    desk().WaitForWindow(kOpenCredits);
    WaitForFocus(kOpenCredits, QStringLiteral("CreditList"));
    desk().Key(QStringLiteral("Insert"));
    desk().WaitForWindow(kNewCredit);
    TypeInto(kNewCredit, QStringLiteral("Reference"), QStringLiteral("Corked wine"));
    TabToField(kNewCredit, QStringLiteral("Invoice #"));
    desk().Key(QStringLiteral("alt+Down"));
    desk().WaitUntil(
        [&] {
            for (const Window& w : desk().Windows())
                if (w.Class() == QLatin1String("QComboBoxPrivateContainer"))
                    return true;
            return false;
        },
        QStringLiteral("the invoices listed"));
    desk().Key(QStringLiteral("Return"));
    desk().WaitUntil([&] { return desk().Field(kNewCredit, QStringLiteral("Company Name")).Text() == kClient; },
                     QStringLiteral("the invoice's client on the credit"));
    desk().Key(QStringLiteral("ctrl+s"));
    WaitForRows(QStringLiteral("SalesCreditHeaders"), 1,
                QStringLiteral("\"Invoice Number\" = %1 AND \"Reference\" = 'Corked wine'").arg(invoice));
    const QString number = SiteDatabase().Value(QStringLiteral("SELECT \"Credit Number\" FROM SalesCreditHeaders"));
    const QString credit = QStringLiteral("Sales Credit #") + number;
    desk().WaitUntil([&] { return Active().Title() == credit; }, QStringLiteral("the saved credit's title"));

    // A line typed in the line editor, opened from the lines by Insert.
    TabTo(
        credit, [](const Widget& w) { return w.Name() == QLatin1String("DetailList"); }, QStringLiteral("the lines"));
    desk().Key(QStringLiteral("Insert"));
    desk().WaitForWindow(kLine);
    TypeInto(kLine, QStringLiteral("Title"), QStringLiteral("Corkage refund"));
    TypeInto(kLine, QStringLiteral("Quantity"), QStringLiteral("1"));
    TypeInto(kLine, QStringLiteral("Unit Price"),
             QStringLiteral("-20") + QString::fromLatin1(at.decimal) + QStringLiteral("00"));
    desk().Key(QStringLiteral("Tab"));
    Shot(QStringLiteral("01-line"));
    desk().Key(QStringLiteral("ctrl+s"));
    WaitForRows(QStringLiteral("DetailLines"), 1, QStringLiteral("\"Extended Price\" = -200000"));
    desk().Key(QStringLiteral("Escape"));
    desk().WaitWindowGone(kLine);
    // The credit's totals are stored with the line once the line editor is done.
    WaitForRows(QStringLiteral("SalesCreditHeaders"), 1, QStringLiteral("\"Amount Sub Total\" = -200000"));

    // The picker beside the lines: Enter on its row puts the item after the current line.
    desk().WaitForWindow(credit);
    WaitForFocus(credit, QStringLiteral("DetailList"));
    desk().WaitForWindow(kPicker, false);
    Page(kPicker, QStringLiteral("Catalog"));
    desk().Click(NamedCell(kPicker, QStringLiteral("CatalogList"), 1, 1));
    desk().Key(QStringLiteral("Return"));
    WaitForRows(QStringLiteral("DetailLines"), 1,
                QStringLiteral("\"Catalog Short Name\" = 'Canapes' AND \"Sequence Number\" > (SELECT \"Sequence "
                               "Number\" FROM DetailLines WHERE \"Extended Price\" = -200000)"));
    desk().WaitUntil([&] { return NamedGrid(credit, QStringLiteral("DetailList")).data.value("rows").toInt() == 3; },
                     QStringLiteral("both lines in the editor"));
    Shot(QStringLiteral("02-credit"));

    // Closed and opened again from the list with its lines and total.
    desk().Click(NamedCell(credit, QStringLiteral("DetailList"), 1, 1));
    desk().WaitUntil([&] { return Active().Title() == credit; }, QStringLiteral("the credit active again"));
    desk().Key(QStringLiteral("F11"));
    desk().WaitWindowGone(credit);
    desk().WaitForWindow(kOpenCredits);
    desk().WaitUntil([&] { return Grid(kOpenCredits).data.value("rows").toInt() >= 2; },
                     QStringLiteral("the credit in the list"));
    WaitForFocus(kOpenCredits, QStringLiteral("CreditList"));
    desk().Key(QStringLiteral("Return"));
    desk().WaitUntil([&] { return Active().Title() == credit; }, QStringLiteral("the credit opened again"));
    desk().WaitUntil([&] { return NamedGrid(credit, QStringLiteral("DetailList")).data.value("rows").toInt() == 3; },
                     QStringLiteral("the credit's lines"));
    // The credit's total as stored, beside the invoice's own "Total".
    const QString total = Stored(QStringLiteral("SalesCreditHeaders"), "Amount Total");
    desk().WaitForWidget(
        credit, [&](const Widget& w) { return w.Name() == QLatin1String("Total") && w.Text().contains(total); },
        QStringLiteral("the credit's total %1").arg(total));

    // Printed from the editor.
    desk().Key(QStringLiteral("F4"));
    WaitForReport();
    desk().WaitUntil(
        [&] { return desk().Field(kReport, QStringLiteral("Select Report")).Text() == QLatin1String("Sales Credit"); },
        QStringLiteral("the credit layout chosen"));
    const QString printed = PrintReportToPdf(QStringLiteral("credit.pdf"));
    for (const QString& text :
         {QStringLiteral("SALES CREDIT"), QStringLiteral("Credit No. ") + number, kClient,
          QStringLiteral("Invoice No. ") + invoice, QStringLiteral("Corked wine"), QStringLiteral("Corkage refund")})
        EXPECT_TRUE(printed.contains(text)) << text.toStdString() << " is not on the credit:\n"
                                            << printed.toStdString();
    ExpectPrintedTotals(printed, QStringLiteral("SalesCreditHeaders"));
    desk().Click(desk().Button(kReport, QStringLiteral("Close")));
    desk().WaitWindowGone(kReport);
    desk().WaitForWindow(credit);
    desk().Key(QStringLiteral("F11"));
    desk().WaitWindowGone(credit);
    desk().WaitForWindow(kOpenCredits);
    desk().Key(QStringLiteral("alt+F4"));
    desk().WaitWindowGone(kOpenCredits);

    // Issued: the run prints the credit note of the history row.
    OpenByKeys(QStringLiteral("Accounting"), {kIssue});
    desk().WaitForWindow(kIssue);
    CheckFirstLine(kIssue);
    Shot(QStringLiteral("03-issue"));
    Press(kIssue, QStringLiteral("Issue Credits"));
    Answer(QStringLiteral("Issue selected sales credits?"), QStringLiteral("Return"));
    WaitForReport();
    WaitForRows(QStringLiteral("SalesCreditHeadersHistory"), 1, QStringLiteral("\"Issue Number\" > 0"));
    WaitForRows(QStringLiteral("SalesCreditHeaders"), 0);
    const QString note = PrintReportToPdf(QStringLiteral("credit-note.pdf"));
    for (const QString& text : {QStringLiteral("CREDIT NOTE"), kClient, QStringLiteral("Corkage refund")})
        EXPECT_TRUE(note.contains(text)) << text.toStdString() << " is not on the credit note:\n" << note.toStdString();
    ExpectPrintedTotals(note, QStringLiteral("SalesCreditHeadersHistory"));
    desk().Click(desk().Button(kReport, QStringLiteral("Close")));
    desk().WaitWindowGone(kReport);
    desk().WaitForWindow(kIssue);
    desk().Key(QStringLiteral("alt+F4"));
    desk().WaitWindowGone(kIssue);

    // The register lists it as issued; its read-only view shows the lines it keeps.
    OpenByKeys(QStringLiteral("Accounting"), {kRegister});
    desk().WaitForWindow(kRegister);
    desk().WaitUntil([&] { return Grid(kRegister).data.value("rows").toInt() >= 2; },
                     QStringLiteral("the credit in the register"));
    WaitForRows(QStringLiteral("SalesCreditHeadersRegister"), 1, QStringLiteral("\"State\" = 3"));
    Shot(QStringLiteral("04-register"));
    desk().Key(QStringLiteral("F8"));
    desk().WaitUntil([&] { return Active().Title() == kView; }, QStringLiteral("the credit's view"));
    desk().WaitUntil([&] { return NamedGrid(kView, QStringLiteral("DetailList")).data.value("rows").toInt() == 3; },
                     QStringLiteral("the kept lines in the view"));
    Shot(QStringLiteral("05-view"));
    desk().Key(QStringLiteral("F11"));
    desk().WaitWindowGone(kView);
    desk().WaitForWindow(kRegister);
    desk().Key(QStringLiteral("alt+F4"));
    desk().WaitWindowGone(kRegister);
}

INSTANTIATE_TEST_SUITE_P(
    Regions, SalesCreditRoad,
    ::testing::Values(Region{"en_US.UTF-8", "3/1/2027", {"6:00 PM", "9:00 PM", "5:00 PM", "9:30 PM"}, "."},
                      Region{"de_DE.UTF-8", "01.03.2027", {"18:00", "21:00", "17:00", "21:30"}, ","}),
    [](const ::testing::TestParamInfo<Region>& region) { return std::string(region.param.locale).substr(0, 5); });

} // namespace
} // namespace sales_credit_road
} // namespace e2e
