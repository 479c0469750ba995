/*
 * Prints contracts, work orders and quotes the way the order editors do and checks the printed
 * texts against the figures in the order's header. OrderDocumentSite seeds the site, and its
 * AddEvent returns the header of a new order or quote. Print calls the editors' print routine and
 * PrintFrom works the report window that opens, returning the printed document. The helpers
 * PrintedTexts, After, TotalsBlock and TotalsRows read that document back. The print routine is
 * shared state: SetUp installs it and TearDown clears it. The last test goes through the real
 * editor windows, with save, reopening and print.
 */
#include "components/data/mxOrderBlobs.h"
#include "components/textformats/mxFormattedText.h"
#include "core/windows/velGeneralSupport.h"
#include "core/windows/velWindowRegistry.h"
#include "orders/windows/velOrderWindows.h"
#include "rooms/engine/velRoomBookSupportTables.h"
#include "platform/report/DisplayFormat.h"
#include "platform/report/ExportDevices.h"
#include "platform/report/Units.h"
#include "orders/windows/OrderEditor.h"
#include "orders/windows/velOrderWindows.h"
#include "reporting/engine/velOrderDocuments.h"
#include "reporting/windows/velRepRegistration.h"
#include "tests/reporting/OrderDocumentFixture.h"
#include "tests/reporting/ReportWindowFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// Flattens the document to its texts, page by page in drawing order; the checks on order and on
// neighbours depend on that. Empty texts are left out, so the entry after a label is the next one
// that can be seen. Page borders are lost, and checks about pages walk the document themselves.
QStringList PrintedTexts(const vrep::Document& document)
{
    QStringList texts;
    for (const vrep::Page& page : document.pages)
        for (const vrep::DrawCommand& command : page.commands)
            if (command.kind == vrep::DrawCommand::Kind::Text && !command.text.isEmpty())
                texts << command.text;
    return texts;
}

// The text printed right after the label (the value on its row).
QString After(const QStringList& texts, const QString& label)
{
    // The last occurrence counts, because a label such as "Subtotal" can also stand further up,
    // before the summary.
    const qsizetype at = texts.lastIndexOf(label);
    // A label that is absent, or has nothing behind it, gives a text like "<no Total>", which
    // names the label in the failed comparison.
    return at >= 0 && at + 1 < texts.size() ? texts.at(at + 1) : QStringLiteral("<no %1>").arg(label);
}

// The editors' Print, as the order and quote editors ask for it, with the layout of the document
// chosen in the report window that opens.
class OrderDocuments : public vtest::ReportWindowTest {
protected:
    void SetUp() override
    {
        ReportWindowTest::SetUp();
        // The base SetUp can return without a usable module, and the steps below need one.
        if (IsSkipped() || HasFatalFailure())
            return;
        RegisterReportingWindows();
        InstallOrderEditorPrint();
        site = std::make_unique<vtest::OrderDocumentSite>(*m_module);
    }
    void TearDown() override
    {
        // PrintRoutine() returns a reference to a slot that outlives the test, so it is emptied
        // for whatever runs next.
        vorders::OrderEditor::PrintRoutine() = nullptr;
        // The site was built on the fixture's module and goes before the base class takes that
        // down. After a SetUp that ended early it is still null, and reset does nothing.
        site.reset();
        ReportWindowTest::TearDown();
    }

    // The names must equal the entries of the report window's list, since PrintFrom looks them up
    // with findText. They also name the copied PDF files.
    static QString LayoutName(OrderDocument document)
    {
        switch (document) {
        case OrderDocument::Contract: return QStringLiteral("Contract");
        case OrderDocument::WorkOrder: return QStringLiteral("Work Order");
        case OrderDocument::Quote: return QStringLiteral("Quote");
        }
        return {};
    }

    // Makes the request an editor would make: the interface for the kind of document and the
    // header's transaction number. A bare form takes the editor's place and carries just its
    // object name. It lives until PrintFrom returns, so the lambda may hold it by reference.
    vrep::Document Print(OrderDocument document, vdb::Table& header)
    {
        const bool quote = document == OrderDocument::Quote;
        const vorders::OrderEditor::PrintRequest request{
            quote ? QStringLiteral("velRSIOQuotes") : QStringLiteral("velRSIOOrders"),
            header.FieldByName(QStringLiteral("Transaction Number")).AsInteger(),
            {},
            {}};
        vui::Form caller;
        caller.setObjectName(quote ? QStringLiteral("TQuoteForm") : QStringLiteral("TContractForm"));
        return PrintFrom([&] { vorders::OrderEditor::PrintRoutine()(caller, request); }, document);
    }

