/*
 * Checks that the rights are enforced inside the handlers themselves and not merely by disabled
 * buttons. A table of cases pairs an action with a test for its effect on the stored rows; one
 * loop runs each action twice, first one level too low and then at the level it needs. The actions
 * build their own form each time, so the second run starts afresh. The logged-in user and the
 * security switch are global state, saved before the cases and restored after them.
 */
#include "catalog/engine/CatalogTexts.h"
#include "catalog/windows/velISPicker.h"
#include "catalog/windows/velIngredientForm.h"
#include "catalog/windows/velIngredientListForm.h"
#include "catalog/windows/velSupplierForm.h"
#include "catalog/windows/velSupplierListForm.h"
#include "catalog/windows/velUnitOfMeasureForm.h"
#include "catalog/windows/velUnitOfMeasureListForm.h"

#include "components/data/mxSubTable.h"
#include "components/data/mxTable.h"
#include "components/grid/mxBaseGrid.h"
#include "core/engine/VelmoraGlobals.h"
#include "core/windows/velGeneralSupport.h"
#include "platform/db/Field.h"
#include "platform/ui/ScriptedMessageBoxes.h"
#include "tests/catalog/CatalogTestFixture.h"
#include "tests/orders/velOrdersFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using vcatalog::SupplierRole;

// Every handler of the ingredient, supplier and unit windows that changes data, called directly
// with one level less than it needs (nothing may change) and then with that level (it changes).
class CatalogRightsTest : public vtest::CatalogTest {
protected:
    void SetUp() override
    {
        vtest::CatalogTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Saved before any test logs somebody in, as the login outlasts the fixture and would
        // reach later tests.
        m_savedUser = LoggedInUser();
        m_savedSecurity = VelmoraGlobals::Instance().UseSecurity;
        StoreUnit(202, QStringLiteral("Ounce"), Weight, 28.35);
        StoreUnit(203, QStringLiteral("Dram"), Weight, 1.77);
        // ACME holds both supplier roles, so taking it off as secondary can be seen without
        // touching the primary one.
        StoreIngredient(1, QStringLiteral("FLOUR"), "2.00", 1, QStringLiteral("kg"),
                        {{QStringLiteral("Name"), QStringLiteral("Bread flour")},
                         {QStringLiteral("Primary Supplier"), QStringLiteral("ACME")},
                         {QStringLiteral("Secondary Supplier"), QStringLiteral("ACME")}});
        // Has no supplier at first; finding ACME there later can only come from the drop.
        StoreIngredient(2, QStringLiteral("SALT"), "1.00", 1, QStringLiteral("g"),
                        {{QStringLiteral("Name"), QStringLiteral("Sea salt")}});
        StoreIngredient(3, QStringLiteral("PEPPER"), "3.00", 1, QStringLiteral("g"));
        // NOBODY is named by no ingredient and is the row the supplier void removes, leaving one.
        for (const auto& [tno, name] : {std::pair{90, "ACME"}, std::pair{91, "NOBODY"}})
            StoreRow(QStringLiteral("Suppliers.db"),
                     {{QStringLiteral("Transaction Number"), tno},
                      {QStringLiteral("Supplier Short Name"), QString::fromLatin1(name)},
                      {QStringLiteral("Company Name"), QString::fromLatin1(name) + QStringLiteral(" Foods")}});
        // The only phone number, so a row count of 0 proves that it was removed.
        StoreRow(QStringLiteral("PhoneNumbers.DB"), {{QStringLiteral("Transaction Number"), 95},
                                                     {QStringLiteral("Owner Transaction Number"), 90},
                                                     {QStringLiteral("Phone Number"), QStringLiteral("555-0101")}});
    }

    void TearDown() override
    {
        // The drop case shows the picker through a global function, so it is not owned by that
        // case and has to be freed here, before the base fixture is taken down.
        FreeIngredientPicker();
        SetLoggedInUser(m_savedUser);
        VelmoraGlobals::Instance().UseSecurity = m_savedSecurity;
        vtest::CatalogTest::TearDown();
    }

    // Shows an editor on the record with this number and gives it to the caller. All editors share
    // m_info, so only one should be alive at a time.
    template <class Form>
    std::unique_ptr<Form> Editor(int id)
    {
        auto form = std::make_unique<Form>();
        m_info.Id = id;
        form->SetTagPointer(&m_info);
        form->show();
        return form;
    }

    // Makes the row with this key the grid's active one and voids it. Returns void because
    // ASSERT_TRUE needs that; if the key is missing it leaves before Void, and the case fails.
    template <class List>
    static void VoidRow(List& list, moxTable& table, moxBaseGrid& grid, const QString& field, const char* key)
    {
        list.show();
        ASSERT_TRUE(table.Locate(field, QString::fromLatin1(key)));
        // The record number is translated to a grid row, since the two need not be equal.
        grid.SetActiveRow(grid.RowOfRecNo(table.RecNo()));
        list.Void();
    }

    QString Text(const char* file, int tno, const char* field)
    {
        return Value(file, tno, QString::fromLatin1(field)).AsString();
    }

    TFormLaunchInfo m_info;
    TLoggedInUser m_savedUser;
    bool m_savedSecurity = false;
};

