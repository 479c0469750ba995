/*
 * Checks a list whose items each carry a state number, stored together in one text field as
 * "text|state|" pairs. State descriptors give the text and the two glyph indexes shown for a
 * state, the first for an enabled list and the second for a disabled one. The tests follow the
 * path from field to item states, through key, mouse or code changes, and back to the field when
 * the list is left or the tool bar commits. The last fixture checks what is painted and how high
 * the items become.
 */
#include "components/editors/mxStateList.h"

#include "components/editors/mxCheckBoxGlyphs.h"
#include "components/toolbar/mxToolBar.h"
#include "mxCheckListFixture.h"

#include <stdexcept>

namespace listtest {
namespace {

std::vector<int> States(const moxStateList& list)
{
    std::vector<int> states;
    for (int i = 0; i < list.Count(); ++i)
        states.push_back(list.ItemState(i));
    return states;
}

class StateListTest : public ListTest {
protected:
    // Coffee, Tea and an item with empty text, with three states, bound to the memo.
    moxStateList* Drinks(const char* field = "Drinks")
    {
        auto* list = new moxStateList(form.get());
        // The item with empty text is there because its name in the stored text is empty too, as
        // in "|3|".
        for (const char* text : {"Coffee", "Tea", ""})
            list->AddItem(QString::fromLatin1(text));
        list->SetStateDescriptors({"None,0,0", "Some,1,1", "Plenty,2,2"});
        return Bind(list, field);
    }
};

TEST_F(StateListTest, DescriptorLinesReadAsTextAndTwoGlyphIndexes)
{
    struct Case {
        const char* line;
        const char* read;
    };
    // A missing or unreadable index becomes 0, parts after the third are dropped and outer spaces
    // are trimmed. So ",7" gives an empty text with the indexes 7 and 0. 65535 is the largest
    // index accepted.
    const Case cases[] = {
        {"Open,0,3", "Open,0,3"},
        {"  Done , 1 , 4 ", "Done,1,4"},
        {"Odd", "Odd,0,0"},
        {"Bad,x,2", "Bad,0,2"},
        {"Extra,1,2,3,4", "Extra,1,2"},
        {",7", ",7,0"},
        {"Top,65535,65535", "Top,65535,65535"},
    };
    moxStateList list;
    for (const Case& c : cases) {
        list.SetStateDescriptors({QString::fromLatin1(c.line)});
        EXPECT_EQ(list.StateDescriptors(), QStringList{QString::fromLatin1(c.read)}) << c.line;
        EXPECT_EQ(list.StateCount(), 1);
    }
    list.SetStateDescriptors({"Open,0,3", "Done,1,4"});
    EXPECT_EQ(list.InfoAsText(), "Open,0,3\r\nDone,1,4");
    list.SetStateDescriptors({});
    EXPECT_EQ(list.StateCount(), 0);
    EXPECT_TRUE(list.InfoAsText().isEmpty());
}

TEST_F(StateListTest, AGlyphIndexOutOfRangeStopsAtItsLine)
{
    for (const char* bad : {"Bad,65536,0", "Bad,0,-1"}) {
        moxStateList list;
        const QStringList lines{"Open,0,3", QString::fromLatin1(bad), "Done,1,4"};
        EXPECT_THROW(list.SetStateDescriptors(lines), std::out_of_range) << bad;
        // The line before the bad one is kept as a state and the line after it is not read, while
        // the descriptor text still returns the three lines as given.
        EXPECT_EQ(list.StateDescriptors(), QStringList{"Open,0,3"});
        EXPECT_EQ(list.InfoAsText(), lines.join("\r\n"));
    }
}

TEST_F(StateListTest, StoredTextSetsTheStatesOfTheNamedItems)
{
    struct Case {
        const char* stored;
        std::vector<int> states;
    };
    // Names match without regard to case and unknown names are skipped. A state that is missing or
    // not a number counts as 0: "Coffee|2|Tea" gives 2 for Coffee and 0 for Tea. Numbers beyond
    // the three states, such as -1 and 9, are kept as they are.
    const Case cases[] = {
        {"Coffee|2|Tea|0|", {2, 0, 0}},
        {"Tea|1", {0, 1, 0}},
        {"Tea", {0, 0, 0}},
        {"|3|", {0, 0, 3}},
        {"coffee|x|TEA|2|", {0, 2, 0}},
        {"Milk|4|Tea|1|", {0, 1, 0}},
        {"Coffee|-1|Tea|9|", {-1, 9, 0}},
        {"Coffee|2|Tea", {2, 0, 0}},
        {"", {0, 0, 0}},
    };
    moxStateList* list = Drinks();
    for (const Case& c : cases) {
        // Starting from 1 proves that loading also resets the items the text does not name: a 0 in
        // the result cannot be left over from before.
        for (int i = 0; i < list->Count(); ++i)
            list->SetItemState(i, 1);
        Store(1, "Drinks", Variant(QString::fromLatin1(c.stored)));
        EXPECT_EQ(States(*list), c.states) << c.stored;
    }
}

TEST_F(StateListTest, OfTwoItemsWithTheSameTextTheLaterTakesTheState)
{
    moxStateList* list = Drinks();
    list->AddItem("TEA");
    Store(1, "Drinks", Variant("tea|2|"));
    // The stored pair goes to the last item, index 3, while the earlier "Tea" at index 1 stays at
    // 0.
    EXPECT_EQ(States(*list), (std::vector<int>{0, 0, 0, 2}));
}

TEST_F(StateListTest, SpaceStepsTheSelectedItemsRoundAndLeavingStoresEveryItem)
{
    moxStateList* list = Drinks();
    // This loads the states 2, 0 and 1. The empty name between the two bars belongs to the third
    // item.
    Store(1, "Drinks", Variant("Coffee|2|Tea|0||1|"));
    Enter(list);
    Select(*list, {0, 1});
    QTest::keyClick(list, Qt::Key_Space);
    // Coffee was at 2, the last of three states, and wraps to 0. Tea goes from 0 to 1, and the
    // unselected third item keeps its 1.
    EXPECT_EQ(States(*list), (std::vector<int>{0, 1, 1}));
    EXPECT_TRUE(list->Modified());
    // Leaving the list writes the text to the field and clears the modified flag. The post that
    // follows stores the record.
    Leave();
    EXPECT_FALSE(list->Modified());
    ASSERT_TRUE(TryPost());
    EXPECT_EQ(Stored(1, "Drinks").AsString(), "Coffee|0|Tea|1||1|");
}

TEST_F(StateListTest, AStateBeyondTheLastStepsToTheFirstAndShowsAsTheLast)
{
    moxStateList* list = Drinks();
    vui::ImageList glyphs;
    // Three different glyphs are used so that the drawings of the states can be told apart.
    for (const char* name : {"CHECKBOXCHECKEDNOTE", "CHECKBOXCHECKEDD", "CHECKBOXCHECKEDE"})
        glyphs.Add(CheckBoxGlyph(QString::fromLatin1(name)));
    list->SetImageList(&glyphs);
    list->SetItemState(0, 2);
    const QImage last = ItemImage(*list, 0);
    // State 7 has no descriptor, so it must be drawn like state 2, the last one.
    list->SetItemState(0, 7);
    EXPECT_EQ(ItemImage(*list, 0), last);

    Select(*list, {0});
    list->CycleSelected();
    EXPECT_EQ(list->ItemState(0), 0);
    // A negative state is out of range as well, and one step brings it to 0 instead of -3.
    list->SetItemState(0, -4);
    list->CycleSelected();
    EXPECT_EQ(list->ItemState(0), 0);
}

TEST_F(StateListTest, ARightClickAddsTheItemToTheSelectionAndStepsEverySelectedItem)
{
    moxStateList* list = Drinks();
    Enter(list);
    Select(*list, {0});
    // Item 0 is already selected. The click adds item 1 and then steps both from 0 to 1.
    QTest::mouseClick(list->viewport(), Qt::RightButton, {}, ItemPoint(*list, 1, 30));
    EXPECT_EQ(list->ItemIndex(), 1);
    EXPECT_TRUE(list->Selected(0) && list->Selected(1));
    EXPECT_EQ(States(*list), (std::vector<int>{1, 1, 0}));

    // With a popup menu the right click only selects.
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    // Item 2 joins the selection, but the states stay as they were because the click is left to
    // the menu.
    QTest::mouseClick(list->viewport(), Qt::RightButton, {}, ItemPoint(*list, 2, 30));
    EXPECT_TRUE(list->Selected(2));
    EXPECT_EQ(States(*list), (std::vector<int>{1, 1, 0}));
}

TEST_F(StateListTest, AReadOnlyListStepsNothingButReloadsOnEscape)
{
    moxStateList* list = Drinks();
    Store(1, "Drinks", Variant("Tea|2|"));
    list->SetReadOnly(true);
    Enter(list);
    Select(*list, {0, 1});
    QTest::keyClick(list, Qt::Key_Space);
    QTest::mouseClick(list->viewport(), Qt::RightButton, {}, ItemPoint(*list, 0, 30));
    EXPECT_EQ(States(*list), (std::vector<int>{0, 2, 0}));

    // Read-only blocks the user's steps but not a change from code. Escape then loads the record
    // again and brings back the 2.
    list->SetItemState(1, 0);
    QTest::keyClick(list, Qt::Key_Escape);
    EXPECT_EQ(States(*list), (std::vector<int>{0, 2, 0}));
}

TEST_F(StateListTest, AnUnknownFieldLeavesTheStatesAndSaysSoInTheHint)
{
    table->Close();
    moxStateList* list = Drinks("Wines");
    ASSERT_EQ(list->DataField(), "Wines"); // kept while the table is closed
    // This state must survive the failed load, because an unknown field gives no text to read
    // states from.
    list->SetItemState(1, 2);
    table->Open(); // the after-open reload
    EXPECT_EQ(States(*list), (std::vector<int>{0, 2, 0}));
    EXPECT_EQ(list->toolTip(), "ERROR: invalid value or unknown field \"Wines\".");

    // Naming a valid field loads at once and also removes the error from the hint.
    list->SetDataField("Drinks");
    EXPECT_EQ(States(*list), (std::vector<int>{0, 0, 0})); // a null field reads as empty text
    EXPECT_TRUE(list->toolTip().isEmpty());
}

TEST_F(StateListTest, WhileInsertingTheStatesStay)
{
    moxStateList* list = Drinks();
    Store(1, "Drinks", Variant("Coffee|1|"));
    // The new record's field is not loaded, so the list keeps the 1 from the record before.
    // Compare the unknown-field test, where a null field sets the states to 0.
    table->Append();
    EXPECT_EQ(States(*list), (std::vector<int>{1, 0, 0}));
    table->Cancel();
}

TEST_F(StateListTest, ARefusedValueRaisesAndKeepsTheChangePending)
{
    moxStateList* list = Drinks("Guests");
    Select(*list, {0});
    list->CycleSelected();
    // The field does not take the list's text. The error reaches the caller and the change stays
    // marked as unsaved, so it is not lost.
    EXPECT_THROW(list->WriteToField(), vdb::DatabaseError);
    EXPECT_TRUE(list->Modified());
    table->Cancel();
}

TEST_F(StateListTest, ValidationRunsBoundOrNotAndAnErrorVetoesThePost)
{
    int validations = 0;
    moxStateList unbound;
    unbound.OnValidate = [&validations](QObject*) { ++validations; };
    // The handler must run although this list has neither table nor field.
    unbound.Validate();
    EXPECT_EQ(validations, 1);

    moxStateList* list = Drinks();
    Select(*list, {0});
    list->CycleSelected();
    ExpectAnErrorStopsTheWriteAndVetoesThePost(*list, "Drinks");
}

TEST_F(StateListTest, LoadedAppliesTheDescriptorTextAndLoadsTheRecord)
{
    Store(1, "Drinks", Variant("Tea|1|"));
    auto* list = new moxStateList(form.get());
    list->AddItem("Tea");
    // The line break at the end must not add a third, empty state.
    list->SetInfoAsText("Cold,0,0\r\nHot,1,1\r\n");
    list->setGeometry(10, 40, 240, 200);
    list->SetDataTable(table.get());
    list->SetDataField("Drinks");
    // The record says 1, so setting 0 here makes sure that the 1 seen after Loaded comes from a
    // fresh load.
    list->SetItemState(0, 0);
    list->Loaded();
    EXPECT_EQ(list->StateDescriptors(), (QStringList{"Cold,0,0", "Hot,1,1"}));
    EXPECT_EQ(list->ItemState(0), 1);
}

TEST_F(StateListTest, TheFormsToolBarCommitsTheFocusedListAndReloadsIt)
{
    auto* bar = new moxToolBar(form.get());
    moxStateList* list = Drinks();
    Enter(list);
    Select(*list, {1});
    QTest::keyClick(list, Qt::Key_Space);
    bar->CommitActiveEditor();
    // The commit puts the text into the record being edited without posting it, so Cancel can
    // still discard it.
    EXPECT_EQ(Current("Drinks").AsString(), "Coffee|0|Tea|1||0|");
    table->Cancel();

    list->SetItemState(0, 2);
    bar->ReloadFormControls(*form);
    // After Cancel the field is empty again. The reload replaces the 2 set from code with zeros.
    EXPECT_EQ(States(*list), (std::vector<int>{0, 0, 0}));
}

// ---- Drawing and measuring

class StateListLookTest : public StateListTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the list needs the form as its parent.
        StateListTest::SetUp();
        list = new moxStateList(form.get());
        list->setGeometry(10, 40, 240, 200);
        // The spaces leave a blank gap between the letters, where a strike-out line stands out.
        list->AddItem(QStringLiteral("i        i"));
        // The indexes refer to the glyph order below: "Open" shows glyph 0 when enabled and 2 when
        // disabled, "Done" shows 1 and 3.
        list->SetStateDescriptors({"Open,0,2", "Done,1,3"});
        for (const char* name : {"CHECKBOXCHECKEDE", "CHECKBOXCHECKEDNOTE", "CHECKBOXCHECKEDD", "CHECKBOXCHECKEDNOTD"})
            glyphs.Add(CheckBoxGlyph(QString::fromLatin1(name)));
        list->SetImageList(&glyphs);
        // Both image lists are the same object, so a different glyph can come only from the index
        // chosen and not from the list.
        list->SetImageListDisabled(&glyphs);
        list->show();
    }

