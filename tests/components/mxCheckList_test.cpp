/*
 * Tests two check lists: one keeps its ticks as bytes of a blob, the other as a numbered family of
 * Boolean fields. Items come from a code list, where the code picks the byte or field, or are
 * added by hand, where the row number does. A move to another record loads the ticks; toggling
 * marks a change that waits until the list is left, written by a direct call or the toolbar, or
 * posted. Most tests store known flags, toggle some rows and compare the stored result. The look
 * tests grab painted items and measure their heights.
 */
#include "components/editors/mxCheckList.h"

#include "components/editors/mxCheckBoxGlyphs.h"
#include "components/toolbar/mxToolBar.h"
#include "mxCheckListFixture.h"

#include <stdexcept>

namespace listtest {
namespace {

using enum moxMessageStates;

// Gives the texts in the order shown, so a test can check the sorting too.
QStringList Texts(const moxCheckList& list)
{
    QStringList texts;
    for (int i = 0; i < list.Count(); ++i)
        texts << list.ItemText(i);
    return texts;
}

// Gives the byte kept for each row, not just ticked or unticked: a stored 7 comes back as 7.
std::vector<int> Tags(const moxCheckList& list)
{
    std::vector<int> tags;
    for (int i = 0; i < list.Count(); ++i)
        tags.push_back(list.ItemTag(i));
    return tags;
}

// 255 zero bytes with the given bytes set.
QByteArray Flags(const std::vector<std::pair<int, char>>& set)
{
    QByteArray flags(255, '\0');
    for (const auto& [position, value] : set)
        flags[position] = value;
    return flags;
}

// Works on the blob field "Categories", which is null in all three records until a test stores
// something.
class CheckListTest : public ListTest {
protected:
    // Codes 0 Wine, 2 beer, 3 Appetizers, 5 Cider; code 1 stored empty and code 4 missing, both
    // below the highest code, read as "<not used>"; 6 to 9 empty.
    moxCodeList* Drinks()
    {
        return CodeListFile(QStringLiteral("clDrinks.DAT"), 10,
                            {{0, "Wine"}, {1, ""}, {2, "beer"}, {3, "Appetizers"}, {5, "Cider"}});
    }
    moxCheckList* CodedList(moxCodeList* codes)
    {
        auto* list = new moxCheckList(form.get());
        list->SetCodeList(codes);
        return Bind(list, "Categories");
    }
    // Five items added by code, bound to the blob.
    moxCheckList* PlainList()
    {
        // With no code list, row k stands for byte k of the blob, so "Cake" is byte 3.
        auto* list = new moxCheckList(form.get());
        for (const char* text : {"Soup", "Salad", "Roast", "Cake", "Coffee"})
            list->AddItem(QString::fromLatin1(text));
        return Bind(list, "Categories");
    }
    // A coded list is sorted by text, so its rows differ from its codes and have to be looked up.
    int Row(const moxCheckList& list, const char* text) const { return list.IndexOf(QString::fromLatin1(text)); }
};

TEST_F(CheckListTest, ACodeListGivesOneSortedItemPerDescribedEntry)
{
    moxCheckList* list = CodedList(Drinks());
    EXPECT_TRUE(list->Sorted());
    // Sorting ignores case: "beer" stands between "Appetizers" and "Cider". The empty entries 6 to
    // 9 give no item.
    EXPECT_EQ(Texts(*list), (QStringList{"<not used>", "<not used>", "Appetizers", "beer", "Cider", "Wine"}));
    EXPECT_EQ(Tags(*list), std::vector<int>(6, 0));
    EXPECT_TRUE(list->selectionMode() == QAbstractItemView::ExtendedSelection);
}

TEST_F(CheckListTest, FlagsLoadAndStoreByCodeAsTheFullBlob)
{
    moxCheckList* list = CodedList(Drinks());
    Store(1, "Categories", Variant(Flags({{0, 1}, {2, 7}, {5, 1}})));
    EXPECT_TRUE(list->ItemChecked(Row(*list, "Wine")));
    EXPECT_EQ(list->ItemTag(Row(*list, "beer")), 7); // the stored byte itself
    EXPECT_TRUE(list->ItemChecked(Row(*list, "Cider")));
    EXPECT_FALSE(list->ItemChecked(Row(*list, "Appetizers")));
    EXPECT_FALSE(list->Modified());

    // One unticked and one ticked item, so the toggle goes both ways: byte 3 becomes 1 and byte 0
    // becomes 0. The 7 of "beer" has to survive as it is.
    Select(*list, {Row(*list, "Appetizers"), Row(*list, "Wine")});
    list->ToggleSelected();
    EXPECT_TRUE(list->Modified());
    list->WriteToField();
    EXPECT_FALSE(list->Modified());
    ASSERT_TRUE(TryPost());
    // Untouched bytes keep their value; both "<not used>" items go to the higher code 4.
    EXPECT_EQ(Stored(1, "Categories").AsBytes(), Flags({{2, 7}, {3, 1}, {5, 1}}));
}

TEST_F(CheckListTest, AShortOrNullBlobReadsAsUnchecked)
{
    moxCheckList* list = PlainList();
    // Rows 3 and 4 lie past the end of this three-byte blob and read as 0.
    Store(1, "Categories", Variant(QByteArray("\x01\x00\x01", 3)));
    EXPECT_EQ(Tags(*list), (std::vector<int>{1, 0, 1, 0, 0}));

    // Ticks row 4 first, so that the step to record 3, whose blob is null, has a tick to clear.
    Store(2, "Categories", Variant(Flags({{4, 1}})));
    EXPECT_EQ(Tags(*list), (std::vector<int>{0, 0, 0, 0, 1}));
    ASSERT_TRUE(table->Locate(QStringLiteral("Id"), 3));
    EXPECT_EQ(Tags(*list), std::vector<int>(5, 0));

    // A write of a short blob's record stores all 255 bytes.
    ASSERT_TRUE(table->Locate(QStringLiteral("Id"), 1));
    Select(*list, {3});
    list->ToggleSelected();
    list->WriteToField();
    ASSERT_TRUE(TryPost());
    EXPECT_EQ(Stored(1, "Categories").AsBytes(), Flags({{0, 1}, {2, 1}, {3, 1}}));
}

TEST_F(CheckListTest, EqualDescriptionsShareTheHigherCode)
{
    moxCheckList* list = CodedList(CodeListFile(QStringLiteral("clDup.DAT"), 10, {{2, "Wine"}, {6, "WINE"}}));
    // Both wines look up the higher code 6, whose byte is 0, so the flag at byte 2 ticks neither.
    Store(1, "Categories", Variant(Flags({{2, 1}})));
    EXPECT_EQ(Tags(*list), (std::vector<int>{0, 0, 0, 0, 0, 0, 0})); // five placeholders, two wines
    Store(2, "Categories", Variant(Flags({{6, 1}})));
    EXPECT_TRUE(list->ItemChecked(list->IndexOf("Wine")));
    EXPECT_TRUE(list->ItemChecked(list->IndexOf("WINE")));

    // This unticks "Wine" while "WINE" stays ticked. Both rows write to byte 6, and the later one
    // decides its value.
    Select(*list, {list->IndexOf("Wine")});
    list->ToggleSelected();
    list->WriteToField();
    ASSERT_TRUE(TryPost());
    // "WINE" comes after "Wine" in the list, so its flag is the one stored.
    EXPECT_EQ(Stored(2, "Categories").AsBytes(), Flags({{6, 1}}));
}

TEST_F(CheckListTest, CodesFrom255OnAreShownButNeitherLoadedNorStored)
{
    moxCheckList* list = CodedList(CodeListFile(QStringLiteral("clLong.DAT"), 300, {{1, "Early"}, {260, "Late"}}));
    const int late = list->IndexOf("Late");
    ASSERT_GE(late, 0);
    // Ticked by code before the load, so it shows that the load passes over code 260 instead of
    // clearing it.
    list->SetItemChecked(late, true);
    Store(1, "Categories", Variant(QByteArray(255, '\0')));
    EXPECT_TRUE(list->ItemChecked(late)); // kept, not loaded

    // "Early" goes on and "Late" goes off, but only byte 1 can appear in the blob, which ends at
    // byte 254.
    Select(*list, {list->IndexOf("Early"), late});
    list->ToggleSelected();
    list->WriteToField();
    ASSERT_TRUE(TryPost());
    EXPECT_EQ(Stored(1, "Categories").AsBytes(), Flags({{1, 1}}));
}

TEST_F(CheckListTest, WithoutACodeListAtMost255ItemsAreBound)
{
    moxCheckList* list = PlainList();
    // Stored while the list has five items, so byte 254 has no row yet and waits for the later
    // load.
    Store(1, "Categories", Variant(Flags({{0, 1}, {254, 1}})));
    // Rows 5 to 255 bring the list to 256 items, one more than the blob has bytes.
    for (int i = 5; i < 256; ++i)
        list->AddItem(QStringLiteral("Item %1").arg(i));
    Select(*list, {0});
    list->ToggleSelected();

    EXPECT_THROW(list->WriteToField(), std::out_of_range);
    EXPECT_EQ(table->State(), vdb::DataSetState::Browse); // nothing written
    EXPECT_TRUE(list->Modified());

    // The load goes row by row and fails only at row 255. By then row 0, just unticked, has its
    // stored tick back and row 254 has received its own.
    EXPECT_THROW(list->LoadFromField(), std::out_of_range);
    EXPECT_TRUE(list->ItemChecked(0));
    EXPECT_TRUE(list->ItemChecked(254));
    EXPECT_TRUE(list->Modified()); // the load stopped before clearing it

    // The toolbar's reload swallows the error.
    EXPECT_NO_THROW(list->LoadIfBound());
}

TEST_F(CheckListTest, ClicksLeftOfTheTextsToggleEverySelectedItem)
{
    moxCheckList* list = PlainList();
    Enter(list);
    // Glyph column: 2 * ImageMargin + 16 = 22 pixels.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, ItemPoint(*list, 1, 10));
    EXPECT_EQ(Tags(*list), (std::vector<int>{0, 1, 0, 0, 0}));
    // The column covers x from 0 to 21, so 22 is already text. The single check box still toggles
    // at 22.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, ItemPoint(*list, 1, 22)); // on the text
    EXPECT_EQ(Tags(*list), (std::vector<int>{0, 1, 0, 0, 0}));

    // Clicks on the text with Ctrl add rows 3 and 4 to the selected row 1 and toggle nothing.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, ItemPoint(*list, 3, 80));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, ItemPoint(*list, 4, 80));
    ASSERT_TRUE(list->Selected(1) && list->Selected(3) && list->Selected(4));
    // The tags are checked between press and release: the toggle comes with the press, while all
    // three rows are still selected. Row 1 goes off, rows 3 and 4 go on.
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, ItemPoint(*list, 3, 21));
    EXPECT_EQ(Tags(*list), (std::vector<int>{0, 0, 0, 1, 1}));
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, ItemPoint(*list, 3, 21));
    EXPECT_TRUE(list->Modified());
}

