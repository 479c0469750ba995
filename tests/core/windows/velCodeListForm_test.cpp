/*
 * Runs the window in which a site edits its own code lists: a list box of prompts on one side and
 * a grid with the entries of the chosen list on the other. Choosing a prompt puts that list into
 * the grid, and an edit there goes to the list in memory and to its file. The tests therefore
 * check both, reading the file through a separate list object. They also cover entries for code 0,
 * the default code, switching or closing during an edit, and the right needed to change anything.
 */
#include "core/windows/velCodeListForm.h"

#include "components/editors/mxCTEdit.h"
#include "components/grid/mxCodeListGrid.h"
#include "components/grid/mxEditCell.h"
#include "components/toolbar/mxToolBar.h"
#include "components/toolbar/mxToolBarLinks.h"
#include "core/windows/velGeneralSupport.h"
#include "tests/core/velLoginTestSupport.h"
#include "tests/support/WindowShot.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

// The form's grid points at the lists owned by the login fixture, so the form is made after the
// base SetUp and destroyed before the base TearDown.
class CodeListFormTest : public vtest::LoginFixture {
protected:
    void SetUp() override
    {
        LoginFixture::SetUp();
        // With security off every list can be changed. Tests about rights turn it on through
        // LogIn().
        VelmoraGlobals::Instance().UseSecurity = false;
        const QRect screen = FullScreenClientArea();
        m_panelForm.setGeometry(screen.right() + 1 - 120, screen.top(), 120, 500);
        // The work area is computed from the panel's position, so the panel's geometry has to be
        // set first. The centring test relies on the result.
        ComputeWorkArea(&m_panelForm);
        m_controlPanel = new moxControlPanel(&m_panelForm);
        m_form = new TCodeListForm;
        m_form->SetControlPanel(m_controlPanel);
    }

    void TearDown() override
    {
        // Closing this window only hides it, so the fixture has to delete it. If it is already
        // gone the QPointer is null, and deleting null does nothing.
        delete m_form.data();
        LoginFixture::TearDown();
    }

    void ShowForm()
    {
        m_form->Show();
        // The tests depend on focus moving between the list box and the grid, which needs an
        // active window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_form.data()));
    }

    moxCodeListGrid& Grid() { return *m_form->grdCodeList; }
    QListWidget& ListBox() { return *m_form->lbxCodeLists; }

    QStringList ListBoxTexts()
    {
        QStringList texts;
        for (int row = 0; row < ListBox().count(); ++row)
            texts << ListBox().item(row)->text();
        return texts;
    }

    // Through the window, as a real click comes, so that the focus moves first.
    void Click(QWidget& widget, const QPoint& point)
    {
        QTest::mouseClick(m_form->windowHandle(), Qt::LeftButton, {}, widget.mapTo(m_form.data(), point));
    }

