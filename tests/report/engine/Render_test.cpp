/*
 * Runs small reports over the fixture's client and order tables and checks the finished pages:
 * which texts come out, in what order, on which page and how far down. A typical test builds bands
 * on a report from NewReport, hands components to them with Add, calls Generate and reads the
 * returned document's draw commands. Ranges, indexes, bookmarks and field values are set on
 * m_clients and m_orders before Generate, since the records come from those tables. Expected
 * positions are sums of the 6350 margin and band heights, so changing a height means reworking the
 * numbers below it.
 */
#include "tests/report/ReportFixture.h"

#include "platform/report/DataCalc.h"
#include "platform/report/LayoutFormat.h"
#include "platform/report/SubReport.h"
#include "platform/report/TextFit.h"

using namespace vreptest;
using vrep::BandKind;

namespace {

// A text that takes no space on records whose field is empty (the report fields' suppression).
class SuppressedWhenEmpty final : public vrep::DataText {
protected:
    // Decides on the text handed in rather than on the field, so a value that comes out as an
    // empty text is suppressed as well.
    bool TakesNoSpace(vrep::PrintContext&, const QString& text) override { return text.isEmpty(); }
};

// Prints the copy being printed, as the copy-name field of the report window does.
class CopyText final : public vrep::TextComponent {
public:
    CopyText() : vrep::TextComponent(QStringLiteral("CopyText")) {}
    // Asks the context at the moment of printing, so one component gives a different text in each
    // copy; numbers start at 1.
    QString Text(vrep::PrintContext& context) override { return QStringLiteral("Copy %1").arg(context.CopyNumber()); }
};

// Adds nothing to the base fixture; it gives these tests a suite name of their own, and GoogleTest
// builds a new object of it for each test.
class RenderTest : public ReportTest {};

TEST_F(RenderTest, BandsPrintInOrderWithGroupBreaksAndTheirCalculations)
{
    auto report = NewReport();
    AddLabel(report->AddBand(BandKind::Title), "title", "Client List");
    AddLabel(report->AddBand(BandKind::Header), "header", "Header");
    AddLabel(report->AddBand(BandKind::Footer), "footer", "Footer").SetBounds(0, 0, Mm(60), Mm(5));
    report->FindBand(BandKind::Footer)->SetHeight(Mm(5));
    report->FindBand(BandKind::Header)->SetHeight(Mm(5));
    report->FindBand(BandKind::Title)->SetHeight(Mm(5));
    vrep::Band& detail = report->AddBand(BandKind::Detail);
    detail.SetHeight(Mm(5));
    AddField(detail, "name", "Name");
    vrep::Group& city = report->AddGroup("byCity", "City");
    city.Header().SetHeight(Mm(5));
    AddField(city.Header(), "city", "City");
    city.Footer().SetHeight(Mm(5));
    // A component is set up completely while the test still owns it, because Add takes the
    // ownership and leaves the unique_ptr empty. Code that needs the component later must keep a
    // reference, as AddField and AddLabel return one.
    auto count = std::make_unique<vrep::DataCalc>();
    count->SetName("count");
    count->SetDataPipeline("Clients");
    count->SetCalculation(vrep::CalcType::Count);
    // Restarts the count with each city, which gives 4, 4 and 4 in the group footers; without the
    // reset the later footers would show 8 and 12.
    count->SetResetGroup("byCity");
    count->SetBounds(0, 0, Mm(30), Mm(5));
    city.Footer().Add(std::move(count));
    // No calculation is chosen for this one: the amounts expected below show that a DataCalc adds
    // up its field unless told otherwise.
    auto sum = std::make_unique<vrep::DataCalc>();
    sum->SetName("sum");
    sum->SetDataPipeline("Clients");
    sum->SetDataField("Balance");
    sum->SetResetGroup("byCity");
    sum->SetDisplayFormat("%m");
    sum->SetBounds(Mm(40), 0, Mm(30), Mm(5));
    city.Footer().Add(std::move(sum));
    vrep::Band& summary = report->AddBand(BandKind::Summary);
    summary.SetHeight(Mm(5));
    // These four have no reset group, so they run over all twelve clients and print once in the
    // summary. They share one place on the band, which does no harm because only the order and
    // content of the texts are compared.
    for (auto [name, calc] : {std::pair{"min", vrep::CalcType::Minimum}, std::pair{"max", vrep::CalcType::Maximum},
                              std::pair{"avg", vrep::CalcType::Average}, std::pair{"total", vrep::CalcType::Sum}}) {
        auto c = std::make_unique<vrep::DataCalc>();
        c->SetName(name);
        c->SetDataPipeline("Clients");
        c->SetDataField("Balance");
        c->SetCalculation(calc);
        c->SetBounds(0, 0, Mm(30), Mm(5));
        summary.Add(std::move(c));
    }

    const vrep::Document document = report->Generate();
    ASSERT_EQ(document.pages.size(), 1u);
    // The amounts fit a balance of 1.25 times the client's number. Berlin has 1.25 + 2.50 + 3.75 +
    // 5.00 = 12.50, and all twelve add up to 97.50, so the average is 97.50 / 12 = 8.125.
    const QStringList expected{"Header",    "Client List", "Berlin",    "Client 01", "Client 02", "Client 03",
                               "Client 04", "4",           "$12.50",    "Lyon",      "Client 05", "Client 06",
                               "Client 07", "Client 08",   "4",         "$32.50",    "Oslo",      "Client 09",
                               "Client 10", "Client 11",   "Client 12", "4",         "$52.50",    "1.25",
                               "15.00",     "8.12",        "97.50",     "Footer"}; // 8.125 to the even cent
    EXPECT_EQ(Texts(document.pages[0]), expected);
    // Bands stack down the page from the top margin; each band's commands carry its number.
    const vrep::DrawCommand* title = FindText(document.pages[0], "title");
    ASSERT_NE(title, nullptr);
    // The title is below the 5 mm page header, which prints first although the title band was
    // added before it. That also makes the title the second band on the page.
    EXPECT_EQ(title->rect.top(), 6350 + Mm(5));
    EXPECT_EQ(title->band, 2);
    const vrep::DrawCommand* footer = FindText(document.pages[0], "footer");
    // The footer is placed from the bottom edge upwards: paper height less the bottom margin less
    // its own 5 mm, however little the bands above it fill.
    EXPECT_EQ(footer->rect.top(), 279401 - 6350 - Mm(5));
}

// A summary that keeps with the band before it takes the last group footer and the last record
// along to the next page, as the layout stores it; a block that already starts a page stays.
TEST_F(RenderTest, ABandThatKeepsWithThePreviousTakesItToTheNextPage)
{
    // A group takes 5 mm header, 4 records of 5 mm and 5 mm footer, so three groups use 90 of the
    // 100 mm and no summary here fits the rest. Without keeping, only the summary moves. With it,
    // record, footer and a 20 mm summary move as a block of 30 mm. A 95 mm summary does not fit
    // the 90 mm left under record and footer on page 2, so it goes on to page 3 alone.
    const struct {
        int summaryMm;
        bool keep;
        int lastRecordPage;
        int summaryPage;
    } cases[] = {{20, false, 1, 2}, {20, true, 2, 2}, {95, true, 2, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.summaryMm << " mm, keep " << c.keep);
        auto report = NewReport();
        report->PrinterSetup().paperHeight = 2 * 6350 + Mm(100); // three groups of 30 mm a page
        vrep::Band& detail = report->AddBand(BandKind::Detail);
        detail.SetHeight(Mm(5));
        AddField(detail, "name", "Name");
        vrep::Group& city = report->AddGroup("byCity", "City");
        city.Header().SetHeight(Mm(5));
        AddField(city.Header(), "city", "City");
        city.Footer().SetHeight(Mm(5));
        // The chain needs both flags: the summary pulls the group footer along, and the footer's
        // own flag pulls the last record. With the summary's flag alone, Client 12 would have no
        // reason to leave page 1.
        city.Footer().SetKeepWithPrevious(c.keep);
        AddLabel(city.Footer(), "end", "End of city");
        vrep::Band& summary = report->AddBand(BandKind::Summary);
        summary.SetHeight(Mm(c.summaryMm));
        summary.SetKeepWithPrevious(c.keep);
        AddLabel(summary, "total", "Totals");
        // Saves the layout and loads it back into the same report, so the pages below depend on
        // the stored flags and not merely on those set above.
        vrep::LoadLayout(vrep::SaveLayout(*report), *report);

        const vrep::Document document = report->Generate();
        // Gives the number of the first page holding the text, or 0 when no page does, which
        // cannot be mistaken for a page because numbers start at 1.
        const auto pageOf = [&](const QString& text) {
            for (const vrep::Page& page : document.pages)
                if (Texts(page).contains(text))
                    return page.number;
            return 0;
        };
        EXPECT_EQ(pageOf("Client 11"), 1);
        EXPECT_EQ(pageOf("Client 12"), c.lastRecordPage);
        // All three city footers are on page 1 while nothing is kept together; otherwise the last
        // one stands on page 2 with its record and the count there is 1.
        EXPECT_EQ(Texts(document.pages[c.lastRecordPage - 1]).count("End of city"), c.lastRecordPage == 1 ? 3 : 1);
        EXPECT_EQ(pageOf("Totals"), c.summaryPage);
        EXPECT_EQ(static_cast<int>(document.pages.size()), c.summaryPage);
        // What moved starts the page, above what follows it.
        if (c.lastRecordPage == 2) {
            const vrep::Page& second = document.pages[1];
            // The report has no page header, so the moved record starts exactly at the top margin.
            EXPECT_EQ(FindText(second, "name")->rect.top(), 6350);
            EXPECT_EQ(Texts(second).first(), "Client 12");
        }
    }
}

// A group header that starts a new page puts each group on a page of its own; the first group
// stays on the first page, under the title when there is one.
TEST_F(RenderTest, AGroupHeaderStartingANewPagePutsEachGroupOnItsOwnPage)
{
    for (const bool title : {false, true}) {
        SCOPED_TRACE(title ? "with a title" : "without a title");
        auto report = NewReport();
        AddLabel(report->AddBand(BandKind::Header), "header", "Header");
        report->FindBand(BandKind::Header)->SetHeight(Mm(5));
        if (title) {
            AddLabel(report->AddBand(BandKind::Title), "title", "Client List");
            report->FindBand(BandKind::Title)->SetHeight(Mm(5));
        }
        vrep::Band& detail = report->AddBand(BandKind::Detail);
        detail.SetHeight(Mm(5));
        AddField(detail, "name", "Name");
        vrep::Group& city = report->AddGroup("byCity", "City");
        city.Header().SetHeight(Mm(5));
        city.Header().SetNewPageBefore(true);
        AddField(city.Header(), "city", "City");
        vrep::LoadLayout(vrep::SaveLayout(*report), *report);
        // Looks the group up again through the report, which proves that the flag came through
        // saving and loading before the pages are judged by it.
        ASSERT_TRUE(report->Groups().front()->Header().NewPageBefore());

        const vrep::Document document = report->Generate();
        ASSERT_EQ(document.pages.size(), 3u);
        // Berlin shares page 1 with whatever precedes it. If the flag also broke before the first
        // group, there would be four pages, the first holding only the header and perhaps the
        // title.
        QStringList first{"Header", "Berlin", "Client 01", "Client 02", "Client 03", "Client 04"};
        if (title)
            first.insert(1, "Client List");
        EXPECT_EQ(Texts(document.pages[0]), first);
        EXPECT_EQ(Texts(document.pages[1]),
                  (QStringList{"Header", "Lyon", "Client 05", "Client 06", "Client 07", "Client 08"}));
        EXPECT_EQ(Texts(document.pages[2]).mid(0, 2), (QStringList{"Header", "Oslo"}));
        // The group starts right under the page header.
        EXPECT_EQ(FindText(document.pages[1], "city")->rect.top(), 6350 + Mm(5));
    }
}

TEST_F(RenderTest, ASubReportPrintsOncePerRecordBelowItsPlace)
{
    auto report = NewReport();
    // Clearing the index name makes the range below apply to Id; under the fixture's index the
    // range keys are cities, as other tests here show.
    m_clients->SetIndexName({});
    m_clients->SetRange({1}, {3});
    // The order lines follow the client, as a linked table would.
    m_orders->SetRange({1}, {1});
    // Runs whenever the client cursor moves and narrows the orders to that client. It is attached
    // after the client range is set, so the order range for client 1 has to be set by hand above.
    m_clients->AfterScroll = [this](vdb::Table& clients) {
        const int id = clients.FieldByName("Id").AsInteger();
        m_orders->SetRange({id}, {id});
    };
    vrep::Band& detail = report->AddBand(BandKind::Detail);
    detail.SetHeight(Mm(12));
    AddField(detail, "name", "Name");
    auto sub = std::make_unique<vrep::SubReport>();
    sub->SetName("lines");
    // The sub-report starts 6 mm down a 12 mm band. Two lines of 5 mm end at 6 + 10 = 16 mm, so
    // the band has to grow by 4 mm, and the next client begins at 16 rather than 12 mm.
    sub->SetBounds(Mm(10), Mm(6), Mm(100), Mm(6));
    vrep::Report& child = sub->Child();
    // The child is a report with its own pipeline and bands; its detail band runs through the
    // order records while the parent stays on one client.
    child.SetDataPipeline("Orders");
    vrep::Band& lines = child.AddBand(BandKind::Detail);
    lines.SetHeight(Mm(5));
    AddField(lines, "item", "Item", 0, 0, "Orders");
    detail.Add(std::move(sub));

    const vrep::Document document = report->Generate();
    ASSERT_EQ(document.pages.size(), 1u);
    EXPECT_EQ(Texts(document.pages[0]), (QStringList{"Client 01", "Item 1.1", "Item 1.2", "Client 02", "Item 2.1",
                                                     "Item 2.2", "Client 03", "Item 3.1", "Item 3.2"}));
    const vrep::Page& page = document.pages[0];
    const int top = 6350;
    EXPECT_EQ(FindText(page, "item")->rect.top(), top + Mm(6)); // at the sub-report's place
    EXPECT_EQ(FindText(page, "item")->rect.left(), 6350 + Mm(10));
    // Command 3 is the name of Client 02, after Client 01 and its two item lines.
    EXPECT_EQ(page.commands[3].rect.top(), top + Mm(16)); // the next client below both lines
}

// A count in a sub-report's summary counts the lines of its own owner, not every line so far.
TEST_F(RenderTest, ASubReportsCalculationStartsAgainForEachOwner)
{
    auto report = NewReport();
    m_clients->SetIndexName({});
    m_clients->SetRange({1}, {3});
    // Only this handler narrows the orders in this test, so the first owner's count is right only
    // if it runs for client 1 too.
    m_clients->AfterScroll = [this](vdb::Table& clients) {
        const int id = clients.FieldByName("Id").AsInteger();
        m_orders->SetRange({id}, {id});
    };
    vrep::Band& detail = report->AddBand(BandKind::Detail);
    detail.SetHeight(Mm(12));
    AddField(detail, "name", "Name");
    auto sub = std::make_unique<vrep::SubReport>();
    sub->SetName("lines");
    sub->SetBounds(Mm(10), Mm(6), Mm(100), Mm(6));
    vrep::Report& child = sub->Child();
    child.SetDataPipeline("Orders");
    // The line band has height but no components: the records are counted without printing a text,
    // which leaves just names and counts to compare.
    child.AddBand(BandKind::Detail).SetHeight(Mm(5));
    vrep::Band& summary = child.AddBand(BandKind::Summary);
    summary.SetHeight(Mm(5));
    auto count = std::make_unique<vrep::DataCalc>();
    count->SetName("count");
    count->SetDataPipeline("Orders");
    count->SetCalculation(vrep::CalcType::Count);
    // With two lines per client, a count that was not started again would read 2, 4 and 6 instead
    // of 2, 2 and 2.
    count->SetDisplayFormat("%d lines");
    count->SetBounds(0, 0, Mm(40), Mm(5));
    summary.Add(std::move(count));
    detail.Add(std::move(sub));

    const vrep::Document document = report->Generate();
    ASSERT_EQ(document.pages.size(), 1u);
    EXPECT_EQ(Texts(document.pages[0]),
              (QStringList{"Client 01", "2 lines", "Client 02", "2 lines", "Client 03", "2 lines"}));
}

TEST_F(RenderTest, AStretchingMemoOverflowsOntoTheNextPageFromTheRightCharacter)
{
    QString notes;
    for (int i = 1; i <= 60; ++i)
        notes += QStringLiteral("Line %1 of the notes goes on for a while here. ").arg(i);
    // Client 01 is the first record under the fixture's city order, so the long text belongs to
    // the first name in Berlin. The edit reaches the table only with Post.
    m_clients->First();
    m_clients->Edit();
    m_clients->FieldByName("Notes").SetAsString(notes);
    m_clients->Post();
    auto report = NewReport();
    report->PrinterSetup().paperHeight = Mm(100); // a small page: the memo needs several
    report->AddBand(BandKind::Header).SetHeight(Mm(5));
    AddLabel(*report->FindBand(BandKind::Header), "header", "Header");
    vrep::Band& detail = report->AddBand(BandKind::Detail);
    detail.SetHeight(Mm(10));
    // Repeats the name on pages where the band goes on, so that the rest of a memo does not stand
    // there without its client.
    AddField(detail, "name", "Name").SetReprintOnOverflow(true);
    auto memo = std::make_unique<vrep::DataMemo>();
    memo->SetName("notes");
    memo->SetDataPipeline("Clients");
    memo->SetDataField("Notes");
    // The memo's 5 mm is only its starting height. The text needs far more, so it grows to the end
    // of the page and hands the remaining characters on to the next.
    memo->SetBounds(Mm(0), Mm(5), Mm(80), Mm(5));
    memo->SetOverflowOffset(Mm(5));
    detail.Add(std::move(memo));
    m_clients->SetRange({"Berlin"}, {"Berlin"});

    const vrep::Document document = report->Generate();
    ASSERT_GE(document.pages.size(), 3u);
    // Every page holds a part; together the parts are the whole memo, each part starting at the
    // character after the previous one.
    QString joined;
    // Start and end are positions in the whole memo, the end exclusive: a part ending at 500 must
    // be followed by one starting at 500. A gap would mean lost text, a lower start text printed
    // twice.
    int expectedStart = 0;
    int pagesWithNotes = 0;
    for (const vrep::Page& page : document.pages) {
        bool first = true;
        for (const vrep::DrawCommand& command : page.commands) {
            // Once the whole text is accounted for, commands named notes belong to the clients
            // after the first and must not enter the comparison.
            if (command.component != "notes" || expectedStart == notes.size())
                continue;
            if (first)
                ++pagesWithNotes;
            EXPECT_EQ(command.start, expectedStart) << "page " << page.number;
            // The printed text lacks the spaces at its ends while the positions still count them.
            // That is why the slice is trimmed before comparing, and why the last end reaches the
            // full size although the memo closes with a space.
            EXPECT_EQ(command.text, notes.mid(command.start, command.end - command.start).trimmed());
            expectedStart = command.end;
            first = false;
        }
    }
    EXPECT_EQ(expectedStart, notes.size());
    EXPECT_GE(pagesWithNotes, 3);
    // The name prints again above the rest; the rest starts at its overflow offset.
    const vrep::Page& second = document.pages[1];
    EXPECT_EQ(Texts(second, "name"), QStringList{"Client 01"});
    // Page header of 5 mm, then the overflow offset of 5 mm, which leaves room for the repeated
    // name. With an offset of 0 the rest would start at the same height as the name.
    EXPECT_EQ(FindText(second, "notes")->rect.top(), 6350 + Mm(5) + Mm(5));
    // The other clients follow the memo's last part.
    EXPECT_EQ(Texts(document.pages.back(), "name").last(), "Client 04");
}

TEST_F(RenderTest, SuppressedComponentsTakeNoSpace)
{
    m_clients->SetIndexName({});
    m_clients->SetRange({1}, {2});
    m_clients->First();
    m_clients->Edit();
    m_clients->FieldByName("Notes").SetAsString("has notes");
    m_clients->Post();
    auto report = NewReport();
    vrep::Band& detail = report->AddBand(BandKind::Detail);
    detail.SetHeight(Mm(15));
    AddField(detail, "name", "Name");
    // Notes fill the row between name and city. Client 01 has some and Client 02 has none, so both
    // layouts appear on the same page.
    auto notes = std::make_unique<SuppressedWhenEmpty>();
    notes->SetName("notes");
    notes->SetDataPipeline("Clients");
    notes->SetDataField("Notes");
    notes->SetBounds(0, Mm(5), Mm(60), Mm(5));
    detail.Add(std::move(notes));
    // Only a component that shifts with its parent may move up when the row above it goes; the
    // city is therefore 10 mm down in the first band and 5 mm down in the second.
    AddField(detail, "city", "City", Mm(10)).SetShiftWithParent(true);

    const vrep::Document document = report->Generate();
    const vrep::Page& page = document.pages[0];
    EXPECT_EQ(Texts(page), (QStringList{"Client 01", "has notes", "Berlin", "Client 02", "Berlin"}));
    const int top = 6350;
    EXPECT_EQ(page.commands[2].rect.top(), top + Mm(10)); // below the notes
    EXPECT_EQ(page.commands[3].rect.top(), top + Mm(15)); // the next band
    EXPECT_EQ(page.commands[4].rect.top(), top + Mm(20)); // moved up into the notes' place
    EXPECT_EQ(page.commands.size(), 5u);                  // and the band closed up behind it
}

// A row of totals whose caption and amount both go while the amount is zero or empty, the rows
// below closing up behind it.
TEST_F(RenderTest, ACaptionAndItsAmountHiddenWhenZeroTakeNoSpace)
{
    m_clients->SetIndexName({});
    m_clients->SetRange({1}, {3});
    // Zero, no value at all, and 37.50: Currency keeps four decimal places in an integer, so a raw
    // 375000 is 37.5000. The first two must hide the row and the third must print it.
    const Variant balances[] = {Variant(vbase::Currency()), Variant(), Variant(vbase::Currency::FromRaw(375000))};
    m_clients->First();
    // Walks the clients in Id order. Balance is not the key of that order, so changing it does not
    // move the record and Next reaches the following client.
    for (const Variant& balance : balances) {
        m_clients->Edit();
        m_clients->FieldByName("Balance").SetAsVariant(balance);
        m_clients->Post();
        m_clients->Next();
    }
    auto report = NewReport();
    vrep::Band& detail = report->AddBand(BandKind::Detail);
    detail.SetHeight(Mm(15));
    AddField(detail, "name", "Name");
    vrep::Label& caption = AddLabel(detail, "caption", "Discount", Mm(5));
    // The caption is tied to the amount's field only to decide whether it hides; the text it
    // prints stays the fixed Discount. Caption and amount have to watch the same field, or one
    // could print without the other.
    caption.SetDataPipeline("Clients");
    caption.SetDataField("Balance");
    caption.SetHideWhenZero(true);
    vrep::DataText& amount = AddField(detail, "amount", "Balance", Mm(5), Mm(60));
    amount.SetDisplayFormat("-%m");
    amount.SetHideWhenZero(true);
    AddField(detail, "city", "City", Mm(10)).SetShiftWithParent(true);

    // Takes the page by value: the document is a temporary that is gone after this statement, and
    // a reference into it would dangle.
    const vrep::Page page = report->Generate().pages.at(0);
    EXPECT_EQ(Texts(page), (QStringList{"Client 01", "Berlin", "Client 02", "Berlin", "Client 03", "Discount",
                                        "-$37.50", "Berlin"}));
    const int top = 6350;
    EXPECT_EQ(page.commands[1].rect.top(), top + Mm(5));           // the city moved up: nothing printed
    EXPECT_EQ(page.commands[3].rect.top(), top + Mm(10) + Mm(5));  // the band closed up; empty hides too
    // The two shortened bands take 10 mm each, so Client 03 starts at 20 mm; its row prints, which
    // leaves the city at its designed 10 mm.
    EXPECT_EQ(page.commands[7].rect.top(), top + Mm(20) + Mm(10)); // below a row with an amount
}

TEST_F(RenderTest, PageNofMAndTheLastPageFlagComeFromTheFirstPass)
{
    auto report = NewReport();
    report->PrinterSetup().paperHeight = Mm(60);
    vrep::Band& footer = report->AddBand(BandKind::Footer);
    footer.SetHeight(Mm(5));
    auto pages = std::make_unique<vrep::SystemVariable>();
    pages->SetName("pages");
    // Needs the total before the first page can be finished, which makes the report run twice: one
    // pass to count the pages and another to print them.
    pages->SetVariable(vrep::SystemVariable::Variable::PageNofM);
    pages->SetBounds(0, 0, Mm(40), Mm(5));
    footer.Add(std::move(pages));
    report->AddBand(BandKind::Detail).SetHeight(Mm(10));
    AddField(*report->FindBand(BandKind::Detail), "name", "Name");
    std::vector<vrep::PageEnd> ends;
    int secondPassStarts = 0;
    report->OnEndPage = [&](const vrep::PageEnd& end) { ends.push_back(end); };
    report->OnStartSecondPass = [&] {
        // The first pass must have ended all three pages before the second begins, since the page
        // count comes from it.
        ++secondPassStarts;
        EXPECT_EQ(ends.size(), 3u);
    };

    const vrep::Document document = report->Generate();
    ASSERT_EQ(document.pages.size(), 3u); // 4 records of 10 mm fit on 60 - 12.7 - 5 mm
    EXPECT_EQ(document.pageCount, 3);
    EXPECT_EQ(AllTexts(document, "pages"), (QStringList{"Page 1 of 3", "Page 2 of 3", "Page 3 of 3"}));
    EXPECT_EQ(secondPassStarts, 1);
    ASSERT_EQ(ends.size(), 6u);
    // Six calls, three for each pass. For example i = 4 gives 4 % 3 + 1 = page 2 of the second
    // pass, with the total 3 known; in the first pass the total is still 0, though the last page
    // is already marked as such.
    for (size_t i = 0; i < ends.size(); ++i) {
        EXPECT_EQ(ends[i].pageNumber, static_cast<int>(i % 3) + 1);
        EXPECT_EQ(ends[i].secondPass, i >= 3);
        EXPECT_EQ(ends[i].pageCount, i >= 3 ? 3 : 0);
        EXPECT_EQ(ends[i].lastPage, i % 3 == 2);
    }
    EXPECT_EQ(report->CountPages(), 3);
}

TEST_F(RenderTest, CopiesAreRenderedOneByOneWithTheirOwnCopyNumbers)
{
    auto report = NewReport();
    report->PrinterSetup().copies = 3;
    report->PrinterSetup().paperHeight = Mm(60);
    m_clients->SetRange({"Oslo"}, {"Oslo"});
    vrep::Band& header = report->AddBand(BandKind::Header);
    header.SetHeight(Mm(5));
    auto copy = std::make_unique<CopyText>();
    copy->SetName("copy");
    copy->SetBounds(0, 0, Mm(40), Mm(5));
    header.Add(std::move(copy));
    // Bands of 20 mm fit twice into 60 - 12.7 - 5 = 42.3 mm, so the four Oslo clients fill two
    // pages per copy.
    report->AddBand(BandKind::Detail).SetHeight(Mm(20));
    AddField(*report->FindBand(BandKind::Detail), "name", "Name");
    std::vector<std::pair<int, int>> ends; // (copy, page) of the second pass
    // The first pass raises this event as well; leaving it out keeps the list to the pages that
    // are really produced.
    report->OnEndPage = [&](const vrep::PageEnd& end) {
        if (end.secondPass)
            ends.emplace_back(end.copy, end.pageNumber);
    };

    const vrep::Document document = report->Generate();
    // Counts the pages of one copy, whereas the document holds the pages of all copies, here 2 * 3
    // = 6.
    EXPECT_EQ(document.pageCount, 2);
    EXPECT_EQ(document.copies, 3);
    EXPECT_EQ(AllTexts(document, "copy"), (QStringList{"Copy 1", "Copy 1", "Copy 2", "Copy 2", "Copy 3", "Copy 3"}));
    EXPECT_EQ(ends, (std::vector<std::pair<int, int>>{{1, 1}, {1, 2}, {2, 1}, {2, 2}, {3, 1}, {3, 2}}));
    EXPECT_EQ(document.PrintOrder(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    vrep::Document uncollated = document;
    // PrintOrder works from the setup when it is called, so changing the flag on a copy is enough
    // and nothing is rendered again. Entries are page indexes, copy * 2 + page: uncollated, all
    // first pages 0, 2, 4 come before the second pages 1, 3, 5.
    uncollated.setup.collation = false;
    EXPECT_EQ(uncollated.PrintOrder(), (std::vector<int>{0, 2, 4, 1, 3, 5}));
}

TEST_F(RenderTest, OnlyBookmarkedRecordsPrintAndTheCursorComesBack)
{
    auto report = NewReport();
    m_clients->SetIndexName({});
    std::vector<vdb::Bookmark> marks;
    // Deliberately not in table order: the records must print in the order of the marks, 7, 2, 11.
    for (int id : {7, 2, 11}) {
        ASSERT_TRUE(m_clients->Locate("Id", Variant(id)));
        marks.push_back(m_clients->GetBookmark());
    }
    // Collecting the marks left the cursor on client 11. Putting it on a record that is not marked
    // makes a cursor that fails to come back visible.
    m_clients->SetRecNo(5);
    m_clientsPipe->SetBookmarks(marks);
    vrep::Band& detail = report->AddBand(BandKind::Detail);
    detail.SetHeight(Mm(5));
    AddField(detail, "name", "Name");
    auto number = std::make_unique<vrep::DataCalc>();
    number->SetName("n");
    number->SetDataPipeline("Clients");
    number->SetCalculation(vrep::CalcType::Count);
    number->SetBounds(Mm(70), 0, Mm(20), Mm(5));
    // Without a reset group the count runs on in the detail band and includes the record being
    // printed, so it numbers the rows 1, 2, 3.
    detail.Add(std::move(number));

    const vrep::Document document = report->Generate();
    EXPECT_EQ(AllTexts(document), (QStringList{"Client 07", "1", "Client 02", "2", "Client 11", "3"}));
    EXPECT_EQ(m_clients->RecNo(), 5);
    EXPECT_EQ(m_clientsPipe->RecordCount(), 3);
    m_clientsPipe->ClearBookmarks();
    EXPECT_EQ(m_clientsPipe->RecordCount(), 12);
}

TEST_F(RenderTest, ABandPrintsWithoutRecordsOnlyWhenThePipelineSaysSo)
{
    auto report = NewReport();
    // No client lives there, so the range is valid but empty.
    m_clients->SetRange({"Paris"}, {"Paris"});
    AddLabel(report->AddBand(BandKind::Detail), "always", "no records").SetBounds(0, 0, Mm(50), Mm(5));
    report->FindBand(BandKind::Detail)->SetHeight(Mm(5));
    EXPECT_TRUE(AllTexts(report->Generate()).isEmpty());
    m_clientsPipe->SetPrintWithoutRecords(true);
    EXPECT_EQ(AllTexts(report->Generate()), QStringList{"no records"});
}

TEST_F(RenderTest, RepeatedValuesPrintOnceInARunAndAgainOnTheFirstRecord)
{
    auto report = NewReport();
    vrep::Band& detail = report->AddBand(BandKind::Detail);
    detail.SetHeight(Mm(5));
    AddField(detail, "city", "City").SetSuppressRepeatedValues(true);
    // Each city covers four records in a row, and only the first of them prints its name. The
    // second Generate has to give the same list, so a value remembered from one run must not
    // suppress anything in the next.
    const QStringList once{"Berlin", "Lyon", "Oslo"};
    EXPECT_EQ(AllTexts(report->Generate()), once);
    EXPECT_EQ(AllTexts(report->Generate()), once);
}

TEST_F(RenderTest, WrappedTextMeasuresTheSameEveryTime)
{
    const vrep::FontSpec font;
    const QString text = "The quick brown fox jumps over the lazy dog again and again.";
    // Starts at character 0, and the -1 sets no limit to the height, so every line of the text is
    // returned.
    const vrep::TextFit fit = vrep::FitText(text, font, Mm(30), 0, -1, true);
    ASSERT_GT(fit.lines.size(), 1u);
    EXPECT_TRUE(fit.complete);
    EXPECT_EQ(fit.height, static_cast<int>(fit.lines.size()) * vrep::LineHeight(font));
    // Starts again at the second line with room for just one. Its text and end must match the full
    // measurement, or a memo continued on another page would wrap differently there. The text must
    // need three lines at this width, since something has to remain for the result to be
    // incomplete.
    const vrep::TextFit part = vrep::FitText(text, font, Mm(30), fit.lines[1].start, vrep::LineHeight(font), true);
    ASSERT_EQ(part.lines.size(), 1u);
    EXPECT_EQ(part.lines[0].text, fit.lines[1].text);
    EXPECT_FALSE(part.complete);
    EXPECT_EQ(part.end, fit.lines[1].end);
}

} // namespace
