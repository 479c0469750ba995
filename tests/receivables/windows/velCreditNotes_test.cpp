/*
 * Prints sales credits through the report windows and compares the text of the resulting PDF files
 * with the rows in the tables. A test adds credits, moves them to the wanted state, and calls
 * PrintToPdf, which runs a report interface, picks a layout in its window and clicks print. The
 * printer chooser set in SetUp sends that print to an archive file, which is then rendered to PDF
 * and read as text. The chooser and PrintToPdf must agree on the archive's name and folder.
 */
#include "platform/preview/PrinterDevice.h"
#include "platform/report/Archive.h"
#include "platform/report/DisplayFormat.h"
#include "platform/report/ExportDevices.h"
#include "reporting/engine/velReportDefaults.h"
#include "reporting/engine/velReportSupport.h"
#include "reporting/engine/velReportSupportInterfaceObjects.h"
#include "reporting/windows/velRepGeneralReportForm.h"
#include "reporting/windows/velRepRegistration.h"
#include "tests/receivables/SalesCreditsFixture.h"
#include "tests/rooms/USRegionalScope.h"
#include "tests/support/PdfText.h"

#include "core/engine/velCodeLists.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTimer>

#include <tuple>

#include <gtest/gtest.h>

namespace {

using vtest::Money;

// Credits printed from the shipped layouts of the three credit classes into PDF files and read
// back: what a client receives must be what the tables hold.
class CreditNotesTest : public vtest::SalesCreditsTest {
protected:
    void SetUp() override
    {
        vtest::SalesCreditsTest::SetUp();
        // A skip or a fatal failure in the base only returns from the base's SetUp, so it is
        // checked here before the module is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        WriteMissingDataViews(Module().ReportDataViews);
        WriteMissingCodedFields(Module().CodeListFields);
        WriteMissingReportLayouts(Module().ReportLayouts);
        UseRegionalMoneyInReports();
        TCodeLists& lists = Module().CodeLists();
        // GST, Service charge and PST are also the captions the issued credit's totals are looked
        // up by, so renaming one here means looking at that test too.
        for (const auto& [code, name] :
             {std::pair{0, "GST"}, std::pair{1, "Service charge"}, std::pair{2, "PST"}, std::pair{3, "Dinner"}})
            lists.clSalesCategory.SetEntry(code, {code, {}, QString::fromLatin1(name)});
        RegisterReportingWindows();
        InstallReportWindowRunner();
        // Takes the place of the print dialog, which would otherwise wait for a person. The
        // function is set on the class, not on one window, and captures this fixture, which is why
        // TearDown replaces it with an empty one.
        TmogGeneralReportForm::SetPrinterChooser([this](vrep::PrinterDevice& printer) {
            printer.SetShowCancelWindow(false);
            // Answers the print choice at once: returning true accepts it, with the output going
            // to out.raf in the test's own folder.
            printer.SetChooser([this](QPrinter&, vrep::PrintChoice& choice) {
                choice.printToArchive = true;
                choice.archiveFileName = m_dir.filePath(QStringLiteral("out.raf"));
                return true;
            });
        });
        SetClient(client, {{"Address", "9 Wharf Lane\r\nHalifax, NS B3J 2K9"}});
    }
    void TearDown() override
    {
        // Cleared before the base is torn down, so that no later window can call a chooser whose
        // fixture is gone.
        TmogGeneralReportForm::SetPrinterChooser({});
        vtest::SalesCreditsTest::TearDown();
    }

    // Prints the credit of that number (none: all of them) through the class's report interface
    // with the layout to a PDF file; its text.
    template <class Interface>
    QString PrintToPdf(int first, const QString& layout)
    {
        // A test may print several times into the same folder. Without the removal, a print that
        // wrote nothing would be read back as the previous one.
        QFile::remove(m_dir.filePath(QStringLiteral("out.raf")));
        vui::Form caller;
        Interface report(&caller, false);
        report.FirstNumber = first;
        bool printed = false;
        // Queued before RunReport because that call holds this function until the window is
        // closed; the callback runs from the event loop meanwhile. It captures locals by
        // reference, which stay alive as long as RunReport has not returned.
        QTimer::singleShot(0, [&] {
            auto* window = qobject_cast<TmogGeneralReportForm*>(QApplication::activeModalWidget());
            if (!window) {
                ADD_FAILURE() << "no report window";
                return;
            }
            // The lookup gives -1 for a layout that is not offered. That is recorded as a
            // non-fatal failure, so control still reaches the close below.
            const int index = window->cbxSelectReport->findText(layout);
            if (index < 0) {
                ADD_FAILURE() << "no layout " << layout.toStdString();
            } else {
                window->cbxSelectReport->setCurrentIndex(index);
                window->PrintClick();
                printed = true;
            }
            // Closed on both paths, since RunReport waits for it.
            window->close();
        });
        report.RunReport(caller);
        // The interface is a local object, so nothing may still count a use of it once the run is
        // over.
        EXPECT_EQ(report.UseCount, 0);
        if (!printed)
            return {};
        // The file is named after the layout, so a second print with the same layout reuses the
        // name; the text is therefore taken before returning. The copy for viewing does not
        // replace an existing file, so there the first one stays.
        const QString pdf = m_dir.filePath(layout + QStringLiteral(".pdf"));
        vrep::PdfDevice(pdf).Print(vrep::LoadArchive(m_dir.filePath(QStringLiteral("out.raf"))));
        // For a person to look at, as the window shots.
        if (const QString shots = qEnvironmentVariable("VELMORA_SHOTS_DIR"); !shots.isEmpty() && QDir(shots).exists())
            QFile::copy(pdf, QDir(shots).filePath(QFileInfo(pdf).fileName()));
        return vtest::PdfText(pdf);
    }