    void ClickList(const QString& prompt)
    {
        // The whole text must match: "Customer Types" must not also find "Site Defined Customer
        // Types".
        const QList<QListWidgetItem*> items = ListBox().findItems(prompt, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << prompt.toStdString();
        // The box may be too short for all its prompts, and a click on an item scrolled out of
        // view would miss it.
        ListBox().scrollToItem(items.front());
        Click(*ListBox().viewport(), ListBox().visualItemRect(items.front()).center());
    }

    void ClickGridCell(int row, int col) { Click(*Grid().viewport(), Grid().CellRect(row, col).center()); }

    // Starts an edit of the description of code and types text over it, leaving the edit open.
    void TypeDescription(int code, const char* text)
    {
        Grid().setFocus();
        // Codes start at 0 below the locked rows, so with one locked row code 2 is on row 3.
        // Column 1 holds the description, and a click in column 0 chooses the default.
        Grid().SetActiveCell(code + Grid().LockedRows(), 1);
        ASSERT_TRUE(Grid().StartEditingState());
        moxEditCellEdit* editor = Grid().DescriptionCell()->Editor();
        ASSERT_NE(editor, nullptr);
        // Selecting the old text first makes the typed text replace it instead of being added to
        // it.
        editor->selectAll();
        QTest::keyClicks(editor, text);
    }

    // The list of that component as its file (or another file of the directory) holds it now.
    std::unique_ptr<moxCodeList> Reloaded(const QString& component, const QString& fileName = QString())
    {
        // A new list object, so what it returns comes from the stored file and not from the lists
        // the form has in memory.
        auto list = std::make_unique<moxCodeList>();
        EXPECT_TRUE(ApplyCodeListDesign(*list, component));
        if (!fileName.isEmpty())
            list->SetFileName(fileName);
        list->SetDatabase(m_db.get());
        return list;
    }

    // Call this before ShowForm(), since the form reads the right when it is shown. "Clients"
    // stays at 3 whatever the argument, so a form that looked at the wrong right would allow
    // changes at level 1 and fail.
    void LogIn(int siteDefinedTypesLevel)
    {
        VelmoraGlobals::Instance().UseSecurity = true;
        SetLoggedInUser({.TransactionNumber = 1,
                         .Username = "ann",
                         .FullName = "Ann",
                         .Rights = Rights({{"Site Defined Types", siteDefinedTypesLevel}, {"Clients", 3}})});
    }

    vui::Form m_panelForm;
    moxControlPanel* m_controlPanel = nullptr;
    QPointer<TCodeListForm> m_form;
};

TEST_F(CodeListFormTest, ListsTheUserDefinableListsByPromptAndShowsTheFirst)
{
    ShowForm();
    EXPECT_EQ(m_form->windowTitle(), QStringLiteral("Site Defined Types"));
    EXPECT_EQ(HelpContext(m_form), 170095);
    EXPECT_EQ(m_form->ToolBar->ShownButtons(),
              (moxToolBarButtonSet{moxToolBarButtonTypes::tbbHelp, moxToolBarButtonTypes::tbbCPanel,
                                   moxToolBarButtonTypes::tbbClose, moxToolBarButtonTypes::tbbStatus}));
    EXPECT_EQ(m_form->lblSiteDefinedTypes->text(), QStringLiteral("Site Defined Types"));
    EXPECT_EQ(m_form->lblDefaultValue->text(), QStringLiteral("Indicates Default Value"));

    // clSpecialAccounts and every list the site may not edit stay out.
    const QStringList expected{"Account Status Types",
                               "Account Types",
                               "Bar Types",
                               "Booking Types",
                               "Catalog Item Types",
                               "Catalog Item Work Order Categories",
                               "Contract Categories",
                               "Customer Categories",
                               "Customer Contact Response Types",
                               "Customer Contact Types",
                               "Customer Source Types",
                               "Customer Types",
                               "Function Categories",
                               "Function/Event Types",
                               "Group Status Types",
                               "Group Types",
                               "Guest Room Types",
                               "Ingredient Types",
                               "Language Preferences",
                               "Phone Number Types",
                               "Quote & Order Status Codes",
                               "Recipe Categories",
                               "Recipe Types",
                               "Room Types",
                               "Sales Categories",
                               "Seating Styles",
                               "Settlement Types",
                               "Site Defined Customer Types",
                               "Special Event Types",
                               "Template Types",
                               "Void Reasons"};
    // The order is that of the prompts. The same array is used below to match each row with its
    // list.
    EXPECT_EQ(ListBoxTexts(), expected);

    EXPECT_EQ(ListBox().currentRow(), 0);
    // The first list is in the grid without a click.
    EXPECT_EQ(Grid().CodeList(), &m_lists->clAccountStatus);
    EXPECT_EQ(Grid().Status().EsLabelCaption(), QStringLiteral("Account Status Types"));

    // Each item carries the list of its prompt.
    for (int row = 0; row < ListBox().count(); ++row) {
        ListBox().setCurrentRow(row);
        const moxCodeList* list = m_form->SelectedCodeList();
        ASSERT_NE(list, nullptr) << row;
        EXPECT_EQ(list->UserDefineablePrompt(), expected.at(row));
        EXPECT_TRUE(list->UserDefineable());
    }
}

TEST_F(CodeListFormTest, ChoosingAListShowsItsEntries)
{
    ShowForm();
    ClickList(QStringLiteral("Phone Number Types"));
    EXPECT_EQ(Grid().CodeList(), &m_lists->clPhoneTypes);
    EXPECT_EQ(Grid().Status().EsLabelCaption(), QStringLiteral("Phone Number Types"));
    // Room for 25 codes, 0 to 24, below the locked row: 26 rows in all.
    EXPECT_EQ(Grid().RowLimit(), 25 + Grid().LockedRows());
    // Row 1 is code 0, which is a real entry in this list, "Office".
    EXPECT_EQ(Grid().ActiveRow(), 1);
    EXPECT_EQ(Grid().ActiveCol(), 1);
    ASSERT_TRUE(Grid().StartEditingState());
    EXPECT_EQ(Grid().DescriptionCell()->Editor()->text(), QStringLiteral("Office"));
    // Passing false ends the edit without keeping the text. Passing true, as the rights test does,
    // keeps it.
    Grid().StopEditingState(false);

    // A key released in the box shows the list it moved to.
    Grid().SetActiveCell(6, 1);
    QTest::keyClick(&ListBox(), Qt::Key_Down);
    EXPECT_EQ(ListBox().currentItem()->text(), QStringLiteral("Quote & Order Status Codes"));
    EXPECT_EQ(Grid().CodeList(), &m_lists->clQuoteOrderStatus);
    EXPECT_EQ(Grid().Status().EsLabelCaption(), QStringLiteral("Quote & Order Status Codes"));
    EXPECT_EQ(Grid().ActiveRow(), 2) << "code 1: code 0 is no status";
}

// Where the editors take code 0 for blank, its row takes no entry: the typing starts at code 1,
// and what was typed is an entry the editors accept.
TEST_F(CodeListFormTest, AnEntryTypedFirstIsOneTheEditorsAccept)
{
    ShowForm();
    ClickList(QStringLiteral("Contract Categories"));
    ASSERT_EQ(Grid().CodeList(), &m_lists->clContractCategory);
    // Code 0 would be on the first row below the locked ones. The cursor starts one row further
    // down, on code 1.
    EXPECT_EQ(Grid().ActiveRow(), Grid().LockedRows() + 1);
    ASSERT_TRUE(Grid().StartEditingState());
    moxEditCellEdit* editor = Grid().DescriptionCell()->Editor();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, "Canapes");
    QTest::keyClick(editor, Qt::Key_Return);
    // Return has ended the edit and saved it, so the entry is found in the file, under code 1.
    const int code = Reloaded("clContractCategory")->IndexOfDescription(QStringLiteral("Canapes"));
    EXPECT_EQ(code, 1);

