/*
 * Drives the sales credit editor on a test database: choosing invoices and price lists, adding and
 * removing lines, drops and keys from the catalog picker, and a user without the right to change.
 * A test usually stores a credit with AddCredit, opens it with Open, calls the form's handlers and
 * compares the form with the stored rows read through Header. The form gets its launch data from
 * m_info and leaves its result there. ScriptedMessageBoxes supply the answers to questions, so an
 * answer has to be set before the call that asks.
 */
#include "components/data/mxOrderedTable.h"
#include "components/editors/mxCTEdit.h"
#include "components/editors/mxEdit.h"
#include "components/editors/mxLookUpCombo.h"
#include "components/editors/mxNumericEdit.h"
#include "components/grid/mxBaseGrid.h"
#include "components/textformats/mxFormattedText.h"
#include "components/toolbar/mxToolBar.h"
#include "core/windows/velGeneralSupport.h"
#include "catalog/engine/PickerDrag.h"
#include "catalog/windows/velCatTpltPickerForm.h"
#include "orders/engine/velPriceListSupport.h"
#include "platform/ui/ScriptedMessageBoxes.h"
#include "receivables/windows/velDetailEditOpenSalesCreditsForm.h"
#include "receivables/windows/velInvoiceSalesCreditsForm.h"
#include "receivables/windows/velInvoiceWindows.h"
#include "receivables/windows/velOpenSalesCreditEditForm.h"
#include "reporting/engine/velReportSupportInterfaceObjects.h"
#include "tests/receivables/SalesCreditsFixture.h"
#include "tests/support/EventLoop.h"
#include "tests/support/WindowShot.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

using T = moxToolBarButtonTypes;
using vtest::Money;

// The credit editor on a site with the invoice 31 of "Solo Inc" (whose client prices from list 1)
// and 32 of "Child Ltd" (no list of its own), and the catalog item "WINE" listed at 12.00 on list
// 0 and 25.00 on list 1.
class OpenSalesCreditEditFormTest : public vtest::SalesCreditsTest {
protected:
    void SetUp() override
    {
        vtest::SalesCreditsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        PriceListArray prices;
        // The index is the number of the price list. A credit line takes the price as negative, so
        // WINE gives -12.00 on list 0 and -25.00 on list 1; the cost of 10.00 differs from both
        // and would show if it were used as the price.
        prices.entries[0].price = Money("12.00");
        prices.entries[1].price = Money("25.00");
        Insert("Catalog.DB", {{"Transaction Number", 900},
                              {"Catalog Short Name", "WINE"},
                              {"Title", "Red wine"},
                              {"Prices", prices.ToBytes()},
                              {"Unit Cost", Money("10.00")},
                              {"Sales Category", 4}});
        AddInvoice(31, single, "Solo Inc");
        AddInvoice(32, client, "Child Ltd");
        // Only this client gets a list; client keeps none, which is what invoice 32 is for.
        SetClient(single, {{"Default Price List", 1}});
        m_previousRunner = SalesCreditReportRunner();
        SalesCreditReportRunner() = [this](QWidget&, velRSIOSalesCredits& report) {
            // Keeps just the number the credit would be printed by; no report window opens.
            m_printed.push_back(report.FirstNumber);
        };
    }

    void TearDown() override
    {
        SalesCreditReportRunner() = m_previousRunner;
        // The picker is reached through global functions and is not owned by the editor, so
        // destroying the form does not remove it; it has a catalog table of its own and goes
        // before the base fixture is torn down.
        FreeCatalogPicker();
        vtest::SalesCreditsTest::TearDown();
    }

    void Insert(const char* file, vtest::FieldValues fields)
    {
        // Writes the row straight into the table, with no editor or invoicing run involved; fields
        // not named are left to the table.
        vdb::Table table(Db(), QString::fromLatin1(file));
        table.Open();
        table.Insert();
        Set(table, fields);
        table.Post();
    }

