/*
 * Runs real invoicing on a test database, prints the issued invoice through the report window into
 * an archive file and checks the texts drawn on its pages. A test adds orders with
 * AddInvoicedOrder, issues them with Invoice, hands the number to Print and compares the returned
 * document with the InvoiceRegister.db row. SetUp has to write the report definitions and install
 * the window runner and the printer chooser before Print can work. The chooser and Print share
 * only the file out.raf in m_dir: printing writes it, Print loads it.
 */
#include "components/data/mxDiscountSet.h"
#include "platform/preview/PrinterDevice.h"
#include "platform/report/Archive.h"
#include "platform/report/DisplayFormat.h"
#include "platform/report/ExportDevices.h"
#include "reporting/engine/velReportDefaults.h"
#include "reporting/engine/velReportSupport.h"
#include "reporting/engine/velReportSupportInterfaceObjects.h"
#include "reporting/windows/velRepGeneralReportForm.h"
#include "reporting/windows/velRepRegistration.h"
#include "tests/receivables/InvoicingFixture.h"
#include "tests/rooms/USRegionalScope.h"

#include "core/engine/velCodeLists.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using vtest::Money;

// Invoices printed from the shipped layouts of "Invoice Register" after a real run, on a site
// whose tax and category names are its own.
class InvoiceDocumentsTest : public vtest::InvoicingTest {
protected:
    void SetUp() override
    {
        vtest::InvoicingTest::SetUp();
        // A skip or a fatal failure in the base SetUp returns from that function alone, so it is
        // tested here; otherwise the steps below would work on a fixture that was not set up.
        if (IsSkipped() || HasFatalFailure())
            return;
        WriteMissingDataViews(Module().ReportDataViews);
        WriteMissingCodedFields(Module().CodeListFields);
        WriteMissingReportLayouts(Module().ReportLayouts);
        UseRegionalMoneyInReports();
        TCodeLists& lists = Module().CodeLists();
        // The position in the list becomes the code: GST is 0, Service charge 1, PST 2, Dinner 3,
        // Bar 4. The first three are also captions that ExpectRegisterTotals searches for.
        SetEntries(lists.clSalesCategory, {"GST", "Service charge", "PST", "Dinner", "Bar"});
        // AddInvoicedOrder stores these codes in the lines: 1 for Food, 2 for "Bar and beverages",
        // whose name the order test then expects in print.
        SetEntries(lists.clContractCategory, {"Reception", "Food", "Bar and beverages"});
        RegisterReportingWindows();
        InstallReportWindowRunner();
        TmogGeneralReportForm::SetPrinterChooser([this](vrep::PrinterDevice& printer) {
            printer.SetShowCancelWindow(false);
            printer.SetChooser([this](QPrinter&, vrep::PrintChoice& choice) {
                // The choice sends the output to a file instead of a printer, under the same name
                // that Print removes beforehand and loads afterwards.
                choice.printToArchive = true;
                choice.archiveFileName = m_dir.filePath(QStringLiteral("out.raf"));
                return true;
            });
        });
        // The order test invoices an order of client but expects this address, as the bill goes to
        // grandparent. The line break matters: "1 Harbour Road" is looked for as a text of its
        // own.
        SetClient(grandparent, {{"Address", "1 Harbour Road\r\nHalifax, NS B3H 1A1"}});
    }
    void TearDown() override
    {
        // The chooser is set through the class, not on one window, and its lambda captures this
        // fixture; left in place, it would point to a destroyed object.
        TmogGeneralReportForm::SetPrinterChooser({});
        vtest::InvoicingTest::TearDown();
    }

    static void SetEntries(moxCodeList& list, const QStringList& descriptions)
    {
        // Codes run from 0 upwards, one for each description; codes past the end of the list are
        // not touched.
        for (int code = 0; code < descriptions.size(); ++code)
            list.SetEntry(code, {code, {}, descriptions[code]});
    }

