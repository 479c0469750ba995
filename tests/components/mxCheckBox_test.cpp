/*
 * Tests the check box editor bound to a Boolean field: how it takes clicks and keys, when it
 * writes to the record, and how it paints its value. Box() binds a box to "Confirmed", which is
 * True in the first record, False in the second and null in the last. User input marks a change,
 * leaving the box writes it to the record being edited, and a post stores it. Other tests cover
 * the glyph pictures, the automatic height and the attached label.
 */
#include "components/editors/mxCheckBox.h"

#include "components/editors/mxCheckBoxGlyphs.h"
#include "mxEditProtocolFixture.h"

#include <QImage>

namespace editortest {
namespace {

using enum moxMessageStates;

class CheckBoxTest : public EditorTest {
protected:
    moxCheckBox* Box()
    {
        auto* box = new moxCheckBox(form.get());
        box->SetCaption(QStringLiteral("Confirmed"));
        Bind(box, "Confirmed", QRect(10, 40, 160, 20));
        // Attached after Bind, so notices sent while binding are not counted.
        box->OnStateChange = [this](QObject*) { ++stateChanges; };
        box->SetEsLabelCaption(QStringLiteral("Status"));
        box->SetEsLabelVisible(true);
        return box;
    }
    // The glyph's hot area runs from 0 to 2 * ImageMargin + 16 = 22 on a left-aligned box.
    static void Click(moxCheckBox* box, int x) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(x, 10)); }

    // Whether the box's face shows that picture at the glyph's place.
    static bool ShowsGlyph(moxCheckBox& box, const QString& name)
    {
        const QImage face = box.grab().toImage();
        const QImage glyph = CheckBoxGlyph(name).toImage();
        // The glyph is centred vertically: a box 20 high and a glyph of 16 give a top of 2.
        const int top = (box.height() - glyph.height()) / 2;
        const int left = box.ImageMargin();
        for (int y = 0; y < glyph.height(); ++y) {
            for (int x = 0; x < glyph.width(); ++x) {
                const QColor mark = glyph.pixelColor(x, y);
                // Only fully opaque pixels are compared, because the others are blended with the
                // face behind them.
                if (mark.alpha() == 255 && face.pixelColor(left + x, top + y) != mark)
                    return false;
            }
        }
        return true;
    }

    int stateChanges = 0;
};

TEST_F(CheckBoxTest, TheFirstClickOnlyFocusesAndAClickOnTheGlyphToggles)
{
    moxCheckBox* box = Box();
    ASSERT_TRUE(box->Checked());
    // The box has no focus yet, so this click is spent on focusing although it lands on the glyph.
    Click(box, 10);
    EXPECT_TRUE(box->hasFocus());
    EXPECT_TRUE(box->Checked());

    Click(box, 10);
    EXPECT_FALSE(box->Checked());
    EXPECT_TRUE(box->Modified());
    Click(box, 80); // on the caption
    EXPECT_FALSE(box->Checked());
    Click(box, 22); // the hot area's edge
    EXPECT_TRUE(box->Checked());
    // One pixel past the hot area: the click at 22 still toggled, this one does not.
    Click(box, 23);
    EXPECT_TRUE(box->Checked());
}

TEST_F(CheckBoxTest, SpaceTogglesAndLeavingWritesTheChange)
{
    moxCheckBox* box = Box();
    Enter(box);
    QTest::keyClick(box, Qt::Key_Space);
    EXPECT_FALSE(box->Checked());
    Leave();
    EXPECT_FALSE(Current("Confirmed").AsBoolean());
    EXPECT_TRUE(TryPost());
    EXPECT_FALSE(Stored(1, "Confirmed").AsBoolean());
}

TEST_F(CheckBoxTest, LeavingWithoutAChangeWritesNothing)
{
    moxCheckBox* box = Box();
    Enter(box);
    box->SetChecked(false); // forms set the value without marking a change
    Leave();
    EXPECT_EQ(table->State(), vdb::DataSetState::Browse);
}

TEST_F(CheckBoxTest, EscapeRestoresTheStoredValueEvenWhenReadOnly)
{
    moxCheckBox* box = Box();
    Enter(box);
    QTest::keyClick(box, Qt::Key_Space);
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_TRUE(box->Checked());
    EXPECT_FALSE(box->Modified());

    // Read-only blocks the Space key and the click. The value is then changed by code, so that
    // Escape has something to restore.
    box->SetReadOnly(true);
    QTest::keyClick(box, Qt::Key_Space);
    Click(box, 10);
    EXPECT_TRUE(box->Checked());
    box->SetChecked(false);
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_TRUE(box->Checked());
}

TEST_F(CheckBoxTest, LoadsOnEveryScrollAndTellsTheFormEachTime)
{
    moxCheckBox* box = Box();
    stateChanges = 0;
    table->Next(); // False: changes
    EXPECT_FALSE(box->Checked());
    // A scroll that alters the tick gives two notices and one that leaves it alone gives one, so
    // the count goes 0, 2, 3.
    EXPECT_EQ(stateChanges, 2);
    table->Next(); // null: no change, told again
    EXPECT_FALSE(box->Checked());
    EXPECT_EQ(stateChanges, 3);
}

