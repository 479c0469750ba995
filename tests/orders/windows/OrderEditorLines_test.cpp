/*
 * Tests the line grid of the order editor: dropping catalog items and templates, exchanging rows,
 * calculating and colouring cells, editing titles in place and inserting through the line editor.
 * A test usually opens an order with OpenWithLines, calls the handler the grid or toolbar would
 * call, and compares the titles in order, the sequence numbers and the stored rows. Failures are
 * forced on a chosen post, to show that a change of several lines is stored whole or not at all.
 * For the line editor the window registry is given a replacement factory, so the program's own
 * registration is put back after each test.
 */
#include "components/data/mxTaxCalculator.h"
#include "components/editors/mxCTEdit.h"
#include "components/editors/mxEdit.h"
#include "components/editors/mxNumericEdit.h"
#include "components/textformats/mxFormattedTextCell.h"
#include "components/textformats/mxFormattedTextPicker.h"
#include "components/toolbar/mxToolBar.h"
#include "core/windows/velWindowRegistry.h"
#include "orders/engine/OrderEditorTimes.h"
#include "orders/windows/velDetailEditForm.h"
#include "orders/windows/velOrderWindows.h"
#include "tests/orders/windows/OrderEditorFixture.h"
#include "tests/support/EventLoop.h"

#include <QComboBox>
#include <QDragMoveEvent>
#include <QMimeData>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

using vorders::OrderEditor;
using namespace vcatalog;

// Stands in for the line editor: counts its shows and closes at once.
class StandInLineEditor final : public vui::Form {
public:
    // The counter is held by reference and must outlive the form. The close is queued because
    // OnShow runs while the form is still being shown; it takes effect once events are processed
    // again.
    explicit StandInLineEditor(int& shown)
    {
        OnShow = [this, &shown] {
            ++shown;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    SetModalResult(vui::ModalResult::Cancel);
                    close();
                },
                Qt::QueuedConnection);
        };
    }
};

class OrderEditorLines : public vtest::OrderEditorTest {
protected:
    void TearDown() override
    {
        // Runs even if a test stopped half way, so a factory holding references to that test's
        // locals is not left behind.
        RegisterOrderWindows(); // the line editor as the program registers it
        vtest::OrderEditorTest::TearDown();
    }

    // The real line editor, handed to the script once it has shown and taken over as the active
    // window; the script must close it.
    void DriveLineEditor(std::function<void(TDetailForm&)> script)
    {
        // Replaces the factory under the name the order editor asks for. Each form made gets its
        // own copy of the script, and a later call replaces the script for the forms after it.
        WindowRegistry().RegisterWindowClass(QStringLiteral("TDetailForm"), [this, script] {
            auto form = std::make_unique<TDetailForm>();
            TDetailForm* shownForm = form.get();
            // The form's own show handler is copied before it is overwritten and still runs first,
            // so the form is filled as usual.
            shownForm->OnShow = [this, shownForm, script, shown = shownForm->OnShow] {
                shown();
                ++m_lineEditorShows;
                // Queued so that the script runs after the show has finished, with the form's
                // events being processed.
                QMetaObject::invokeMethod(
                    shownForm,
                    [shownForm, script] {
                        // Waits for the form to become the active window, since that change is
                        // what deactivates the order editor behind it.
                        vtest::ProcessEventsUntil([shownForm] { return QApplication::activeWindow() == shownForm; });
                        script(*shownForm);
                    },
                    Qt::QueuedConnection);
            };
            return form;
        });
    }

    // Row 1's title typed over in the grid, the edit left under way with its format button.
    moxFormattedTextCellEdit* EditTitle(OrderEditor& editor, const QString& text)
    {
        // A window that is not active gets no real focus, and the keys sent below would then not
        // act as typing in the cell.
        EXPECT_TRUE(vtest::ShowActive(editor));
        moxBaseGrid& grid = *editor.DetailList;
        grid.setFocus(Qt::MouseFocusReason);
        grid.SetActiveCell(1, 3);
        EXPECT_TRUE(grid.StartEditingState());
        moxFormattedTextCellEdit* memo = TitleCell(editor).Editor();
        memo->selectAll();
        QTest::keyClicks(memo, text);
        return memo;
    }

    int StoredLineCount() { return RowCount(QStringLiteral("DetailLines.DB")); }