    // An order of the client whose two lines print on invoices, with a line kept off them.
    int AddInvoicedOrder(int customer, vtest::FieldValues fields)
    {
        const int number = AddOrder(customer, fields);
        moxTable order(Db(), QStringLiteral("OrderHeaders.DB"));
        order.SetMonitor(&Module().Orders);
        order.Open();
        // Fatal gtest assertions need a function returning void, and this one returns the order
        // number, so a failed Locate is recorded and the work goes on.
        EXPECT_TRUE(order.Locate(QStringLiteral("Order Number"), number));
        moxOrderedTable lines(Db(), QStringLiteral("DetailLines.DB"));
        lines.SetMonitor(&Module().DetailLines);
        // The lines are tied to the current record of order through its Transaction Number, so
        // Locate has to come first; the loop below is meant for this order's lines alone.
        lines.SetLinkOwner(&order);
        lines.SetLinkOwnerFields(QStringLiteral("Transaction Number"));
        lines.Open();
        lines.Relink();
        for (lines.First(); !lines.Eof(); lines.Next()) {
            const bool dinner = lines.FieldByName(QStringLiteral("Title")).AsString() == QLatin1String("Dinner");
            lines.Edit();
            // The line's extended price is also taken as its unit price, a pair that agrees for a
            // quantity of one.
            Set(lines, {{"Print On Flag 2", true},
                        {"Contract Category", dinner ? 1 : 2},
                        {"Unit Price", lines.FieldByName(QStringLiteral("Extended Price")).AsVariant()}});
            lines.Post();
        }
        // Added after the loop, which would otherwise switch its print flag on. At 0.00 it adds
        // nothing to the sums, and both tests expect its title to be missing from the print.
        AddLine(lines, {{"Extended Price", Money("0.00")}, {"Title", "Staff meals"}, {"Print On Flag 2", false}});
        return number;
    }

    // Prints the invoice of that number with the layout, as the register window's Print asks.
    vrep::Document Print(int invoiceNumber, const QString& layout)
    {
        // Without this, a print that writes no archive could be taken for a good one by loading an
        // earlier file.
        QFile::remove(m_dir.filePath(QStringLiteral("out.raf")));
        vui::Form caller;
        velRSIOInvoices report(&caller, false);
        report.FirstInvoiceNumber = invoiceNumber;
        report.LastInvoiceNumber = invoiceNumber;
        bool printed = false;
        // RunReport blocks while its modal window is open, so the answer is queued first and runs
        // inside that window's event loop. The captured references stay valid because this
        // function is still waiting in RunReport.
        QTimer::singleShot(0, [&] {
            auto* window = qobject_cast<TmogGeneralReportForm*>(QApplication::activeModalWidget());
            if (!window) {
                ADD_FAILURE() << "no report window";
                return;
            }
            const int index = window->cbxSelectReport->findText(layout);
            if (index < 0) {
                ADD_FAILURE() << "no layout " << layout.toStdString();
            } else {
                window->cbxSelectReport->setCurrentIndex(index);
                window->PrintClick();
                printed = true;
            }
            // Closed whether or not the layout was found, since RunReport returns only once the
            // modal window is gone.
            window->close();
        });
        report.RunReport(caller);
        // The report is a local object, so no use of it may be left when this function returns.
        EXPECT_EQ(report.UseCount, 0);
        if (!printed)
            return {};
        const vrep::Document document = vrep::LoadArchive(m_dir.filePath(QStringLiteral("out.raf")));
        // The layout's name becomes the file name, here and in the directory of shots, where
        // QFile::copy leaves an existing file as it is.
        const QString pdf = m_dir.filePath(layout + QStringLiteral(".pdf"));
        vrep::PdfDevice(pdf).Print(document);
        // A rough check that the PDF has content; the tests read their texts from the returned
        // document, not from the PDF.
        EXPECT_GT(QFileInfo(pdf).size(), 2000);
        // For a person to look at, as the window shots.
        if (const QString shots = qEnvironmentVariable("VELMORA_SHOTS_DIR"); !shots.isEmpty() && QDir(shots).exists())
            QFile::copy(pdf, QDir(shots).filePath(layout + QStringLiteral(".pdf")));
        return document;
    }

    // Keeps the order of pages and draw commands, which After relies on, and drops empty texts so
    // that a caption's neighbour is the next visible one.
    static QStringList Texts(const vrep::Document& document)
    {
        QStringList texts;
        for (const vrep::Page& page : document.pages)
            for (const vrep::DrawCommand& command : page.commands)
                if (command.kind == vrep::DrawCommand::Kind::Text && !command.text.isEmpty())
                    texts << command.text;
        return texts;
    }

