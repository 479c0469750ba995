/*
 * Runs the three template line editors (direct entry, included template, catalog item) against
 * database tables, once per storage, and checks both what the controls show and what is stored.
 * The fixture seeds three templates and a catalog item; Open<Editor>() then puts a caller's table
 * on a template's lines, hands it to the form through m_info and shows the form. A test drives the
 * controls with Choose, Write and Type, saves or closes, and reads the outcome from m_info.Result
 * and from a freshly opened table. Answers to message boxes are scripted before the action that
 * asks.
 */
#include "catalog/windows/CatalogWindows.h"
#include "catalog/windows/PriceListGrid.h"
#include "catalog/windows/velCatalogItemForm.h"
#include "catalog/windows/velTemplateForm.h"
#include "catalog/windows/velTemplateItemCatalogForm.h"
#include "catalog/windows/velTemplateItemDirectForm.h"
#include "catalog/windows/velTemplateItemSubTemplateForm.h"
#include "components/data/mxOrderedTable.h"
#include "components/editors/mxCheckList.h"
#include "components/editors/mxLookUpCombo.h"
#include "components/editors/mxNumericEdit.h"
#include "components/grid/mxBaseGrid.h"
#include "components/textformats/mxFormattedText.h"
#include "components/toolbar/mxToolBar.h"
#include "core/windows/velGeneralSupport.h"
#include "platform/ui/ScriptedMessageBoxes.h"
#include "tests/orders/velOrdersFixture.h"
#include "tests/support/EventLoop.h"
#include "tests/support/WindowShot.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QMap>
#include <QLabel>
#include <QTimer>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

using T = moxToolBarButtonTypes;
using S = moxMessageStates;
using vtest::Money;

// Templates "Buffet" (no lines), "Lunch" (includes Buffet) and "Dinner" (direct lines "Bread" at
// 3.00 and "Wine"), and the catalog item "Soup".
class TemplateLineEditorTest : public vtest::OrdersTest {
protected:
    void SetUp() override
    {
        vtest::OrdersTest::SetUp();
        // A skip or fatal failure in the base setup only returns from that function, so control
        // still arrives here. Without this check the seeding would go on without a working
        // database.
        if (IsSkipped() || HasFatalFailure())
            return;
        AddPriceList(0, 0);
        AddCatalogItem("Soup");
        m_buffet = AddTemplate("Buffet");
        m_lunch = AddTemplate("Lunch");
        m_dinner = AddTemplate("Dinner");
        // The two numbers are the line's sequence number and its type: 1 for an included template,
        // 0 for a direct line. Sequence numbers lie a million apart, which leaves room to put a
        // line between two others without renumbering.
        AddTemplateLine(m_lunch, 1000000, 1, {{"Sub Template Short Name", "Buffet"}, {"Title", "Buffet"}});
        m_bread = AddTemplateLine(m_dinner, 1000000, 0, {{"Title", "Bread"}, {"Unit Cost", Money("3.00")}});
        AddTemplateLine(m_dinner, 2000000, 0, {{"Title", "Wine"}, {"Guest Multiplier", Money("0.5")}});
    }

    // The caller's lines of the template, on its first line.
    moxOrderedTable& CallerLines(int templateNumber)
    {
        // The header has to stand on the template before the lines are linked to it, because the
        // link takes the header's current Transaction Number as the owner whose lines are shown.
        m_header = std::make_unique<moxTable>(Db(), QStringLiteral("TemplateHeaders.DB"));
        m_header->Open();
        m_header->Locate(QStringLiteral("Transaction Number"), templateNumber);
        m_lines = std::make_unique<moxOrderedTable>(Db(), QStringLiteral("TemplateDetails.DB"));
        m_lines->SetMonitor(&Module().TemplateLines);
        m_lines->SetLinkOwner(m_header.get());
        m_lines->SetLinkOwnerFields(QStringLiteral("Transaction Number"));
        m_lines->Open();
        m_lines->Relink();
        return *m_lines;
    }

