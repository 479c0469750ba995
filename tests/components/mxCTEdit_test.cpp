/*
 * Tests a combo box bound to a table field, filled either from a code list or with plain items. A
 * record's code selects an item as the table scrolls; a choice marks the combo modified, and
 * leaving it writes the field. The list's blank rules decide whether code 0 is an error, a warning
 * or a choice, and that state colours the label, reaches the tool bar and can stop a post. Most
 * tests start on the first record, which holds code 2, and step to the second, which holds code 0.
 */
#include "components/editors/mxCTEdit.h"

#include "mxEditProtocolFixture.h"

#include <QAbstractItemView>
#include <functional>

namespace editortest {
namespace {

using enum moxMessageStates;

// Offers two lists that differ mainly in the "Unknown" entry: types has one to fall back on,
// plainTypes has none. Code 0 has no entry in either, so a record holding it counts as blank.
class CTEditTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        types = MakeCodeList(8, {{1, "Wedding"},
                                 {2, "Corporate & Gala"},
                                 {3, "<NOT USED>"},
                                 {4, "Birthday"},
                                 {6, "anniversary"},
                                 {7, "Unknown"}});
        plainTypes = MakeCodeList(8, {{1, "Wedding"}, {2, "Corporate & Gala"}, {3, "<not used>"}, {4, "Birthday"}});
    }

    // Returns a combo that already shows the current record's code. The form is its parent and
    // deletes it, so tests keep a plain pointer.
    moxCTEdit* Combo(moxCodeList* list, const char* field = "Function Type")
    {
        auto* combo = new moxCTEdit(form.get());
        combo->SetCodeList(list);
        Bind(combo, field);
        combo->SetEsLabelCaption(QStringLiteral("Function Type"));
        combo->SetEsLabelVisible(true);
        return combo;
    }
    static QStringList Items(const moxCTEdit& combo)
    {
        QStringList items;
        for (int i = 0; i < combo.count(); ++i)
            items << combo.itemText(i);
        return items;
    }

    std::unique_ptr<moxCodeList> types;
    std::unique_ptr<moxCodeList> plainTypes;
};

TEST_F(CTEditTest, ListsTheCodeListSortedWithoutUnusedEntries)
{
    moxCTEdit* combo = Combo(types.get());
    // Sorting ignores letter case, which puts "anniversary" before "Birthday", and code 3 is left
    // out as unused. The ampersand is doubled in the item text, and moxShownItemText turns it back
    // for reading.
    EXPECT_EQ(Items(*combo), (QStringList{"anniversary", "Birthday", "Corporate && Gala", "Unknown", "Wedding"}));
    EXPECT_EQ(combo->GetSelectedCode(), 2);
    EXPECT_EQ(combo->GetSelectedText(), QStringLiteral("Corporate && Gala"));
    EXPECT_EQ(moxShownItemText(combo->GetSelectedText()), QStringLiteral("Corporate & Gala"));
    EXPECT_EQ(combo->maxVisibleItems(), 8);
}

TEST_F(CTEditTest, ACodeWithoutAnItemSelectsUnknownOrNothingChanges)
{
    moxCTEdit* combo = Combo(types.get());
    // Code 3 is marked unused and so has no item; this list's "Unknown" entry is selected in its
    // place.
    combo->SetCode(3);
    EXPECT_EQ(combo->GetSelectedText(), QStringLiteral("Unknown"));

    moxCTEdit* plain = Combo(plainTypes.get());
    plain->SetCode(4);
    // With no "Unknown" entry to fall back on, the request is ignored and 4 stays selected.
    plain->SetCode(3);
    EXPECT_EQ(plain->GetSelectedCode(), 4);
}

TEST_F(CTEditTest, LoadsOnEveryScrollAndARecordWithoutAnItemShowsNone)
{
    moxCTEdit* combo = Combo(plainTypes.get());
    EXPECT_EQ(combo->GetSelectedCode(), 2);
    table->Next(); // code 0: no item
    // Loading a record differs from SetCode: keeping the old selection would show the first
    // record's entry for the second.
    EXPECT_EQ(combo->currentIndex(), -1);
    EXPECT_EQ(combo->GetSelectedCode(), 0);
    table->First();
    EXPECT_EQ(combo->GetSelectedCode(), 2);
}