    // What open's report window prints with the document's layout.
    vrep::Document PrintFrom(const std::function<void()>& open, OrderDocument document)
    {
        // The action that opens the window is a parameter, so a direct call of the print routine
        // and the editor's own toolbar button share the steps below.
        const bool quote = document == OrderDocument::Quote;
        WorkReportWindow(open, [&](TmogGeneralReportForm& window) {
            EXPECT_EQ(window.ReportClass(), quote ? "Quotes" : "Orders");
            const int layout = window.cbxSelectReport->findText(LayoutName(document));
            // With an unknown layout the ASSERT leaves the lambda, so nothing is printed from a
            // wrong selection.
            ASSERT_GE(layout, 0);
            window.cbxSelectReport->setCurrentIndex(layout);
            window.PrintClick();
        });
        const vrep::Document pages = Printed();
        const QString file = m_dir.filePath(QStringLiteral("document.pdf"));
        vrep::PdfDevice pdf(file);
        pdf.Print(pages);
        EXPECT_GT(QFileInfo(file).size(), 10000);
        // For a person to look at, as the window shots.
        if (const QString shots = qEnvironmentVariable("VELMORA_SHOTS_DIR"); !shots.isEmpty() && QDir(shots).exists())
            QFile::copy(file, QDir(shots).filePath(LayoutName(document) + QStringLiteral(".pdf")));
        return pages;
    }

    // Formats the header's amount with the report's own FormatMoney, so that a comparison is about
    // the figure and not about its format.
    QString Money(vdb::Table& header, const char* field)
    {
        return vrep::FormatMoney(header.FieldByName(QString::fromLatin1(field)).AsCurrency());
    }

    std::unique_ptr<vtest::OrderDocumentSite> site;
};

TEST_P(OrderDocuments, TheEditorsPrintOffersTheShippedDocumentsOfTheirClass)
{
    for (const auto& [interface, layouts] : {std::pair{"velRSIOOrders", QStringList{"Contract", "Work Order"}},
                                             std::pair{"velRSIOQuotes", QStringList{"Quote"}}}) {
        vui::Form caller;
        WorkReportWindow(
            [&] {
                // Transaction number 0 will do, because this test reads the list of layouts and
                // prints nothing.
                vorders::OrderEditor::PrintRoutine()(caller, {interface, 0, {}, {}});
            },
            [&](TmogGeneralReportForm& window) {
                QStringList names;
                for (int item = 0; item < window.cbxSelectReport->count(); ++item)
                    names << window.cbxSelectReport->itemText(item);
                EXPECT_EQ(names, layouts) << interface;
            });
    }
}