TEST_F(CheckBoxTest, AnErrorVetoesThePostAndWritesNothing)
{
    moxCheckBox* box = Box();
    // Unchecked counts as an error here, so the Space below, which unticks the stored True, is
    // what makes validation fail.
    box->OnValidate = [box](QObject*) { box->SetMsgState(box->Checked() ? msNormal : msError); };
    Enter(box);
    QTest::keyClick(box, Qt::Key_Space);
    Leave();
    EXPECT_EQ(box->MsgState(), msError);
    EXPECT_EQ(LabelBackground(*box->EsLabel()), QColor(255, 0, 0));
    EXPECT_EQ(toolBar->statuses.back().control, box);
    EXPECT_EQ(toolBar->statuses.back().state, msError);
    EXPECT_EQ(table->State(), vdb::DataSetState::Browse);

    // The failed write left the table browsing, so it is put into edit state to have a post that
    // the box can veto.
    table->Edit();
    EXPECT_FALSE(TryPost());
    EXPECT_TRUE(Stored(1, "Confirmed").AsBoolean());
}

TEST_F(CheckBoxTest, TheGlyphFollowsTheValueAndTheEnabledState)
{
    moxCheckBox* box = Box();
    EXPECT_TRUE(ShowsGlyph(*box, QStringLiteral("CHECKBOXCHECKEDE")));
    table->Last(); // null
    EXPECT_TRUE(ShowsGlyph(*box, QStringLiteral("CHECKBOXCHECKEDNOTE")));
    box->setEnabled(false);
    EXPECT_TRUE(ShowsGlyph(*box, QStringLiteral("CHECKBOXCHECKEDNOTD")));
    box->SetChecked(true);
    EXPECT_TRUE(ShowsGlyph(*box, QStringLiteral("CHECKBOXCHECKEDD")));
}

TEST_F(CheckBoxTest, AnOwnImageListReplacesTheBuiltInOneInBothPlaces)
{
    moxCheckBox* box = Box();
    EXPECT_TRUE(box->OwnsDefaultImages());
    EXPECT_EQ(box->ImageList(), box->ImageListDisabled());
    EXPECT_EQ(box->ImageList()->Count(), 4);

    vui::ImageList greys;
    greys.Add(CheckBoxGlyph(QStringLiteral("CHECKBOXCHECKEDD")));
    // Setting one of the two lists drops the built-in pictures for both, which leaves the enabled
    // list null.
    box->SetImageListDisabled(&greys);
    EXPECT_FALSE(box->OwnsDefaultImages());
    EXPECT_EQ(box->ImageList(), nullptr);
    EXPECT_EQ(box->ImageListDisabled(), &greys);

    // Without an enabled list any click toggles.
    Click(box, 10);
    // The first click took the focus. This one lies far right of the glyph and still toggles, True
    // to False.
    Click(box, 120);
    EXPECT_FALSE(box->Checked());

    // A negative index is stored as 0.
    box->SetIndexChecked(-1);
    EXPECT_EQ(box->IndexChecked(), 0);
}

TEST_F(CheckBoxTest, GlyphsAreSixteenPixelsWithTheMarkOverATransparentGround)
{
    for (const char* name : {"CHECKBOXCHECKEDE", "CHECKBOXCHECKEDNOTE", "CHECKBOXCHECKEDD", "CHECKBOXCHECKEDNOTD"}) {
        const QImage glyph = CheckBoxGlyph(QLatin1String(name)).toImage();
        EXPECT_EQ(glyph.size(), QSize(16, 16)) << name;
        EXPECT_EQ(glyph.pixelColor(0, 0).alpha(), 0) << name;
        // ShowsGlyph compares opaque pixels only, so a glyph without one would match any face.
        EXPECT_EQ(glyph.pixelColor(8, 8).alpha(), 255) << name;
    }
    const QColor tick = CheckBoxGlyph(QStringLiteral("CHECKBOXCHECKEDE")).toImage().pixelColor(6, 11);
    EXPECT_GT(tick.green(), tick.red());
    const QColor cross = CheckBoxGlyph(QStringLiteral("CHECKBOXCHECKEDNOTE")).toImage().pixelColor(8, 8);
    EXPECT_GT(cross.red(), cross.green());
    // An unknown name gives a null pixmap.
    EXPECT_TRUE(CheckBoxGlyph(QStringLiteral("CHECKBOXOTHER")).isNull());
}

TEST_F(CheckBoxTest, AutoSizeFitsTheWrappedCaption)
{
    auto* box = new moxCheckBox(form.get());
    box->resize(60, 16);
    box->SetAutoSize(true);
    // 16 pixels of glyph and a margin of 3 above and below make 22, although the box was sized to
    // 16.
    EXPECT_EQ(box->height(), 22); // the glyph and its margins
    box->SetCaption(QStringLiteral("Deposit received and the contract signed by the client"));
    EXPECT_GT(box->height(), 2 * box->fontMetrics().height());
}

TEST_F(CheckBoxTest, TheLabelStartsInTheBoxsFontWithoutTheStateStyle)
{
    auto* box = new moxCheckBox(form.get());
    // The font is set before the label is shown, and the label is expected to start with it.
    box->setFont(QFont(QStringLiteral("DejaVu Sans"), 12));
    box->SetEsLabelVisible(true);
    EXPECT_EQ(box->EsLabel()->font().pointSize(), 12);
    EXPECT_FALSE(box->EsLabel()->autoFillBackground());
    box->SetMsgState(msWarn);
    EXPECT_EQ(LabelBackground(*box->EsLabel()), QColor(255, 255, 0));
}

} // namespace
} // namespace editortest