TEST_F(CheckListTest, TheSecondPressOfADoubleClickTogglesAgain)
{
    moxCheckList* list = PlainList();
    Enter(list);
    // A double click: a click, then the second press arriving as a double click.
    const auto doubleClick = [list](QPoint at) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
    };
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, ItemPoint(*list, 0, 10));
    ASSERT_TRUE(list->ItemChecked(0));
    // Two presses are two toggles: row 0 goes from on to off and on again. Row 1 starts off and
    // ends off.
    doubleClick(ItemPoint(*list, 0, 10));
    EXPECT_TRUE(list->ItemChecked(0));
    EXPECT_EQ(list->ItemTag(0), 1);
    doubleClick(ItemPoint(*list, 1, 10));
    EXPECT_FALSE(list->ItemChecked(1));
    EXPECT_TRUE(list->Selected(1));
    doubleClick(ItemPoint(*list, 1, 60)); // on the text
    EXPECT_FALSE(list->ItemChecked(1));
}

TEST_F(CheckListTest, EnteringAndLeavingReportTheStateToTheToolBar)
{
    moxCheckList* list = PlainList();
    list->SetEsLabelCaption(QStringLiteral("Courses"));
    Enter(list);
    ASSERT_FALSE(toolBar->statuses.empty());
    EXPECT_EQ(toolBar->statuses.back().control, list);
    EXPECT_EQ(toolBar->statuses.back().state, msNormal);
    // Leaving sends one more report under the same caption, now with msNone, where entering had
    // sent msNormal.
    Leave();
    EXPECT_EQ(toolBar->statuses.back().caption, QStringLiteral("Courses"));
    EXPECT_EQ(toolBar->statuses.back().state, msNone);
}