    // The text printed right after the caption (the amount on its row).
    static QString After(const QStringList& texts, const QString& caption)
    {
        // Takes the last occurrence, so an equal text higher up does not hide the totals row. With
        // {"Subtotal", "$90.00", "GST"}, "Subtotal" gives "$90.00", while "GST" has nothing after
        // it and gives "<no GST>", which matches no amount and names the caption in the failure.
        const qsizetype at = texts.lastIndexOf(caption);
        return at >= 0 && at + 1 < texts.size() ? texts.at(at + 1) : QStringLiteral("<no %1>").arg(caption);
    }

    // Every figure of the totals block is the register row's.
    void ExpectRegisterTotals(const QStringList& texts, int invoiceNumber)
    {
        const auto invoice = RowOf("InvoiceRegister.db", "Invoice Number", invoiceNumber);
        // The expected texts go through the same FormatMoney as the discount checks, so printed
        // strings are compared, not numbers.
        const auto money = [&](const char* field) { return vrep::FormatMoney(MoneyIn(*invoice, field)); };
        const std::pair<const char*, QString> rows[] = {
            {"Subtotal", money("Amount Sub Total")},  {"Service charge", money("Amount Total Gratuity")},
            {"GST", money("Amount Tax 1")},           {"PST", money("Amount Tax 2")},
            {"Invoice total", money("Amount Total")}, {"Deposits applied", money("Amount Deposit Total")},
            {"Balance due", money("Amount Balance")}};
        for (const auto& [caption, amount] : rows)
            EXPECT_EQ(After(texts, QString::fromLatin1(caption)), amount) << caption;
        ExpectDiscountRows(texts, invoiceNumber);
    }

    // A discount row prints its amount, and nothing at all (no caption, no "-$0.00") while the
    // invoice has none of that discount.
    void ExpectDiscountRows(const QStringList& texts, int invoiceNumber)
    {
        const auto invoice = RowOf("InvoiceRegister.db", "Invoice Number", invoiceNumber);
        for (const auto& [caption, field] :
             {std::pair{"Discounts", "Amount % Discounts"}, std::pair{"Flat discount", "Amount Flat Discount"}}) {
            const vbase::Currency amount = MoneyIn(*invoice, field);
            // The register keeps a discount as a positive amount and the print shows it negative:
            // 10.00 in the row has to appear as "-$10.00".
            if (amount.IsZero())
                EXPECT_FALSE(texts.contains(QString::fromLatin1(caption))) << caption << " printed without a discount";
            else
                EXPECT_EQ(After(texts, QString::fromLatin1(caption)), QLatin1Char('-') + vrep::FormatMoney(amount));
        }
        // Searches the whole document, so a zero discount printed without its caption is caught as
        // well.
        EXPECT_FALSE(texts.contains(QLatin1Char('-') + vrep::FormatMoney(vbase::Currency())))
            << texts.join(" | ").toStdString();
    }

    // A member rather than a local of SetUp, so it lasts as long as the fixture; expected texts
    // such as "Wednesday, May 1, 2024" and "$60.00" are in US form.
    vtest::USRegionalScope m_usRegional;
};