    int m_lineEditorShows = 0;

    // A header with the given lines, open in the editor on its Details page.
    OrderEditor& OpenWithLines(const QStringList& titles)
    {
        // The 80 guests are what a line's guest multiplier is multiplied by in the quantity test.
        const int id = AddHeader({{Kind().numberField, 12}, {"Expected Guest Total", 80}});
        AddLines(id, titles);
        OrderEditor& editor = Open(id);
        // The grid is on the second page. It is shown and given a fixed size before its rows are
        // counted, so that the points the tests compute lie on laid-out rows.
        editor.Pages->setCurrentIndex(1);
        editor.resize(1200, 700);
        QApplication::processEvents();
        editor.DetailList->SyncRowCount();
        return editor;
    }

    moxTable& PickerTable(const char* file, const char* keyField, const char* key)
    {
        // Any name other than Catalog.DB selects the templates. The table returned is the module's
        // own, left on the row found, and serves as the dragged record.
        moxTable* table = FormTable(file == QLatin1String("Catalog.DB") ? Module().Catalog : Module().Templates);
        EXPECT_TRUE(table->Locate(QString::fromLatin1(keyField), QString::fromLatin1(key)));
        return *table;
    }

    // The line's title format, posted through the editor's line table.
    static void FormatTitle(OrderEditor& editor, const QString& title, int points)
    {
        TextFormatRecord format;
        format.FontName = QStringLiteral("DejaVu Sans");
        format.FontSize = points;
        // Goes through the editor's own table and leaves it on this line, so the grid sees the new
        // format without a refresh from the store.
        ASSERT_TRUE(editor.Details->Locate(QStringLiteral("Title"), title));
        editor.Details->Edit();
        editor.Details->FieldByName(QStringLiteral("TitleFmt")).SetAsVariant(vbase::Variant(EncodeTextFormat(format)));
        editor.Details->Post();
    }

    static moxFormattedTextCell& TitleCell(OrderEditor& editor)
    {
        auto* cell = dynamic_cast<moxFormattedTextCell*>(editor.DetailList->ColDefaultCell(3));
        EXPECT_TRUE(cell);
        return *cell;
    }

    std::vector<int> Sequences(OrderEditor& editor)
    {
        std::vector<int> numbers;
        // Lists the numbers in the order the editor shows the lines and leaves the table past the
        // last one.
        for (editor.Details->First(); !editor.Details->Eof(); editor.Details->Next())
            numbers.push_back(editor.Details->FieldByName(QStringLiteral("Sequence Number")).AsInteger());
        return numbers;
    }
};