TEST_P(OrderDocuments, ContractShowsTheTotalsEngineFigures)
{
    moxTable& order = site->AddEvent();
    // Had the totals not been worked out, the comparisons below could match on zeros.
    ASSERT_FALSE(order.FieldByName(QStringLiteral("Amount Total")).AsCurrency().IsZero());
    const vrep::Document document = Print(OrderDocument::Contract, order);
    const QStringList texts = PrintedTexts(document);
    EXPECT_EQ(After(texts, "Subtotal"), Money(order, "Amount Sub Total"));
    // The document puts a minus before the discount, while the header's amount is formatted
    // without one.
    EXPECT_EQ(After(texts, "Early booking discount, dinner 10%"), "-" + Money(order, "Amount % Discounts"));
    EXPECT_EQ(After(texts, "Service charge"), Money(order, "Amount Total Gratuity"));
    EXPECT_EQ(After(texts, "GST"), Money(order, "Amount Tax 1"));
    EXPECT_EQ(After(texts, "PST"), Money(order, "Amount Tax 2"));
    EXPECT_EQ(After(texts, "Total"), Money(order, "Amount Total"));
    EXPECT_EQ(After(texts, "Deposits received"), "$1,500.00");
    EXPECT_EQ(After(texts, "Balance due"), Money(order, "Amount Balance"));
    // Rooms in time order, categories in code order, every line once.
    EXPECT_LT(texts.indexOf("Harbour Terrace"), texts.indexOf("Grand Ballroom"));
    // Starting at -1 makes an absent category fail too: indexOf gives -1, which is not greater
    // than the position before it.
    qsizetype previous = -1;
    for (const char* category : {"Reception", "Dinner", "Bar and beverages", "Rentals and staffing"}) {
        const qsizetype at = texts.indexOf(QString::fromLatin1(category));
        EXPECT_GT(at, previous) << category;
        previous = at;
    }
    EXPECT_EQ(texts.count("Event captain"), 1);
    EXPECT_TRUE(texts.contains("Claire Moreau"));
    EXPECT_TRUE(texts.contains("Order No. " + order.FieldByName(QStringLiteral("Order Number")).AsString()));
    // The coffee service's price and quantity are not shown to the client.
    const qsizetype coffee = texts.indexOf("Coffee and tea service");
    // The line's note comes directly after its title. A printed quantity or price would stand
    // between them and push the note on.
    ASSERT_GE(coffee, 0);
    EXPECT_EQ(texts.at(coffee + 1), "With dessert");
    // The last page must carry the total number of pages as its own number.
    EXPECT_EQ(document.pages.back().number, document.pageCount);
}

// The client's documents name the site, its taxes and rooms as the site has defined them, never
// the placeholders and short codes of a new site; the price a head is shown.
TEST_P(OrderDocuments, ClientDocumentsPrintTheSitesOwnNames)
{
    for (const OrderDocument document : {OrderDocument::Contract, OrderDocument::Quote}) {
        SCOPED_TRACE(LayoutName(document).toStdString());
        moxTable& header = site->AddEvent(document == OrderDocument::Quote);
        const vrep::Document printed = Print(document, header);
        const QStringList texts = PrintedTexts(printed);
        // Placeholders are looked for inside longer texts, so all texts are joined; the bar keeps
        // a match from running across two of them. The proper names, in contrast, must each be a
        // text of their own.
        const QString joined = texts.join(QLatin1Char('|'));
        EXPECT_TRUE(joined.contains("Harbour Kitchen Catering")) << joined.toStdString();
        for (const char* name : {"Service charge", "GST", "PST", "Harbour Terrace", "Grand Ballroom"})
            EXPECT_TRUE(texts.contains(QString::fromLatin1(name))) << name;
        // The search respects case, so "Harbour Terrace" does not count as the code "TERRACE".
        for (const char* placeholder : {"Your Company Name", "SrvChg", "Tax 1", "Tax 2", "TERRACE", "BALLROOM"})
            EXPECT_FALSE(joined.contains(QString::fromLatin1(placeholder))) << placeholder;
        ASSERT_FALSE(header.FieldByName(QStringLiteral("Amount Calculated PPP")).AsCurrency().IsZero());
        EXPECT_EQ(After(texts, "Per person"), Money(header, "Amount Calculated PPP"));
    }
}