    // An editor of the kind that uses these lists is given the new code, and must show its text
    // without an error state.
    moxCTEdit category;
    category.SetCodeList(&m_lists->clContractCategory);
    category.SetCode(code);
    EXPECT_EQ(category.GetSelectedText(), QStringLiteral("Canapes"));
    EXPECT_NE(category.MsgState(), moxMessageStates::msError);

    // The row of code 0 reads "(none)", takes no typing and is not made the default.
    const int none = Grid().LockedRows();
    Grid().SetActiveCell(none, 1);
    EXPECT_FALSE(Grid().StartEditingState());
    // Typing straight into the grid is a second way to begin an edit, besides StartEditingState(),
    // and must be refused too.
    QTest::keyClicks(&Grid(), "Food");
    EXPECT_FALSE(Grid().InEditingState());
    // In an ordinary row a click in column 0 makes that code the default. On this row it must not,
    // so the default is still code 1 both in memory and in the file.
    ClickGridCell(none, 0);
    EXPECT_EQ(m_lists->clContractCategory.GetDefaultCode(), 1);
    vtest::SaveWindowShot(*m_form, QStringLiteral("site-defined-types-none"));
    const std::unique_ptr<moxCodeList> stored = Reloaded("clContractCategory");
    EXPECT_EQ(stored->GetDefaultCode(), 1);
    EXPECT_NE(stored->GetDescription(0), QStringLiteral("Food"));

    // A list whose editors take code 0 as it is keeps it as an entry of its own.
    ClickList(QStringLiteral("Seating Styles"));
    // For contrast, here the cursor starts on code 0 itself and its description, "Banquet", opens
    // for editing.
    EXPECT_EQ(Grid().ActiveRow(), Grid().LockedRows());
    ASSERT_TRUE(Grid().StartEditingState());
    EXPECT_EQ(Grid().DescriptionCell()->Editor()->text(), QStringLiteral("Banquet"));
    Grid().StopEditingState(false);
}