TEST_F(CheckListTest, ARightClickMovesTheFocusItemAndTogglesTheSelection)
{
    moxCheckList* list = PlainList();
    Enter(list);
    Select(*list, {0, 2});
    // Row 4 becomes the focus item without being selected, and the toggle goes to rows 0 and 2,
    // which stay selected.
    QTest::mouseClick(list->viewport(), Qt::RightButton, {}, ItemPoint(*list, 4, 80));
    EXPECT_EQ(list->ItemIndex(), 4);
    EXPECT_FALSE(list->Selected(4));
    EXPECT_EQ(Tags(*list), (std::vector<int>{1, 0, 1, 0, 0}));
}

TEST_F(CheckListTest, ARightClickOnAListWithoutTheFocusOnlyFocusesIt)
{
    moxCheckList* list = PlainList();
    Select(*list, {0});
    ASSERT_FALSE(list->hasFocus());
    // The first right click is spent on taking the focus, even though row 0 is selected. The
    // second one toggles.
    QTest::mouseClick(list->viewport(), Qt::RightButton, {}, ItemPoint(*list, 0, 80));
    EXPECT_EQ(Tags(*list), std::vector<int>(5, 0));
    QTest::mouseClick(list->viewport(), Qt::RightButton, {}, ItemPoint(*list, 0, 80));
    EXPECT_EQ(Tags(*list), (std::vector<int>{1, 0, 0, 0, 0}));
}