TEST_F(CTEditTest, WithoutBlanksAllowedABlankCodeIsAnErrorUntilAnEntryIsChosen)
{
    plainTypes->SetBlankAllow(false);
    moxCTEdit* combo = Combo(plainTypes.get());
    table->Next();
    Enter(combo);
    EXPECT_EQ(combo->MsgState(), msError); // the default code is 0, blank
    EXPECT_EQ(LabelBackground(*combo->EsLabel()), QColor(255, 0, 0));
    EXPECT_EQ(toolBar->statuses.back().state, msError);

    table->Edit();
    // The record is in edit state but its code is still blank, so the post must be refused.
    EXPECT_FALSE(TryPost());

    // With nothing selected, Down takes the first item, which is enough to clear the error and let
    // the post through.
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_NE(combo->GetSelectedCode(), 0);
    EXPECT_EQ(combo->MsgState(), msNormal);
    EXPECT_TRUE(TryPost());
    EXPECT_EQ(Stored(2, "Function Type").AsInteger(), combo->GetSelectedCode());
}

// An older site could type an entry into code 0, which editors of a list refusing blanks always
// take for "none": it is not offered, and a record holding it shows nothing chosen.
TEST_F(CTEditTest, WithoutBlanksAllowedCodeZeroIsNeverOfferedWhateverItsText)
{
    std::unique_ptr<moxCodeList> oldSite = MakeCodeList(8, {{0, "Food"}, {1, "Wedding"}, {2, "Corporate"}});
    oldSite->SetBlankAllow(false);
    moxCTEdit* combo = Combo(oldSite.get());
    EXPECT_EQ(Items(*combo), (QStringList{"Corporate", "Wedding"}));
    table->Next(); // a record holding code 0
    EXPECT_EQ(combo->currentIndex(), -1);
    EXPECT_EQ(combo->GetSelectedCode(), 0);

    // Where a blank is only warned of, code 0 stays a choice.
    oldSite->SetBlankAllow(true);
    oldSite->SetBlankWarn(true);
    // The blank rules are applied when the items are filled, so the list is filled again after
    // they change.
    combo->ReloadItems();
    EXPECT_EQ(Items(*combo), (QStringList{"Corporate", "Food", "Wedding"}));
}