    vui::ImageList glyphs;
    moxStateList* list = nullptr;
};

TEST_F(StateListLookTest, AGreyItemIsStruckThroughAndADisabledListIsNot)
{
    EXPECT_FALSE(StruckThrough(*list, 0));
    EXPECT_TRUE(ShowsGlyph(*list, 0, QStringLiteral("CHECKBOXCHECKEDE")));
    // Clearing the flag greys this one item while the list stays enabled, and that is the case
    // drawn with a line through the text.
    list->item(0)->setFlags(list->item(0)->flags() & ~Qt::ItemIsEnabled);
    EXPECT_TRUE(StruckThrough(*list, 0));
    list->item(0)->setFlags(list->item(0)->flags() | Qt::ItemIsEnabled);
    list->setEnabled(false);
    EXPECT_FALSE(StruckThrough(*list, 0));
    // The disabled index of the state.
    EXPECT_TRUE(ShowsGlyph(*list, 0, QStringLiteral("CHECKBOXCHECKEDD")));
    list->setEnabled(true);
    list->SetItemState(0, 1);
    EXPECT_TRUE(ShowsGlyph(*list, 0, QStringLiteral("CHECKBOXCHECKEDNOTE")));
}

TEST_F(StateListLookTest, TheStateTextColumnKeepsTheWidestTextEverSet)
{
    // The text is long enough to wrap, so the item's height tells how much width the state column
    // leaves for it.
    const QString words = QStringLiteral("Sparkling water with lemon and mint, served cold");
    list->AddItem(words);
    const int before = list->visualItemRect(list->item(1)).height();
    list->SetStateDescriptors({"Waiting for the kitchen to confirm,0,2", "Done,1,3"});
    // The longer state text widens its column, which narrows the item text and forces more lines.
    const int wide = list->visualItemRect(list->item(1)).height();
    EXPECT_GT(wide, before);
    list->SetStateDescriptors({"A,0,2", "B,1,3"});
    // One-letter state texts do not give the width back: the column remembers the widest text and
    // the height stays.
    EXPECT_EQ(list->visualItemRect(list->item(1)).height(), wide);

    // Without the state text the column's width returns to the item text, which then needs fewer
    // lines.
    list->SetShowTextStates(false);
    EXPECT_LT(list->visualItemRect(list->item(1)).height(), wide);
}

TEST_F(StateListLookTest, OneLineItemsAreAsHighAsTheGlyphWithItsMargins)
{
    // The glyph's 16 pixels, the margins of 2 above and below, and 1.
    EXPECT_EQ(list->visualItemRect(list->item(0)).height(), 16 + 2 * 2 + 1);
    list->SetImageList(nullptr);
    list->SetImageListDisabled(nullptr);
    // With no glyphs left, one line of text sets the height, plus the same 1 as before.
    EXPECT_EQ(list->visualItemRect(list->item(0)).height(), list->fontMetrics().height() + 1);
}

} // namespace
} // namespace listtest
