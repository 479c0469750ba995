/*
 * Checks a colour combo box bound to a table field, from its list and swatches to the way a choice
 * reaches the record. The fixture stores four rows: a listed colour, no colour, another listed
 * colour and one outside the list; a test moves to the row it needs before binding the combo.
 * Enter and Leave bracket an edit, because leaving is what hands a changed colour to the table.
 * After that the table's state shows whether anything was written, and a post followed by Stored
 * reads the saved value.
 */
#include "components/editors/mxColorComboBox.h"

#include "mxFormattedTextFixture.h"

namespace fmttexttest {
namespace {

using enum moxMessageStates;

// The low byte is red and the third byte blue, the reverse of the usual RRGGBB order: 0x0000FF is
// QColor(255, 0, 0).
constexpr moxColor Red = 0x0000FF;
constexpr moxColor Blue = 0xFF0000;

class ColorComboBoxTest : public FormTest {
protected:
    void SetUp() override
    {
        FormTest::SetUp();
        // Row 2 leaves Color out, which makes it null, and row 4 holds a colour that is not among
        // the sixteen listed.
        AddRows(QStringLiteral("Items.DB"), {{{"Id", 1}, {"Color", Red}},
                                             {{"Id", 2}},
                                             {{"Id", 3}, {"Color", Blue}},
                                             {{"Id", 4}, {"Color", static_cast<int>(moxColors::Window)}}});
        OpenItems();
    }

    moxColorComboBox* Combo()
    {
        auto* combo = new moxColorComboBox(form.get());
        combo->setGeometry(10, 60, 120, 22);
        combo->show();
        combo->SetEsLabelCaption(QStringLiteral("Text Color"));
        combo->SetEsLabelVisible(true);
        combo->SetDataTable(items.get());
        combo->SetDataField(QStringLiteral("Color"));
        return combo;
    }

    // A failed ASSERT in a helper returns from the helper alone, so the calling test goes on with
    // the record it had.
    void Go(int id) { ASSERT_TRUE(items->Locate(QStringLiteral("Id"), id)); }
};

TEST_F(ColorComboBoxTest, ListsTheSixteenColoursEachWithItsSwatch)
{
    auto* combo = new moxColorComboBox(form.get());
    ASSERT_EQ(combo->count(), 16);
    EXPECT_EQ(combo->itemText(0), QStringLiteral("Black"));
    EXPECT_EQ(combo->itemText(9), QStringLiteral("Red"));
    EXPECT_EQ(combo->itemData(9).toInt(), Red);
    EXPECT_EQ(combo->itemText(15), QStringLiteral("White"));
    EXPECT_EQ(combo->itemIcon(9).pixmap(combo->iconSize()).toImage().pixelColor(5, 5), QColor(255, 0, 0));
    EXPECT_EQ(combo->SelectedColor(), moxColors::Black);

    // A colour set from code on an unbound combo is no user change, so Modified stays false.
    combo->SetSelectedColor(Blue);
    EXPECT_EQ(combo->currentText(), QStringLiteral("Blue"));
    EXPECT_FALSE(combo->Modified());
}

TEST_F(ColorComboBoxTest, ChoosingAColourWritesItAndLeavingUnchangedWritesNothing)
{
    moxColorComboBox* combo = Combo();
    EXPECT_EQ(combo->SelectedColor(), Red);
    Enter(combo);
    Leave();
    EXPECT_EQ(items->State(), vdb::DataSetState::Browse);

    Enter(combo);
    QTest::keyClick(combo, Qt::Key_Down); // Red to Lime
    EXPECT_EQ(combo->SelectedColor(), 0x00FF00);
    EXPECT_TRUE(combo->Modified());
    QTest::keyClick(combo, Qt::Key_Up); // back to the colour at entry
    EXPECT_FALSE(combo->Modified());
    // Lime once more, so that leaving has a difference to write.
    QTest::keyClick(combo, Qt::Key_Down);
    Leave();
    EXPECT_FALSE(combo->Modified());
    ASSERT_TRUE(TryPost());
    EXPECT_EQ(Stored(1, "Color").AsInteger(), 0x00FF00);
}

TEST_F(ColorComboBoxTest, ANullColourShowsBlackAndStaysNull)
{
    Go(2);
    moxColorComboBox* combo = Combo();
    EXPECT_EQ(combo->SelectedColor(), moxColors::Black);
    EXPECT_EQ(combo->currentText(), QStringLiteral("Black"));
    Enter(combo);
    // Black merely stands in for null here; writing it on leaving would turn the null into a
    // stored 0.
    Leave();
    EXPECT_EQ(items->State(), vdb::DataSetState::Browse);
    EXPECT_TRUE(Stored(2, "Color").IsNull());
}

TEST_F(ColorComboBoxTest, AnUnlistedColourIsShownByItsSwatchAndKept)
{
    Go(4);
    moxColorComboBox* combo = Combo();
    EXPECT_EQ(combo->SelectedColor(), moxColors::Window);
    EXPECT_EQ(combo->currentIndex(), -1);
    Enter(combo);
    Leave();
    EXPECT_EQ(items->State(), vdb::DataSetState::Browse);

    auto* mixed = new moxColorComboBox(form.get());
    mixed->setGeometry(10, 100, 120, 22);
    mixed->show();
    // Low byte first, 0x123456 is red 0x56, green 0x34 and blue 0x12, the QColor counted below.
    mixed->SetSelectedColor(0x123456);
    EXPECT_EQ(mixed->currentIndex(), -1);
    EXPECT_TRUE(mixed->currentText().isEmpty());
    // With no list entry there is no text or index to check, so the painted widget is searched for
    // the exact colour. More than 50 matching pixels out of about 120 x 22 mean a visible swatch.
    const QImage shown = mixed->grab().toImage();
    int swatchPixels = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x)
            swatchPixels += shown.pixelColor(x, y) == QColor(0x56, 0x34, 0x12) ? 1 : 0;
    }
    EXPECT_GT(swatchPixels, 50);
}