TEST_P(OrderEditorLines, TheDropModeFollowsTheRowZoneAndTheKindOfDrag)
{
    OrderEditor& editor = OpenWithLines({"One", "Two", "Three"});
    moxBaseGrid& grid = *editor.DetailList;
    moxTable& catalog = PickerTable("Catalog.DB", "Catalog Short Name", "SOUP");
    moxTable& templates = PickerTable("TemplateHeaders.DB", "Template Short Name", "DINNER");
    struct Case {
        int row; // -1: below the last row
        double fraction;
        int catalogMode, templateMode;
    };
    // Five pixels under the bottom edge of the third and last row, where there is no line to point
    // at.
    const int below = grid.RowOffset(3) + grid.RowHeight(3) + 5;
    // The upper part of a row means above it and the lower part below. The middle replaces for a
    // catalog item, but a template has no replacing and copies below. The headings, row 0, and the
    // space under the last row both give below.
    for (const Case c : {Case{2, 0.1, CRINSERTABOVE, CRCOPYABOVE}, Case{2, 0.5, CRREPLACE, CRCOPYBELOW},
                         Case{2, 0.9, CRINSERTBELOW, CRCOPYBELOW}, Case{0, 0.5, CRINSERTBELOW, CRCOPYBELOW},
                         Case{-1, 0, CRINSERTBELOW, CRCOPYBELOW}}) {
        const QPoint point = c.row < 0 ? QPoint(grid.ColOffset(3) + 5, below) : PointInRow(grid, c.row, c.fraction);
        {
            // The block ends this drag before the template's begins, because a source clears the
            // active drag when it is destroyed.
            vtest::StandInPickerDrag item(catalog, false);
            EXPECT_EQ(editor.DetailListDragOver(point), c.catalogMode) << c.row << " " << c.fraction;
            EXPECT_EQ(item.DropMode(), c.catalogMode);
        }
        vtest::StandInPickerDrag menu(templates, true);
        EXPECT_EQ(editor.DetailListDragOver(point), c.templateMode) << c.row << " " << c.fraction;
    }

    // Through the grid: a drag with the picker's data is accepted, any other is refused.
    vtest::StandInPickerDrag item(catalog, false);
    // The picker drag is active in both rounds, so the kind of data alone decides between
    // accepting and refusing.
    for (const bool fromPicker : {true, false}) {
        QMimeData data;
        data.setData(fromPicker ? QString::fromLatin1(PickerDragMimeType) : QStringLiteral("text/plain"), {});
        QDragEnterEvent move(PointInRow(grid, 1, 0.5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grid.viewport(), &move);
        EXPECT_EQ(move.isAccepted(), fromPicker);
    }
}

TEST_P(OrderEditorLines, CatalogDropsInsertReplaceAndAddAfterTheLastLine)
{
    OrderEditor& editor = OpenWithLines({"One", "Two"});
    moxBaseGrid& grid = *editor.DetailList;
    moxTable& soup = PickerTable("Catalog.DB", "Catalog Short Name", "SOUP");
    vtest::StandInPickerDrag item(soup, false);
    const QPoint topOfTwo = PointInRow(grid, 2, 0.1);
    // The drop reads the mode that the drag over has stored in the source. A point in the top
    // tenth of row 2 sets "insert above", which puts Soup between One and Two.
    editor.DetailListDragOver(topOfTwo);
    editor.DetailListDragDrop(topOfTwo);
    EXPECT_EQ(Titles(*editor.Details), (QStringList{"One", "Soup", "Two"}));

    // Sets the mode by hand, without a drag over, so the drop is tested by itself: Soup takes the
    // place of One and the count stays at three.
    item.SetDropMode(CRREPLACE);
    editor.DetailListDragDrop(PointInRow(grid, 1, 0.5));
    EXPECT_EQ(Titles(*editor.Details), (QStringList{"Soup", "Soup", "Two"}));

    item.SetDropMode(CRINSERTBELOW);
    // No line lies under the point, so "insert below" falls back to the end of the order and not
    // to the place after the headings.
    editor.DetailListDragDrop(QPoint(grid.ColOffset(3) + 5, 2)); // on the headings
    EXPECT_EQ(Titles(*editor.Details), (QStringList{"Soup", "Soup", "Two", "Soup"}));
}

TEST_P(OrderEditorLines, AReplaceOnAnEmptyOrderAddsTheFirstLine)
{
    OrderEditor& editor = OpenWithLines({});
    vtest::StandInPickerDrag item(PickerTable("Catalog.DB", "Catalog Short Name", "CAKE"), false);
    // Replace needs a line to replace; with none, the drop must add one instead of doing nothing.
    item.SetDropMode(CRREPLACE);
    editor.DetailListDragDrop(QPoint(50, 60));
    EXPECT_EQ(Titles(*editor.Details), QStringList{"Cake"});
}

TEST_P(OrderEditorLines, ATemplateDropRecalculatesOnceAndAddsAllLinesOrNone)
{
    OrderEditor& editor = OpenWithLines({"One"});
    // The header's date reaches the calculator with the totals panel; the test gives it here.
    InsertRow("TaxDefinitions.DB", {{"Effective Date", vbase::EncodeDate(2020, 1, 1)}});
    Module().TaxDefs.Refresh();
    editor.TaxCalculator->SetFunctionDate(vbase::EncodeDate(2024, 6, 1));
    int recalculations = 0;
    // Counts the recalculations. Three template lines are posted, and without holding the
    // calculator back there could be one for each.
    editor.TaxCalculator->OnReCalc = [&](moxTaxCalculator&) { ++recalculations; };
    moxTable& dinner = PickerTable("TemplateHeaders.DB", "Template Short Name", "DINNER");
    vtest::StandInPickerDrag menu(dinner, true);
    menu.SetDropMode(CRCOPYABOVE);
    editor.DetailListDragDrop(PointInRow(*editor.DetailList, 1, 0.1));
    EXPECT_EQ(Titles(*editor.Details), (QStringList{"Starter", "Main", "Dessert", "One"}));
    EXPECT_EQ(recalculations, 1);

    {
        // The template's first line is posted and its second refused. The count stays at the 4
        // lines from before only if the first is taken back as well.
        vtest::FailingPost failing(Module().DetailLines, 2);
        menu.SetDropMode(CRCOPYBELOW);
        editor.DetailListDragDrop(PointInRow(*editor.DetailList, 4, 0.9));
    }
    EXPECT_EQ(RowCount(QStringLiteral("DetailLines.DB")), 4) << "the failed template left no line";
    EXPECT_TRUE(m_boxes.LastText().contains(QStringLiteral("Disk full.")));
}

TEST_P(OrderEditorLines, ExchangingRowsSwapsTheirNumbersInOneTransaction)
{
    OrderEditor& editor = OpenWithLines({"A", "B", "C", "D", "E", "F"});
    const std::vector<int> before = Sequences(editor);
    // Rows count from 1 and the list from 0, so rows 2 and 5 are entries 1 and 4, the lines B and
    // E.
    editor.DetailListRowsChanged(2, 5);
    std::vector<int> expected = before;
    std::swap(expected[1], expected[4]);
    editor.Details->First();
    EXPECT_EQ(Titles(*editor.Details), (QStringList{"A", "E", "C", "D", "B", "F"}));
    std::vector<int> numbers;
    vdb::Table stored(Db(), QStringLiteral("DetailLines.DB"));
    stored.Open();
    for (stored.First(); !stored.Eof(); stored.Next())
        numbers.push_back(stored.FieldByName(QStringLiteral("Sequence Number")).AsInteger());
    EXPECT_EQ(numbers, before) << "the set of numbers is unchanged";

    // The third post of the exchange fails: both lines keep their numbers, none is negative.
    {
        // Two posts have gone through when the third fails, so the old order can only hold if
        // those two are undone.
        vtest::FailingPost failing(Module().DetailLines, 3);
        editor.DetailListRowsChanged(3, 4);
    }
    EXPECT_EQ(Titles(*editor.Details), (QStringList{"A", "E", "C", "D", "B", "F"}));
    for (const int number : Sequences(editor))
        EXPECT_GT(number, 0);
    EXPECT_TRUE(m_boxes.LastText().contains(QStringLiteral("Disk full.")));
}

TEST_P(OrderEditorLines, LinesFollowTheGuestsUntilAQuantityIsTyped)
{
    OrderEditor& editor = OpenWithLines({"Soup"});
    vdb::Table& line = *editor.Details;
    line.Edit();
    line.FieldByName(QStringLiteral("Guest Multiplier")).SetAsCurrency(Money(2));
    line.FieldByName(QStringLiteral("Unit Price")).SetAsCurrency(Money(3));
    // A multiplier of 2 with 80 guests gives a quantity of 160, and at a price of 3 an extension
    // of 480.
    editor.RequantifyLine();
    EXPECT_EQ(line.FieldByName(QStringLiteral("Quantity")).AsCurrency(), Money(160));
    EXPECT_EQ(line.FieldByName(QStringLiteral("Extended Price")).AsCurrency(), Money(480));

    line.Edit();
    line.FieldByName(QStringLiteral("Quantity")).SetAsCurrency(Money(150));
    // A typed quantity wins over the guests: the multiplier drops to 0 and the extension becomes
    // 150 times 3, which is 450.
    editor.ExtendLine();
    EXPECT_EQ(line.FieldByName(QStringLiteral("Guest Multiplier")).AsCurrency(), Money(0));
    EXPECT_EQ(line.FieldByName(QStringLiteral("Extended Price")).AsCurrency(), Money(450));

    // Without a unit price the extension is 0 whatever was typed.
    line.Edit();
    line.FieldByName(QStringLiteral("Quantity")).SetAsCurrency(Money(3));
    line.FieldByName(QStringLiteral("Unit Price")).SetAsCurrency(Money(0));
    line.FieldByName(QStringLiteral("Extended Price")).SetAsCurrency(Money(99));
    // No handler of the editor is called here. The post itself turns the typed 99 into 0, so the
    // rule also holds for lines written in other ways.
    line.Post();
    EXPECT_EQ(line.FieldByName(QStringLiteral("Extended Price")).AsCurrency(), Money(0));
}

TEST_P(OrderEditorLines, CellColoursFollowTheCalculationMethod)
{
    OrderEditor& editor = OpenWithLines({"Soup"});
    vdb::Table& line = *editor.Details;
    line.Edit();
    line.FieldByName(QStringLiteral("Add To Price Per Person")).SetAsBoolean(true);
    line.FieldByName(QStringLiteral("Unit Price")).SetAsCurrency(Money(5));
    line.FieldByName(QStringLiteral("Guest Multiplier")).SetAsCurrency(Money(1));
    line.Post();
    struct Case {
        int method;
        QColor unitPrice;
        bool extensionHidden;
    };
    const QColor background(Qt::white);
    // Method 0 greys the unit price and shows the extension. Method 1 draws the price in dark blue
    // and hides the extension.
    for (const Case c : {Case{0, QColor(128, 128, 128), false}, Case{1, QColor(0, 0, 128), true}}) {
        editor.PackagePricing->setCurrentIndex(c.method);
        moxCellAttributes price;
        // A hidden value is drawn in the colour of its background, so the background must be known
        // before the handler is asked.
        price.color = background;
        // Columns 4 and 5 are the unit price and the extension; column 2 below is the quantity.
        editor.LineCellAttributes(4, price);
        EXPECT_EQ(price.fontColor, c.unitPrice) << c.method;
        moxCellAttributes extension;
        extension.color = background;
        editor.LineCellAttributes(5, extension);
        EXPECT_EQ(extension.fontColor == background, c.extensionHidden) << c.method;
        EXPECT_EQ(extension.access, vui::CellAccess::otxReadOnly) << "a line with a unit price";
    }
    moxCellAttributes quantity;
    editor.LineCellAttributes(2, quantity);
    EXPECT_EQ(quantity.fontColor, editor.DetailList->palette().color(QPalette::Disabled, QPalette::Text));

    // A line outside the price per person shows both prices; without a unit price the extension is typed.
    line.Edit();
    line.FieldByName(QStringLiteral("Add To Price Per Person")).SetAsBoolean(false);
    line.FieldByName(QStringLiteral("Unit Price")).SetAsCurrency(Money(0));
    line.Post();
    const QColor windowText = editor.DetailList->palette().color(QPalette::WindowText);
    for (const int method : {0, 1}) {
        editor.PackagePricing->setCurrentIndex(method);
        moxCellAttributes price;
        price.color = background;
        editor.LineCellAttributes(4, price);
        EXPECT_EQ(price.fontColor, windowText) << method;
        moxCellAttributes extension;
        extension.color = background;
        editor.LineCellAttributes(5, extension);
        EXPECT_EQ(extension.fontColor, windowText) << method;
        // With no unit price there is nothing to calculate from, so the cell is open for typing,
        // whereas the line above with a price of 5 was read-only.
        EXPECT_EQ(extension.access, vui::CellAccess::otxNormal) << method;
    }
}

TEST_P(OrderEditorLines, WithoutTheRightNoHandlerChangesALine)
{
    // The login comes before the editor is opened, which takes the user's rights into MayChange.
    LogInWith({{Kind().rightsArea, 1}});
    OrderEditor& editor = OpenWithLines({"A", "B"});
    ASSERT_FALSE(editor.MayChange);
    EXPECT_FALSE(editor.ToolBar->EnabledButtons().Contains(moxToolBarButtonTypes::tbbSave));
    const std::vector<int> before = Sequences(editor);
    vtest::StandInPickerDrag item(PickerTable("Catalog.DB", "Catalog Short Name", "SOUP"), false);
    // A mode of 0 means that no drop is offered at this point.
    EXPECT_EQ(editor.DetailListDragOver(PointInRow(*editor.DetailList, 1, 0.5)), 0);
    // Sets a valid mode in spite of the refused drag over, so that the drop handler has to refuse
    // by itself.
    item.SetDropMode(CRINSERTBELOW);
    editor.DetailListDragDrop(PointInRow(*editor.DetailList, 1, 0.5));
    editor.DetailListRowsChanged(1, 2);
    editor.Details->First();
    // The table itself still accepts an edit; it is the handlers called next that must neither
    // calculate nor post.
    editor.Details->Edit();
    editor.Details->FieldByName(QStringLiteral("Guest Multiplier")).SetAsCurrency(Money(1));
    editor.RequantifyLine();
    editor.ExtendLine();
    editor.DetailListDoneEdit(1, 1); // the grid's end of a cell edit
    EXPECT_TRUE(editor.Details->Editing()) << "nothing posted the typed multiplier";
    EXPECT_TRUE(editor.Details->FieldByName(QStringLiteral("Quantity")).IsNull()) << "nor requantified the line";
    // Gives up the edit begun above, so that the checks below compare the stored lines and not a
    // half-typed one.
    editor.Details->Cancel();
    // Starts as true, so a false afterwards can only have come from the handler.
    bool allowed = true;
    editor.DetailListBeginEdit(1, 2, allowed);
    editor.ToolBarInsertAfter();
    EXPECT_FALSE(allowed);
    EXPECT_EQ(Sequences(editor), before);
    EXPECT_EQ(Titles(*editor.Details), (QStringList{"A", "B"}));
    EXPECT_EQ(RowCount(QStringLiteral("DetailLines.DB")), 2);
}

TEST_P(OrderEditorLines, InsertBeforeAndAfterOpenTheLineEditorOnlyWithTheRight)
{
    int shown = 0;
    // Level 1 opens nothing. Level 2 opens the line editor once for each of the two commands,
    // which makes 2.
    for (const int level : {1, 2}) {
        LogInWith({{Kind().rightsArea, level}});
        OrderEditor& editor = OpenWithLines({"A"});
        WindowRegistry().RegisterWindowClass(QStringLiteral("TDetailForm"),
                                             [&] { return std::make_unique<StandInLineEditor>(shown); });
        shown = 0;
        for (const bool before : {true, false}) {
            ASSERT_TRUE(vtest::ShowActive(editor));
            editor.DetailList->setFocus();
            ASSERT_TRUE(editor.DetailList->hasFocus());
            if (before)
                editor.ToolBarInsertBefore();
            else
                editor.ToolBarInsertAfter();
        }
        EXPECT_EQ(shown, level == 2 ? 2 : 0) << "level " << level;
        // Frees this editor before the next round signs in with another level.
        m_editor.reset();
    }
    // The factory above refers to the local counter, so it is replaced before that counter goes
    // out of scope.
    RegisterOrderWindows(); // the real line editor again
}

TEST_P(OrderEditorLines, TitlesKeepTheirFormatDrawnAtMostEightPointsInTheOrderEditor)
{
    OrderEditor& editor = OpenWithLines({"Big", "Small"});
    moxFormattedTextCell& title = TitleCell(editor);
    EXPECT_EQ(title.MinLines(), 1);
    // A limit of 0 leaves the size as it is, as the row heights below show for the quote.
    EXPECT_EQ(title.MaxFontSize(), Kind().isOrder ? 8 : 0);
    FormatTitle(editor, QStringLiteral("Big"), 20);
    FormatTitle(editor, QStringLiteral("Small"), 8);
    moxBaseGrid& grid = *editor.DetailList;
    // The formats were posted after the grid was laid out, so the rows have to be measured again.
    grid.SyncRowCount();
    // In the order editor 20 points are drawn at 8, the same as the other title, so both rows are
    // equally high. In the quote editor the larger title makes its row more than 10 pixels higher.
    if (Kind().isOrder)
        EXPECT_EQ(grid.RowHeight(1), grid.RowHeight(2)) << "20 points drawn at 8";
    else
        EXPECT_GT(grid.RowHeight(1), grid.RowHeight(2) + 10) << "20 points drawn at 20";
}

TEST_P(OrderEditorLines, ATitleTypedInTheGridIsSavedWithTheFormatChosenForIt)
{
    OrderEditor& editor = OpenWithLines({"Soup"});
    moxBaseGrid& grid = *editor.DetailList;
    editor.activateWindow();
    grid.setFocus();
    grid.SetActiveCell(1, 3);
    ASSERT_TRUE(grid.StartEditingState());
    moxFormattedTextCellEdit* memo = TitleCell(editor).Editor();
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("Soup"));
    EXPECT_TRUE(memo->Button().Visible());
    memo->selectAll();
    QTest::keyClicks(memo, "Lobster Bisque");
    // Alt and Down open the format picker from the keyboard, as in a drop-down.
    QTest::keyClick(memo, Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(memo->PickerOpen());
    moxFormatInfo* picker = memo->Picker();
    picker->SetFontStyle(moxFontStyles::Bold);
    picker->SetFontColor(0x0000C0);
    picker->SetAlignment(moxTextAlignment::Center);
    QTest::keyClick(picker->FontList(), Qt::Key_Up, Qt::AltModifier); // Ok
    ASSERT_FALSE(memo->PickerOpen());
    // Closing the picker must return to the cell edit and not end it, since the text has not been
    // saved yet.
    EXPECT_TRUE(grid.InEditingState());
    // Passing true keeps the edit, so text and format are stored together.
    ASSERT_TRUE(grid.StopEditingState(true));

    // Reads through a table of its own, so the checks see what was stored and not what the editor
    // holds.
    vdb::Table stored(Db(), QStringLiteral("DetailLines.DB"));
    stored.Open();
    stored.First();
    ASSERT_FALSE(stored.Eof());
    EXPECT_EQ(stored.FieldByName(QStringLiteral("Title")).AsString(), QStringLiteral("Lobster Bisque"));
    const std::optional<TextFormatRecord> format =
        DecodeTextFormat(stored.FieldByName(QStringLiteral("TitleFmt")).AsBytes());
    ASSERT_TRUE(format);
    EXPECT_EQ(format->FontStyle, moxFontStyles::Bold);
    EXPECT_EQ(format->FontColor, 0x0000C0);
    EXPECT_EQ(format->Alignment, moxTextAlignment::Center);
    // "Lobster Bisque" has 14 characters, so the length follows the typed text and not the 4 of
    // "Soup".
    EXPECT_EQ(format->TextLength, 14);
    EXPECT_FALSE(editor.Details->Editing()) << "posted at once";
}

// Opening the line editor deactivates the order editor, whose toolbar then ends the grid's cell
// edit: that frees the title's format button, which the toolbar must not touch afterwards (under
// the sanitizer a use after free; on a desktop a crash).
TEST_P(OrderEditorLines, OpeningTheLineEditorFromATitleCellEditEndsTheEditKeepingTheTitle)
{
    OrderEditor& editor = OpenWithLines({"Soup", "Salad"});
    DriveLineEditor([](TDetailForm& form) {
        // The form may already have closed on Cancel; closing it again is needed only if it is
        // still showing.
        form.ToolBar->ButtonClick(moxToolBarButtonTypes::tbbCancel);
        if (form.isVisible())
            form.close();
    });
    // What a click on the button, or its key, runs (the fixture's header counts an error, which
    // keeps the buttons disabled).
    int round = 0;
    // One command makes a new line and the other opens the current one; both bring up the line
    // editor over the open cell edit.
    for (const moxToolBarButtonTypes command : {moxToolBarButtonTypes::tbbInsertAfter, moxToolBarButtonTypes::tbbZoomIn}) {
        SCOPED_TRACE(ButtonInfo(command).caption);
        ++round;
        // The title differs in each round, so the second cannot pass on what the first has stored.
        const QString typed = QStringLiteral("Bisque %1").arg(round);
        moxFormattedTextCellEdit* memo = EditTitle(editor, typed);
        ASSERT_TRUE(memo->Button().Button()) << "the edit shows the format button";
        editor.ToolBar->ButtonClick(command);
        EXPECT_EQ(m_lineEditorShows, round);
        EXPECT_FALSE(editor.DetailList->InEditingState());
        // Reads the lines again, so the title compared is the stored one.
        editor.Details->Refresh();
        EXPECT_EQ(Titles(*editor.Details), (QStringList{typed, "Salad"}));
        // Cancelling the insert leaves the two lines, while the title typed before it is kept.
        EXPECT_EQ(StoredLineCount(), 2);
    }
}

// The line editor's new line is stored by its Save alone, in the place asked for; until then, and
// after a Cancel, the lines and their numbers are as they were, even where the new line needs the
// lines renumbered to fit.
TEST_P(OrderEditorLines, InsertThroughTheLineEditorStoresTheLineOnlyWhenSaved)
{
    OrderEditor& editor = OpenWithLines({"A", "B", "C"});
    {
        vdb::Table stored(Db(), QStringLiteral("DetailLines.DB"));
        stored.Open();
        ASSERT_TRUE(stored.Locate(QStringLiteral("Title"), QStringLiteral("B")));
        stored.Edit();
        // A has one spacing as its number and B now has the next whole number, so nothing fits
        // between them and an insert after A has to renumber.
        stored.FieldByName(QStringLiteral("Sequence Number")).SetAsInteger(moxOrderedTable::LineSpacing + 1);
        stored.Post();
    }
    editor.Details->Refresh();
    editor.DetailList->SyncRowCount();
    // Taken after the change to B, as the cancelled insert is compared with exactly these numbers.
    const std::vector<int> numbers = Sequences(editor);

    struct Case {
        const char* step;
        bool before;
        int row;
        bool save;
        QStringList titles;
    };
    // The cases build on each other. C was row 3 at first and is row 4 in the last case, because
    // the saved line after A has moved it down.
    const Case cases[] = {
        {"after A, cancelled", false, 1, false, {"A", "B", "C"}},
        {"after A, saved", false, 1, true, {"A", "New after A", "B", "C"}},
        {"before C, saved", true, 4, true, {"A", "New after A", "B", "New before C", "C"}},
    };
    int lines = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        const QString title = c.before ? QStringLiteral("New before C") : QStringLiteral("New after A");
        // Stays at -1 if the script never runs, which then fails the check below instead of
        // passing unnoticed.
        int storedWhileOpen = -1;
        // The script refers to locals of this round. That holds because the insert command returns
        // only after the form has closed, and the next round registers a new script.
        DriveLineEditor([&](TDetailForm& form) {
            storedWhileOpen = StoredLineCount();
            form.ItemTitle->setFocus();
            QTest::keyClicks(form.ItemTitle, title);
            if (c.save) {
                // Save stores the line and leaves the form open, so Close follows it.
                form.ToolBar->ButtonClick(moxToolBarButtonTypes::tbbSave);
                form.ToolBar->ButtonClick(moxToolBarButtonTypes::tbbClose);
            } else {
                // Cancel closes the form, asking about the typed line first; No gives it up.
                m_boxes.Answer(vui::ModalResult::No);
                form.ToolBar->ButtonClick(moxToolBarButtonTypes::tbbCancel);
                EXPECT_EQ(m_boxes.LastText(), QStringLiteral("Save the changes to Detail Form?"));
            }
        });
        ASSERT_TRUE(vtest::ShowActive(editor));
        editor.DetailList->setFocus();
        // The active row is the line the new one is placed before or after.
        editor.DetailList->SetActiveRow(c.row);
        if (c.before)
            editor.ToolBarInsertBefore();
        else
            editor.ToolBarInsertAfter();
        EXPECT_EQ(storedWhileOpen, lines) << "nothing stored while the line editor is open";
        if (c.save)
            ++lines;
        EXPECT_EQ(StoredLineCount(), lines);
        EXPECT_EQ(Titles(*editor.Details), c.titles);
        const std::vector<int> now = Sequences(editor);
        // Sorted with no two equal neighbours means strictly rising, so the order of the lines is
        // settled by their numbers alone.
        EXPECT_TRUE(std::is_sorted(now.begin(), now.end()) && std::adjacent_find(now.begin(), now.end()) == now.end())
            << "the lines keep distinct numbers in their order";
        if (!c.save) {
            EXPECT_EQ(now, numbers) << "a cancelled insert renumbers nothing";
        } else {
            ASSERT_TRUE(editor.Details->Locate(QStringLiteral("Title"), title));
            // The new line must have been given a number of its own by the time it is stored.
            EXPECT_GT(editor.Details->FieldByName(QStringLiteral("Transaction Number")).AsInteger(), 0);
        }
    }
}

// Runs each test for the contract and the quote editor; the kind is handed over as a pointer and
// its isOrder flag gives the test its name.
INSTANTIATE_TEST_SUITE_P(Kinds, OrderEditorLines, ::testing::Values(&vorders::ContractKind(), &vorders::QuoteKind()),
                         [](const auto& tested) { return std::string(tested.param->isOrder ? "Contract" : "Quote"); });

} // namespace