    void AddInvoice(int number, int customer, const char* company)
    {
        // Invoice 31 gets transaction number 7031, so code that confuses the two numbers finds no
        // row.
        Insert("InvoiceRegister.db", {{"Transaction Number", 7000 + number},
                                      {"Invoice Number", number},
                                      {"Invoice Customer Number", customer},
                                      {"Invoice Company Name", company},
                                      {"Invoice Contact Name", "Sara Solo"},
                                      {"Bill To Account", "ACC-9"},
                                      {"Purchase Order Number", "PO-1"},
                                      {"Tax 2 Exemption", "EX-2"},
                                      {"Room Short Name", "Hall"},
                                      {"Group Number", 4},
                                      {"Amount Total", Money("240.00")}});
    }

    std::unique_ptr<TOpenSalesCreditEditForm> Open(int id)
    {
        auto form = std::make_unique<TOpenSalesCreditEditForm>();
        // Clears the Result of an earlier form, which a test could otherwise take for that of the
        // new one. All forms share this one structure, so a test should have one open at a time.
        m_info = {};
        m_info.Id = id;
        m_info.Modal = true; // the test owns the form
        // Set before the form is shown, so the credit to open is known when it comes up. The form
        // keeps a pointer, not a copy handed over by value, which is why the data is a member of
        // the fixture.
        form->SetTagPointer(&m_info);
        form->resize(1366, 768);
        form->show();
        return form;
    }

    static void ChooseInvoice(TOpenSalesCreditEditForm& form, int number)
    {
        // A field can be set only while the record is being edited; a new credit, or one changed
        // earlier, may already be in that state.
        if (!form.SalesCredit->Editing())
            form.SalesCredit->Edit();
        form.SalesCredit->FieldByName("Invoice Number").SetAsInteger(number);
        // Setting the field alone copies nothing from the invoice; this handler does, as when the
        // user picks one.
        form.InvoiceNumberClick();
    }

    std::unique_ptr<vdb::Table> Header(int credit)
    {
        // Reads the stored row and not the form's table, so edits not yet saved do not show.
        return RowOf("SalesCreditHeaders.db", "Transaction Number", credit);
    }

    TFormLaunchInfo m_info;
    std::vector<int> m_printed;
    std::function<void(QWidget&, velRSIOSalesCredits&)> m_previousRunner;
};

// A new credit has no number until it is saved, then the counter's next; it needs a reference,
// takes the invoice's client and accounting fields and the client's price list.
TEST_P(OpenSalesCreditEditFormTest, ANewCreditTakesItsInvoiceAndANumberWhenSaved)
{
    // An earlier credit gives the counter a value to compare with; the new credit's number has to
    // be higher.
    const int existing = AddCredit(single, 31, {});
    // An id of -1 opens a new credit.
    auto form = Open(-1);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("New Sales Credit"));
    EXPECT_EQ(form->SalesCredit->FieldByName("Credit Number").AsInteger(), 0);
    EXPECT_FALSE(form->InvoiceFields->isVisibleTo(form.get()));
    vui::ScriptedMessageBoxes boxes;
    EXPECT_FALSE(form->Save()) << "a credit without a reference";
    ChooseInvoice(*form, 31);
    EXPECT_TRUE(form->InvoiceFields->isVisibleTo(form.get()));
    form->Reference->setText(QStringLiteral("Broken glasses"));
    // QLineEdit::setText clears the modified flag, which typing would set, so it is set by hand
    // for the form to see the text as entered.
    form->Reference->setModified(true);
    ASSERT_TRUE(form->Save());
    // The form reports the saved credit's transaction number here, which is not the Credit Number
    // shown in the title.
    ASSERT_GT(m_info.Result, 0);
    const auto header = Header(m_info.Result);
    EXPECT_GT(header->FieldByName("Credit Number").AsInteger(),
              Header(existing)->FieldByName("Credit Number").AsInteger());
    EXPECT_EQ(form->windowTitle(),
              QStringLiteral("Sales Credit #%1").arg(header->FieldByName("Credit Number").AsInteger()));
    EXPECT_EQ(header->FieldByName("Customer Number").AsInteger(), single);
    EXPECT_EQ(header->FieldByName("Company Name").AsString(), QStringLiteral("Solo Inc"));
    EXPECT_EQ(header->FieldByName("Bill To Account").AsString(), QStringLiteral("ACC-9"));
    EXPECT_EQ(header->FieldByName("Tax 2 Exemption").AsString(), QStringLiteral("EX-2"));
    EXPECT_EQ(header->FieldByName("Price List").AsInteger(), 1);
    // Saving also leaves a row in the register of credits under the same transaction number, with
    // State 0.
    EXPECT_EQ(
        RowOf("SalesCreditHeadersRegister.DB", "Transaction Number", m_info.Result)->FieldByName("State").AsInteger(),
        0);
}