TEST_F(CheckListTest, SpaceTogglesAndLeavingWritesTheChange)
{
    moxCheckList* list = PlainList();
    Enter(list);
    Select(*list, {1, 2});
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_EQ(Tags(*list), (std::vector<int>{0, 1, 1, 0, 0}));
    Leave();
    // Leaving writes only to the record being edited. The post below is what stores the blob.
    EXPECT_EQ(Current("Categories").AsBytes(), Flags({{1, 1}, {2, 1}}));
    ASSERT_TRUE(TryPost());
    EXPECT_EQ(Stored(1, "Categories").AsBytes(), Flags({{1, 1}, {2, 1}}));
}

// Entered by the keyboard, a list has an item under the focus and none selected: Space is for it.
TEST_F(CheckListTest, SpaceWithNothingSelectedTogglesTheFocusItem)
{
    moxCheckList* list = PlainList();
    Enter(list);
    list->clearSelection();
    // NoUpdate moves the focus item without selecting it; a plain setCurrentRow would select the
    // row and hide the case under test.
    list->setCurrentRow(3, QItemSelectionModel::NoUpdate);
    ASSERT_TRUE(list->selectedItems().isEmpty());
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_EQ(Tags(*list), (std::vector<int>{0, 0, 0, 1, 0}));
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_EQ(Tags(*list), std::vector<int>(5, 0));
}

TEST_F(CheckListTest, AReadOnlyListIgnoresSpaceAndClicksButReloadsOnEscape)
{
    moxCheckList* list = PlainList();
    list->SetReadOnly(true);
    Enter(list);
    Select(*list, {0});
    QTest::keyClick(list, Qt::Key_Space);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, ItemPoint(*list, 0, 5));
    QTest::mouseClick(list->viewport(), Qt::RightButton, {}, ItemPoint(*list, 0, 5));
    EXPECT_EQ(Tags(*list), std::vector<int>(5, 0));

    // Setting an item by code works in a read-only list too, and gives Escape a difference to
    // undo.
    list->SetItemChecked(3, true);
    QTest::keyClick(list, Qt::Key_Escape);
    EXPECT_FALSE(list->ItemChecked(3));
    Select(*list, {0});
    ASSERT_TRUE(TryPost()); // never writes, never vetoes
    EXPECT_TRUE(Stored(1, "Categories").IsNull());
}

TEST_F(CheckListTest, EscapeUndoesTogglesInABoundListAndReachesTheFormFromAnUnboundOne)
{
    moxCheckList* list = PlainList();
    // Byte 0 is stored so that toggling rows 0 and 1 gives 0, 1 and the reload has to bring back
    // 1, 0. An empty blob would not tell a reload from a plain clearing.
    Store(1, "Categories", Variant(Flags({{0, 1}})));
    Enter(list);
    Select(*list, {0, 1});
    QTest::keyClick(list, Qt::Key_Space);
    QTest::keyClick(list, Qt::Key_Escape);
    EXPECT_EQ(Tags(*list), (std::vector<int>{1, 0, 0, 0, 0}));
    EXPECT_FALSE(list->Modified());

    // An unbound list has no stored value to go back to, so it lets Escape through to its parent,
    // which records the key.
    auto* catcher = new editortest::KeyCatcher(form.get());
    auto* unbound = new moxCheckList(catcher);
    unbound->AddItem("Soup");
    catcher->setGeometry(260, 40, 150, 100);
    unbound->setGeometry(0, 0, 150, 100);
    catcher->show();
    Enter(unbound);
    QTest::keyClick(unbound, Qt::Key_Escape);
    EXPECT_EQ(catcher->keys, std::vector<int>{Qt::Key_Escape});
}