    // The editor on a line of the template (id > 0) or on a new line after the caller's current one.
    template <class Editor>
    std::unique_ptr<Editor> Open(int id, int callerRecNo = 1)
    {
        // A new line is asked for with the negated template number, so Open(-m_dinner) and
        // Open(m_dinner) both give the caller Dinner's lines.
        moxOrderedTable& caller = CallerLines(std::abs(id));
        // A template without lines, such as Buffet, has no record to stand on, so the position is
        // set only when there is one.
        if (caller.RecordCount() > 0)
            caller.SetRecNo(callerRecNo);
        auto form = std::make_unique<Editor>();
        // Only these three members are set here. InsertBefore and Result keep what the test or an
        // earlier editor left in them, so a test that depends on them sets them itself before
        // calling Open.
        m_info.Id = id;
        m_info.DetailTable = &caller;
        m_info.Modal = true; // the test owns the form
        // The form gets a pointer to m_info, not a value, and has to have it before show() so that
        // the request is in place when the form appears. The form later reports through the same
        // struct.
        form->SetTagPointer(&m_info);
        form->show();
        return form;
    }

    // Walks the whole table and adds one for each row owned by the template. The table is opened
    // anew, so a line that an editor still holds unsaved is not counted.
    int CountLinesOf(int templateNumber)
    {
        auto lines = Open("TemplateDetails.DB");
        int count = 0;
        for (lines->First(); !lines->Eof(); lines->Next())
            count += lines->FieldByName("Owner Transaction Number").AsInteger() == templateNumber;
        return count;
    }

