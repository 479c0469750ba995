/*
 * Checks where the catalog picker snaps beside a grid, and what its lists, price column and drags
 * show. The fixture stocks two items and three templates; a test then takes the shared picker from
 * CatalogPicker, shows it and reads its tables, cells or running drag. Table checks read the
 * current record, so they depend on the picker call or loop that last moved it. The snapping rule
 * works on rectangles alone and needs no database.
 */
#include "catalog/windows/velCatTpltPickerForm.h"

#include "components/data/mxTable.h"
#include "components/grid/mxBaseGrid.h"
#include "tests/orders/velOrdersFixture.h"
#include "core/windows/velFloatingPickers.h"

#include <QCoreApplication>
#include <QDrag>
#include <QMouseEvent>
#include <QTabWidget>
#include <QMimeData>
#include <gtest/gtest.h>

namespace {

TEST(PickerSnap, ThePickerMovesToTouchTheGridUnlessTheyOverlap)
{
    const QRect grid(100, 300, 400, 200); // rows 300 to 499
    struct Case {
        const char* name;
        QRect picker;
        int top;
    };
    // Above the grid the new top is the grid's top less the picker's height, 300 - 168 = 132;
    // below it, the first row past the grid, 300 + 200 = 500. A picker at 200 covers rows 200 to
    // 367, which meet the grid's, so it stays.
    const Case cases[] = {
        {"50 pixels above", QRect(100, 82, 700, 168), 132},
        {"bottom on the row above the grid", QRect(100, 132, 700, 168), 132},
        {"overlapping", QRect(100, 200, 700, 168), 200},
        {"below", QRect(100, 600, 700, 168), 500},
        {"top just at the grid's bottom plus 1", QRect(100, 500, 700, 168), 500},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TctPicker::SnappedTop(c.picker, grid), c.top) << c.name;
}

class PickerTest : public vtest::OrdersTest {
protected:
    void SetUp() override
    {
        vtest::OrdersTest::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so the rows
        // below would otherwise still be added.
        if (IsSkipped() || HasFatalFailure())
            return;
        AddPriceList(1, 1, 0, 0, "200");
        // Soup is added first although its type is higher, so bread at the head of the list shows
        // an order by type, not by entry.
        AddCatalogItem("Soup", {{"Item Type", 2}});
        AddCatalogItem("bread", {{"Item Type", 1}});
        AddTemplate("Buffet");
        InsertRow("TemplateHeaders.DB", {{"Template Short Name", "Hidden"}, {"Show In Pick List", false}});
        InsertRow("TemplateHeaders.DB", {{"Template Short Name", "Lunch"}, {"Show In Pick List", true}});
        const auto headersFile = Open("TemplateHeaders.DB");
        vdb::Table& headers = *headersFile;
        headers.Locate(QStringLiteral("Template Short Name"), QStringLiteral("Buffet"));
        headers.Edit();
        headers.FieldByName(QStringLiteral("Show In Pick List")).SetAsBoolean(true);
        headers.Post();
    }
    void TearDown() override
    {
        // CatalogPicker keeps returning one object with open tables, so it is freed before the
        // base class takes down what those tables read.
        FreeCatalogPicker();
        vtest::OrdersTest::TearDown();
    }