TEST_F(CheckListTest, AnErrorStopsTheWriteAndVetoesThePost)
{
    moxCheckList* list = PlainList();
    // The shared check needs a change pending in record 1 and a null blob there, since it ends by
    // expecting the stored field to be null still.
    Select(*list, {0});
    list->ToggleSelected();
    ExpectAnErrorStopsTheWriteAndVetoesThePost(*list, "Categories");
}

TEST_F(CheckListTest, APostCommitsAPendingToggle)
{
    moxCheckList* list = PlainList();
    Select(*list, {4});
    list->ToggleSelected();
    // The toggle has not touched the record, so the table is put into edit state by hand. The post
    // then makes the list write its pending change first.
    table->Edit();
    ASSERT_TRUE(TryPost());
    EXPECT_EQ(Stored(1, "Categories").AsBytes(), Flags({{4, 1}}));
    EXPECT_FALSE(list->Modified());
}

TEST_F(CheckListTest, EnteringRefillsAfterTheCodeListChangedKeepingEachCodesFlag)
{
    moxCodeList* codes = Drinks();
    moxCheckList* list = CodedList(codes);
    Store(1, "Categories", Variant(Flags({{2, 1}, {5, 1}})));

    CodeListEntry entry;
    // Reading the entry first keeps its code, so only the description of code 2 changes.
    codes->GetEntry(2, entry);
    entry.description = QStringLiteral("Lager");
    codes->SetEntry(2, entry);
    EXPECT_EQ(list->IndexOf("Lager"), -1); // not before the user enters the list

    // Entering rebuilds the items from the code list. Ticks go by code, not by text or row, so
    // "Lager" takes over the tick that "beer" had from byte 2.
    Enter(list);
    ASSERT_GE(list->IndexOf("Lager"), 0);
    EXPECT_EQ(list->IndexOf("beer"), -1);
    EXPECT_TRUE(list->ItemChecked(list->IndexOf("Lager")));
    EXPECT_TRUE(list->ItemChecked(list->IndexOf("Cider")));

    // Byte 0 joins bytes 2 and 5 in the blob, which shows that the rebuilt rows also write to the
    // right codes.
    Select(*list, {list->IndexOf("Wine")});
    QTest::keyClick(list, Qt::Key_Space);
    Leave();
    ASSERT_TRUE(TryPost());
    EXPECT_EQ(Stored(1, "Categories").AsBytes(), Flags({{0, 1}, {2, 1}, {5, 1}}));
}

TEST_F(CheckListTest, AnotherImageListReplacesTheOwnOneInBothPlaces)
{
    auto* list = new moxCheckList(form.get());
    ASSERT_TRUE(list->OwnsDefaultImages());
    EXPECT_EQ(list->ImageList(), list->ImageListDisabled());
    // Null does not replace the built-in pictures. Only a real list does, and it then drops them
    // for both states.
    list->SetImageList(nullptr);
    EXPECT_TRUE(list->OwnsDefaultImages());
    EXPECT_NE(list->ImageList(), nullptr);

    vui::ImageList mine;
    mine.Add(CheckBoxGlyph(QStringLiteral("CHECKBOXCHECKEDD")));
    list->SetImageListDisabled(&mine);
    EXPECT_FALSE(list->OwnsDefaultImages());
    EXPECT_EQ(list->ImageList(), nullptr);
    EXPECT_EQ(list->ImageListDisabled(), &mine);
}

