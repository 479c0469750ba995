/*
 * Tests the supplier editor and the ingredient picker, alone and together, on the same stored
 * suppliers, ingredients, recipe and phones. The editor learns which supplier to open from a
 * launch info set before it is shown. A drag is played through in one call: mouse events sent to a
 * picker grid make the picker call its RunDrag hook, and the test's hook may drop the drag on an
 * editor grid, after which the tables and both ingredient lists are checked. The picker is shared
 * by whoever asks for it, so its tab and hook stay as last set until TearDown frees it.
 */
#include "catalog/engine/PickerDrag.h"
#include "catalog/windows/velISPicker.h"
#include "catalog/windows/velSupplierForm.h"

#include "components/data/mxSubTable.h"
#include "components/data/mxTable.h"
#include "components/editors/mxCTEdit.h"
#include "components/editors/mxEdit.h"
#include "components/grid/mxBaseGrid.h"
#include "components/toolbar/mxToolBar.h"
#include "core/engine/velCodeLists.h"
#include "core/windows/velGeneralSupport.h"
#include "core/windows/velWindowRegistry.h"
#include "platform/db/Field.h"
#include "platform/ui/ScriptedMessageBoxes.h"
#include "tests/catalog/CatalogTestFixture.h"
#include "tests/support/WindowShot.h"

#include <QCoreApplication>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

using T = moxToolBarButtonTypes;
using vcatalog::SupplierRole;

// Stands in for the phone editor: "saves" a phone for the owner it was opened for and closes.
class PhoneEditorStandIn final : public vui::Form {
public:
    // Does its work in OnShow, because the launch info is attached to a finished form and can't be
    // read while this constructor runs. Without a launch info it notes 0 and stores nothing.
    PhoneEditorStandIn(vdb::Database& db, int& seenId) : m_db(db), m_seenId(seenId)
    {
        OnShow = [this] {
            TFormLaunchInfo* info = FormLaunchInfo(*this);
            m_seenId = info ? info->Id : 0;
            // A negative Id asks for a new phone and carries the owner with its sign turned: -90
            // stores a phone owned by 90. Other values store nothing.
            if (info && info->Id < 0) {
                vtest::StoreRow(m_db, QStringLiteral("PhoneNumbers.DB"),
                                {{QStringLiteral("Transaction Number"), 99},
                                 {QStringLiteral("Owner Transaction Number"), -info->Id},
                                 {QStringLiteral("Phone Type"), 1},
                                 {QStringLiteral("Phone Number"), QStringLiteral("555-0199")}});
                // Hands the new phone's number back to the caller, which needs it to find the
                // saved row. 99 is clear of the stored phones 95 and 96.
                info->Result = 99;
            }
            // Queued, so the form closes from the event loop once showing it is over and not from
            // inside its own OnShow.
            QMetaObject::invokeMethod(
                this, [this] { close(); }, Qt::QueuedConnection);
        };
    }

private:
    vdb::Database& m_db;
    // Belongs to the test, which reads it after InsertPhone has returned.
    int& m_seenId;
};