// Wherever the last lines end on a page, the totals print on the page of the last line, and the
// signatures with the terms.
TEST_P(OrderDocuments, TotalsStayWithTheLastLine)
{
    moxTable& order = site->AddEvent();
    vdb::Table lines(m_module->db(), QStringLiteral("DetailLines.DB"));
    lines.Open();
    QString last = QStringLiteral("Event captain");
    int sequence = 0; // after the event's own lines
    // Finds the highest sequence number in use. The extra lines take the numbers from one above it
    // to twelve above it and so come after the event's own.
    for (lines.First(); !lines.Eof(); lines.Next())
        sequence = std::max(sequence, lines.FieldByName(QStringLiteral("Sequence Number")).AsInteger());
    // Lines are added one at a time, but the contract is printed just for 0, 3, 6, 9 and 12 extra
    // lines. That makes five prints, with the end of the lines at a different height on the page.
    for (int extra = 0; extra <= 12; ++extra) {
        SCOPED_TRACE(extra);
        if (extra > 0) {
            // The title carries the counter, so the newest line can be found by its exact text.
            last = QStringLiteral("Extra staff hour %1").arg(extra);
            lines.Append();
            lines.FieldByName(QStringLiteral("Transaction Number")).SetAsInteger(9000 + extra);
            lines.FieldByName(QStringLiteral("Owner Transaction Number"))
                .SetAsInteger(order.FieldByName(QStringLiteral("Transaction Number")).AsInteger());
            lines.FieldByName(QStringLiteral("Sequence Number")).SetAsInteger(sequence + extra);
            lines.FieldByName(QStringLiteral("Contract Category")).SetAsInteger(3);
            lines.FieldByName(QStringLiteral("Title")).SetAsString(last);
            lines.FieldByName(QStringLiteral("Print On Flag 0")).SetAsBoolean(true);
            lines.Post();
        }
        if (extra % 3 != 0)
            continue; // each third line moves the end 28.5 mm down the page
        const vrep::Document document = Print(OrderDocument::Contract, order);
        // Gives the number of the first page that holds exactly this text, or 0 if no page does.
        const auto pageOf = [&](const QString& text) {
            for (const vrep::Page& page : document.pages)
                for (const vrep::DrawCommand& command : page.commands)
                    if (command.kind == vrep::DrawCommand::Kind::Text && command.text == text)
                        return page.number;
            return 0;
        };
        EXPECT_EQ(pageOf("Balance due"), pageOf(last));
        // The terms may move on to a later page than the totals, but the signatures must then move
        // with them.
        EXPECT_GE(pageOf("TERMS"), pageOf("Balance due"));
        EXPECT_EQ(pageOf("For the caterer (signature and date)"), pageOf("TERMS"));
    }
}

TEST_P(OrderDocuments, WorkOrderListsTheKitchensLinesWithoutPrices)
{
    moxTable& order = site->AddEvent();
    const QStringList texts = PrintedTexts(Print(OrderDocument::WorkOrder, order));
    EXPECT_TRUE(texts.contains("KITCHEN WORK ORDER"));
    EXPECT_TRUE(texts.contains("Hot line"));
    EXPECT_TRUE(texts.contains("Event captain"));
    EXPECT_FALSE(texts.contains("Round tables and linen")); // not flagged for the work order
    EXPECT_FALSE(texts.contains("Total"));
    // Looks at the texts of the whole document, so a price in a column nobody thought of would be
    // noticed as well.
    EXPECT_TRUE(
        std::none_of(texts.begin(), texts.end(), [](const QString& t) { return t.startsWith(QLatin1Char('$')); }));
    // The kitchen sees the quantity the client's copy hides.
    const qsizetype coffee = texts.indexOf("Coffee and tea service");
    ASSERT_GE(coffee, 0);
    // Takes four texts, from the one before the title to the second one after it, since the
    // quantity can be drawn on either side of the title.
    EXPECT_TRUE(texts.mid(coffee - 1, 4).contains("80")) << texts.mid(coffee - 1, 4).join(" / ").toStdString();
    EXPECT_EQ(After(texts, "Meal"), "7:15 pm");
}

TEST_P(OrderDocuments, QuoteShowsItsTotalsAndNoBalance)
{
    // The argument true makes the event a quote. Its amounts sit in the same header fields as an
    // order's, but the total has the caption "Quoted total".
    moxTable& quote = site->AddEvent(true);
    const QStringList texts = PrintedTexts(Print(OrderDocument::Quote, quote));
    EXPECT_TRUE(texts.contains("QUOTATION"));
    EXPECT_EQ(After(texts, "Quoted total"), Money(quote, "Amount Total"));
    EXPECT_EQ(After(texts, "GST"), Money(quote, "Amount Tax 1"));
    EXPECT_FALSE(texts.contains("Balance due"));
}

// The texts of the totals block, from the summary's subtotal (the last on the document) on.
std::vector<const vrep::DrawCommand*> TotalsBlock(const vrep::Document& document)
{
    // The result points into the document, so the document must outlive it; a temporary must not
    // be passed if the pointers are kept.
    std::vector<const vrep::DrawCommand*> texts;
    for (const vrep::Page& page : document.pages)
        for (const vrep::DrawCommand& command : page.commands)
            if (command.kind == vrep::DrawCommand::Kind::Text) {
                // Each "Subtotal" throws away what was gathered before it, so the list ends up
                // starting at the last one. If the document has none, nothing is thrown away.
                if (command.text == "Subtotal")
                    texts.clear();
                texts.push_back(&command);
            }
    // Drops texts that begin left of the first entry, which do not belong to the block's columns.
    // The first entry is not left of itself, so it is kept and stays at index 0, where the test
    // can read it while the others move up.
    std::erase_if(texts,
                  [&](const vrep::DrawCommand* c) { return !texts.empty() && c->rect.left() < texts[0]->rect.left(); });
    return texts;
}