    // Whether a line of the text shows the caption and, at its end, the amount.
    static bool HasRow(const QString& text, const QString& caption, const QString& amount)
    {
        // The caption must start a line or follow white space, so "total" is not found inside
        // "Subtotal". Both parts are escaped, which makes the point in 90.00 match only a point,
        // and at least two white space characters must lie between them. The multiline option lets
        // the anchors match at line breaks and not just at the ends of the whole text.
        const QRegularExpression row(QStringLiteral("(^|\\s)%1\\s.*\\s%2\\s*$")
                                         .arg(QRegularExpression::escape(caption), QRegularExpression::escape(amount)),
                                     QRegularExpression::MultilineOption);
        return row.match(text).hasMatch();
    }

    // As a member it is constructed before SetUp and destroyed after TearDown, so it covers the
    // whole test.
    vtest::USRegionalScope m_usRegional;
};

// An issued credit with service charge and both taxes: the credit note shows its issue number and
// date, the client, the invoice credited, each line printed on credits with its amount, and every
// total of its history row; a line kept off credits does not print.
TEST_P(CreditNotesTest, AnIssuedCreditNoteShowsTheLinesAndTotalsItsHistoryRowHolds)
{
    // The wine line is 2 x -45.00 = -90.00. The kitchen note is priced at zero, so leaving it off
    // the page takes nothing away from the printed totals.
    const int credit = AddCredit(client, 31,
                                 {{{"Title", "Returned wine"},
                                   {"Print On Flag 3", true},
                                   {"Calculate Service Charge", true},
                                   {"Quantity", Money("2")},
                                   {"Unit Price", Money("-45.00")},
                                   {"Extended Price", Money("-90.00")}},
                                  {{"Title", "Cancelled dessert"}, {"Print On Flag 3", true}},
                                  {{"Title", "Kitchen note"},
                                   {"Print On Flag 3", false},
                                   {"Unit Price", Money("0")},
                                   {"Extended Price", Money("0")}}},
                                 {{"Reference", "Wine returned unopened"}});
    const std::vector<int> issued = IssueCredits({credit});
    ASSERT_EQ(issued.size(), 1u);
    const auto history = RowOf("SalesCreditHeadersHistory.db", "Transaction Number", credit);
    // With a tax or service charge of zero, the checks of those rows further down would prove
    // little.
    ASSERT_NE(MoneyIn(*history, "Amount Tax 1"), Money("0"));
    ASSERT_NE(MoneyIn(*history, "Amount Total Gratuity"), Money("0"));

    // The history report is asked for by issue number, whereas the history row above is found by
    // transaction number.
    const QString text = PrintToPdf<velRSIOSalesCreditsHistory>(issued[0], QStringLiteral("Credit Note"));
    ASSERT_FALSE(text.isEmpty());
    for (const QString& shown :
         {QStringLiteral("CREDIT NOTE"), QStringLiteral("Credit Note No. %1").arg(issued[0]),
          QStringLiteral("Issued May 20, 2024"), QStringLiteral("CREDIT TO"), QStringLiteral("Child Ltd"),
          QStringLiteral("9 Wharf Lane"), QStringLiteral("Invoice No. 31"), QStringLiteral("Wine returned unopened")})
        EXPECT_TRUE(text.contains(shown)) << shown.toStdString() << " not in:\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Kitchen note"))) << "a line kept off credits";

    vdb::Table lines(Db(), QStringLiteral("DetailLinesRegister.DB"));
    lines.Open();
    int printedLines = 0;
    // Goes through the whole register and passes over the lines of other credits and those kept
    // off credits, so the expected titles and amounts come from the stored rows.
    for (lines.First(); !lines.Eof(); lines.Next()) {
        if (lines.FieldByName(QStringLiteral("Owner Transaction Number")).AsInteger() != credit ||
            !lines.FieldByName(QStringLiteral("Print On Flag 3")).AsBoolean())
            continue;
        const QString title = lines.FieldByName(QStringLiteral("Title")).AsString();
        EXPECT_TRUE(HasRow(text, title, vrep::FormatMoney(MoneyIn(lines, "Extended Price"))))
            << title.toStdString() << " with its amount not in:\n"
            << text.toStdString();
        ++printedLines;
    }
    // The wine and the dessert. The count also keeps the loop from passing when it finds no line
    // at all.
    EXPECT_EQ(printedLines, 2);
    // Expected amounts are read from the history row and not written out here: the test compares
    // print with table and does not check the calculation itself.
    const auto money = [&](const char* field) { return vrep::FormatMoney(MoneyIn(*history, field)); };
    for (const auto& [caption, amount] :
         {std::pair{"Subtotal", money("Amount Sub Total")}, std::pair{"Service charge", money("Amount Total Gratuity")},
          std::pair{"GST", money("Amount Tax 1")}, std::pair{"PST", money("Amount Tax 2")},
          std::pair{"Credit total", money("Amount Total")}})
        EXPECT_TRUE(HasRow(text, QString::fromLatin1(caption), amount))
            << caption << " " << amount.toStdString() << " not in:\n"
            << text.toStdString();
}