// ACME ("Cuisine\Fine") is FLOUR's primary and SUGAR's secondary supplier and has two phones;
// OTHER supplies SALT.
class SupplierWindowTest : public vtest::CatalogTest {
protected:
    void SetUp() override
    {
        vtest::CatalogTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Gives both lists the codes 0 to 9. The picker test relies on this: BREAD has recipe type
        // 2, and type 7 can be chosen although no ingredient has it.
        for (moxCodeList* types : {&Module().CodeLists().clIngredientTypes, &Module().CodeLists().clRecipeTypes}) {
            for (int code = 0; code < 10; ++code)
                types->SetEntry(code, {code, {}, QStringLiteral("Type %1").arg(code)});
            types->Save();
        }
        // The C++ literal holds a single backslash in the stored name, which the window title has
        // to take apart.
        for (const auto& [tno, name, company] :
             {std::tuple{90, "ACME", "Cuisine\\Fine"}, std::tuple{91, "OTHER", "Other Foods"}})
            StoreRow(QStringLiteral("Suppliers.db"),
                     {{QStringLiteral("Transaction Number"), tno},
                      {QStringLiteral("Supplier Short Name"), QString::fromLatin1(name)},
                      {QStringLiteral("Company Name"), QString::fromLatin1(company)}});
        // The supplier is linked by short name, and the order number beside it is that supplier's
        // own number for the ingredient. FLOUR and SALT have no secondary supplier and SUGAR has
        // no primary one, so an ingredient appears under one role at the start.
        StoreIngredient(1, QStringLiteral("FLOUR"), "2.00", 1, QStringLiteral("kg"),
                        {{QStringLiteral("Name"), QStringLiteral("Bread flour")},
                         {QStringLiteral("Primary Supplier"), QStringLiteral("ACME")},
                         {QStringLiteral("Primary Supplier No"), QStringLiteral("F-1")}});
        StoreIngredient(2, QStringLiteral("SALT"), "1.00", 1, QStringLiteral("kg"),
                        {{QStringLiteral("Name"), QStringLiteral("Sea salt")},
                         {QStringLiteral("Primary Supplier"), QStringLiteral("OTHER")},
                         {QStringLiteral("Primary Supplier No"), QStringLiteral("S-9")}});
        StoreIngredient(3, QStringLiteral("SUGAR"), "1.50", 1, QStringLiteral("kg"),
                        {{QStringLiteral("Name"), QStringLiteral("Caster sugar")},
                         {QStringLiteral("Secondary Supplier"), QStringLiteral("ACME")},
                         {QStringLiteral("Secondary Supplier No"), QStringLiteral("G-2")}});
        StoreRecipe(60, QStringLiteral("BREAD"), 1, 1, QStringLiteral("portion"), "0",
                    {{QStringLiteral("Title"), QStringLiteral("Bread")}, {QStringLiteral("Recipe Type"), 2}});
        // Both phones belong to supplier 90, so the editor for ACME starts with 2.
        for (const auto& [tno, number] : {std::pair{95, "555-0101"}, std::pair{96, "555-0102"}})
            StoreRow(QStringLiteral("PhoneNumbers.DB"),
                     {{QStringLiteral("Transaction Number"), tno},
                      {QStringLiteral("Owner Transaction Number"), 90},
                      {QStringLiteral("Phone Type"), 1},
                      {QStringLiteral("Phone Number"), QString::fromLatin1(number)}});
    }

    void TearDown() override
    {
        // The picker outlives a test unless it is freed. It goes before the base tears down, so
        // that its tables don't carry over into the next case.
        FreeIngredientPicker();
        vtest::CatalogTest::TearDown();
    }

    // Opens the editor on a stored supplier (90) or on a new one (-1). The form keeps a pointer to
    // m_info, so the Id is set before show, and a second call in the same test would change the
    // info under the first form.
    std::unique_ptr<TSupplierForm> Editor(int id)
    {
        auto form = std::make_unique<TSupplierForm>();
        m_info.Id = id;
        form->SetTagPointer(&m_info);
        form->show();
        return form;
    }

    // Reads the values in the table's own order, which the expected lists depend on. It walks the
    // form's live table and leaves it at the end, so anything that needs the current record has to
    // be read before.
    static QStringList Column(moxTable& table, const char* field)
    {
        QStringList values;
        for (table.First(); !table.Eof(); table.Next())
            values << table.FieldByName(QString::fromLatin1(field)).AsString();
        return values;
    }

    vbase::Variant Ingredient(int tno, const char* field)
    {
        return Value("Ingredients.DB", tno, QString::fromLatin1(field));
    }

    // A left press on the data row of the picker's grid holding the record and a move past the drag
    // distance; the drag runs what the test gives.
    void DragFromPicker(moxBaseGrid& grid, moxTable& table, const char* field, const QString& key,
                        Qt::KeyboardModifiers atPress, std::function<void(QDrag&)> run)
    {
        // The asserts in this helper leave the helper but not the calling test. The hook then
        // hasn't run, and the caller's variables keep their starting values.
        TisPicker& picker = IngredientPicker();
        ASSERT_TRUE(table.Locate(QString::fromLatin1(field), key));
        // The table is already on the wanted record, so its record number gives the grid row. An
        // invalid rectangle would mean there is no such cell to press.
        const QRect cell = grid.CellRect(grid.RowOfRecNo(table.RecNo()), 1);
        ASSERT_TRUE(cell.isValid());
        // Takes the place of running the drag for real, which would wait for a user to move and
        // release the mouse.
        picker.RunDrag = std::move(run);
        Press(grid, cell.center(), atPress);
    }