TEST_F(CodeListFormTest, AnEditedDescriptionIsSavedAtOnceWithTheListsBackup)
{
    ShowForm();
    ClickList(QStringLiteral("Phone Number Types"));
    TypeDescription(2, "Facsimile");
    // Moving down a row ends the edit and keeps the text, with no separate save step.
    QTest::keyClick(Grid().DescriptionCell()->Editor(), Qt::Key_Down);
    EXPECT_FALSE(Grid().InEditingState());
    EXPECT_EQ(m_lists->clPhoneTypes.GetDescription(2), QStringLiteral("Facsimile"));
    EXPECT_EQ(Reloaded("clPhoneTypes")->GetDescription(2), QStringLiteral("Facsimile"));
    ASSERT_TRUE(QFile::exists(QDir(m_dir.path()).filePath(QStringLiteral("clPhoneTypes.BAK"))));
    // The backup holds the list as it was before the save, so code 2 still reads "Fax" there.
    EXPECT_EQ(Reloaded("clPhoneTypes", QStringLiteral("clPhoneTypes.BAK"))->GetDescription(2), QStringLiteral("Fax"));
}

TEST_F(CodeListFormTest, SwitchingListsWhileTypingKeepsTheTextInTheEditedList)
{
    ShowForm();
    ClickList(QStringLiteral("Phone Number Types"));
    TypeDescription(1, "Cottage");
    // The click arrives while "Cottage" is still being typed. The text has to be stored in the
    // phone list before the grid takes the next one.
    ClickList(QStringLiteral("Settlement Types"));
    EXPECT_FALSE(Grid().InEditingState());
    EXPECT_EQ(Grid().CodeList(), &m_lists->clSettlementType);
    EXPECT_EQ(m_lists->clPhoneTypes.GetDescription(1), QStringLiteral("Cottage"));
    EXPECT_EQ(Reloaded("clPhoneTypes")->GetDescription(1), QStringLiteral("Cottage"));
    // Code 1 of the new list is where the text would land if the grid changed lists first, so it
    // must still read "Cheque".
    EXPECT_EQ(m_lists->clSettlementType.GetDescription(1), QStringLiteral("Cheque"));
    EXPECT_EQ(Reloaded("clSettlementType")->GetDescription(1), QStringLiteral("Cheque"));
}

TEST_F(CodeListFormTest, ShowingTheSameListAgainKeepsTheDefaultChosen)
{
    ShowForm();
    ClickList(QStringLiteral("Phone Number Types"));
    ClickGridCell(3, 0); // code 2
    ASSERT_EQ(m_lists->clPhoneTypes.GetDefaultCode(), 2);
    // Choosing the same list again sends the cursor back to code 0, and that move must not carry
    // the default with it: it stays at 2.
    ClickList(QStringLiteral("Phone Number Types"));
    EXPECT_EQ(Grid().ActiveRow(), 1);
    EXPECT_EQ(Grid().ActiveCol(), 1);
    EXPECT_EQ(m_lists->clPhoneTypes.GetDefaultCode(), 2);
    EXPECT_EQ(Reloaded("clPhoneTypes")->GetDefaultCode(), 2);
}

TEST_F(CodeListFormTest, EnteringTheListBoxGivesItsLabelTheFocusedStyle)
{
    ShowForm();
    // Read anew at each call, because the label's palette changes with the focus.
    auto background = [&] { return m_form->lblSiteDefinedTypes->palette().color(QPalette::Window); };
    Grid().setFocus();
    EXPECT_EQ(background(), MessageStateStyles(moxMessageStates::msNone).background);
    ListBox().setFocus();
    EXPECT_EQ(background(), MessageStateStyles(moxMessageStates::msNormal).background);
    EXPECT_EQ(m_form->lblSiteDefinedTypes->font(), MessageStateStyles(moxMessageStates::msNormal).font);
    Grid().setFocus();
    EXPECT_EQ(background(), MessageStateStyles(moxMessageStates::msNone).background);
}