TEST_F(CheckListTest, MessageCodesAtOrAboveTheTablesSizeAreRefused)
{
    auto* list = new moxCheckList(form.get());
    auto messages = editortest::MakeCodeList(4, {{3, "Pick one"}});
    list->SetMsgTable(messages.get());
    // A table of size 4 has the codes 0 to 3, so 4 is refused and the setting stays at -1.
    list->SetMsgError(4);
    EXPECT_EQ(list->MsgError(), -1);
    list->SetMsgError(3);
    EXPECT_EQ(list->MsgError(), 3);
    // Deleted while the message table it was given still exists. The form would delete it only
    // after the table had gone.
    delete list;
}

TEST_F(CheckListTest, TheFormsToolBarCommitsTheFocusedListAndReloadsEveryList)
{
    auto* bar = new moxToolBar(form.get());
    moxCheckList* list = PlainList();
    auto* flags = new moxCheckListFields(form.get());
    flags->AddItem("Kitchen");
    Bind(flags, "Print On Flag 0", QRect(260, 40, 150, 100));
    Store(1, "Print On Flag 0", Variant(true));

    Enter(list);
    Select(*list, {2});
    QTest::keyClick(list, Qt::Key_Space);
    // Writes the toggle to the record although the list keeps the focus and nobody leaves it.
    bar->CommitActiveEditor();
    EXPECT_EQ(Current("Categories").AsBytes(), Flags({{2, 1}}));
    // Drops that write, so the blob is null again and the reload below has to clear row 2 as well.
    table->Cancel();

    // Both lists are moved away from their stored values, so the reload shows on each: the first
    // loses its ticks and the second gets its own back.
    list->SetItemChecked(0, true);
    flags->SetItemChecked(0, false);
    bar->ReloadFormControls(*form);
    EXPECT_EQ(Tags(*list), std::vector<int>(5, 0));
    EXPECT_TRUE(flags->ItemChecked(0));
}

// ---- Drawing and measuring

class CheckListLookTest : public CheckListTest {
protected:
    void SetUp() override
    {
        CheckListTest::SetUp();
        // This list is not bound, so no load disturbs its ticks. Both rows have the same text with
        // a wide gap, where a strike-through line shows up alone; row 0 is ticked and row 1 is
        // not.
        list = new moxCheckList(form.get());
        list->setGeometry(10, 40, 240, 200);
        for (const char* text : {"i        i", "i        i"})
            list->AddItem(QString::fromLatin1(text));
        list->SetItemChecked(0, true);
        list->show();
    }

    moxCheckList* list = nullptr;
};

TEST_F(CheckListLookTest, ACheckedItemShowsTheTickAndAnUncheckedOneStruckText)
{
    EXPECT_TRUE(ShowsGlyph(*list, 0, QStringLiteral("CHECKBOXCHECKEDE")));
    EXPECT_FALSE(StruckThrough(*list, 0));
    EXPECT_FALSE(ShowsGlyph(*list, 1, QStringLiteral("CHECKBOXCHECKEDE")));
    EXPECT_TRUE(StruckThrough(*list, 1));

    // Without the strike-through an unchecked item is plain text, with neither line nor tick.
    list->SetUseStrikeout(false);
    EXPECT_FALSE(StruckThrough(*list, 1));
    EXPECT_FALSE(ShowsGlyph(*list, 1, QStringLiteral("CHECKBOXCHECKEDE")));
}

TEST_F(CheckListLookTest, GreyItemsTakeTheDisabledGlyphUnlessSelected)
{
    // Gives disabled items a picture of their own, so that the two states can be told apart on
    // screen.
    list->SetImageIndexDisabled(2);
    list->item(0)->setFlags(list->item(0)->flags() & ~Qt::ItemIsEnabled);
    EXPECT_TRUE(ShowsGlyph(*list, 0, QStringLiteral("CHECKBOXCHECKEDD")));
    list->item(0)->setFlags(list->item(0)->flags() | Qt::ItemIsEnabled);
    EXPECT_TRUE(ShowsGlyph(*list, 0, QStringLiteral("CHECKBOXCHECKEDE")));

    list->setEnabled(false);
    EXPECT_TRUE(ShowsGlyph(*list, 0, QStringLiteral("CHECKBOXCHECKEDD")));
    // A selected item takes the enabled glyph even while the whole list is disabled.
    list->item(0)->setSelected(true);
    EXPECT_TRUE(ShowsGlyph(*list, 0, QStringLiteral("CHECKBOXCHECKEDE")));
}