// Its rows up to the total, as "caption=amount", top to bottom.
QStringList TotalsRows(const vrep::Document& document)
{
    const std::vector<const vrep::DrawCommand*> block = TotalsBlock(document);
    QStringList rows;
    // Writing the bound as i + 1 keeps an empty block out of the loop; size() - 1 would wrap round
    // for an unsigned size.
    for (size_t i = 0; i + 1 < block.size(); ++i) {
        // Two neighbours at the same height make a row. A text without a partner at its height is
        // passed over, and the search goes on with the next one.
        if (block[i + 1]->rect.top() != block[i]->rect.top())
            continue;
        rows << block[i]->text + "=" + block[i + 1]->text;
        if (block[i]->text == "Total")
            break;
        // Steps over the amount just used, so that it is not taken for the next caption. After
        // "Subtotal" at 0 and its amount at 1, the loop goes on at 2.
        ++i;
    }
    return rows;
}

TEST_P(OrderDocuments, TotalsBlockPrintsTheDiscountLinesInUseAndNoEmptyRows)
{
    for (const int discounts : {0, 2}) {
        moxTable& order = site->AddEvent(false, discounts);
        const DiscountLineAmounts amounts =
            DiscountLineAmounts::FromBytes(order.FieldByName(QStringLiteral("DiscountAmounts")).AsBytes());
        QStringList expected{"Subtotal=" + Money(order, "Amount Sub Total")};
        if (discounts == 2) {
            // The two discounts sit at index 0 and 2 of the stored amounts, with an unused one
            // between them. That is the place where an empty row could show up in print.
            ASSERT_FALSE(amounts.values[0].IsZero());
            ASSERT_FALSE(amounts.values[2].IsZero());
            expected << "Early booking discount, dinner 10%=-" + vrep::FormatMoney(amounts.values[0])
                     << "Returning client 5%=-" + vrep::FormatMoney(amounts.values[2]);
        }
        expected << "Service charge=" + Money(order, "Amount Total Gratuity") << "GST=" + Money(order, "Amount Tax 1")
                 << "PST=" + Money(order, "Amount Tax 2") << "Total=" + Money(order, "Amount Total");
        const vrep::Document document = Print(OrderDocument::Contract, order);
        EXPECT_EQ(TotalsRows(document), expected) << discounts;
        // No gap where the unused lines would be: the rows stand at one pitch.
        std::vector<int> tops;
        for (const vrep::DrawCommand* command : TotalsBlock(document))
            if (command->text == "Subtotal" || command->text == "Service charge")
                tops.push_back(command->rect.top());
        // Exactly one of each caption is expected, "Subtotal" first; the distance below relies on
        // both.
        ASSERT_EQ(tops.size(), 2u);
        // Rows are 5.5 mm apart. Without discounts the service charge stands one row below the
        // subtotal, at 5.5 mm; with two discounts it stands three rows below, at 16.5 mm. The
        // tolerance of 0.6 mm absorbs rounding but not an extra row.
        EXPECT_NEAR(tops[1] - tops[0], vrep::MmToUnits(5.5) * (discounts == 2 ? 3 : 1), vrep::MmToUnits(0.6))
            << discounts;
    }
}

// The user's typing into a memo and leaving it.
void TypeInto(moxFormattedText& memo, const QString& text)
{
    memo.setFocus();
    memo.setPlainText(text);
    // setPlainText leaves the document marked as unmodified, unlike real typing, so the mark is
    // set by hand before the memo is written to its field.
    memo.document()->setModified(true);
    memo.WriteToField();
}

QString Joined(const vrep::Document& document)
{
    // Joined by blanks, a memo that prints as several lines reads as one sentence again and can be
    // searched for whole.
    return PrintedTexts(document).join(QLatin1Char(' '));
}