// An invoice whose client has no list keeps the credit's; one whose client has a list sets it
// without repricing the lines and without asking. Clearing the invoice empties its fields, and a
// credit of no invoice is not saved.
TEST_P(OpenSalesCreditEditFormTest, ChoosingAnInvoiceNeverReprices)
{
    // The line is priced from list 0; on list 1 WINE would be -25.00, so any repricing shows in
    // the unit price.
    const int credit = AddCredit(single, 31, {{{"Catalog Short Name", "WINE"}, {"Unit Price", Money("-12.00")}}});
    vui::ScriptedMessageBoxes boxes;
    auto form = Open(credit);
    ChooseInvoice(*form, 32);
    // Client has no list, so the credit keeps its 0 although the customer has changed.
    EXPECT_EQ(form->SalesCredit->FieldByName("Price List").AsInteger(), 0);
    EXPECT_EQ(form->SalesCredit->FieldByName("Customer Number").AsInteger(), client);
    ChooseInvoice(*form, 31);
    EXPECT_EQ(form->SalesCredit->FieldByName("Price List").AsInteger(), 1);
    EXPECT_EQ(form->priceList->GetSelectedCode(), 1);
    ASSERT_TRUE(form->Save());
    // No question may appear: the list went from 0 to 1 through the invoice and not by the user's
    // choice.
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_EQ(form->Details->FieldByName("Unit Price").AsCurrency(), Money("-12.00"));

    form->InvoiceNumberClear();
    EXPECT_EQ(form->SalesCredit->FieldByName("Invoice Number").AsInteger(), 0);
    EXPECT_EQ(form->SalesCredit->FieldByName("Company Name").AsString(), QString());
    EXPECT_EQ(form->SalesCredit->FieldByName("Customer Number").AsInteger(), 0);
    EXPECT_FALSE(form->InvoiceFields->isVisibleTo(form.get()));
    EXPECT_FALSE(form->Save()) << "a credit of no invoice";
    // The refused save wrote nothing, so the stored credit still names invoice 31.
    EXPECT_EQ(Header(credit)->FieldByName("Invoice Number").AsInteger(), 31);
}