TEST_F(CheckListLookTest, ItemHeightsFollowTheWrappedTextAndTheWidth)
{
    // One line: the glyph's 16 pixels, the margins of 3 above and below, and 1.
    EXPECT_EQ(list->visualItemRect(list->item(0)).height(), 16 + 2 * 3 + 1);
    const QString words = QStringLiteral("Smoked salmon with capers, dill and lemon on rye");
    list->AddItem(words);
    const int narrow = list->visualItemRect(list->item(2)).height();
    EXPECT_GT(narrow, 16 + 2 * 3 + 1);

    list->resize(900, 200);
    const int wide = list->visualItemRect(list->item(2)).height();
    EXPECT_LT(wide, narrow);
    // The width left for the text: the viewport less the glyph column of 22 and the 18 kept free.
    const int textWidth = list->viewport()->width() - (16 + 2 * 3) - 18;
    // Guards the next check, which holds only if the words fit on one line in the font in use.
    EXPECT_GE(textWidth, list->fontMetrics().horizontalAdvance(words));
    EXPECT_EQ(wide, std::max(list->fontMetrics().height(), 16) + 2 * 3 + 1);

    // The text has to fit 18 pixels short of the client width, room for a scroll bar.
    const int fits = list->fontMetrics().horizontalAdvance(words) + (16 + 2 * 3) + 10;
    // The difference between list and viewport width is added back, so that the viewport itself
    // becomes that wide.
    list->resize(list->width() - list->viewport()->width() + fits, 200);
    EXPECT_GT(list->visualItemRect(list->item(2)).height(), wide);
}

// ---- A family of Boolean fields

class CheckListFieldsTest : public ListTest {
protected:
    // Codes 0 to 7 of a print-on list; the table has flags 0 to 5 only.
    moxCheckListFields* PrintOnList(bool withCodes = true)
    {
        auto* list = new moxCheckListFields(form.get());
        if (withCodes) {
            list->SetCodeList(CodeListFile(QStringLiteral("clPrintOn.DAT"), 20,
                                           {{0, "Kitchen"},
                                            {1, "Bar"},
                                            {2, "Invoice"},
                                            {3, "Contract"},
                                            {4, "Banquet"},
                                            {5, "Pastry"},
                                            {6, "Valet"},
                                            {7, "Florist"}}));
        } else {
            // Seven items for six fields, so row 6 has no field to load from or write to.
            for (const char* text : {"Kitchen", "Bar", "Invoice", "Contract", "Banquet", "Pastry", "Valet"})
                list->AddItem(QString::fromLatin1(text));
        }
        // The bound field only names the family; the list works on all of its flags.
        return Bind(list, "Print On Flag 0");
    }
    void StoreFlags(int id, std::initializer_list<int> set)
    {
        // Each flag is stored and posted on its own and the list reloads each time, so after the
        // last one it shows all six.
        for (int k = 0; k < 6; ++k)
            Store(id, QStringLiteral("Print On Flag %1").arg(k).toLatin1().constData(),
                  Variant(std::find(set.begin(), set.end(), k) != set.end()));
    }
    std::vector<bool> StoredFlags(int id)
    {
        std::vector<bool> flags;
        for (int k = 0; k < 6; ++k)
            flags.push_back(Stored(id, QStringLiteral("Print On Flag %1").arg(k).toLatin1().constData()).AsBoolean());
        return flags;
    }
};

TEST_F(CheckListFieldsTest, TheFamilyRunsFromZeroToTheFirstMissingNumber)
{
    struct Case {
        const char* dataField;
        QStringList fields;
    };
    // Any member leads to the whole family, counted from 0 and not from the named field. Two-digit
    // numbers keep their leading zero, and a name without a number has no family.
    const Case cases[] = {
        {"Print On Flag 0",
         {"Print On Flag 0", "Print On Flag 1", "Print On Flag 2", "Print On Flag 3", "Print On Flag 4",
          "Print On Flag 5"}},
        {"Print On Flag 3",
         {"Print On Flag 0", "Print On Flag 1", "Print On Flag 2", "Print On Flag 3", "Print On Flag 4",
          "Print On Flag 5"}},
        {"Course 01", {"Course 00", "Course 01", "Course 02"}},
        {"Guests", {}},
    };
    auto* list = new moxCheckListFields(form.get());
    list->SetDataTable(table.get());
    for (const Case& c : cases) {
        list->SetDataField(QString::fromLatin1(c.dataField));
        // Called directly, so the family is worked out from table and field name alone, without a
        // load.
        list->CollectFields();
        QStringList names;
        for (const vdb::Field* field : list->Fields())
            names << field->FieldName();
        EXPECT_EQ(names, c.fields) << c.dataField;
    }
}