    // The template's stored lines, title and number, in their order.
    std::vector<std::pair<QString, int>> StoredLines(int templateNumber)
    {
        auto lines = Open("TemplateDetails.DB");
        std::vector<std::pair<QString, int>> stored;
        for (lines->First(); !lines->Eof(); lines->Next()) {
            if (lines->FieldByName("Owner Transaction Number").AsInteger() == templateNumber)
                stored.emplace_back(lines->FieldByName("Title").AsString(),
                                    lines->FieldByName("Sequence Number").AsInteger());
        }
        // The rows are sorted here by sequence number, so the result does not depend on the order
        // in which the table delivers them.
        std::sort(stored.begin(), stored.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
        return stored;
    }

    // Dinner's two lines one number apart, so that a line between them renumbers the lines; its
    // lines as stored then.
    std::vector<std::pair<QString, int>> CloseDinnerLines()
    {
        auto lines = Open("TemplateDetails.DB");
        // The loop header has no step because each branch moves on by itself. After Delete the
        // cursor already stands on the following row, and a Next there would skip it.
        for (lines->First(); !lines->Eof();) {
            if (lines->FieldByName("Owner Transaction Number").AsInteger() != m_dinner) {
                lines->Next();
            } else if (lines->FieldByName("Title").AsString() == QLatin1String("Cake")) {
                lines->Delete();
            } else {
                lines->Edit();
                // Bread gets 1000000 and the other line, Wine, gets 1000001, so no whole number is
                // free between them.
                lines->FieldByName("Sequence Number")
                    .SetAsInteger(lines->FieldByName("Title").AsString() == QLatin1String("Bread") ? 1000000 : 1000001);
                lines->Post();
                lines->Next();
            }
        }
        return StoredLines(m_dinner);
    }

    // Drops the numbers, for comparisons where saving may rightly have renumbered the neighbouring
    // lines.
    static QStringList TitlesOf(const std::vector<std::pair<QString, int>>& lines)
    {
        QStringList titles;
        for (const auto& line : lines)
            titles << line.first;
        return titles;
    }

    // Returns a fresh table standing on the line, so its fields show what was stored and not what
    // an editor holds. A number that isn't found is recorded as a failure, but the table is still
    // returned.
    std::unique_ptr<vdb::Table> StoredLine(int number)
    {
        auto line = Open("TemplateDetails.DB");
        EXPECT_TRUE(line->Locate(QStringLiteral("Transaction Number"), number));
        return line;
    }

    // Acts as a user picking an entry. Qt emits activated only for a user's choice and not for
    // setCurrentIndex, so it is emitted by hand, followed by CloseUp as when the list folds up.
    // The fatal assertion leaves only this helper, and the calling test goes on.
    static void Choose(moxLookUpCombo& combo, const char* name)
    {
        const int index = combo.findText(QString::fromLatin1(name));
        ASSERT_GE(index, 0) << name;
        combo.setCurrentIndex(index);
        emit combo.activated(index);
        emit combo.CloseUp();
    }

    // Text set from code does not count as typing, so the document is marked as modified by hand
    // before its content is written to the field.
    static void Write(moxFormattedText& editor, const char* text)
    {
        editor.setPlainText(QString::fromLatin1(text));
        editor.document()->setModified(true);
        editor.WriteToField();
    }

    // For a line edit, setText clears the modified flag and emits no textEdited. Both are supplied
    // here, so that the handlers that react to typing run before the value goes to the field.
    static void Type(moxNumericEdit& editor, const char* text)
    {
        editor.setFocus();
        editor.setText(QString::fromLatin1(text));
        editor.setModified(true);
        emit editor.textEdited(editor.text());
        editor.WriteToField();
    }

    void TearDown() override
    {
        // The lines table was given a raw pointer to the header table as its link owner, so it is
        // destroyed first. Both go before the base fixture takes down the database they were
        // opened on.
        m_lines.reset();
        m_header.reset();
        vtest::OrdersTest::TearDown();
    }

    using vtest::OrdersTest::Open;

    // Carries the request into the editor and the outcome back: Result is the number of the saved
    // line, or -1 when a new line was given up. It is a member because the form holds a pointer to
    // it.
    TFormLaunchInfo m_info;
    std::unique_ptr<moxTable> m_header;
    std::unique_ptr<moxOrderedTable> m_lines;
    int m_buffet = 0;
    int m_lunch = 0;
    int m_dinner = 0;
    // Transaction number of the line "Bread", by which an order line refers back to the template
    // line it was made from.
    int m_bread = 0;
};

// The site defaults are set before the editor opens, because the new line has already taken them
// when the multiplier is checked. The caller stands on Bread, record 1, so the saved Cake comes
// between Bread and Wine.
TEST_P(TemplateLineEditorTest, ANewDirectLineTakesTheSiteDefaultsAndIsSavedAfterTheCurrentLine)
{
    VelmoraGlobals& site = VelmoraGlobals::Instance();
    site.DefaultGuestMultiplier = Money("1.5");
    site.DefaultApplyGratuity = false;
    site.DefaultAddToPPP = true;
    auto form = Open<TTemplateItemDirectForm>(-m_dinner);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Directly Entered Template Line"));
    ASSERT_TRUE(form->IsNewLine());
    EXPECT_EQ(form->edtGuestMultiplier->GetAsCurrency(), Money("1.5"));
    Write(*form->edtTitle, "Cake");
    ASSERT_TRUE(form->Save());
    EXPECT_FALSE(form->IsNewLine());
    ASSERT_GT(m_info.Result, 0);
    const auto line = StoredLine(m_info.Result);
    EXPECT_EQ(line->FieldByName("Line Type").AsInteger(), 0);
    EXPECT_EQ(line->FieldByName("Owner Transaction Number").AsInteger(), m_dinner);
    EXPECT_FALSE(line->FieldByName("Include In Gratuity").AsBoolean());
    EXPECT_TRUE(line->FieldByName("Add To Price Per Person").AsBoolean());
    EXPECT_FALSE(line->FieldByName("Use Formula").AsBoolean());
    EXPECT_EQ(line->FieldByName("Tax 1 Category").AsInteger(), Module().CodeLists().clTax1Categories.GetDefaultCode());
    EXPECT_EQ(vtest::OrdersTest::Titles(*form->Lines),
              (QStringList{QStringLiteral("Bread"), QStringLiteral("Cake"), QStringLiteral("Wine")}));
}

TEST_P(TemplateLineEditorTest, CancellingANewLineOfEachTypeLeavesNoLineBehind)
{
    // The order matters: the position in this list is compared with the Line Type of the new line,
    // so direct is 0, included template 1 and catalog item 2.
    const std::vector<std::function<std::unique_ptr<vui::Form>()>> editors = {
        [this] { return Open<TTemplateItemDirectForm>(-m_dinner); },
        [this] { return Open<TTemplateItemSubTemplateForm>(-m_dinner); },
        [this] { return Open<TTemplateItemCatalogForm>(-m_dinner); }};
    const auto before = StoredLines(m_dinner);
    for (std::size_t type = 0; type < editors.size(); ++type) {
        auto form = editors[type]();
        // The factories return plain forms so that they fit in one list. Lines and Cancel belong
        // to the base class shared by the three editors, hence the cast.
        auto& editor = static_cast<vcatalog::TemplateLineEditor&>(*form);
        EXPECT_EQ(StoredLines(m_dinner), before) << type << ": nothing is stored while the editor is open";
        EXPECT_EQ(editor.Lines->FieldByName("Line Type").AsInteger(), int(type));
        editor.Cancel();
        EXPECT_FALSE(editor.isVisible()) << type;
        EXPECT_EQ(StoredLines(m_dinner), before) << type;
        EXPECT_EQ(m_info.Result, -1) << type;
    }
}

// Typed into and given up by each way of closing, a new line leaves the template's lines and
// their numbers as they were, even where it would have needed the lines renumbered to fit; Yes
// stores it in its place, and Cancel keeps the editor with the typing and nothing stored.
TEST_P(TemplateLineEditorTest, ANewLineGivenUpLeavesTheLinesAndTheirNumbersAsTheyWere)
{
    vui::ScriptedMessageBoxes boxes;
    struct Way {
        const char* name;
        bool leftTheField; // Escape in the field itself takes the typing back
        std::function<void(TTemplateItemDirectForm&)> close;
    };
    const Way ways[] = {
        {"Cancel", false, [](TTemplateItemDirectForm& form) { form.ToolBar->ClickButton(T::tbbCancel); }},
        {"the close box", false, [](TTemplateItemDirectForm& form) { form.close(); }},
        {"Escape", true, [](TTemplateItemDirectForm& form) { QTest::keyClick(&form, Qt::Key_Escape); }},
    };
    for (const Way& way : ways) {
        // Three ways of closing times three answers make nine rounds, each with a new editor.
        for (const vui::ModalResult answer : {vui::ModalResult::Yes, vui::ModalResult::No, vui::ModalResult::Cancel}) {
            SCOPED_TRACE(testing::Message() << way.name << ", answer " << int(answer));
            // Puts back Bread at 1000000 and Wine at 1000001 and deletes the Cake that an earlier
            // Yes stored, so each round starts from the same two lines.
            const auto before = CloseDinnerLines();
            m_info.InsertBefore = false;
            // Cleared so that the number or the -1 checked below can only come from this round.
            m_info.Result = 0;
            auto form = Open<TTemplateItemDirectForm>(-m_dinner, 1); // after Bread
            form->edtTitle->setFocus();
            form->edtTitle->setPlainText(QStringLiteral("Cake"));
            form->edtTitle->document()->setModified(true);
            // For Cancel and the close box the typing is still only in the control, so closing has
            // to notice it there. For Escape it is written to the field first, and the key is then
            // sent to the form.
            if (way.leftTheField)
                form->edtTitle->WriteToField();
            // The list of shown boxes grows over all rounds, so the check is made against its size
            // just before closing.
            const std::size_t asked = boxes.Shown().size();
            // The answer must be waiting before the form is closed, since the question comes up
            // inside that call.
            boxes.Answer(answer);
            way.close(*form);
            ASSERT_EQ(boxes.Shown().size(), asked + 1) << "one question";
            EXPECT_EQ(boxes.LastText(), QStringLiteral("Save the changes to Directly Entered Template Line?"));
            EXPECT_EQ(form->isVisible(), answer == vui::ModalResult::Cancel);
            if (answer == vui::ModalResult::Yes) {
                // Only titles are compared after Yes: with no number free between 1000000 and
                // 1000001, storing Cake has to change the numbers. The other answers are held to
                // the exact numbers as well.
                EXPECT_EQ(TitlesOf(StoredLines(m_dinner)), (QStringList{"Bread", "Cake", "Wine"}));
                EXPECT_GT(m_info.Result, 0);
            } else {
                EXPECT_EQ(StoredLines(m_dinner), before);
            }
            if (answer == vui::ModalResult::No) {
                EXPECT_EQ(m_info.Result, -1);
            }
            if (answer == vui::ModalResult::Cancel) {
                EXPECT_TRUE(form->IsNewLine());
                EXPECT_EQ(form->Lines->FieldByName("Title").AsString(), QStringLiteral("Cake"));
                // The editor is still open with its unsaved line, so the line is dropped from the
                // table before the form is destroyed and the next round begins.
                form->Lines->Cancel();
            }
        }
    }
}

// Saved, a new line stands before or after the caller's current line, as asked, and the lines keep
// distinct numbers in their order.
TEST_P(TemplateLineEditorTest, ASavedNewLineStandsBeforeOrAfterTheCurrentLine)
{
    struct Case {
        const char* name;
        bool before;
        // Record number of the caller's current line, counted from 1: Bread is 1 and Wine is 2.
        int current;
        QStringList titles;
    };
    const Case cases[] = {
        {"after Bread", false, 1, {"Bread", "Cake", "Wine"}},
        {"before Wine", true, 2, {"Bread", "Cake", "Wine"}},
        {"before Bread", true, 1, {"Cake", "Bread", "Wine"}},
        {"after Wine", false, 2, {"Bread", "Wine", "Cake"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the Cake of the previous case and closes the gap again, so the first two cases
        // can only succeed by renumbering.
        CloseDinnerLines();
        m_info.InsertBefore = c.before;
        auto form = Open<TTemplateItemDirectForm>(-m_dinner, c.current);
        Write(*form->edtTitle, "Cake");
        ASSERT_TRUE(form->Save());
        const auto stored = StoredLines(m_dinner);
        EXPECT_EQ(TitlesOf(stored), c.titles);
        // Looks for a neighbour whose number is not greater than the one before it. Numbers such
        // as 1000000, 1000000 would be found; reaching the end means that they are distinct and
        // rising.
        EXPECT_TRUE(std::adjacent_find(stored.begin(), stored.end(), [](const auto& a, const auto& b) {
                        return a.second >= b.second;
                    }) == stored.end());
    }
    m_info.InsertBefore = false;
}

TEST_P(TemplateLineEditorTest, ClosingANewCatalogLineWithoutAnItemDeletesIt)
{
    vui::ScriptedMessageBoxes boxes;
    auto form = Open<TTemplateItemCatalogForm>(-m_dinner);
    EXPECT_EQ(form->cbCatalogItem->MsgState(), S::msError);
    // isHidden asks whether the panel itself was hidden, whereas isVisible would also be false
    // merely because a parent is not shown.
    EXPECT_TRUE(form->ItemPanel->isHidden());
    // Untouched, the new line goes without a question.
    form->close();
    // The two lines left are Bread and Wine.
    EXPECT_EQ(CountLinesOf(m_dinner), 2);
    EXPECT_TRUE(boxes.Shown().empty());
}

// Quantity and guest multiplier exclude each other. Typing quantity 2 turns the multiplier from
// 0.5 to 0, and typing multiplier -1 then turns the quantity from 2 back to 0. The negative value
// only reaches the warning state, which, unlike the error state, lets the line be saved.
TEST_P(TemplateLineEditorTest, TypingAQuantityClearsTheGuestMultiplierAndANegativeOneWarns)
{
    auto form = Open<TTemplateItemDirectForm>(m_dinner, 2); // "Wine", multiplier 0.5
    ASSERT_EQ(form->edtGuestMultiplier->GetAsCurrency(), Money("0.5"));
    Type(*form->edtQuantity, "2");
    EXPECT_EQ(form->edtGuestMultiplier->GetAsCurrency(), Money("0"));
    EXPECT_EQ(form->Lines->FieldByName("Guest Multiplier").AsCurrency(), Money("0"));
    Type(*form->edtGuestMultiplier, "-1");
    EXPECT_EQ(form->edtQuantity->GetAsCurrency(), Money("0"));
    EXPECT_EQ(form->edtGuestMultiplier->MsgState(), S::msWarn);
    ASSERT_TRUE(form->Save()) << "a warning does not block";
    EXPECT_EQ(StoredLine(m_info.Result)->FieldByName("Guest Multiplier").AsCurrency(), Money("-1"));
}

TEST_P(TemplateLineEditorTest, ADirectLineCostChangeIsCarriedIntoTheOrdersMadeFromIt)
{
    // The order agrees with itself from the start: 10 pieces at 3.00 give 30.00, held in the line,
    // in the cost slot of sales category 5 and in the total. The order line names Bread as its
    // template line, which is how the change finds it.
    SalesCategoryAmounts costs;
    costs.values[5] = Money("30.00");
    const int order = InsertRow(
        "OrderHeaders.DB", {{"Order Number", 7}, {"Costs", costs.ToBytes()}, {"Amount Total Cost", Money("30.00")}});
    InsertRow("DetailLines.DB", {{"Owner Transaction Number", order},
                                 {"Sequence Number", 1000000},
                                 {"Template Transaction No", m_bread},
                                 {"Quantity", Money("10")},
                                 {"Unit Cost", Money("3.00")},
                                 {"Extended Cost", Money("30.00")},
                                 {"Sales Category", 5}});
    // Opens the header table on each call, so every comparison sees the stored order. It returns
    // the amount of category 5 and the total, which have to move together.
    const auto orderCost = [&] {
        const auto header = Open("OrderHeaders.DB");
        header->Locate(QStringLiteral("Transaction Number"), order);
        return std::pair{SalesCategoryAmounts::FromBytes(header->FieldByName("Costs").AsBytes()).values[5],
                         header->FieldByName("Amount Total Cost").AsCurrency()};
    };
    auto form = Open<TTemplateItemDirectForm>(m_dinner);
    Write(*form->edtTitle, "Rye Bread");
    ASSERT_TRUE(form->Save());
    EXPECT_EQ(orderCost(), std::pair(Money("30.00"), Money("30.00"))) << "the cost did not change";

    // Ten pieces at 4.00 make 40.00, so both amounts rise by 10.00.
    Type(*form->edtUnitCost, "4");
    ASSERT_TRUE(form->Save());
    EXPECT_EQ(orderCost(), std::pair(Money("40.00"), Money("40.00")));
    // The same form is saved again with no new typing. If the difference were still counted
    // against the old cost of 3.00, the order would go up to 50.00.
    ASSERT_TRUE(form->Save());
    EXPECT_EQ(orderCost(), std::pair(Money("40.00"), Money("40.00"))) << "carried once";
}

TEST_P(TemplateLineEditorTest, AnIncludedTemplateThatWouldIncludeTheEditedOneStaysInTheErrorState)
{
    vui::ScriptedMessageBoxes boxes;
    auto form = Open<TTemplateItemSubTemplateForm>(-m_buffet);
    EXPECT_EQ(form->cbIncludedTemplate->MsgState(), S::msError) << "nothing chosen";
    EXPECT_TRUE(form->SubLines->isHidden());
    // Buffet would include itself directly. Lunch already includes Buffet, so including it here
    // would close a circle of two templates.
    for (const char* refused : {"Buffet", "Lunch"}) {
        Choose(*form->cbIncludedTemplate, refused);
        EXPECT_EQ(form->cbIncludedTemplate->MsgState(), S::msError) << refused;
        EXPECT_TRUE(form->SubLines->isHidden()) << refused;
        EXPECT_FALSE(form->Save()) << refused;
        EXPECT_EQ(boxes.LastText(), QStringLiteral("The line has errors and was not saved."));
    }
    // Dinner has only direct lines and so can't lead back to Buffet. The same open editor recovers
    // from the refused choices, and the two included lines it shows are Bread and Wine.
    Choose(*form->cbIncludedTemplate, "Dinner");
    EXPECT_NE(form->cbIncludedTemplate->MsgState(), S::msError);
    EXPECT_EQ(form->lblTitle->text(), QStringLiteral("Dinner"));
    EXPECT_FALSE(form->SubLines->isHidden());
    EXPECT_EQ(form->IncludedLines->RecordCount(), 2);
    ASSERT_TRUE(form->Save());
    const auto line = StoredLine(m_info.Result);
    EXPECT_EQ(line->FieldByName("Title").AsString(), QStringLiteral("Dinner"));
    EXPECT_EQ(line->FieldByName("Sub Template Short Name").AsString(), QStringLiteral("Dinner"));
}

TEST_P(TemplateLineEditorTest, ChoosingACatalogItemFillsTheLineAndShowsTheItem)
{
    auto form = Open<TTemplateItemCatalogForm>(-m_dinner);
    Choose(*form->cbCatalogItem, "Soup");
    EXPECT_NE(form->cbCatalogItem->MsgState(), S::msError);
    EXPECT_FALSE(form->ItemPanel->isHidden());
    // The price, the unit cost and the sales category checked here are not set by this test; they
    // belong to the item Soup made in SetUp.
    EXPECT_EQ(form->Prices->ShownPrice(0), Money("12.00"));
    ASSERT_TRUE(form->Save());
    const auto line = StoredLine(m_info.Result);
    EXPECT_EQ(line->FieldByName("Line Type").AsInteger(), 2);
    EXPECT_EQ(line->FieldByName("Catalog Short Name").AsString(), QStringLiteral("Soup"));
    EXPECT_EQ(line->FieldByName("Unit Cost").AsCurrency(), Money("5.00"));
    EXPECT_EQ(line->FieldByName("Sales Category").AsInteger(), 4);
}

TEST_P(TemplateLineEditorTest, RightsDecideWhatTheEditorsOfferAndRefuse)
{
    struct Case {
        int templates, printOn;
        bool saveShown, printOnVisible, printOnEnabled;
    };
    // Print On rights of 0 hide the list, 1 shows it locked and 2 unlocks it, but only for a user
    // who may also change templates: in the last case level 1 for templates keeps it disabled in
    // spite of 2.
    const Case cases[] = {
        {2, 0, true, false, false}, {2, 1, true, true, false}, {2, 2, true, true, true}, {1, 2, false, true, false}};
    for (const Case& c : cases) {
        // The rights are set before the editor is opened, because each form is checked as it
        // appears.
        LogInWith({{"Templates", c.templates}, {"Print On Flags", c.printOn}});
        auto form = Open<TTemplateItemDirectForm>(m_dinner);
        const std::string label = std::to_string(c.templates) + "/" + std::to_string(c.printOn);
        EXPECT_EQ(form->ToolBar->ShownButtons().Contains(T::tbbSave), c.saveShown) << label;
        EXPECT_EQ(form->PrintOn->isVisible(), c.printOnVisible) << label;
        EXPECT_EQ(form->PrintOn->isEnabled(), c.printOnEnabled) << label;
    }

    vui::ScriptedMessageBoxes boxes;
    LogInWith({{"Templates", 1}});
    auto viewer = Open<TTemplateItemDirectForm>(m_dinner);
    // Changes the table directly and not through the controls, so that it is Save itself that has
    // to refuse.
    viewer->Lines->Edit();
    viewer->Lines->FieldByName("Title").SetAsString(QStringLiteral("Toast"));
    EXPECT_FALSE(viewer->Save());
    EXPECT_TRUE(viewer->Lines->Editing()) << "the edit is kept";
    EXPECT_EQ(boxes.LastText(),
              QStringLiteral("You may not change templates; the changes are kept until you cancel them."));
    EXPECT_EQ(StoredLine(m_bread)->FieldByName("Title").AsString(), QStringLiteral("Bread"));
    viewer->Cancel();

    auto adder = Open<TTemplateItemCatalogForm>(-m_dinner);
    EXPECT_EQ(boxes.LastText(), QStringLiteral("You may not change templates."));
    EXPECT_EQ(CountLinesOf(m_dinner), 2) << "no line was added";
    // The form need not be gone when show() returns, so events are processed until it has closed.
    EXPECT_TRUE(vtest::ProcessEventsUntil([&] { return !adder->isVisible(); }));
}

TEST_P(TemplateLineEditorTest, TheTemplateEditorOpensTheEditorOfTheLineType)
{
    // Here the template editor creates the line editors and not the test, so the windows are
    // registered first.
    RegisterCatalogWindows();
    vui::ScriptedMessageBoxes boxes;
    boxes.Answer(vui::ModalResult::Yes); // the catalog line closed without an item
    TTemplateForm editor;
    TFormLaunchInfo info;
    info.Id = m_dinner;
    editor.SetTagPointer(&info);
    editor.show();
    QString opened;
    // The modal editor is answered from a timer: its class is noted and the line saved.
    const auto answer = [&opened] {
        // OpenLineEditor does not return until the modal editor is closed, so the timer has to be
        // started before the call. It fires once the modal editor's event loop runs, and each call
        // to answer() serves one editor.
        QTimer::singleShot(0, [&opened] {
            auto* line = qobject_cast<vcatalog::TemplateLineEditor*>(QApplication::activeModalWidget());
            if (!line)
                return;
            opened = line->objectName();
            if (auto* direct = qobject_cast<TTemplateItemDirectForm*>(line)) {
                // The title now counts as typed, so close() asks and the scripted Yes stores the
                // line. The catalog editor is left untouched and closes without storing anything.
                Write(*direct->edtTitle, "Olives");
            }
            line->close();
        });
    };
    answer();
    // The first argument is the line type, 0 for a direct line and 2 for a catalog line below. The
    // lines are then Bread, Wine and Olives, which makes three.
    EXPECT_GT(editor.OpenLineEditor(0, true, true), 0);
    EXPECT_EQ(opened, QStringLiteral("TemplateItemDirectForm"));
    EXPECT_EQ(editor.Lines->FieldByName("Title").AsString(), QStringLiteral("Olives")) << "repositioned";
    EXPECT_EQ(editor.LineCount(), 3);
    answer();
    editor.OpenLineEditor(2, true, false);
    EXPECT_EQ(opened, QStringLiteral("TemplateItemCatalogForm"));
    EXPECT_EQ(editor.LineCount(), 3) << "closed without an item";
}

TEST_P(TemplateLineEditorTest, TheCatalogItemEditorShowsItsPrintOnListByRight)
{
    struct Case {
        int catalog, printOn;
        bool visible, enabled;
    };
    // The same pattern as for template lines: the Print On right decides whether the list is
    // shown, and unlocking it also takes level 2 for the catalog.
    const Case cases[] = {{2, 0, false, false}, {2, 1, true, false}, {2, 2, true, true}, {1, 2, true, false}};
    for (const Case& c : cases) {
        LogInWith({{"Catalog", c.catalog}, {"Print On Flags", c.printOn}});
        TCatalogItemForm form;
        TFormLaunchInfo info;
        // Takes the first record of a freshly opened catalog, which is the item Soup.
        info.Id = Open("Catalog.DB")->FieldByName("Transaction Number").AsInteger();
        form.SetTagPointer(&info);
        form.show();
        const std::string label = std::to_string(c.catalog) + "/" + std::to_string(c.printOn);
        EXPECT_EQ(form.PrintOn->isVisible(), c.visible) << label;
        EXPECT_EQ(form.PrintOn->isEnabled(), c.enabled) << label;
        // The item's flag is ticked in every case, even where the list is hidden or locked: rights
        // change access to the list, not its content.
        EXPECT_TRUE(form.PrintOn->ItemChecked(form.PrintOn->IndexOf(QStringLiteral("Print On Flag 3")))) << label;
    }
}

// The letter after a single "&", or none.
QChar MnemonicOf(const QString& text)
{
    // Stops one short of the end, so a trailing "&" has no letter to give. An empty text never
    // enters the loop.
    for (qsizetype at = 0; at + 1 < text.size(); ++at) {
        if (text.at(at) != QLatin1Char('&'))
            continue;
        // Lower case makes "&Save" and "&size" count as the same key.
        if (text.at(at + 1) != QLatin1Char('&'))
            return text.at(at + 1).toLower();
        // A doubled "&&" stands for a plain ampersand, so both characters are passed over: "Fish
        // && &Chips" gives "c".
        ++at;
    }
    return {};
}

TEST_P(TemplateLineEditorTest, EachEditorFitsTheScreenAndGivesEveryFieldItsOwnKey)
{
    const std::vector<std::pair<const char*, std::function<std::unique_ptr<vui::Form>()>>> editors = {
        {"direct", [this] { return Open<TTemplateItemDirectForm>(m_dinner); }},
        {"subtemplate", [this] { return Open<TTemplateItemSubTemplateForm>(m_lunch); }},
        {"catalog", [this] {
             // The item panel is hidden until an item is chosen, so Soup is picked first to have
             // the editor measured with the panel showing.
             auto form = Open<TTemplateItemCatalogForm>(-m_dinner);
             Choose(*form->cbCatalogItem, "Soup");
             return std::unique_ptr<vui::Form>(std::move(form));
         }}};
    for (const auto& [name, make] : editors) {
        auto form = make();
        EXPECT_LE(form->width(), 1280) << name;
        EXPECT_LE(form->height(), 720 - 40) << name << ": room for the title bar";
        // A minimum height above the actual one would mean that the content is squeezed to fit the
        // limits above.
        EXPECT_LE(form->minimumSizeHint().height(), form->height()) << name;
        QMap<QChar, QString> keys;
        const auto claim = [&](const QString& text) {
            const QChar key = MnemonicOf(text);
            // Texts without a mnemonic claim nothing, so any number of them may occur.
            if (key.isNull())
                return;
            EXPECT_FALSE(keys.contains(key))
                << name << ": " << text.toStdString() << " and " << keys.value(key).toStdString();
            keys.insert(key, text);
        };
        // A label's mnemonic moves the focus only when the label has a buddy, so other labels are
        // left out. Buttons act on their own and share the same set of keys.
        for (const QLabel* label : form->findChildren<QLabel*>())
            if (label->buddy())
                claim(label->text());
        for (const QAbstractButton* button : form->findChildren<QAbstractButton*>())
            claim(button->text());
        vtest::SaveWindowShot(*form, QStringLiteral("template-line-%1").arg(QString::fromLatin1(name)));
    }
}

INSTANTIATE_TEST_SUITE_P(Storages, TemplateLineEditorTest, vtest::Storages(), vtest::CaseName());

} // namespace