TEST_P(InvoiceDocumentsTest, AnOrderInvoiceShowsItsBillToLinesTaxesDepositsAndBalance)
{
    TDiscountSet discounts;
    discounts.flatAmount = Money("10.00");
    const int order = AddInvoicedOrder(client, {{"Function Name", "Harbour Gala"},
                                                {"Purchase Order Number", "PO-77"},
                                                {"Amount Deposit Total", Money("60.00")},
                                                {"Discounts", discounts.ToBytes()}});
    // The ledger holds the deposit with the sign opposite to the order's Amount Deposit Total; the
    // register has to show 60.00.
    AddLedgerDeposit(client, "-60.00", order);
    const std::vector<int> issued = Invoice(TInvoiceKind::Order, {order});
    ASSERT_EQ(issued.size(), 1u);
    const auto invoice = RowOf("InvoiceRegister.db", "Invoice Number", issued[0]);
    // These checks come before printing so that the deposit, tax and flat discount rows are known
    // to hold real amounts; with zeros the printed rows would prove little.
    ASSERT_EQ(MoneyIn(*invoice, "Amount Deposit Total"), Money("60.00"));
    ASSERT_GT(MoneyIn(*invoice, "Amount Tax 1"), Money("0"));
    ASSERT_EQ(MoneyIn(*invoice, "Amount Flat Discount"), Money("10.00"));

    const vrep::Document document = Print(issued[0], QStringLiteral("Invoice"));
    ASSERT_EQ(document.pages.size(), 1u);
    const QStringList texts = Texts(document);
    // QStringList::contains compares whole texts, so "PO-77" has to be drawn on its own and not
    // inside a longer text. Both the billed company and the ordering "Child Ltd" are expected.
    for (const QString& text :
         {QStringLiteral("INVOICE"), QStringLiteral("Invoice No. %1").arg(issued[0]),
          QStringLiteral("Invoice date May 20, 2024"), QStringLiteral("BILL TO"), QStringLiteral("Grand\\Holdings"),
          QStringLiteral("Gina Grand"), QStringLiteral("1 Harbour Road"), QStringLiteral("PO-77"),
          QStringLiteral("Harbour Gala"), QStringLiteral("Child Ltd"), QStringLiteral("Wednesday, May 1, 2024"),
          QStringLiteral("Dinner"), QStringLiteral("Wine"), QStringLiteral("Bar and beverages"),
          QStringLiteral("Balance due")})
        EXPECT_TRUE(texts.contains(text)) << text.toStdString() << " not in: " << texts.join(" | ").toStdString();
    EXPECT_FALSE(texts.contains(QStringLiteral("Staff meals"))) << "a line kept off invoices";
    ExpectRegisterTotals(texts, issued[0]);
    // ExpectRegisterTotals builds its expectations with FormatMoney; this literal fixes the format
    // itself and the positive sign.
    EXPECT_EQ(After(texts, QStringLiteral("Deposits applied")), QStringLiteral("$60.00"));
}

TEST_P(InvoiceDocumentsTest, AGroupInvoiceShowsEachOrderWithItsDayAndLinesThenTheGroupsTotals)
{
    const int group = AddGroup(single, {{"Group Name", "Harbour Congress"}});
    std::vector<int> orders;
    for (const auto& [day, name] :
         {std::pair{2, "Welcome reception"}, std::pair{3, "Congress dinner"}, std::pair{4, "Farewell lunch"}})
        orders.push_back(
            AddInvoicedOrder(single, {{"Group Number", group},
                                      {"Function Name", name},
                                      {"Customer Company Name", "Solo Inc"},
                                      {"Function Date", vbase::Variant::FromDateTime(vbase::EncodeDate(2024, 5, day))},
                                      {"Amount Deposit Total", Money("25.00")}}));
    // A group run takes the group's number, not those of its orders, and the three orders have to
    // end up on one invoice.
    const std::vector<int> issued = Invoice(TInvoiceKind::Group, {group});
    ASSERT_EQ(issued.size(), 1u);

    const vrep::Document document = Print(issued[0], QStringLiteral("Invoice For A Group"));
    ASSERT_FALSE(document.pages.empty());
    const QStringList texts = Texts(document);
    for (const QString& text :
         {QStringLiteral("INVOICE"), QStringLiteral("Invoice No. %1").arg(issued[0]),
          QStringLiteral("Group No. %1").arg(group), QStringLiteral("Solo Inc"), QStringLiteral("Welcome reception"),
          QStringLiteral("Congress dinner"), QStringLiteral("Farewell lunch"), QStringLiteral("Thursday, May 2, 2024"),
          QStringLiteral("Saturday, May 4, 2024")})
        EXPECT_TRUE(texts.contains(text)) << text.toStdString() << " not in: " << texts.join(" | ").toStdString();
    for (const int order : orders)
        EXPECT_TRUE(texts.contains(QStringLiteral("Order No. %1").arg(order))) << order;
    // Whole texts are counted, so "Congress dinner" adds nothing and three orders with one Dinner
    // line each give 3.
    EXPECT_EQ(texts.count(QStringLiteral("Dinner")), 3) << "each order's lines";
    EXPECT_FALSE(texts.contains(QStringLiteral("Staff meals")));
    ExpectRegisterTotals(texts, issued[0]);
}

INSTANTIATE_TEST_SUITE_P(Storages, InvoiceDocumentsTest, ::testing::Values(vtest::Storage::Sqlite), vtest::CaseName());

} // namespace