TEST_F(CodeListFormTest, ClosingOnlyHidesTheWindowAndSavesWhatWasTyped)
{
    ShowForm();
    const QRect area = WorkArea();
    const QRect frame = m_form->frameGeometry();
    // The first showing centres the window in the work area, leaving equal space on both sides.
    EXPECT_EQ(frame.topLeft(), QPoint(area.left() + (area.width() - frame.width()) / 2,
                                      area.top() + (area.height() - frame.height()) / 2));
    ClickList(QStringLiteral("Booking Types"));
    TypeDescription(3, "Provisional");
    // Closes with the edit still open. The text must reach the file even though neither Return nor
    // an arrow key ended the edit.
    m_form->ToolBar->ButtonClick(moxToolBarButtonTypes::tbbClose);
    EXPECT_FALSE(m_form->isVisible());
    // Would carry out a pending deferred delete, so the window still being there afterwards proves
    // that closing did not ask for one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(m_form.isNull());
    EXPECT_FALSE(Grid().InEditingState());
    EXPECT_EQ(Reloaded("clBookingTypes")->GetDescription(3), QStringLiteral("Provisional"));

    // Shown again: where the user left it, on the list last chosen.
    m_form->move(frame.topLeft() + QPoint(30, 20));
    const QPoint moved = m_form->pos();
    ShowForm();
    EXPECT_EQ(m_form->pos(), moved);
    // The box must not be filled a second time on top of the first, which would give 62 items.
    EXPECT_EQ(ListBox().count(), 31);
    EXPECT_EQ(ListBox().currentItem()->text(), QStringLiteral("Booking Types"));
    EXPECT_EQ(Grid().CodeList(), &m_lists->clBookingTypes);
}

// One combination of the security switch and the user's level for site defined types, with the
// expected answer. The name becomes part of the test's name, for which googletest takes only
// letters, digits and underscores.
struct RightCase {
    const char* name;
    bool useSecurity;
    int level;
    bool canChange;
};

// Adds a parameter to the existing fixture, so the same set-up and helpers serve the parameterised
// test.
class CodeListFormRightsTest : public CodeListFormTest, public ::testing::WithParamInterface<RightCase> {};

TEST_P(CodeListFormRightsTest, ChangingAListNeedsLevelTwo)
{
    const RightCase& c = GetParam();
    LogIn(c.level);
    // Must follow LogIn(), which turns security on and would overwrite the value of the case. Both
    // must come before ShowForm().
    VelmoraGlobals::Instance().UseSecurity = c.useSecurity;
    ShowForm();
    ClickList(QStringLiteral("Phone Number Types"));

    Grid().setFocus();
    Grid().SetActiveCell(2, 1); // code 1, "Home"
    // Without the right the keys are ignored: no edit opens and the description stays "Home".
    QTest::keyClicks(&Grid(), "Lodge");
    EXPECT_EQ(Grid().InEditingState(), c.canChange);
    // Also called where no edit was opened, and then it must leave the list unchanged.
    Grid().StopEditingState(true);
    EXPECT_EQ(m_lists->clPhoneTypes.GetDescription(1), c.canChange ? QStringLiteral("Lodge") : QStringLiteral("Home"));

    ClickGridCell(4, 0); // code 3
    // Row 4 is code 3. A refused click leaves the default at 0, where this list starts.
    EXPECT_EQ(m_lists->clPhoneTypes.GetDefaultCode(), c.canChange ? 3 : 0);
    EXPECT_EQ(Reloaded("clPhoneTypes")->GetDefaultCode(), c.canChange ? 3 : 0);
}

// Levels 0 and 1 are refused and levels 2 and 3 allowed, which puts the limit at 2. With security
// off, level 0 is enough.
INSTANTIATE_TEST_SUITE_P(Cases, CodeListFormRightsTest,
                         ::testing::Values(RightCase{"SecurityOff", false, 0, true},
                                           RightCase{"NoLevel", true, 0, false}, RightCase{"ViewOnly", true, 1, false},
                                           RightCase{"AddAndChange", true, 2, true},
                                           RightCase{"VoidAndDelete", true, 3, true}),
                         [](const auto& tested) { return std::string(tested.param.name); });

TEST_F(CodeListFormTest, TheRightIsReadAgainEachTimeTheWindowIsShown)
{
    LogIn(1);
    ShowForm();
    EXPECT_EQ(Grid().Access(), vui::CellAccess::otxReadOnly);
    // Closing only hides the window, so the same object is shown again for the second login and
    // must not keep the access it had for the first.
    m_form->close();
    LogIn(2);
    ShowForm();
    EXPECT_EQ(Grid().Access(), vui::CellAccess::otxNormal);
}

} // namespace