// Runs the same checks after each way of choosing. Every case starts from a blank record, so the
// selection, the cleared error and the stored code can only come from that case's own action.
TEST_F(CTEditTest, EveryWayOfChoosingShowsStoresAndClearsTheErrorAlike)
{
    plainTypes->SetBlankAllow(false);
    moxCTEdit* combo = Combo(plainTypes.get());
    combo->setGeometry(10, 10, 180, 22);
    // Items: "Birthday" (4), "Corporate && Gala" (2), "Wedding" (1).
    const auto pickInList = [&](const QString& text) {
        QAbstractItemView* list = combo->view();
        // A failed ASSERT leaves just this lambda; the test goes on to the checks after choose().
        ASSERT_TRUE(list->isVisible());
        const QRect at = list->visualRect(combo->model()->index(combo->findText(text), 0));
        // Away from the press that opened it, so the list takes the release as the pick.
        QTest::mouseMove(list->viewport(), at.center());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at.center());
    };
    const struct {
        const char* way;
        std::function<void()> choose;
        QString shown;
        int code;
    } cases[] = {
        {"the mouse, the list opened by the field's first click",
         [&] {
             // No Enter first: this click has to both give the combo the focus and open its list.
             QTest::mouseClick(combo, Qt::LeftButton);
             pickInList(QStringLiteral("Wedding"));
         },
         QStringLiteral("Wedding"), 1},
        {"the arrow keys",
         [&] {
             Enter(combo);
             QTest::keyClick(combo, Qt::Key_Down);
         },
         QStringLiteral("Birthday"), 4},
        {"typing the start of an entry",
         [&] {
             Enter(combo);
             // One letter is enough, as "Corporate" is the only entry starting with c, in either
             // case.
             QTest::keyClicks(combo, "c");
         },
         QStringLiteral("Corporate && Gala"), 2},
        {"the keyboard in the opened list",
         [&] {
             Enter(combo);
             QTest::keyClick(combo, Qt::Key_F4);
             ASSERT_TRUE(combo->view()->isVisible());
             // Once the list is open the keys go to its view: Down marks the first entry and
             // Return takes it.
             QTest::keyClick(combo->view(), Qt::Key_Down);
             QTest::keyClick(combo->view(), Qt::Key_Return);
         },
         QStringLiteral("Birthday"), 4},
    };
    for (const auto& c : cases) {
        // Leaving the combo wrote the previous case's code to the record without posting it.
        // Cancel drops that, and going to the first record and back loads code 0 again.
        table->Cancel();
        table->First();
        table->Next(); // code 0, blank
        Leave();
        ASSERT_EQ(combo->currentIndex(), -1) << c.way;
        c.choose();
        EXPECT_FALSE(combo->view()->isVisible()) << c.way;
        EXPECT_EQ(combo->GetSelectedText(), c.shown) << c.way;
        EXPECT_EQ(combo->currentText(), c.shown) << c.way;
        EXPECT_EQ(combo->MsgState(), msNormal) << c.way;
        EXPECT_EQ(toolBar->statuses.back().state, msNormal) << c.way;
        EXPECT_TRUE(combo->Modified()) << c.way;
        // The choice has lived in the combo until now; leaving is what writes it to the field.
        Leave();
        EXPECT_EQ(Current("Function Type").AsInteger(), c.code) << c.way;
    }
}

TEST_F(CTEditTest, WithBlanksAllowedAndWarnedABlankCodeIsAWarning)
{
    plainTypes->SetBlankAllow(true);
    plainTypes->SetBlankWarn(true);
    moxCTEdit* combo = Combo(plainTypes.get());
    table->Next();
    Enter(combo);
    EXPECT_EQ(combo->MsgState(), msWarn);
}

TEST_F(CTEditTest, WritesOnlyAChangedSelection)
{
    moxCTEdit* combo = Combo(types.get());
    Enter(combo);
    Leave();
    // Still browsing means that leaving an unchanged combo did not even start an edit of the
    // record.
    EXPECT_EQ(table->State(), vdb::DataSetState::Browse);

    Enter(combo);
    QTest::keyClick(combo, Qt::Key_Up); // "Birthday", above "Corporate && Gala"
    EXPECT_TRUE(combo->Modified());
    Leave();
    EXPECT_EQ(Current("Function Type").AsInteger(), 4);
    EXPECT_FALSE(combo->Modified());
}

TEST_F(CTEditTest, EscapeRestoresTheStoredCode)
{
    moxCTEdit* combo = Combo(types.get());
    Enter(combo);
    // Moves from "Corporate && Gala" to "Wedding", so Escape has a change to undo.
    QTest::keyClick(combo, Qt::Key_Down);
    QTest::keyClick(combo, Qt::Key_Escape);
    EXPECT_EQ(combo->GetSelectedCode(), 2);
    EXPECT_FALSE(combo->Modified());
    Leave();
    EXPECT_EQ(table->State(), vdb::DataSetState::Browse);
}

TEST_F(CTEditTest, AReadOnlyComboRevertsToTheCodeAtEntry)
{
    moxCTEdit* combo = Combo(types.get());
    combo->SetReadOnly(true);
    Enter(combo);
    QTest::keyClick(combo, Qt::Key_Down);
    // The key would have moved to "Wedding" (1); the combo goes back to 2 and is not marked
    // modified.
    EXPECT_EQ(combo->GetSelectedCode(), 2);
    EXPECT_FALSE(combo->Modified());
}