    static QString Current(moxTable& table, const char* field)
    {
        return table.FieldByName(QString::fromLatin1(field)).AsString();
    }
};

TEST_P(PickerTest, ListsItemsByTypeAndOnlyTheTemplatesShownInThePickList)
{
    TctPicker& picker = CatalogPicker();
    EXPECT_EQ(&picker, &CatalogPicker()) << "one picker for the run";
    EXPECT_TRUE(IsFloatingPicker(picker));
    picker.ShowInactive();
    EXPECT_EQ(picker.Catalog->RecordCount(), 2);
    EXPECT_EQ(Current(*picker.Catalog, "Catalog Short Name"), QStringLiteral("bread")) << "type 1 first";
    EXPECT_EQ(picker.Templates->RecordCount(), 2);
    QStringList names;
    for (picker.Templates->First(); !picker.Templates->Eof(); picker.Templates->Next())
        names << Current(*picker.Templates, "Template Short Name");
    EXPECT_EQ(names, (QStringList{QStringLiteral("Buffet"), QStringLiteral("Lunch")}));
}

TEST_P(PickerTest, GotoCatalogItemIgnoresLetterCaseAndThePriceColumnFollowsThePriceList)
{
    TctPicker& picker = CatalogPicker();
    picker.ShowInactive();
    picker.GotoCatalogItem(QStringLiteral("SOUP"));
    EXPECT_EQ(Current(*picker.Catalog, "Catalog Short Name"), QStringLiteral("Soup"));
    const int row = picker.CatalogList->ActiveRow();
    picker.GotoCatalogItem(QStringLiteral("soup"));
    EXPECT_EQ(picker.CatalogList->ActiveRow(), row) << "the current item in other case stays";
    picker.GotoCatalogItem(QStringLiteral("none such"));
    EXPECT_EQ(Current(*picker.Catalog, "Catalog Short Name"), QStringLiteral("Soup"));

    // Asks the grid's cell callback for column 2 directly. A cell without a Currency pointer, or
    // with a null one, gives -1, which no expected amount equals.
    const auto priceShown = [&] {
        vbase::Currency* shown = nullptr;
        vui::CellData data;
        picker.CatalogList->OnGetCellData(*picker.CatalogList, row, 2, data);
        if (auto** amount = std::get_if<vbase::Currency*>(&data))
            shown = *amount;
        return shown ? *shown : vbase::Currency::FromInt(-1);
    };
    ASSERT_EQ(picker.PriceList(), Module().CodeLists().clPriceList.GetDefaultCode());
    EXPECT_EQ(picker.PriceList(), 1);
    EXPECT_EQ(priceShown(), vtest::Money("10.00")) << "twice the cost of 5.00";
    picker.SetPriceList(0);
    EXPECT_EQ(priceShown(), vtest::Money("12.00"));
}

TEST_P(PickerTest, ADragCarriesTheRowUnderTheMouseAndTheCursorOfTheModeTheTargetSets)
{
    TctPicker& picker = CatalogPicker();
    picker.ShowInactive();
    picker.Pages->setCurrentIndex(1);
    moxBaseGrid& grid = *picker.TemplateList;
    // Data rows start after the locked ones, so adding 1 reaches the second template, Lunch after
    // Buffet.
    const QRect lunch = grid.CellRect(grid.LockedRows() + 1, 1);
    ASSERT_TRUE(lunch.isValid());

    QString dragged;
    bool isTemplate = false;
    int mode = 0;
    QDrag* running = nullptr;
    // Replaces the step that runs the drag, so the test can look at the source while it is active.
    // A failed ASSERT leaves only this lambda; the checks after the mouse events still run.
    picker.RunDrag = [&](QDrag& drag) {
        running = picker.RunningDrag();
        EXPECT_TRUE(drag.mimeData()->hasFormat(QString::fromLatin1(vcatalog::PickerDragMimeType)));
        vcatalog::PickerDragSource* source = vcatalog::ActivePickerDrag();
        ASSERT_NE(source, nullptr);
        dragged = source->DraggedRecord().FieldByName(QStringLiteral("Template Short Name")).AsString();
        isTemplate = source->IsTemplateDrag();
        source->SetDropMode(vcatalog::CRCOPYBELOW);
        mode = source->DropMode();
        EXPECT_FALSE(drag.dragCursor(Qt::CopyAction).isNull());
    };
    QMouseEvent press(QEvent::MouseButtonPress, lunch.center(), grid.viewport()->mapToGlobal(lunch.center()),
                      Qt::LeftButton, Qt::LeftButton, Qt::ControlModifier);
    QCoreApplication::sendEvent(grid.viewport(), &press);
    const QPoint away = lunch.center() + QPoint(30, 0);
    // A move event names no button of its own; the held left button stands in the buttons
    // argument. sendEvent returns once the event is handled, so the results can be checked right
    // after it.
    QMouseEvent move(QEvent::MouseMove, away, grid.viewport()->mapToGlobal(away), Qt::NoButton, Qt::LeftButton,
                     Qt::ControlModifier);
    QCoreApplication::sendEvent(grid.viewport(), &move);

    EXPECT_NE(running, nullptr);
    EXPECT_EQ(dragged, QStringLiteral("Lunch"));
    EXPECT_TRUE(isTemplate);
    EXPECT_EQ(mode, vcatalog::CRCOPYBELOW);
    EXPECT_TRUE(picker.CopyFlag()) << "Ctrl was held";
    EXPECT_EQ(vcatalog::ActivePickerDrag(), nullptr) << "cleared when the drag ends";
    EXPECT_EQ(picker.RunningDrag(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Storages, PickerTest, vtest::Storages(), vtest::CaseName());

} // namespace