TEST_F(ColorComboBoxTest, AReadOnlyComboReturnsToTheColourAtEntry)
{
    moxColorComboBox* combo = Combo();
    combo->SetReadOnly(true);
    Enter(combo);
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(combo->SelectedColor(), Red);
    EXPECT_EQ(combo->currentText(), QStringLiteral("Red"));
    EXPECT_FALSE(combo->Modified());
    Leave();
    EXPECT_EQ(items->State(), vdb::DataSetState::Browse);
}

TEST_F(ColorComboBoxTest, EscapeReloadsTheStoredColour)
{
    moxColorComboBox* combo = Combo();
    Enter(combo);
    QTest::keyClick(combo, Qt::Key_Down);
    // Escape comes before Leave, so the reloaded Red equals the stored value and nothing is
    // written.
    QTest::keyClick(combo, Qt::Key_Escape);
    EXPECT_EQ(combo->SelectedColor(), Red);
    EXPECT_FALSE(combo->Modified());
    Leave();
    EXPECT_EQ(items->State(), vdb::DataSetState::Browse);
}

TEST_F(ColorComboBoxTest, AChoiceAfterAReloadIsMeasuredAgainstTheLoadedColour)
{
    Go(3);
    moxColorComboBox* combo = Combo();
    Enter(combo); // Blue at entry
    Go(1);        // Red, loaded while the combo has the focus
    // Red is at index 9, so three steps end on Blue. Measured against the colour at entry, also
    // Blue, this would count as unchanged and row 1 would keep Red.
    QTest::keyClick(combo, Qt::Key_Down);
    QTest::keyClick(combo, Qt::Key_Down);
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(combo->SelectedColor(), Blue);
    EXPECT_TRUE(combo->Modified());
    Leave();
    ASSERT_TRUE(TryPost());
    EXPECT_EQ(Stored(1, "Color").AsInteger(), Blue);
}

TEST_F(ColorComboBoxTest, AnErrorHoldsTheWriteAndVetoesThePost)
{
    moxColorComboBox* combo = Combo();
    // The handler runs on entering too: the state is already msNormal before a key is pressed.
    combo->OnValidate = [combo](QObject*) {
        combo->SetMsgState(combo->SelectedColor() == moxColors::Black ? msError : msNormal);
    };
    Enter(combo);
    EXPECT_EQ(combo->MsgState(), msNormal);
    EXPECT_EQ(combo->EsLabel()->palette().color(QPalette::Window), MessageStateStyles(msNormal).background);
    EXPECT_EQ(combo->EsLabel()->font(), MessageStateStyles(msNormal).font);
    // Sets the entry just below Black, so that a single Up makes Black the user's choice.
    combo->SetSelectedColor(0x000080);
    QTest::keyClick(combo, Qt::Key_Up); // Black
    Leave();
    EXPECT_EQ(combo->MsgState(), msError);
    EXPECT_EQ(combo->EsLabel()->palette().color(QPalette::Window), QColor(255, 0, 0));
    EXPECT_EQ(items->State(), vdb::DataSetState::Browse);
    // Puts the table into edit by hand, so the post has something to save and fails on the combo's
    // error alone. Cancel then reloads Red and clears the message state.
    items->Edit();
    EXPECT_FALSE(TryPost());
    items->Cancel();
    EXPECT_EQ(combo->SelectedColor(), Red);
    EXPECT_EQ(combo->MsgState(), msNone);
}

} // namespace
} // namespace fmttexttest