// The open credit prints as a sales credit with its own number; a voided one is printed from the
// register with the lines the register keeps; the register's list shows each credit's state.
TEST_P(CreditNotesTest, OpenAndRegisterCreditsPrintWithTheirLinesAndTheRegisterListItsStates)
{
    const int open = AddCredit(client, 31, {{{"Title", "Returned linen"}, {"Print On Flag 3", true}}});
    const int voided = AddCredit(single, 32, {{{"Title", "Cancelled cake"}, {"Print On Flag 3", true}}},
                                 {{"Company Name", "Solo Inc"}});
    // Voided before the first print, so all three prints below see one credit open and the other
    // voided.
    SalesCreditEdits(Module()).Void(voided);
    const auto header = RowOf("SalesCreditHeaders.db", "Transaction Number", open);

    const QString openText = PrintToPdf<velRSIOSalesCredits>(open, QStringLiteral("Sales Credit"));
    for (const QString& shown :
         {QStringLiteral("SALES CREDIT"),
          QStringLiteral("Credit No. %1").arg(header->FieldByName(QStringLiteral("Credit Number")).AsInteger()),
          QStringLiteral("Returned linen"), QStringLiteral("Invoice No. 31")})
        EXPECT_TRUE(openText.contains(shown)) << shown.toStdString() << " not in:\n" << openText.toStdString();
    EXPECT_TRUE(HasRow(openText, QStringLiteral("Credit total"), vrep::FormatMoney(MoneyIn(*header, "Amount Total"))))
        << openText.toStdString();
    // Asking for one number must not bring in the other credit.
    EXPECT_FALSE(openText.contains(QStringLiteral("Cancelled cake")));

    // The register is asked by transaction number, and uses the same layout name as the open
    // credit.
    const QString voidedText = PrintToPdf<velRSIOSalesCreditRegister>(voided, QStringLiteral("Sales Credit"));
    EXPECT_TRUE(voidedText.contains(QStringLiteral("Cancelled cake"))) << voidedText.toStdString();
    EXPECT_TRUE(voidedText.contains(QStringLiteral("Solo Inc")));

    // Zero stands for no number, so both credits are listed.
    const QString listText = PrintToPdf<velRSIOSalesCreditRegister>(0, QStringLiteral("Sales Credit Register"));
    EXPECT_TRUE(listText.contains(QStringLiteral("Sales Credit Register"))) << listText.toStdString();
    // Each credit's row: its company, its state and its total at the end.
    for (const auto& [credit, company, state] :
         {std::tuple{open, "Child Ltd", "Current"}, std::tuple{voided, "Solo Inc", "Voided"}}) {
        // The open credit is looked up in the register table as well: it has a row there with the
        // state Current before it is ever issued.
        const auto row = RowOf("SalesCreditHeadersRegister.DB", "Transaction Number", credit);
        // Looks for the company, then the state, then the total at a line's end, for example "Solo
        // Inc", "Voided" and that credit's own total.
        const QRegularExpression line(
            QStringLiteral("%1\\s.*\\s%2\\s.*\\s%3\\s*$")
                .arg(QLatin1String(company), QLatin1String(state),
                     QRegularExpression::escape(vrep::FormatMoney(MoneyIn(*row, "Amount Total")))),
            QRegularExpression::MultilineOption);
        EXPECT_TRUE(line.match(listText).hasMatch()) << company << " not listed as " << state << ":\n"
                                                     << listText.toStdString();
    }
    // Neither credit was issued, so the missing date must not come out as a day in that year.
    EXPECT_FALSE(listText.contains(QStringLiteral("1899"))) << "no issue date";
}

// One storage is given, so each test runs once.
INSTANTIATE_TEST_SUITE_P(Storages, CreditNotesTest, ::testing::Values(vtest::Storage::Sqlite), vtest::CaseName());

} // namespace
