/*
 * Drives a shown order editor and its two pickers with Qt events, to check when a picker comes up,
 * stays up and hides. The pickers are shared objects reached through free functions, so a test
 * first opens the editor, then brings the picker up through it, by a mouse move over the detail
 * lines or focus on the Booking field, and asks for the picker after that. A press is played in
 * two parts, the activation of the picker's window and the mouse events.
 */
#include "orders/windows/OrderEditor.h"

#include "catalog/windows/PickerForOrderEditors.h"
#include "catalog/windows/velCatTpltPickerForm.h"
#include "components/data/mxTable.h"
#include "components/editors/mxEdit.h"
#include "components/grid/mxBaseGrid.h"
#include "components/toolbar/mxToolBar.h"
#include "orders/engine/OrderEditorPicker.h"
#include "rooms/windows/velRoomBookingPicker.h"
#include "tests/orders/windows/OrderEditorSaveFixture.h"
#include "tests/support/EventLoop.h"

#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTabWidget>

namespace {

using vorders::OrderEditor;

// The editors with the program's own pickers, shown and pressed on as a user does; a press on a
// picker activates it, as the platform does before the press reaches the grid.
class OrderEditorPickerDrag : public vtest::OrderSavingTest {
protected:
    // A return in the base SetUp leaves only the base, so a skip or fatal failure there has to be
    // asked for again before the pickers are installed.
    void SetUp() override
    {
        OrderSavingTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        InstallPickerForOrderEditors();
    }
    // googletest calls this after a skipped or failed SetUp too, and after tests that brought up
    // just one picker. The editor goes first, while the pickers it uses still exist, and the base
    // takes down its tables last.
    void TearDown() override
    {
        m_editor.reset();
        FreeCatalogPicker();
        FreeRoomBookingPicker();
        vorders::SetCatalogPicker(nullptr);
        OrderSavingTest::TearDown();
    }

    // The editor of a function without lines in the room, active on the page named.
    OrderEditor& OpenActive(const char* room, const QString& pageName)
    {
        OrderEditor& editor = Open(AddFunction(12, room));
        SelectPage(editor, pageName);
        EXPECT_TRUE(vtest::ShowActive(editor));
        return editor;
    }

    // Tab texts can carry the & of a keyboard shortcut, so "&Details" matches "Details". The text
    // is a copy, the tab keeps its own. Without a match the current page stays.
    static void SelectPage(OrderEditor& editor, const QString& pageName)
    {
        for (int page = 0; page < editor.Pages->count(); ++page)
            if (editor.Pages->tabText(page).remove(QLatin1Char('&')) == pageName)
                editor.Pages->setCurrentIndex(page);
    }

