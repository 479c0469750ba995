/*
 * Drives the catalog list window against a small test database and checks both what the window
 * shows and what reaches Catalog.DB. The fixture's SetUp stores two price lists and two items, and
 * each test then builds its own form on top of them. Rows are found through the form's dataset,
 * while stored prices, names and row counts are read back apart from the form, so an edit that
 * stayed in the window would not pass for a stored one.
 */
#include "catalog/windows/velCatalogListForm.h"

#include "components/editors/mxCTEdit.h"
#include "components/grid/mxBaseGrid.h"
#include "components/grid/mxBaseTableCell.h"
#include "components/grid/mxEditCell.h"
#include "components/toolbar/mxToolBar.h"
#include "platform/ui/ScriptedMessageBoxes.h"
#include "tests/orders/velOrdersFixture.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

using T = moxToolBarButtonTypes;

class CatalogListTest : public vtest::OrdersTest {
protected:
    void SetUp() override
    {
        // A skip or fatal failure inside the base SetUp ends only that function, so the state must
        // be checked here before any row is added.
        vtest::OrdersTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        AddPriceList(0, 0);              // typed prices
        AddPriceList(1, 1, 0, 0, "200"); // twice the unit cost
        AddCatalogItem("Soup");
        AddCatalogItem("Wine", {{"Recipe Short Name", "House Red"}});
    }

    // Finds the record in the form's own dataset and turns its record number into a grid row. The
    // dataset stays on that record afterwards. A failed Locate is reported but does not stop the
    // test.
    static int RowOf(TCatalogListForm& list, const char* shortName)
    {
        EXPECT_TRUE(list.Catalog->Locate(QStringLiteral("Catalog Short Name"), QString::fromLatin1(shortName)));
        return list.CatalogItems->RowOfRecNo(list.Catalog->RecNo());
    }

    // Opens the table anew instead of using the form's dataset, then unpacks the Prices bytes into
    // an array indexed by price list number.
    PriceListArray PricesOf(const char* shortName)
    {
        const auto stored = Open("Catalog.DB");
        EXPECT_TRUE(stored->Locate(QStringLiteral("Catalog Short Name"), QString::fromLatin1(shortName)));
        return PriceListArray::FromBytes(stored->FieldByName(QStringLiteral("Prices")).AsBytes());
    }

    // Lets the cell work out its attributes for this very row and column, since two rows of one
    // column can differ in access.
    static vui::CellAccess AccessOf(TCatalogListForm& list, int row, int col)
    {
        moxCellAttributes attributes;
        list.CatalogItems->CellAt(row, col)->ResolveAttributes(row, col, attributes);
        return attributes.access;
    }
};

TEST_P(CatalogListTest, ThePriceColumnFollowsTheChosenListAndATypedPriceIsStoredOnlyWhereItMayBeTyped)
{
    TCatalogListForm list;
    list.show();
    const int soup = RowOf(list, "Soup");
    ASSERT_EQ(list.ShownPriceList(), 1) << "the default list at first show";
    // The same cell object is asked for its heading again after the list is switched, so the form
    // has to update the heading in place.
    const auto* priceCell =
        dynamic_cast<moxBaseTableCell*>(list.CatalogItems->ColDefaultCell(TCatalogListForm::PriceColumn));
    ASSERT_NE(priceCell, nullptr);
    EXPECT_EQ(priceCell->ColumnHeading(), QStringLiteral("Entry 1 Price"));
    EXPECT_EQ(AccessOf(list, soup, TCatalogListForm::PriceColumn), vui::CellAccess::otxReadOnly)
        << "list 1 computes its prices";
    // Calling StorePrice directly goes past the read-only cell, which shows that the method itself
    // turns the price down for a computed list: entry 1 stays 10.00, not 99.00.
    list.StorePrice(soup, vtest::Money("99.00"));
    EXPECT_EQ(PricesOf("Soup").entries[1].price, vtest::Money("10.00")) << "nothing typed is stored";

    // Setting the code selects the entry, and the call to activated then plays the part of the
    // user's choice that the form reacts to.
    list.ShowPriceFor->SetCode(0);
    list.ShowPriceFor->activated(list.ShowPriceFor->currentIndex());
    ASSERT_EQ(list.ShownPriceList(), 0);
    EXPECT_EQ(priceCell->ColumnHeading(), QStringLiteral("Entry 0 Price"));
    EXPECT_EQ(AccessOf(list, soup, TCatalogListForm::PriceColumn), vui::CellAccess::otxNormal);

    list.StorePrice(soup, vtest::Money("13.50"));
    const PriceListArray prices = PricesOf("Soup");
    EXPECT_EQ(prices.entries[0].price, vtest::Money("13.50"));
    EXPECT_EQ(prices.entries[0].dateSet, 0.0) << "the list stamps nothing";

    // Column 4 varies by row: Wine was stored with a recipe name and is read-only, while Soup has
    // none and can be edited.
    EXPECT_EQ(AccessOf(list, RowOf(list, "Wine"), 4), vui::CellAccess::otxReadOnly) << "a recipe's cost";
    EXPECT_EQ(AccessOf(list, soup, 4), vui::CellAccess::otxNormal);
}