TEST_P(CatalogRightsTest, EveryHandlerChangesNothingWithoutItsLevel)
{
    // One handler with the lowest level that lets it work. The area is held by reference, so it
    // must name a string that outlives the loop.
    struct Case {
        const char* name;
        const QString& area;
        int level;
        bool asks; // a question comes before the change
        std::function<void()> act;
        std::function<bool()> changed;
    };
    // Calls Save directly after editing the table, so no button state stands between the test and
    // the handler's own check.
    const auto salesperson = [this](TSupplierForm& form) {
        form.Supplier->Edit();
        form.Supplier->FieldByName(QStringLiteral("Salesperson")).SetAsString(QStringLiteral("Dana"));
        form.Save();
    };
    // The list voids need level 3 and the changes made in the editors level 2. Nothing is reset
    // between cases, so each one checks a row or field that no other case changes.
    const Case cases[] = {
        {"ingredient list Void", vcatalog::IngredientRight, 3, true,
         [&] {
             TIngredientListForm list;
             VoidRow(list, *list.Ingredients, *list.IngredientList, QStringLiteral("Ingredient Short Name"), "PEPPER");
         },
         [&] { return Value("Ingredients.DB", 3, QStringLiteral("Cost")).IsEmpty(); }},
        {"ingredient editor Save", vcatalog::IngredientRight, 2, false,
         [&] {
             auto form = Editor<TIngredientForm>(2);
             form->Ingredient->Edit();
             form->Ingredient->FieldByName(QStringLiteral("External Id")).SetAsString(QStringLiteral("X-1"));
             form->Save();
             // Drops whatever edit a refused Save left pending before the form is destroyed.
             form->Ingredient->Cancel();
         },
         [&] { return Text("Ingredients.DB", 2, "External Id") == QStringLiteral("X-1"); }},
        {"supplier list Void", vcatalog::SupplierRight, 3, true,
         [&] {
             TSupplierListForm list;
             VoidRow(list, *list.Suppliers, *list.SupplierList, QStringLiteral("Supplier Short Name"), "NOBODY");
         },
         [&] { return RowCount(QStringLiteral("Suppliers.db")) == 1; }},
        {"supplier editor Save", vcatalog::SupplierRight, 2, false,
         [&] {
             auto form = Editor<TSupplierForm>(90);
             salesperson(*form);
             form->Supplier->Cancel();
         },
         [&] { return Text("Suppliers.db", 90, "Salesperson") == QStringLiteral("Dana"); }},
        {"supplier editor phone Void", vcatalog::SupplierRight, 2, true,
         [&] { Editor<TSupplierForm>(90)->VoidPhone(); },
         [&] { return RowCount(QStringLiteral("PhoneNumbers.DB")) == 0; }},
        {"supplier editor ingredient taken off", vcatalog::SupplierRight, 2, true,
         [&] { Editor<TSupplierForm>(90)->RemoveIngredient(SupplierRole::Secondary); },
         [&] { return Value("Ingredients.DB", 1, QStringLiteral("Secondary Supplier")).IsNullOrEmpty(); }},
        {"supplier editor drop", vcatalog::SupplierRight, 2, false,
         [&] {
             auto form = Editor<TSupplierForm>(90);
             IngredientPicker().ShowInactive();
             // Stands in for a mouse drag by passing the short name straight to the handler.
             form->DropIngredient(SupplierRole::Primary, QStringLiteral("SALT"));
         },
         [&] { return Text("Ingredients.DB", 2, "Primary Supplier") == QStringLiteral("ACME"); }},
        {"unit list Void", vcatalog::UnitRight, 3, true,
         [&] {
             TUnitsOfMeasureListForm list;
             VoidRow(list, *list.Units, *list.UnitList, QStringLiteral("Unit Name"), "Dram");
         },
         [&] { return Value("UnitsOfMeasure.DB", 203, QStringLiteral("Unit Name")).IsEmpty(); }},
        {"unit editor Save", vcatalog::UnitRight, 2, false,
         [&] {
             auto form = Editor<TUnitOfMeasureForm>(202);
             form->Unit->Edit();
             form->Unit->FieldByName(QStringLiteral("Larger Unit")).SetAsString(QStringLiteral("lb"));
             form->Save();
             form->Unit->Cancel();
         },
         [&] { return Text("UnitsOfMeasure.DB", 202, "Larger Unit") == QStringLiteral("lb"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // New for each case, so that Shown holds no boxes from an earlier one.
        vui::ScriptedMessageBoxes boxes;
        // One level too low: a handler that needs 3 is tried with 2, one that needs 2 with 1.
        vtest::LogInWithRights(Module(), {{c.area.toLatin1().constData(), c.level - 1}});
        c.act();
        EXPECT_FALSE(c.changed()) << "with level " << c.level - 1;
        // Applies only to handlers that ask before changing; the others may show a message when
        // they refuse.
        EXPECT_TRUE(boxes.Shown().empty() || !c.asks) << "nothing asked without the right";

        vtest::LogInWithRights(Module(), {{c.area.toLatin1().constData(), c.level}});
        // Queued only after the refused attempt, so that attempt could not have used up the
        // answer.
        if (c.asks)
            boxes.Answer(vui::ModalResult::Yes);
        // The same action can be repeated because the first run left the data as it was.
        c.act();
        EXPECT_TRUE(c.changed()) << "with level " << c.level;
    }
}

// The whole table of cases runs once for each storage.
INSTANTIATE_TEST_SUITE_P(Catalog, CatalogRightsTest, vtest::Storages(), vtest::CaseName());

} // namespace