// A list chosen by the user asks about the lines: Yes reprices them (and stores the totals), No
// only sets the list, Cancel keeps everything.
TEST_P(OpenSalesCreditEditFormTest, ChoosingAPriceListAsksBeforeRepricing)
{
    // Each row gives the answer and the list, unit price and subtotal expected in storage. Yes
    // moves the line from -12.00 to -25.00; No changes the list but not the line; Cancel puts the
    // list back to 0.
    const struct {
        vui::ModalResult answer;
        int list;
        const char* price;
        const char* total;
    } cases[] = {{vui::ModalResult::Yes, 1, "-25.00", "-25.00"},
                 {vui::ModalResult::No, 1, "-12.00", "-12.00"},
                 {vui::ModalResult::Cancel, 0, "-12.00", "-12.00"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.answer));
        // A new credit for each case, as saving changes the one before.
        const int credit = AddCredit(
            single, 31,
            {{{"Catalog Short Name", "WINE"}, {"Unit Price", Money("-12.00")}, {"Extended Price", Money("-12.00")}}});
        vui::ScriptedMessageBoxes boxes;
        boxes.Answer(c.answer);
        auto form = Open(credit);
        form->priceList->SetCode(1);
        // SetCode only selects the list in the combo box; this handler is what asks and reprices.
        form->PriceListChange();
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.LastText(), QStringLiteral("Change prices of existing details?"));
        ASSERT_TRUE(form->Save());
        EXPECT_EQ(Header(credit)->FieldByName("Price List").AsInteger(), c.list);
        EXPECT_EQ(Header(credit)->FieldByName("Amount Sub Total").AsCurrency(), Money(c.total));
        vdb::Table lines(Db(), QStringLiteral("DetailLines.DB"));
        lines.Open();
        // Lines of the credits from earlier cases are in the table too. Equal bounds keep this
        // credit's single line, which is then the current one.
        lines.SetRange({credit}, {credit});
        EXPECT_EQ(lines.FieldByName("Unit Price").AsCurrency(), Money(c.price));
    }
}

// The notice turns red once the total is above zero; removing a line asks with its title and
// stores the totals without it; Print prints the credit by its transaction number.
TEST_P(OpenSalesCreditEditFormTest, RemovingALineAsksAndTheNoticeFollowsTheTotal)
{
    // 0.01 and -0.01 add up to exactly 0.00, the highest total that gives no warning; without
    // Chairs the total is 0.01, the lowest that does.
    const int credit =
        AddCredit(single, 31,
                  {{{"Title", "Wine"}, {"Unit Price", Money("0.01")}, {"Extended Price", Money("0.01")}},
                   {{"Title", "Chairs"}, {"Unit Price", Money("-0.01")}, {"Extended Price", Money("-0.01")}}});
    vui::ScriptedMessageBoxes boxes;
    auto form = Open(credit);
    EXPECT_EQ(form->NegativeNotice->text(), QStringLiteral("Sales Credit totals should be negative"));
    EXPECT_FALSE(form->TotalWarns()) << "0.00";
    // The grid takes up its position through a posted request, so events are processed before
    // going on; otherwise RemoveLine could still act on the first line.
    form->Details->SetRecNo(2);
    form->DetailList->PostResyncToRecNo(2);
    QCoreApplication::processEvents();
    boxes.Answer(vui::ModalResult::Yes);
    form->RemoveLine();
    EXPECT_EQ(boxes.LastText(), QStringLiteral("Remove line Chairs?"));
    EXPECT_EQ(form->LineCount(), 1);
    // Save was not called: removing the line stores the new totals by itself.
    EXPECT_EQ(Header(credit)->FieldByName("Amount Total").AsCurrency(), Money("0.01"));
    EXPECT_TRUE(form->TotalWarns()) << "+0.01";
    EXPECT_EQ(form->Total->GetAsCurrency(), Money("0.01"));
    vtest::SaveWindowShot(*form, QStringLiteral("OpenSalesCreditEditForm"));

    // The remaining line has to survive a No.
    boxes.Answer(vui::ModalResult::No);
    form->RemoveLine();
    EXPECT_EQ(form->LineCount(), 1);
    form->ToolBar->ClickButton(T::tbbPrint);
    EXPECT_EQ(m_printed, std::vector<int>{credit});
}

