/*
 * Exercises the line editor against a real order editor, for orders and quotes alike. The fixture
 * stores a header with lines, opens the order editor on it and launches the line form with a
 * record that names the caller, its detail table and whether a new line is wanted. A test then
 * types, saves or closes, and compares the form, the launch result and the stored lines. The
 * caller's table must stand on the intended line before the form is launched, because the launch
 * record does not say which line is meant.
 */
#include "components/data/mxTaxCalculator.h"
#include "components/editors/mxCTEdit.h"
#include "components/editors/mxCheckBox.h"
#include "components/editors/mxCheckList.h"
#include "components/editors/mxDateEdit.h"
#include "components/editors/mxEdit.h"
#include "components/editors/mxNumericEdit.h"
#include "components/toolbar/mxToolBar.h"
#include "orders/windows/velDetailEditForm.h"
#include "tests/orders/windows/OrderEditorFixture.h"

#include <QKeyEvent>
#include <QLabel>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <functional>
#include <stdexcept>

namespace {

using vorders::OrderEditor;
using vui::ModalResult;

// Holds one line form at a time together with its launch record. The form keeps a pointer to that
// record, so the two are replaced and released in a fixed order.
class DetailEditForm : public vtest::OrderEditorTest {
protected:
    void SetUp() override
    {
        vtest::OrderEditorTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be checked here before the module is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The taxes a saved line is totalled with; without them the save says none was found.
        InsertRow("TaxDefinitions.DB", {{"Effective Date", vbase::EncodeDate(2020, 1, 1)}});
        // The row was inserted apart from the module's own table, which has to read again to see
        // it.
        Module().TaxDefs.Refresh();
    }

    OrderEditor& OrderWithLines(const QStringList& titles)
    {
        // Later tests count on these values: the guest total of 40 and the function date of 1 June
        // 2024, which a line's return date takes over.
        const int id = AddHeader(
            {{Kind().numberField, 12}, {"Expected Guest Total", 40}, {"Function Date", vbase::EncodeDate(2024, 6, 1)}});
        AddLines(id, titles);
        return Open(id);
    }

    // The line editor for the caller's current line (id above 0) or a new line, as the order
    // editor's Zoom In and Insert Before/After launch it.
    TDetailForm& LineEditor(OrderEditor& editor, bool newLine, bool before = false)
    {
        // Assigning the new form destroys the previous one while the launch record it points to is
        // still intact; only then is the record cleared.
        m_lineEditor = std::make_unique<TDetailForm>();
        m_lineInfo = TFormLaunchInfo{};
        m_lineInfo.Caller = &editor;
        m_lineInfo.Form = m_lineEditor.get();
        const int header = editor.Header->FieldByName(QStringLiteral("Transaction Number")).AsInteger();
        // The sign tells the form what to do: with header number 7, -7 asks for a new line and 7
        // opens the line on which the caller's table stands.
        m_lineInfo.Id = newLine ? -header : header;
        m_lineInfo.DetailTable = editor.Details;
        m_lineInfo.InsertBefore = before;
        m_lineInfo.Modal = true;
        m_lineEditor->SetTagPointer(&m_lineInfo);
        // The record says modal, but show returns at once, which lets the test go on and drive the
        // form.
        m_lineEditor->show();
        return *m_lineEditor;
    }

    void TearDown() override
    {
        // The form goes first, since it was launched on the order editor and tables that the base
        // class then takes down.
        m_lineEditor.reset();
        vtest::OrderEditorTest::TearDown();
    }

    // The caller's lines as stored: their titles, in order.
    QStringList StoredTitles(OrderEditor& editor)
    {
        // Reading again is needed because the line form may have stored changes since the caller's
        // table last read its rows.
        editor.Details->Refresh();
        return Titles(*editor.Details);
    }

    // The stored lines' sequence numbers, in order.
    std::vector<int> StoredSequences(OrderEditor& editor)
    {
        editor.Details->Refresh();
        std::vector<int> numbers;
        // The walk leaves the table at its end, so a test has to call First before it launches the
        // line form.
        for (editor.Details->First(); !editor.Details->Eof(); editor.Details->Next())
            numbers.push_back(editor.Details->FieldByName(QStringLiteral("Sequence Number")).AsInteger());
        return numbers;
    }