TEST_P(OrderDocuments, CommentsTypedInTheEditorAreKeptAndPrintWhereTheDocumentsHaveThem)
{
    // CreateForm below finds the editors by name, which needs them registered first.
    RegisterOrderWindows();
    const TRoomBookSupportTables roomBook(*m_module); // the save books the rooms
    // The three texts have different fates in print: delivery appears on the work order alone,
    // hidden on none of the documents, and fixed on all of them.
    const QString delivery = QStringLiteral("Dock four on Pier Street, ring twice");
    const QString hidden = QStringLiteral("Client prefers calls after four");
    const QString fixed = QStringLiteral("Twelve vegetarian plates at table three");
    for (const bool quote : {false, true}) {
        moxTable& header = site->AddEvent(quote);
        // The event's rooms are booked by room lines only: the header itself holds no booking.
        header.Edit();
        header.FieldByName(QStringLiteral("Booking Number")).Clear();
        header.Post();
        const int id = header.FieldByName(QStringLiteral("Transaction Number")).AsInteger();
        // The editor is given a pointer to this record, so it is declared outside the lambda and
        // ahead of the editor, and is still there when the editor is destroyed.
        TFormLaunchInfo info;
        auto open = [&] {
            std::unique_ptr<vui::Form> form =
                WindowRegistry().CreateForm(quote ? QStringLiteral("TQuoteForm") : QStringLiteral("TContractForm"));
            // Ownership passes from the general form pointer to one of the editor's type. The cast
            // is not checked at run time: it relies on both names being registered for classes
            // derived from OrderEditor.
            std::unique_ptr<vorders::OrderEditor> editor(static_cast<vorders::OrderEditor*>(form.release()));
            info = TFormLaunchInfo{};
            info.Form = editor.get();
            info.Id = id;
            info.Modal = true; // the test owns it
            editor->SetTagPointer(&info);
            editor->show();
            // Lets the work queued by showing the window run before the test touches its controls.
            QApplication::processEvents();
            return editor;
        };
        std::unique_ptr<vorders::OrderEditor> editor = open();
        TypeInto(*editor->DeliveryInstructions, delivery);
        TypeInto(*editor->NonPrintingComments, hidden);
        TypeInto(*editor->FixedComments, fixed);
        editor->ToolBarSave();
        // Browse means that the save posted the header; a refused save would leave it in edit.
        ASSERT_EQ(editor->Header->State(), vdb::DataSetState::Browse) << quote;
        editor->close();
        // The first editor is destroyed before the second opens, so the texts compared below come
        // from storage and not from memos still filled.
        editor.reset();

        editor = open();
        EXPECT_EQ(editor->DeliveryInstructions->toPlainText(), delivery) << quote;
        EXPECT_EQ(editor->NonPrintingComments->toPlainText(), hidden) << quote;
        EXPECT_EQ(editor->FixedComments->toPlainText(), fixed) << quote;
        // The fixed comments keep their format here: the button stays disabled in the memo too.
        editor->Pages->setCurrentIndex(3);
        // The memo's page was brought to the front first, because a widget on a hidden page does
        // not get the focus.
        editor->FixedComments->setFocus();
        ASSERT_NE(editor->FixedComments->Button().Button(), nullptr);
        EXPECT_FALSE(editor->FixedComments->Button().Button()->isEnabled());

        const std::vector<OrderDocument> documents =
            quote ? std::vector{OrderDocument::Quote} : std::vector{OrderDocument::Contract, OrderDocument::WorkOrder};
        for (const OrderDocument document : documents) {
            // Prints with the editor's own toolbar button. An order is printed twice from the same
            // open editor, first as contract and then as work order.
            const QString printed = Joined(PrintFrom([&] { editor->ToolBarPrint(); }, document));
            EXPECT_TRUE(printed.contains(fixed)) << LayoutName(document).toStdString();
            // Compares two truth values, so the delivery text must be on the work order and must
            // also be absent from the contract and the quote.
            EXPECT_EQ(printed.contains(delivery), document == OrderDocument::WorkOrder)
                << LayoutName(document).toStdString();
            EXPECT_FALSE(printed.contains(hidden)) << LayoutName(document).toStdString();
        }
        editor->close();
    }
}

INSTANTIATE_TEST_SUITE_P(Storages, OrderDocuments, vtest::Storages(), vtest::CaseName());

} // namespace