// A line added in the line editor lands after the current one and the credit's totals are stored
// with it; the line editor opened on an existing line changes that line.
TEST_P(OpenSalesCreditEditFormTest, LinesAddedInTheLineEditorStoreTheTotals)
{
    // The editor opens its line window through this registration, so it has to be done before
    // OpenLineEditor.
    RegisterInvoiceWindows();
    const int credit = AddCredit(single, 31, {{{"Title", "Wine"}}, {{"Title", "Beer"}}});
    vui::ScriptedMessageBoxes boxes;
    auto form = Open(credit);
    // The modal line editor is answered from a timer: one at the price typed, the line saved.
    const auto answer = [](const char* title, const char* price) {
        // OpenLineEditor blocks in the modal window, so the answer has to be queued before the
        // call. The two pointers are copied, and the literals they point to live as long as the
        // program.
        QTimer::singleShot(0, [title, price] {
            auto* line = qobject_cast<TDetailFormOpenSalesCredits*>(QApplication::activeModalWidget());
            // Without the window nothing is entered, and the assertions after the call report it.
            if (!line)
                return;
            line->ItemTitle->setPlainText(QString::fromLatin1(title));
            line->ItemTitle->document()->setModified(true);
            // Changing the document from code does not put the text into the record, so it is
            // written explicitly.
            line->ItemTitle->WriteToField();
            line->Quantity->setText(QStringLiteral("1"));
            line->Quantity->setModified(true);
            // setText does not emit textEdited, which Qt keeps for input by the user; it is sent
            // by hand so that the window reacts as to typing.
            emit line->Quantity->textEdited(line->Quantity->text());
            line->UnitPrice->setText(QString::fromLatin1(price));
            line->UnitPrice->setModified(true);
            emit line->UnitPrice->textEdited(line->UnitPrice->text());
            line->Save();
            // Ends the modal loop, so that OpenLineEditor can return.
            line->close();
        });
    };
    form->Details->SetRecNo(1);
    form->DetailList->PostResyncToRecNo(1);
    QCoreApplication::processEvents();
    answer("Glasses", "-30.00");
    // With true and false a line is added after the current one, and its transaction number is
    // returned; with false twice, as below, the current line is edited.
    const int added = form->OpenLineEditor(true, false);
    ASSERT_GT(added, 0);
    EXPECT_EQ(form->Details->FieldByName("Transaction Number").AsInteger(), added) << "the new line is current";
    EXPECT_EQ(form->Details->RecNo(), 2);
    QStringList titles;
    for (form->Details->First(); !form->Details->Eof(); form->Details->Next())
        titles << form->Details->FieldByName("Title").AsString();
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Wine"), QStringLiteral("Glasses"), QStringLiteral("Beer")}));
    // The two stored lines are -100.00 each, so with Glasses the sum is -100.00 - 30.00 - 100.00 =
    // -230.00.
    EXPECT_EQ(Header(credit)->FieldByName("Amount Sub Total").AsCurrency(), Money("-230.00"));
    EXPECT_EQ(form->SubTotal->GetAsCurrency(), Money("-230.00"));

    // The loop over the titles left the table past its last line, so the position is set again,
    // this time to Beer.
    form->DetailList->PostResyncToRecNo(3);
    QCoreApplication::processEvents();
    answer("Beer", "-50.00");
    EXPECT_EQ(form->OpenLineEditor(false, false), form->Details->FieldByName("Transaction Number").AsInteger());
    // Beer goes from -100.00 to -50.00: -100.00 - 30.00 - 50.00 = -180.00.
    EXPECT_EQ(Header(credit)->FieldByName("Amount Sub Total").AsCurrency(), Money("-180.00"));
}

// The picker's drag as a test holds it: the record dragged and the mode the grid chose.
class StandInDrag final : public vcatalog::PickerDragSource {
public:
    // Holds a reference, so the table has to outlive the drag; its current row is the record being
    // dragged and must be located beforehand.
    StandInDrag(vdb::Table& record, bool templateDrag) : m_record(record), m_template(templateDrag) {}
    bool IsTemplateDrag() const override { return m_template; }
    const vdb::Table& DraggedRecord() const override { return m_record; }
    int DropMode() const override { return m_mode; }
    void SetDropMode(int mode) override { m_mode = mode; }
    bool CopyFlag() const override { return false; }

private:
    vdb::Table& m_record;
    bool m_template;
    int m_mode = 0;
};