    // Typed with the focus still in the title: nothing is in the line yet.
    static void TypeTitle(TDetailForm& form, const QString& title)
    {
        form.ItemTitle->setFocus();
        form.ItemTitle->setText(title);
        // Text set by code does not count as typed, so the flag is raised by hand; without it the
        // form would have no typing to carry into the line.
        form.ItemTitle->setModified(true);
    }

    static constexpr char SaveQuestion[] = "Save the changes to Detail Form?";

    // Members are destroyed in reverse order, which would take the launch record away before the
    // form that points to it. TearDown avoids this by releasing the form early.
    std::unique_ptr<TDetailForm> m_lineEditor;
    TFormLaunchInfo m_lineInfo;
};

TEST_P(DetailEditForm, ANewLineStandsWhereAskedOrGoesAwayOnCancel)
{
    OrderEditor& editor = OrderWithLines({"One", "Two"});
    // The current line is Two, so inserting before it must give One, New, Two; appending at the
    // end would give a different order.
    editor.Details->Last();
    TDetailForm& before = LineEditor(editor, true, true);
    EXPECT_TRUE(before.NewLine());
    before.ItemTitle->setText(QStringLiteral("New"));
    before.ItemTitle->setModified(true);
    // The save is called directly and no focus change takes place, so the typed title is written
    // to the record here.
    before.ItemTitle->WriteToField();
    before.ToolBarSave();
    EXPECT_GT(m_lineInfo.Result, 0);
    editor.Details->Refresh();
    EXPECT_EQ(Titles(*editor.Details), (QStringList{"One", "New", "Two"}));
    before.close();

    editor.Details->First();
    TDetailForm& cancelled = LineEditor(editor, true, false);
    cancelled.ToolBarCancel();
    // A cancelled new line reports -1, which the caller can tell from a saved line's positive
    // number.
    EXPECT_EQ(m_lineInfo.Result, -1);
    editor.Details->Refresh();
    EXPECT_EQ(Titles(*editor.Details), (QStringList{"One", "New", "Two"}));
    EXPECT_EQ(RowCount(QStringLiteral("DetailLines.DB")), 3);
}

TEST_P(DetailEditForm, ANewLineWhoseSaveFailsStaysInTheFormAsTyped)
{
    OrderEditor& editor = OrderWithLines({"One", "Two"});
    editor.Details->First();
    TDetailForm& form = LineEditor(editor, true, false);
    form.ItemTitle->setText(QStringLiteral("New"));
    form.ItemTitle->setModified(true);
    moxTable& central = Module().DetailLines;
    // The module table's own handler is kept and put back straight after the failing save, so that
    // the second save runs under the ordinary rules.
    const vdb::Table::NotifyEvent rules = central.BeforePost;
    central.BeforePost = [](vdb::Table&) { throw std::runtime_error("Disk full."); };
    // Pressed through the toolbar, the save must turn the exception into a message box and not let
    // it escape into the test.
    form.ToolBar->ButtonClick(moxToolBarButtonTypes::tbbSave);
    central.BeforePost = rules;
    EXPECT_TRUE(m_boxes.LastText().contains(QStringLiteral("Disk full.")));
    EXPECT_EQ(RowCount(QStringLiteral("DetailLines.DB")), 2);
    EXPECT_TRUE(form.NewLine());
    // The record has to stay in insert state with its title, or the second save would have nothing
    // to post.
    EXPECT_EQ(form.Detail->State(), vdb::DataSetState::Insert);
    EXPECT_EQ(form.ItemTitle->text(), QStringLiteral("New"));
    EXPECT_EQ(form.Detail->FieldByName(QStringLiteral("Title")).AsString(), QStringLiteral("New"));

    // Nothing is typed again: the same record is posted, and its new number has to be both in the
    // form and in the launch result.
    form.ToolBar->ButtonClick(moxToolBarButtonTypes::tbbSave);
    EXPECT_GT(m_lineInfo.Result, 0);
    EXPECT_EQ(form.Detail->FieldByName(QStringLiteral("Transaction Number")).AsInteger(), m_lineInfo.Result);
    editor.Details->Refresh();
    EXPECT_EQ(Titles(*editor.Details), (QStringList{"One", "New", "Two"}));
}

TEST_P(DetailEditForm, AnExistingLineClosedUnchangedStaysAsItWas)
{
    OrderEditor& editor = OrderWithLines({"One"});
    editor.Details->First();
    const int line = editor.Details->FieldByName(QStringLiteral("Transaction Number")).AsInteger();
    TDetailForm& form = LineEditor(editor, false);
    EXPECT_FALSE(form.NewLine());
    form.close();
    // Even with nothing changed the result is the line's own number, not 0 or -1.
    EXPECT_EQ(m_lineInfo.Result, line);
    editor.Details->Refresh();
    EXPECT_EQ(Titles(*editor.Details), QStringList{"One"});
}

// Every way of closing the line editor after typing: the typing reaches the line first, then the
// answer saves it, drops it or keeps the form with what was typed. A new line dropped or kept open
// leaves the order's lines and their numbers as they were.
TEST_P(DetailEditForm, TypingThenEveryWayOfClosingAsksAndTheAnswerSavesDropsOrStays)
{
    // One way of closing the form, with the kind of line and the Close On Save setting under which
    // it is tried.
    struct Way {
        const char* name;
        bool newLine;
        bool closeOnSave;
        std::function<void(TDetailForm&)> close;
    };
    // Returns a closure that keeps its own copy of the button type, so it stays valid when called
    // later from the table.
    const auto button = [](moxToolBarButtonTypes type) {
        return [type](TDetailForm& form) { form.ToolBar->ClickButton(type); };
    };
    const auto escape = [](TDetailForm& form) {
        form.ItemTitle->WriteToField(); // Escape in the field itself takes the typing back
        QTest::keyClick(&form, Qt::Key_Escape);
    };
    const auto closeBox = [](TDetailForm& form) { form.close(); };
    const Way ways[] = {
        {"the close box", false, false, closeBox},
        {"Close", false, false, button(moxToolBarButtonTypes::tbbClose)},
        {"Escape", false, false, escape},
        {"Cancel with Close On Save", false, true, button(moxToolBarButtonTypes::tbbCancel)},
        {"the close box on a new line", true, false, closeBox},
        {"Escape on a new line", true, false, escape},
        {"Cancel on a new line", true, false, button(moxToolBarButtonTypes::tbbCancel)},
    };
    OrderEditor& editor = OrderWithLines({"One", "Two"});
    // Taken before any round, since inserting a line between two others can renumber the ones
    // after it.
    const std::vector<int> numbers = StoredSequences(editor);
    for (const Way& way : ways) {
        // Seven ways with three answers make 21 rounds, which share one order; each round
        // therefore has to put the lines back before the next.
        for (const ModalResult answer : {ModalResult::Yes, ModalResult::No, ModalResult::Cancel}) {
            SCOPED_TRACE(testing::Message() << way.name << ", answer " << int(answer));
            // Set in each round, because the setting is global and would otherwise carry over from
            // the way before.
            VelmoraGlobals::Instance().CloseOnSave = way.closeOnSave;
            editor.Details->First();
            TDetailForm& form = LineEditor(editor, way.newLine);
            TypeTitle(form, QStringLiteral("Typed"));
            // The boxes shown pile up over the rounds, so the check is for exactly one more than
            // before.
            const std::size_t asked = m_boxes.Shown().size();
            m_boxes.Answer(answer);
            way.close(form);
            ASSERT_EQ(m_boxes.Shown().size(), asked + 1) << "one question";
            EXPECT_EQ(m_boxes.LastText(), QString::fromLatin1(SaveQuestion));
            // Cancel is the one answer that keeps the form open.
            EXPECT_EQ(form.isVisible(), answer == ModalResult::Cancel);
            const bool saved = answer == ModalResult::Yes;
            if (way.newLine) {
                // The current line is One and the new line goes after it, so a saved line stands
                // between One and Two.
                const QStringList expected = saved ? QStringList{"One", "Typed", "Two"} : QStringList{"One", "Two"};
                EXPECT_EQ(StoredTitles(editor), expected);
                if (!saved) {
                    EXPECT_EQ(StoredSequences(editor), numbers) << "nothing renumbered";
                }
            } else {
                EXPECT_EQ(StoredTitles(editor), (QStringList{saved ? "Typed" : "One", "Two"}));
            }
            if (saved) {
                EXPECT_GT(m_lineInfo.Result, 0);
            } else if (answer == ModalResult::No && way.newLine) {
                EXPECT_EQ(m_lineInfo.Result, -1) << "the new line was given up";
            }
            if (answer == ModalResult::Cancel) {
                EXPECT_EQ(form.ItemTitle->text(), QStringLiteral("Typed")) << "the typing is kept";
                // After Cancel the record must still be in edit, and a new line must still count
                // as new, so that the user can carry on.
                EXPECT_TRUE(form.Detail->Editing());
                EXPECT_EQ(form.NewLine(), way.newLine);
            }
            // After Cancel the form is still open with an unsaved line, so it is released before
            // the rows are put back through another table.
            m_lineEditor.reset();
            // Back to the two lines as they were.
            vdb::Table lines(Db(), QStringLiteral("DetailLines.DB"));
            lines.Open();
            // The loop header has no step. Deleting brings up the following row by itself, and a
            // row renamed to One is passed by Next on the following turn.
            for (lines.First(); !lines.Eof();) {
                if (lines.FieldByName(QStringLiteral("Title")).AsString() != QLatin1String("Typed")) {
                    lines.Next();
                } else if (way.newLine) {
                    lines.Delete();
                } else {
                    lines.Edit();
                    lines.FieldByName(QStringLiteral("Title")).SetAsString(QStringLiteral("One"));
                    lines.Post();
                }
            }
        }
    }
}

// Shown and left alone, a line is no change: neither an existing one nor a new one asks, and a new
// one leaves no line.
TEST_P(DetailEditForm, AnUntouchedLineClosesWithoutAQuestion)
{
    OrderEditor& editor = OrderWithLines({"One", "Two"});
    const std::vector<int> numbers = StoredSequences(editor);
    for (const bool newLine : {false, true}) {
        SCOPED_TRACE(newLine ? "new" : "existing");
        editor.Details->First();
        TDetailForm& form = LineEditor(editor, newLine);
        // Taking the focus without typing must not count as a change.
        form.ItemTitle->setFocus();
        form.close();
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(StoredTitles(editor), (QStringList{"One", "Two"}));
        EXPECT_EQ(StoredSequences(editor), numbers);
        m_lineEditor.reset();
    }
    EXPECT_TRUE(m_boxes.Shown().empty()) << m_boxes.LastText().toStdString();
}

// The print-on list is one of the form's editors: a tick alone is a change that closing asks about.
TEST_P(DetailEditForm, APrintOnTickIsAChangeClosingAsksAbout)
{
    OrderEditor& editor = OrderWithLines({"One"});
    // No comes first: it must leave the flag as it was, so the Yes round starts from the same
    // stored state.
    for (const ModalResult answer : {ModalResult::No, ModalResult::Yes}) {
        SCOPED_TRACE(int(answer));
        editor.Details->First();
        TDetailForm& form = LineEditor(editor, false);
        // The item of flag 0: the list is sorted by description.
        int item = 0;
        // Turns a visible row into its flag number by looking up the row's text in the code list,
        // as the two are ordered differently.
        const auto code = [&form](int at) {
            return form.PrintOn->CodeList()->IndexOfDescription(form.PrintOn->item(at)->text());
        };
        while (item < form.PrintOn->count() && code(item) != 0)
            ++item;
        // Without this check a missing flag 0 would leave item one past the last row, and the
        // calls below would use it.
        ASSERT_LT(item, form.PrintOn->count());
        const bool ticked = form.PrintOn->ItemChecked(item);
        form.PrintOn->setFocus();
        form.PrintOn->SetItemChecked(item, !ticked);
        m_boxes.Answer(answer);
        form.close();
        EXPECT_EQ(m_boxes.LastText(), QString::fromLatin1(SaveQuestion));
        EXPECT_FALSE(form.isVisible());
        editor.Details->Refresh();
        editor.Details->First();
        EXPECT_EQ(editor.Details->FieldByName(QStringLiteral("Print On Flag 0")).AsBoolean(),
                  answer == ModalResult::Yes ? !ticked : ticked);
        m_lineEditor.reset();
    }
    // One question in each round and no further message.
    EXPECT_EQ(m_boxes.Shown().size(), 2u);
}

// Yes to saving, and the save fails: the form stays with the line as typed, and nothing is stored.
TEST_P(DetailEditForm, AClosingSaveThatFailsKeepsTheFormWithTheLine)
{
    OrderEditor& editor = OrderWithLines({"One", "Two"});
    const std::vector<int> numbers = StoredSequences(editor);
    editor.Details->First();
    TDetailForm& form = LineEditor(editor, true);
    TypeTitle(form, QStringLiteral("New"));
    moxTable& central = Module().DetailLines;
    const vdb::Table::NotifyEvent rules = central.BeforePost;
    central.BeforePost = [](vdb::Table&) { throw std::runtime_error("Disk full."); };
    m_boxes.Answer(ModalResult::Yes);
    // The save runs inside close, so the failing handler has to stay in place until close returns.
    form.close();
    central.BeforePost = rules;
    // The error is the latest box, which shows that the question was answered and the save was
    // tried.
    EXPECT_TRUE(m_boxes.LastText().contains(QStringLiteral("Disk full."))) << m_boxes.LastText().toStdString();
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(form.NewLine());
    EXPECT_EQ(form.Detail->FieldByName(QStringLiteral("Title")).AsString(), QStringLiteral("New"));
    EXPECT_EQ(StoredTitles(editor), (QStringList{"One", "Two"}));
    EXPECT_EQ(StoredSequences(editor), numbers);

    // Closing asks afresh, so it needs another answer; with the usual handler back, the kept line
    // is stored after One.
    m_boxes.Answer(ModalResult::Yes);
    form.close();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(StoredTitles(editor), (QStringList{"One", "New", "Two"}));
}

TEST_P(DetailEditForm, AmountsQuantitiesAndReturnsFollowTheRules)
{
    OrderEditor& editor = OrderWithLines({"Soup"});
    editor.Details->First();
    editor.Details->Edit();
    // A multiplier of 1 with 40 guests agrees with a quantity of 40, so the line starts out tied
    // to the guest count.
    editor.Details->FieldByName(QStringLiteral("Guest Multiplier")).SetAsCurrency(Money(1));
    editor.Details->FieldByName(QStringLiteral("Quantity")).SetAsCurrency(Money(40));
    editor.Details->Post();
    TDetailForm& form = LineEditor(editor, false);

    // A unit price computes the extension, which is then read-only.
    form.UnitPrice->SetAsCurrency(Money(3));
    form.UnitPrice->Validate();
    // 40 at a unit price of 3 gives 120.
    EXPECT_EQ(form.ExtendedPrice->GetAsCurrency(), Money(120));
    // The enter handler is called directly in place of moving the focus, and the read-only state
    // is checked after it.
    form.ExtendedPriceEnter();
    EXPECT_TRUE(form.ExtendedPrice->isReadOnly());

    // A key typed into the quantity detaches the line from the guests.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_5, Qt::NoModifier, QStringLiteral("5"));
    // The key event goes straight to the editor, so it needs no focus. The multiplier drops from 1
    // to 0, and a change in guests no longer sets this quantity.
    QApplication::sendEvent(form.Quantity, &key);
    EXPECT_EQ(form.Detail->FieldByName(QStringLiteral("Guest Multiplier")).AsCurrency(), Money(0));

    // Must be returned takes the function date; a return date ticks the box.
    form.MustReturn->SetChecked(true);
    EXPECT_EQ(form.Detail->FieldByName(QStringLiteral("Return By")).AsDateTime(), vbase::EncodeDate(2024, 6, 1));
    // Unticking must clear the date as well, and 0 stands for no date here.
    form.MustReturn->SetChecked(false);
    EXPECT_EQ(form.Detail->FieldByName(QStringLiteral("Return By")).AsDateTime(), 0);
    // The other direction: entering 3 June, two days after the function, has to tick the box by
    // itself.
    form.ReturnBy->SetDate(vbase::EncodeDate(2024, 6, 3));
    form.ReturnBy->Validate();
    EXPECT_TRUE(form.Detail->FieldByName(QStringLiteral("Must Be Returned")).AsBoolean());
    form.ToolBarSave();
    editor.Details->Refresh();
    EXPECT_EQ(editor.Details->FieldByName(QStringLiteral("Extended Price")).AsCurrency(),
              editor.Details->FieldByName(QStringLiteral("Quantity")).AsCurrency() * 3)
        << "the typed quantity, extended by the caller's line rules on the post";
}

TEST_P(DetailEditForm, ABlankLineIsSavedWithoutQuantity)
{
    OrderEditor& editor = OrderWithLines({});
    TDetailForm& form = LineEditor(editor, true);
    // The line has no title, so the save must set both values to zero although 4 and 1 were
    // entered; the row itself is still stored.
    form.Detail->FieldByName(QStringLiteral("Quantity")).SetAsCurrency(Money(4));
    form.Detail->FieldByName(QStringLiteral("Guest Multiplier")).SetAsCurrency(Money(1));
    form.ToolBarSave();
    vdb::Table stored(Db(), QStringLiteral("DetailLines.DB"));
    stored.Open();
    ASSERT_EQ(stored.RecordCount(), 1);
    EXPECT_EQ(stored.FieldByName(QStringLiteral("Quantity")).AsCurrency(), Money(0));
    EXPECT_EQ(stored.FieldByName(QStringLiteral("Guest Multiplier")).AsCurrency(), Money(0));
}

TEST_P(DetailEditForm, PickingAnItemRefillsTheLineAndWarnsBelowTheMinimumOrder)
{
    vdb::Table catalog(Db(), QStringLiteral("Catalog.DB"));
    catalog.Open();
    // A failed search has to stop the test here, or the edit would change some other item.
    ASSERT_TRUE(catalog.Locate(QStringLiteral("Catalog Short Name"), QStringLiteral("CAKE")));
    catalog.Edit();
    catalog.FieldByName(QStringLiteral("Minimum Order Quantity")).SetAsCurrency(Money(50));
    catalog.Post();
    OrderEditor& editor = OrderWithLines({"Plain"});
    editor.Details->First();
    TDetailForm& form = LineEditor(editor, false);
    QLabel* minimumLabel = nullptr;
    // The minimum's label is found as the one whose buddy is the minimum field, which is how Qt
    // ties a label to its editor.
    for (QLabel* label : form.findChildren<QLabel*>())
        if (label->buddy() == form.MinOrderQuantity)
            minimumLabel = label;
    ASSERT_NE(minimumLabel, nullptr);
    // Asks whether the field would show if the form did, so the answer does not depend on the form
    // being on screen.
    EXPECT_FALSE(form.MinOrderQuantity->isVisibleTo(&form));
    EXPECT_FALSE(minimumLabel->isVisibleTo(&form));
    Choose(*form.CatalogShortName, QStringLiteral("CAKE"));
    EXPECT_EQ(form.Detail->FieldByName(QStringLiteral("Title")).AsString(), QStringLiteral("Cake"));
    EXPECT_TRUE(form.MinOrderQuantity->isVisibleTo(&form));
    EXPECT_TRUE(minimumLabel->isVisibleTo(&form)) << "the minimum shows with its label";
    EXPECT_TRUE(form.pickSynch->isEnabled());
    // Against the minimum of 50, a quantity of 10 warns and 60 does not; the second check also
    // shows that the earlier warning is taken away.
    form.Quantity->SetAsQuantity(Money(10));
    form.QuantityValidate();
    EXPECT_EQ(form.Quantity->MsgState(), moxMessageStates::msWarn);
    form.Quantity->SetAsQuantity(Money(60));
    form.QuantityValidate();
    EXPECT_NE(form.Quantity->MsgState(), moxMessageStates::msWarn);
}

// Level 0 hides the list, level 1 shows it disabled and level 2 lets it be changed.
TEST_P(DetailEditForm, ThePrintOnListNeedsItsRights)
{
    struct Case {
        int level;
        bool shown, changeable;
    };
    for (const Case c : {Case{0, false, false}, Case{1, true, false}, Case{2, true, true}}) {
        // The login comes first, so the order editor and the line form are both opened under the
        // rights being tested.
        LogInWith({{Kind().rightsArea, 2}, {"Print On Flags", c.level}});
        OrderEditor& editor = OrderWithLines({"One"});
        editor.Details->First();
        TDetailForm& form = LineEditor(editor, false);
        EXPECT_EQ(!form.PrintOn->isHidden(), c.shown) << c.level;
        EXPECT_EQ(form.PrintOn->isEnabled(), c.changeable) << c.level;
        form.close();
        // The line form was launched with the order editor as its caller, so it is released before
        // that editor.
        m_lineEditor.reset();
        m_editor.reset();
    }
}

// The parameter is a pointer to the kind, so the suite names its runs itself: Contract for the
// order kind and Quote for the other.
INSTANTIATE_TEST_SUITE_P(Kinds, DetailEditForm, ::testing::Values(&vorders::ContractKind(), &vorders::QuoteKind()),
                         [](const auto& tested) { return std::string(tested.param->isOrder ? "Contract" : "Quote"); });

} // namespace