TEST_P(CatalogListTest, AShortNameTypedInItsCellIsStoredAndATakenOneSaysWhy)
{
    TCatalogListForm list;
    list.show();
    auto* cell = dynamic_cast<moxEditCell*>(list.CatalogItems->ColDefaultCell(1));
    ASSERT_NE(cell, nullptr);
    // Edits one name as a user would: activate the row, open the editor, select the old text so
    // the keys replace it, then ask to keep the result. Returns whether the grid agreed to stop
    // editing.
    const auto type = [&](const char* shortName, const char* typed) {
        list.CatalogItems->SetActiveCell(RowOf(list, shortName), 1);
        EXPECT_TRUE(list.CatalogItems->StartEditingState());
        EXPECT_NE(cell->Editor(), nullptr);
        cell->Editor()->selectAll();
        QTest::keyClicks(cell->Editor(), QString::fromLatin1(typed));
        return list.CatalogItems->StopEditingState(true);
    };

    EXPECT_FALSE(type("Soup", "Wine")) << "a taken name is not kept";
    EXPECT_EQ(cell->Editor()->MsgState(), moxMessageStates::msError);
    EXPECT_EQ(cell->Editor()->GetMessageText(), QStringLiteral("A unique name is required"));
    EXPECT_TRUE(list.CatalogItems->InEditingState()) << "the typing stays to be mended";
    // Gives up the refused text. The next call has to find the row under Soup again and start a
    // fresh edit.
    list.CatalogItems->StopEditingState(false);

    EXPECT_TRUE(type("Soup", "Broth"));
    const auto stored = Open("Catalog.DB");
    // Broth found and Soup gone together show that the row was renamed, not that a second one was
    // added.
    EXPECT_TRUE(stored->Locate(QStringLiteral("Catalog Short Name"), QStringLiteral("Broth")));
    EXPECT_FALSE(stored->Locate(QStringLiteral("Catalog Short Name"), QStringLiteral("Soup")));
}

TEST_P(CatalogListTest, RightsDecideEditingInsertAndRemove)
{
    struct Case {
        int level;
        vui::CellAccess access;
        bool insert;
        bool remove;
    };
    // The cases share one database, so the one level that removes a row comes last: the counts run
    // 2, 2, 1.
    for (const Case& c :
         {Case{1, vui::CellAccess::otxReadOnly, false, false}, Case{2, vui::CellAccess::otxNormal, true, false},
          Case{3, vui::CellAccess::otxNormal, true, true}}) {
        // The login comes before the form is built, so that each form starts with the rights of
        // its case.
        LogInWith({{"Catalog", c.level}});
        TCatalogListForm list;
        list.show();
        EXPECT_EQ(list.CatalogItems->Access(), c.access) << c.level;
        EXPECT_EQ(list.ToolBar->ShownButtons().Contains(T::tbbInsert), c.insert) << c.level;
        EXPECT_EQ(list.ToolBar->ShownButtons().Contains(T::tbbVoid), c.remove) << c.level;
        vui::ScriptedMessageBoxes boxes;
        boxes.Answer(vui::ModalResult::Yes);
        list.Void();
        EXPECT_EQ(RowCount(QStringLiteral("Catalog.DB")), c.remove ? 1 : 2) << c.level;
    }
}

TEST_P(CatalogListTest, RemovingAsksFirstAndOnlyYesRemoves)
{
    TCatalogListForm list;
    list.show();
    // Void works on the active row, which also supplies the name in the question.
    list.CatalogItems->SetActiveRow(RowOf(list, "Soup"));
    vui::ScriptedMessageBoxes boxes;
    for (const vui::ModalResult answer : {vui::ModalResult::No, vui::ModalResult::Cancel}) {
        boxes.Answer(answer);
        list.Void();
        EXPECT_EQ(boxes.LastText(), QStringLiteral("Remove catalog entry for Soup?"));
        EXPECT_EQ(RowCount(QStringLiteral("Catalog.DB")), 2);
    }
    boxes.Answer(vui::ModalResult::Yes);
    list.Void();
    EXPECT_EQ(RowCount(QStringLiteral("Catalog.DB")), 1);
}

// Parameterized tests run only once instantiated; here each runs once per storage, with names from
// CaseName.
INSTANTIATE_TEST_SUITE_P(Storages, CatalogListTest, vtest::Storages(), vtest::CaseName());

} // namespace