// The five drops from the picker on the grid row of a line, each one transaction storing the
// totals: a catalog item before, after or onto the line (keeping its quantity), a template's
// lines before or after it; onto an empty credit the item is appended.
TEST_P(OpenSalesCreditEditFormTest, DropsFromThePickerLandByTheirKind)
{
    Insert("TemplateHeaders.DB", {{"Transaction Number", 910}, {"Template Short Name", "SETUP"}, {"Title", "Setup"}});
    // One line with a cost but no price, so dropping the template changes the number of lines and
    // leaves the subtotal alone.
    Insert("TemplateDetails.DB", {{"Transaction Number", 911},
                                  {"Owner Transaction Number", 910},
                                  {"Sequence Number", 1000000},
                                  {"Line Type", 0},
                                  {"Title", "Chairs"},
                                  {"Quantity", Money("1")},
                                  {"Unit Cost", Money("4.00")}});
    vdb::Table catalog(Db(), QStringLiteral("Catalog.DB"));
    catalog.Open();
    ASSERT_TRUE(catalog.Locate(QStringLiteral("Catalog Short Name"), QStringLiteral("WINE")));
    vdb::Table templates(Db(), QStringLiteral("TemplateHeaders.DB"));
    templates.Open();
    ASSERT_TRUE(templates.Locate(QStringLiteral("Transaction Number"), 910));
    // Lines A and B are -100.00 each, B with quantity 2. A dropped WINE adds -12.00, giving
    // -212.00. Dropped onto B it keeps the quantity: 2 x -12.00 = -24.00, and with A that is
    // -124.00. The template's line adds nothing, so the sum stays -200.00.
    const struct {
        const char* name;
        bool templateDrag;
        int mode;
        int line; // 0-based row of the line under the drop
        QStringList titles;
        const char* subTotal;
    } cases[] = {
        {"catalog before", false, vcatalog::CRINSERTABOVE, 1, {"A", "Red wine", "B"}, "-212.00"},
        {"catalog after", false, vcatalog::CRINSERTBELOW, 0, {"A", "Red wine", "B"}, "-212.00"},
        {"catalog on the line", false, vcatalog::CRREPLACE, 1, {"A", "Red wine"}, "-124.00"},
        {"template before", true, vcatalog::CRCOPYABOVE, 0, {"Chairs", "A", "B"}, "-200.00"},
        {"template after", true, vcatalog::CRCOPYBELOW, 1, {"A", "B", "Chairs"}, "-200.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int credit = AddCredit(single, 31, {{{"Title", "A"}}, {{"Title", "B"}, {"Quantity", Money("2")}}});
        auto form = Open(credit);
        StandInDrag drag(c.templateDrag ? templates : catalog, c.templateDrag);
        ASSERT_TRUE(form->DropPickerRecord(drag, c.mode, form->DetailList->LockedRows() + c.line));
        QStringList titles;
        for (form->Details->First(); !form->Details->Eof(); form->Details->Next())
            titles << form->Details->FieldByName("Title").AsString();
        EXPECT_EQ(titles, c.titles);
        EXPECT_EQ(Header(credit)->FieldByName("Amount Sub Total").AsCurrency(), Money(c.subTotal));
    }
    const int empty = AddCredit(single, 31, {});
    auto form = Open(empty);
    StandInDrag drag(catalog, false);
    // The mode asks for a replacement, but there is no line to replace, so the item becomes the
    // first line.
    ASSERT_TRUE(form->DropPickerRecord(drag, vcatalog::CRREPLACE, form->DetailList->LockedRows()));
    EXPECT_EQ(form->LineCount(), 1);
}

// The picker comes up when the lines take the focus, and its keys drop its current row beside the
// editor's current line: Enter after it, Insert before it.
TEST_P(OpenSalesCreditEditFormTest, ThePickersKeysDropItsCurrentRowBesideTheCurrentLine)
{
    const int credit = AddCredit(single, 31, {{{"Title", "A"}}, {{"Title", "B"}}});
    const vbase::Currency before = Header(credit)->FieldByName("Amount Sub Total").AsCurrency();
    auto form = Open(credit);
    form->activateWindow();
    // A window becomes active some time after it is asked to, and a widget gets the keyboard focus
    // only in an active window, so the test waits before setting it.
    ASSERT_TRUE(vtest::ProcessEventsUntil([&] { return form->isActiveWindow(); }));
    form->DetailList->setFocus();
    // The picker may not exist yet, hence the null test before asking whether it is visible.
    ASSERT_TRUE(
        vtest::ProcessEventsUntil([] { return ExistingCatalogPicker() && ExistingCatalogPicker()->isVisible(); }));
    TctPicker& picker = CatalogPicker();
    ASSERT_TRUE(picker.Catalog->Locate("Catalog Short Name", "WINE"));
    // The keys work on the grid's current row, so the grid is moved to the record just located in
    // the table.
    picker.CatalogList->SetActiveRow(picker.CatalogList->RowOfRecNo(picker.Catalog->RecNo()));
    const auto titles = [&] {
        // Walks the form's own table to its end, so the current line has to be set again before
        // the next key.
        QStringList shown;
        for (form->Details->First(); !form->Details->Eof(); form->Details->Next())
            shown << form->Details->FieldByName("Title").AsString();
        return shown;
    };
    const auto press = [&](Qt::Key key) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        // sendEvent delivers the key directly and returns after it is handled, so the drop is
        // finished when press returns and the focus plays no part.
        QCoreApplication::sendEvent(picker.CatalogList, &event);
    };
    form->DetailList->SetActiveRow(form->DetailList->RowOfRecNo(1));
    press(Qt::Key_Return);
    EXPECT_EQ(titles(), QStringList({"A", "Red wine", "B"}));
    // After the first drop B is record 3. Inserting before it puts the second wine between the
    // first one and B.
    form->DetailList->SetActiveRow(form->DetailList->RowOfRecNo(3));
    press(Qt::Key_Insert);
    EXPECT_EQ(titles(), QStringList({"A", "Red wine", "Red wine", "B"}));
    EXPECT_EQ(Header(credit)->FieldByName("Amount Sub Total").AsCurrency(), before - Money("24.00"))
        << "two wines at 12.00, each drop storing the totals";
}