    // With no buttons this is a hover; with the left button held it continues a press, which is
    // what starts a drag.
    static void MoveOver(QWidget& widget, const QPoint& at, Qt::MouseButtons buttons = Qt::NoButton)
    {
        QMouseEvent move(QEvent::MouseMove, at, widget.mapToGlobal(at), Qt::NoButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(&widget, &move);
    }

    // The window takes the activation, as a press on it does; true while it is still shown then.
    static bool PressActivates(QWidget& window)
    {
        window.activateWindow();
        // A window that hides itself when the activation changes would never become active, so
        // hiding ends the wait as well and the result is false without running into the time
        // limit.
        vtest::ProcessEventsUntil([&] { return window.isActiveWindow() || !window.isVisible(); });
        return window.isVisible();
    }

    // Activation moves on to a window of no account.
    static void ActivateElsewhere(vui::Form& elsewhere)
    {
        elsewhere.resize(200, 100);
        ASSERT_TRUE(vtest::ShowActive(elsewhere));
    }
};

TEST_P(OrderEditorPickerDrag, ADragFromThePickerStaysUpAndItsDropAddsTheLines)
{
    struct Case {
        const char* name;
        int page;
        const char* shortNameField;
        const char* shortName;
        QStringList titles;
    };
    const Case cases[] = {
        {"catalog item", 0, "Catalog Short Name", "SOUP", {QStringLiteral("Soup")}},
        {"template",
         1,
         "Template Short Name",
         "DINNER",
         {QStringLiteral("Starter"), QStringLiteral("Main"), QStringLiteral("Dessert")}},
    };
    {
        // The template has to be flagged for the pick list before an editor opens. The block
        // closes this table again before the cases start.
        vdb::Table headers(Db(), QStringLiteral("TemplateHeaders.DB"));
        headers.Open();
        ASSERT_TRUE(headers.Locate(QStringLiteral("Template Short Name"), QStringLiteral("DINNER")));
        headers.Edit();
        headers.FieldByName(QStringLiteral("Show In Pick List")).SetAsBoolean(true);
        headers.Post();
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OrderEditor& editor = OpenActive("Patio", QStringLiteral("Details"));
        ASSERT_EQ(editor.ToolBar->ErrorCount(), 0) << "the picker shows only then";
        QWidget& lines = *editor.DetailList->viewport();
        MoveOver(lines, QPoint(50, 60));
        TctPicker* picker = ExistingCatalogPicker();
        ASSERT_TRUE(picker && picker->isVisible()) << "shown beside the lines";
        picker->Pages->setCurrentIndex(c.page);
        moxBaseGrid& grid = c.page == 0 ? *picker->CatalogList : *picker->TemplateList;
        moxTable& table = c.page == 0 ? *picker->Catalog : *picker->Templates;
        // The page was only just switched; the cell positions below are taken once its grid is on
        // the screen.
        ASSERT_TRUE(vtest::ProcessEventsUntil([&] { return grid.isVisible(); }));
        ASSERT_TRUE(table.Locate(QString::fromLatin1(c.shortNameField), QString::fromLatin1(c.shortName)));
        // Locate has moved the table to the wanted record, so its record number leads to the grid
        // row, and the press lands in the middle of that row's cell in column 1.
        const QPoint press = grid.CellRect(grid.RowOfRecNo(table.RecNo()), 1).center();

        EXPECT_TRUE(PressActivates(*picker)) << "the press keeps the picker up";
        bool shownWhileDragging = false;
        bool dropped = false;
        // Stands in for the platform's drag loop: the enter and the drop are sent to the lines
        // from inside the move that starts the drag. If no drag starts, both flags stay false and
        // the checks below fail.
        picker->RunDrag = [&](QDrag& drag) {
            shownWhileDragging = picker->isVisible();
            const QPoint at(50, 60);
            QDragEnterEvent enter(at, Qt::CopyAction, drag.mimeData(), Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(&lines, &enter);
            QDropEvent drop(at, Qt::CopyAction, drag.mimeData(), Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(&lines, &drop);
            dropped = enter.isAccepted() && drop.isAccepted();
        };
        QMouseEvent down(QEvent::MouseButtonPress, press, grid.viewport()->mapToGlobal(press), Qt::LeftButton,
                         Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(grid.viewport(), &down);
        // Qt's default start distance for a drag is 10 pixels, so 30 counts as one.
        MoveOver(*grid.viewport(), press + QPoint(0, 30), Qt::LeftButton);

        EXPECT_TRUE(shownWhileDragging);
        EXPECT_TRUE(dropped);
        EXPECT_EQ(Titles(*editor.Details), c.titles);
        EXPECT_TRUE(picker->isVisible()) << "still up after the drop";

        vui::Form elsewhere;
        ActivateElsewhere(elsewhere);
        EXPECT_FALSE(picker->isVisible()) << "the editor left for another window hides it";
        // The callback holds references to locals of this pass while the picker lives on into the
        // next, so it has to be cleared here.
        picker->RunDrag = nullptr;
        m_editor.reset();
    }
}

// The lines are priced from the document's price list: the picker's prices are that list's.
TEST_P(OrderEditorPickerDrag, ThePickerShowsThePricesOfTheDocumentsPriceList)
{
    const int id = AddFunction(12, "Patio");
    {
        vdb::Table headers(Db(), QString::fromLatin1(Kind().headerFile));
        headers.Open();
        ASSERT_TRUE(headers.Locate(QStringLiteral("Transaction Number"), id));
        headers.Edit();
        // Written to the stored header before the editor opens, so the 3 can reach the picker only
        // by way of the document.
        headers.FieldByName(QStringLiteral("Price List")).SetAsInteger(3);
        headers.Post();
    }
    OrderEditor& editor = Open(id);
    SelectPage(editor, QStringLiteral("Details"));
    ASSERT_TRUE(vtest::ShowActive(editor));
    MoveOver(*editor.DetailList->viewport(), QPoint(50, 60));
    TctPicker* picker = ExistingCatalogPicker();
    ASSERT_TRUE(picker && picker->isVisible());
    EXPECT_EQ(picker->PriceList(), 3);
}

TEST_P(OrderEditorPickerDrag, APressOnTheBookingPickerKeepsItUpUntilTheEditorIsLeft)
{
    // The Booking field shows for a room of the room book.
    OrderEditor& editor = OpenActive("Hall", QStringLiteral("Summary"));
    // Focus arrives only in an active window, which OpenActive has seen to.
    editor.Booking->setFocus(Qt::TabFocusReason);
    TRoomBookingPicker* picker = ExistingRoomBookingPicker();
    ASSERT_TRUE(picker && picker->isVisible()) << "the Booking field brings it up";
    EXPECT_TRUE(PressActivates(*picker));

    // Back to the editor and out again: only leaving for another window hides it.
    ASSERT_TRUE(vtest::ShowActive(editor));
    EXPECT_TRUE(picker->isVisible());
    vui::Form elsewhere;
    ActivateElsewhere(elsewhere);
    EXPECT_FALSE(picker->isVisible());
}

// Neither kind is one of the fixture's server copies, so these tests run on SQLite.
INSTANTIATE_TEST_SUITE_P(Kinds, OrderEditorPickerDrag,
                         ::testing::Values(&vorders::ContractKind(), &vorders::QuoteKind()), vtest::EditorKindName());

} // namespace