    // Sends both events straight to the viewport, which is where a scrolling grid gets its mouse
    // input. They are handled before sendEvent returns, so a started drag has run its hook by the
    // end of this call. The modifiers go with the press alone; the move carries none, which shows
    // that Ctrl is read at the press.
    static void Press(moxBaseGrid& grid, QPoint at, Qt::KeyboardModifiers atPress)
    {
        QMouseEvent press(QEvent::MouseButtonPress, at, grid.viewport()->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, atPress);
        QCoreApplication::sendEvent(grid.viewport(), &press);
        // 30 pixels is well past Qt's usual start distance of 10, so the move counts as a drag and
        // not as a shaky click.
        const QPoint away = at + QPoint(30, 0);
        QMouseEvent move(QEvent::MouseMove, away, grid.viewport()->mapToGlobal(away), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(grid.viewport(), &move);
    }

    // What the platform does with a drag let go over the grid.
    static bool DropOn(moxBaseGrid& grid, QDrag& drag)
    {
        // Must be called from inside the RunDrag hook, as the mime data belongs to the drag and
        // goes with it.
        QWidget* target = grid.viewport();
        const QPoint at(20, 20);
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, drag.mimeData(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        // A target that refuses the enter isn't sent a drop, so false means refused at either
        // step.
        if (!enter.isAccepted())
            return false;
        QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, drag.mimeData(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &drop);
        return drop.isAccepted();
    }

    // A member and not a local of Editor, since the form keeps its address after that method
    // returns.
    TFormLaunchInfo m_info;
};

// Opens ACME and checks the title, the phones and the two ingredient lists. "Cuisine\Fine" turns
// into "Fine Cuisine" in the title. Then the focus is moved around to see the toolbar follow it.
TEST_P(SupplierWindowTest, TheEditorShowsThePhonesAndTheIngredientsSuppliedInBothRoles)
{
    auto form = Editor(90);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Supplier Fine Cuisine (ACME)")) << "backslash parts reversed";
    EXPECT_EQ(Column(*form->Phones, "Phone Number"),
              (QStringList{QStringLiteral("555-0101"), QStringLiteral("555-0102")}));
    EXPECT_EQ(Column(*form->PrimaryOf, "Ingredient Short Name"), QStringList{QStringLiteral("FLOUR")});
    EXPECT_EQ(Column(*form->SecondaryOf, "Ingredient Short Name"), QStringList{QStringLiteral("SUGAR")});
    vtest::SaveWindowShot(*form, QStringLiteral("supplier-summary"));

    // The toolbar follows the grid with the focus.
    struct FocusCase {
        QWidget* focus;
        TSupplierForm::Area area;
        moxToolBarButtonSet enabled;
    };
    // The phone grid offers insert, zoom and void, an ingredient grid zoom and void, and a plain
    // editor none of the three.
    for (const FocusCase& c :
         {FocusCase{form->grdPhones, TSupplierForm::Area::Phones, {T::tbbInsert, T::tbbZoomIn, T::tbbVoid}},
          FocusCase{form->edtSalesperson, TSupplierForm::Area::Other, {}},
          FocusCase{form->grdSecondaryOf, TSupplierForm::Area::SecondaryOf, {T::tbbZoomIn, T::tbbVoid}}}) {
        // The page has to be in front first, because Qt doesn't give the focus to a widget on a
        // hidden page. Events are then processed so that the toolbar can react before it is read.
        form->Pages->setCurrentIndex(c.area == TSupplierForm::Area::SecondaryOf ? 1 : 0);
        form->activateWindow();
        c.focus->setFocus();
        QCoreApplication::processEvents();
        EXPECT_EQ(form->FocusedArea(), c.area) << c.focus->objectName().toStdString();
        for (const T button : {T::tbbInsert, T::tbbZoomIn, T::tbbVoid})
            EXPECT_EQ(form->ToolBar->EnabledButtons().Contains(button), c.enabled.Contains(button))
                << c.focus->objectName().toStdString() << " button " << int(button);
    }

    // The picker beside the grids, as a 1366 x 768 screen shows them.
    form->Pages->setCurrentIndex(1);
    // The form takes the top 560 of the 768 pixels, and the picker starts right under it at height
    // 560.
    form->setGeometry(0, 0, 1366, 560);
    TisPicker& picker = IngredientPicker();
    picker.ShowInactive();
    picker.move(700, 560);
    vtest::KeepScreenShot({form.get(), &picker}, QStringLiteral("supplier-ingredients-with-picker"));
}

// Tries five pairs of names on one unsaved editor. A refused Save must leave it usable, as the
// last pair has to succeed on the same form.
TEST_P(SupplierWindowTest, ANewSupplierNeedsAFreeShortNameInAnyCaseAndACompanyName)
{
    vui::ScriptedMessageBoxes boxes;
    auto form = Editor(-1);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("New Supplier"));
    EXPECT_TRUE(form->PrimaryOf->IsEmpty()) << "a new supplier supplies nothing, though ingredients name no supplier";
    struct Case {
        const char* shortName;
        const char* company;
        bool saves;
    };
    // The fourth pair is complete but "acme" is already taken by ACME, so it is refused for the
    // name alone, ignoring case.
    for (const Case& c : {Case{"", "", false}, Case{"FRESH", "", false}, Case{"", "Fresh Ltd", false},
                          Case{"acme", "Fresh Ltd", false}, Case{"FRESH", "Fresh Ltd", true}}) {
        form->edtShortName->setText(QString::fromLatin1(c.shortName));
        form->edtCompanyName->setText(QString::fromLatin1(c.company));
        // Text set from code doesn't count as an edit, so the flag is set by hand before the text
        // is written to the field, as if it had been typed.
        for (moxEdit* editor : {form->edtShortName, form->edtCompanyName}) {
            editor->setModified(true);
            editor->WriteToField();
        }
        EXPECT_EQ(form->Save(), c.saves) << '"' << c.shortName << "\" \"" << c.company << '"';
    }
    // Looks the row up by its short name, since the test doesn't know which transaction number the
    // new supplier got.
    EXPECT_EQ(ValueOf(QStringLiteral("Suppliers.db"), QStringLiteral("Supplier Short Name"), QStringLiteral("FRESH"),
                      QStringLiteral("Company Name"))
                  .AsString(),
              QStringLiteral("Fresh Ltd"));
}

// Follows a phone from being added to being removed. The added phone stays the current one, so the
// question must name 555-0199 and not one of the two stored at the start.
TEST_P(SupplierWindowTest, PhonesAreAddedThroughThePhoneEditorAndRemovedAfterAsking)
{
    int seenId = 0;
    WindowRegistry().RegisterWindowClass(QStringLiteral("TPhoneNumberForm"),
                                         [&] { return std::make_unique<PhoneEditorStandIn>(Db(), seenId); });
    vui::ScriptedMessageBoxes boxes;
    auto form = Editor(90);
    form->InsertPhone();
    EXPECT_EQ(seenId, -90) << "a new phone of this supplier";
    EXPECT_EQ(form->Phones->RecordCount(), 3);
    EXPECT_EQ(form->Phones->FieldByName(QStringLiteral("Phone Number")).AsString(), QStringLiteral("555-0199"))
        << "the saved phone's row is shown";

    // The answer has to be queued before VoidPhone, which shows the question. No and Cancel leave
    // 3 rows; Yes takes the new one away and leaves 2.
    for (const vui::ModalResult answer : {vui::ModalResult::No, vui::ModalResult::Cancel, vui::ModalResult::Yes}) {
        boxes.Answer(answer);
        form->VoidPhone();
        EXPECT_EQ(boxes.LastText(), QStringLiteral("Remove the phone number 555-0199?"));
        EXPECT_EQ(RowCount(QStringLiteral("PhoneNumbers.DB")), answer == vui::ModalResult::Yes ? 2 : 3);
    }
}

// A drop writes ACME into the role of the grid it lands on and empties that role's order number,
// because the old number was the former supplier's: SALT loses "S-9" from OTHER.
TEST_P(SupplierWindowTest, ADropFromThePickerMovesTheIngredientHereAndClearsItsOrderNumber)
{
    auto form = Editor(90);
    form->Pages->setCurrentIndex(1);
    TisPicker& picker = IngredientPicker();
    picker.ShowInactive();
    struct Case {
        const char* ingredient;
        int tno;
        moxBaseGrid* grid;
        const char* supplierField;
        QStringList primaryOf, secondaryOf;
    };
    // The cases build on each other and can't be reordered: the second expects SALT to be in the
    // primary list already, put there by the first.
    const Case cases[] = {
        {"SALT",
         2,
         form->grdPrimaryOf,
         "Primary Supplier",
         {QStringLiteral("FLOUR"), QStringLiteral("SALT")},
         {QStringLiteral("SUGAR")}},
        // The same supplier in both roles.
        {"FLOUR",
         1,
         form->grdSecondaryOf,
         "Secondary Supplier",
         {QStringLiteral("FLOUR"), QStringLiteral("SALT")},
         {QStringLiteral("FLOUR"), QStringLiteral("SUGAR")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ingredient);
        bool dropped = false;
        QString dragged;
        DragFromPicker(*picker.IngredientList, *picker.Ingredients, "Ingredient Short Name",
                       QString::fromLatin1(c.ingredient), Qt::NoModifier, [&](QDrag& drag) {
                           // Read while the drag is running, as the picker's active drag is
                           // cleared when it ends.
                           dragged = vcatalog::ActiveIngredientPickerDrag()->DraggedIngredientShortName();
                           dropped = DropOn(*c.grid, drag);
                       });
        EXPECT_EQ(dragged, QString::fromLatin1(c.ingredient));
        EXPECT_TRUE(dropped);
        EXPECT_EQ(Ingredient(c.tno, c.supplierField), vbase::Variant(QStringLiteral("ACME")));
        EXPECT_TRUE(Ingredient(c.tno, (std::string(c.supplierField) + " No").c_str()).IsNullOrEmpty());
        EXPECT_EQ(Column(*form->PrimaryOf, "Ingredient Short Name"), c.primaryOf);
        EXPECT_EQ(Column(*form->SecondaryOf, "Ingredient Short Name"), c.secondaryOf);
    }
    EXPECT_EQ(Ingredient(1, "Primary Supplier No"), vbase::Variant(QStringLiteral("F-1"))) << "the other role kept";

    // A recipe is no ingredient: the grids refuse it.
    picker.PageControl1->setCurrentIndex(1);
    // Starts as true so that a drag that never began fails the check below and doesn't pass for a
    // refused drop.
    bool dropped = true;
    DragFromPicker(*picker.RecipeList, *picker.Recipes, "Recipe Short Name", QStringLiteral("BREAD"), Qt::NoModifier,
                   [&](QDrag& drag) { dropped = DropOn(*form->grdPrimaryOf, drag); });
    EXPECT_FALSE(dropped);
}

// Asks about SUGAR three times. No and Cancel must leave both fields filled, so the ingredient is
// still listed for the next round; Yes empties both and the list drops from 1 to 0.
TEST_P(SupplierWindowTest, TakingAnIngredientOffAsksAndEmptiesTheSupplierAndItsOrderNumber)
{
    vui::ScriptedMessageBoxes boxes;
    auto form = Editor(90);
    for (const vui::ModalResult answer : {vui::ModalResult::No, vui::ModalResult::Cancel, vui::ModalResult::Yes}) {
        boxes.Answer(answer);
        form->RemoveIngredient(SupplierRole::Secondary);
        EXPECT_EQ(boxes.LastText(),
                  QStringLiteral("Take the ingredient SUGAR off this supplier as its secondary supplier?"));
        const bool taken = answer == vui::ModalResult::Yes;
        EXPECT_EQ(Ingredient(3, "Secondary Supplier").IsNullOrEmpty(), taken);
        EXPECT_EQ(Ingredient(3, "Secondary Supplier No").IsNullOrEmpty(), taken);
        EXPECT_EQ(form->SecondaryOf->RecordCount(), taken ? 0 : 1);
    }
    EXPECT_EQ(form->PrimaryOf->RecordCount(), 1) << "FLOUR keeps ACME";
}

// Uses the picker without an editor and records what its active drag reports for a recipe and for
// an ingredient, with Ctrl held at the press in both cases.
TEST_P(SupplierWindowTest, ThePickerDragsOnlyFromDataRowsAndReadsCtrlAtThePress)
{
    TisPicker& picker = IngredientPicker();
    picker.ShowInactive();
    EXPECT_EQ(&picker, &IngredientPicker()) << "one picker for the run";
    EXPECT_EQ(picker.PageControl1->currentIndex(), 0);

    int drags = 0;
    picker.RunDrag = [&](QDrag&) { ++drags; };
    // Row 0 holds the headings. The press and the move are the same as for a data row, so the
    // place alone keeps the drag from starting.
    const QRect heading = picker.IngredientList->CellRect(0, 1);
    Press(*picker.IngredientList, heading.center(), Qt::NoModifier);
    EXPECT_EQ(drags, 0) << "a press on the headings starts no drag";

    struct Seen {
        QString ingredient, recipe;
        bool copy = false;
        int mode = 0;
    };
    // Makes a hook that copies the drag's details into the given Seen. They have to be copied
    // during the drag, because there is no active source left to ask afterwards.
    const auto seen = [](Seen& into) {
        return [&into](QDrag&) {
            const vcatalog::IngredientPickerDragSource* source = vcatalog::ActiveIngredientPickerDrag();
            into = {source->DraggedIngredientShortName(), source->DraggedRecipeShortName(), source->CopyFlag(),
                    source->DropMode()};
        };
    };
    Seen recipe, ingredient;
    picker.PageControl1->setCurrentIndex(1);
    DragFromPicker(*picker.RecipeList, *picker.Recipes, "Recipe Short Name", QStringLiteral("BREAD"),
                   Qt::ControlModifier, seen(recipe));
    EXPECT_EQ(recipe.recipe, QStringLiteral("BREAD"));
    EXPECT_TRUE(recipe.ingredient.isEmpty());
    EXPECT_TRUE(recipe.copy) << "Ctrl held at the press";
    EXPECT_EQ(recipe.mode, vcatalog::CRREPLACE);
    EXPECT_EQ(picker.RecipeJump->GetSelectedCode(), 2) << "the dragged recipe's type";
    EXPECT_EQ(vcatalog::ActiveIngredientPickerDrag(), nullptr) << "cleared when the drag ends";

    // The recipe drag came first on purpose for this check: its BREAD must not linger in the
    // source when SUGAR is dragged, nor may its copy flag.
    picker.PageControl1->setCurrentIndex(0);
    DragFromPicker(*picker.IngredientList, *picker.Ingredients, "Ingredient Short Name", QStringLiteral("SUGAR"),
                   Qt::ControlModifier, seen(ingredient));
    EXPECT_EQ(ingredient.ingredient, QStringLiteral("SUGAR"));
    EXPECT_TRUE(ingredient.recipe.isEmpty()) << "an ingredient drag after a recipe one";
    EXPECT_FALSE(ingredient.copy) << "never for ingredients";

    // A type no ingredient has leaves the grid where it was.
    const int row = picker.IngredientList->ActiveRow();
    // Choosing a code from the program doesn't send the combo box's activated signal, so it is
    // sent by hand to play a user's choice.
    picker.IngredientJump->SetCode(7);
    emit picker.IngredientJump->activated(picker.IngredientJump->currentIndex());
    EXPECT_EQ(picker.IngredientList->ActiveRow(), row);
    vtest::SaveWindowShot(picker, QStringLiteral("ingredient-picker"));
}

// Runs the suite once for each storage, with the same stored rows set up afresh by SetUp.
INSTANTIATE_TEST_SUITE_P(Catalog, SupplierWindowTest, vtest::Storages(), vtest::CaseName());

} // namespace