// A user who may only look gets no Save, Insert or Void, and the routines refuse all the same.
TEST_P(OpenSalesCreditEditFormTest, ALookingUserChangesNothing)
{
    const int credit = AddCredit(single, 31, {{{"Title", "Wine"}}});
    // The login comes before the form is opened, so that the toolbar is built with these rights.
    vtest::LogInWithRights(Module(), {{"Sales Credits", 1}});
    vui::ScriptedMessageBoxes boxes;
    auto form = Open(credit);
    for (const T button : {T::tbbSave, T::tbbInsertBefore, T::tbbInsertAfter, T::tbbVoid})
        EXPECT_FALSE(form->ToolBar->ShownButtons().Contains(button));
    form->RemoveLine();
    // The refusal returns -1 without opening the modal window; no timer is queued here to close
    // one.
    EXPECT_EQ(form->OpenLineEditor(true, false), -1);
    EXPECT_EQ(form->LineCount(), 1);
    EXPECT_TRUE(form->ToolBar->ShownButtons().Contains(T::tbbPrint));
}

// Runs once for each storage that vtest::Storages() gives, so the expectations above may not
// depend on one database.
INSTANTIATE_TEST_SUITE_P(Storages, OpenSalesCreditEditFormTest, vtest::Storages(), vtest::CaseName());

} // namespace