TEST_F(CTEditTest, EntriesRenamedWhileOpenKeepTheChosenCodeShown)
{
    moxCTEdit* combo = Combo(types.get());
    Enter(combo);
    QTest::keyClick(combo, Qt::Key_Up); // "Birthday", code 4
    ASSERT_EQ(combo->GetSelectedCode(), 4);
    // "Wedding" sorts first now and "Birthday" moves down one place.
    *types->GetDescriptionPtr(1) = QStringLiteral("Awards");
    // The description was changed in place, so the combo must be told to refill. "Birthday" moves
    // from position 1 to 2, which shows that the selection follows the code and not the position.
    combo->ReloadItems();
    EXPECT_EQ(combo->GetSelectedText(), QStringLiteral("Birthday"));
    EXPECT_EQ(combo->currentText(), QStringLiteral("Birthday"));
    Leave();
    EXPECT_EQ(Current("Function Type").AsInteger(), 4);

    // Entering again refills: the stored code stays the one shown.
    *types->GetDescriptionPtr(6) = QStringLiteral("Zoo Party");
    *types->GetDescriptionPtr(1) = QStringLiteral("Ball");
    // The refill now puts "Ball" first and "Birthday" back at position 1, and code 4 must still be
    // the one selected.
    Enter(combo);
    EXPECT_EQ(combo->GetSelectedText(), QStringLiteral("Birthday"));
    EXPECT_EQ(combo->GetSelectedCode(), 4);

    // An entry removed while chosen is no longer shown.
    *types->GetDescriptionPtr(4) = QString();
    combo->ReloadItems();
    // This list does have an "Unknown" entry, but a refill does not fall back to it as SetCode
    // does.
    EXPECT_EQ(combo->currentIndex(), -1);
}

TEST_F(CTEditTest, APlainListSelectsItsFirstItemByDefault)
{
    auto* combo = new moxCTEdit(form.get());
    combo->SelectDefault();
    EXPECT_EQ(combo->currentIndex(), -1);
    combo->addItems({"Ballroom", "Terrace"});
    // Qt selects the first item by itself when items are added to an empty combo, so that is
    // undone before SelectDefault is tried.
    combo->setCurrentIndex(-1);
    combo->SelectDefault();
    EXPECT_EQ(combo->currentIndex(), 0);
}

TEST_F(CTEditTest, APlainListWritesTheTextToATextFieldAndThePositionToANumber)
{
    auto* name = new moxCTEdit(form.get());
    name->addItems({"Ballroom", "Terrace"});
    Bind(name, "Name");
    auto* guests = new moxCTEdit(form.get());
    guests->addItems({"none", "one", "two"});
    Bind(guests, "Guests", QRect(10, 80, 180, 22));

    // Both combos start on their first item: one Down from "Ballroom" gives "Terrace", and two
    // Downs from "none" give position 2, counted from 0.
    Enter(name);
    QTest::keyClick(name, Qt::Key_Down);
    Enter(guests); // leaves name
    QTest::keyClick(guests, Qt::Key_Down);
    QTest::keyClick(guests, Qt::Key_Down);
    Leave();
    EXPECT_EQ(Current("Name").AsString(), QStringLiteral("Terrace"));
    EXPECT_EQ(Current("Guests").AsInteger(), 2);
}

TEST_F(CTEditTest, TheLabelStartsInTheCombosFontAndThenTakesTheStatesFont)
{
    QFont comboFont(QStringLiteral("DejaVu Serif"), 13);
    auto* combo = new moxCTEdit(form.get());
    // Set before the label is shown, so the label can take this font as its first one.
    combo->setFont(comboFont);
    combo->SetCodeList(types.get());
    Bind(combo, "Function Type");
    combo->SetEsLabelVisible(true);
    EXPECT_EQ(combo->EsLabel()->font().pointSize(), 13);
    // A state brings its own font along with its colour, so the label no longer follows the
    // combo's.
    combo->SetMsgState(msWarn);
    EXPECT_EQ(combo->EsLabel()->font(), MessageStateStyles(msWarn).font);
    EXPECT_EQ(LabelBackground(*combo->EsLabel()), QColor(255, 255, 0));
}

} // namespace
} // namespace editortest