TEST_F(CheckListFieldsTest, ItemsOfCodesBeyondTheFamilyAreIgnored)
{
    moxCheckListFields* list = PrintOnList();
    // Code 6 has no field in the table. The tick is set before the load to show that loading
    // leaves such an item alone.
    list->SetItemChecked(list->IndexOf("Valet"), true);
    StoreFlags(1, {1, 5});
    EXPECT_TRUE(list->ItemChecked(list->IndexOf("Bar")));
    EXPECT_TRUE(list->ItemChecked(list->IndexOf("Pastry")));
    EXPECT_FALSE(list->ItemChecked(list->IndexOf("Kitchen")));
    EXPECT_TRUE(list->ItemChecked(list->IndexOf("Valet"))); // no field of its own

    // "Bar" goes off and "Contract" goes on, while "Florist" has code 7 and no field. Flag 5 was
    // not toggled and stays set.
    Select(*list, {list->IndexOf("Bar"), list->IndexOf("Contract"), list->IndexOf("Florist")});
    list->ToggleSelected();
    list->WriteToField();
    ASSERT_TRUE(TryPost());
    EXPECT_EQ(StoredFlags(1), (std::vector<bool>{false, false, false, true, false, true}));
}

TEST_F(CheckListFieldsTest, WithoutACodeListItemKEditsFieldK)
{
    moxCheckListFields* list = PrintOnList(false);
    StoreFlags(2, {0, 4});
    EXPECT_EQ(Tags(*list), (std::vector<int>{1, 0, 0, 0, 1, 0, 0}));
    // Row 2 sets flag 2, and row 6 is dropped in the write because the family ends at 5.
    Select(*list, {2, 6});
    list->ToggleSelected();
    list->WriteToField();
    ASSERT_TRUE(TryPost());
    EXPECT_EQ(StoredFlags(2), (std::vector<bool>{true, false, true, false, true, false}));
}

TEST_F(CheckListFieldsTest, NullFlagsLoadUnchecked)
{
    moxCheckListFields* list = PrintOnList(false);
    // Ticks every row so that the null flags have something to clear. Rows 0 to 5 go off, and row
    // 6 keeps its tick for want of a field.
    for (int i = 0; i < list->Count(); ++i)
        list->SetItemChecked(i, true);
    ASSERT_TRUE(table->Locate(QStringLiteral("Id"), 3));
    table->RefreshControls();
    EXPECT_EQ(Tags(*list), (std::vector<int>{0, 0, 0, 0, 0, 0, 1}));
}

TEST_F(CheckListFieldsTest, WithoutAFieldOfTheFamilyNothingIsWrittenAndTheChangeStaysPending)
{
    auto* list = new moxCheckListFields(form.get());
    list->AddItem("Kitchen");
    // "Guests" has no number at its end, so the family is empty and the write has nowhere to go.
    Bind(list, "Guests");
    Select(*list, {0});
    list->ToggleSelected();
    list->WriteToField();
    EXPECT_TRUE(list->Modified());
    EXPECT_EQ(table->State(), vdb::DataSetState::Browse);
}

TEST_F(CheckListFieldsTest, ARecordHeldElsewhereKeepsTheChangePending)
{
    moxCheckListFields* list = PrintOnList(false);
    vdb::Table holder(*m_db, QStringLiteral("Menus.DB"));
    holder.Open();
    ASSERT_TRUE(holder.Locate(QStringLiteral("Id"), 1));
    // A second cursor puts record 1 into edit state and thereby locks it against the list's own
    // table.
    holder.Edit();

    Select(*list, {0});
    list->ToggleSelected();
    EXPECT_THROW(list->WriteToField(), vdb::RecordLocked);
    EXPECT_TRUE(list->Modified());
    // Gives up the lock. The same pending toggle is then written without the user repeating it,
    // because the failed attempt left it marked as changed.
    holder.Cancel();
    list->WriteToField();
    EXPECT_FALSE(list->Modified());
    ASSERT_TRUE(TryPost());
    EXPECT_TRUE(StoredFlags(1)[0]);
}

} // namespace
} // namespace listtest
