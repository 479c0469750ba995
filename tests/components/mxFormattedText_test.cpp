/*
 * Drives a memo bound to a table field and checks that the text and the format record in its
 * companion field stay in step. The usual cycle is that binding loads both, typing or the format
 * picker changes them, leaving the memo writes them into the record being edited, and a separate
 * post stores them. Tests that look at stored values therefore post first, while those that expect
 * no write check that the table is still in Browse. The picker works on its own copy of the
 * format, which reaches the memo on Ok.
 */
#include "components/textformats/mxFormattedText.h"

#include "components/editors/mxCTEdit.h"
#include "components/editors/mxCheckBox.h"
#include "components/editors/mxColorComboBox.h"
#include "components/textformats/mxFormattedTextPicker.h"
#include "mxFormattedTextFixture.h"

#include <QScreen>
#include <QToolButton>

namespace fmttexttest {
namespace {

using enum moxMessageStates;

// The format stored with row 1; its length of 12 counts the characters of "Grand Buffet".
TextFormatRecord BuffetFormat()
{
    TextFormatRecord format;
    format.TextLength = 12;
    format.FontName = QStringLiteral("Velmora Serif");
    format.FontSize = 14;
    format.FontStyle = moxFontStyles::Bold | moxFontStyles::Underline;
    format.FontColor = 0x0000FF;
    format.Alignment = moxTextAlignment::Center;
    format.BackColor = 0x00FFFF;
    return format;
}

class FormattedTextTest : public FormTest {
protected:
    void SetUp() override
    {
        FormTest::SetUp();
        // Row 1 has a full record, row 2 has none and row 3 has ten bytes, too few to decode, so
        // both default-format cases can be reached by moving the cursor. The rows are posted
        // through a cursor of their own before the bound table opens, which then stands on row 1.
        AddRows(QStringLiteral("Items.DB"), {{{"Id", 1},
                                              {"Title", "Grand Buffet"},
                                              {"TitleFmt", EncodeTextFormat(BuffetFormat())},
                                              {"Description", "Hot and cold"}},
                                             {{"Id", 2}, {"Title", "Tea"}},
                                             {{"Id", 3}, {"Title", "Cake"}, {"TitleFmt", QByteArray(10, '\x01')}}});
        OpenItems();
    }

    // The field is bound last, and binding settles whether the requested button stays: "Title"
    // finds "TitleFmt" in the table, while "Description" has no such partner and loses the button.
    // The form is the Qt parent and deletes the memo.
    moxFormattedText* Memo(const char* field = "Title", QRect bounds = QRect(10, 60, 200, 60))
    {
        auto* memo = new moxFormattedText(form.get());
        memo->setGeometry(bounds);
        memo->show();
        memo->Button().SetVisible(true);
        memo->SetEsLabelCaption(QStringLiteral("Title"));
        memo->SetEsLabelVisible(true);
        memo->SetDataTable(items.get());
        memo->SetDataField(QString::fromLatin1(field));
        return memo;
    }

    // A failed ASSERT returns from Go only, not from the calling test, which would then carry on
    // at the old record.
    void Go(int id) { ASSERT_TRUE(items->Locate(QStringLiteral("Id"), id)); }

    static void ExpectDefaultFormat(const moxFormattedText& memo)
    {
        EXPECT_EQ(memo.font().family(), memo.parentWidget()->font().family());
        EXPECT_EQ(memo.Color(), moxColors::Window);
        EXPECT_EQ(memo.FontColor(), moxColors::WindowText);
        EXPECT_EQ(memo.Alignment(), moxTextAlignment::Left);
        EXPECT_FALSE(memo.font().bold());
    }
};

TEST_F(FormattedTextTest, LoadsTheTextAndItsFormatAndFollowsTheRecord)
{
    moxFormattedText* memo = Memo();
    EXPECT_EQ(memo->FormatField(), QStringLiteral("TitleFmt"));
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("Grand Buffet"));
    EXPECT_EQ(memo->font().family(), QStringLiteral("Velmora Serif"));
    EXPECT_EQ(memo->font().pointSize(), 14);
    EXPECT_TRUE(memo->font().bold());
    EXPECT_TRUE(memo->font().underline());
    EXPECT_FALSE(memo->font().italic());
    EXPECT_EQ(memo->FontColor(), 0x0000FF);
    // The memo's colours hold red in the low byte and blue in the high one, the reverse of
    // QColor's argument order, so 0x0000FF has to arrive as (255, 0, 0).
    EXPECT_EQ(memo->palette().color(QPalette::Text), QColor(255, 0, 0));
    EXPECT_EQ(memo->Color(), 0x00FFFF);
    EXPECT_EQ(memo->palette().color(QPalette::Base), QColor(255, 255, 0));
    EXPECT_EQ(memo->Alignment(), moxTextAlignment::Center);
    EXPECT_EQ(memo->document()->defaultTextOption().alignment(), Qt::AlignHCenter);
    EXPECT_FALSE(memo->Modified());

    // No format stored, or fewer than 68 bytes: the default format.
    for (const int id : {2, 3}) {
        // Coming from row 1, the memo must actively reset the font and colours of the previous
        // record, or they would carry over to rows without a format.
        Go(id);
        ExpectDefaultFormat(*memo);
    }
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("Cake"));
}

TEST_F(FormattedTextTest, WritesNothingUnlessTheUserChangedTextOrFormat)
{
    moxFormattedText* memo = Memo();
    const QByteArray stored = Stored(1, "TitleFmt").AsBytes();
    Enter(memo);
    Leave();
    EXPECT_EQ(items->State(), vdb::DataSetState::Browse);

    // Typed and typed back: the flag is set but nothing differs.
    Enter(memo);
    memo->moveCursor(QTextCursor::End);
    QTest::keyClick(memo, Qt::Key_X);
    QTest::keyClick(memo, Qt::Key_Backspace);
    EXPECT_TRUE(memo->Modified());
    Leave();
    EXPECT_EQ(items->State(), vdb::DataSetState::Browse);
    // Leaving compares the contents with the stored ones, finds them equal and drops the flag
    // without touching the table.
    EXPECT_FALSE(memo->Modified());

    Enter(memo);
    memo->moveCursor(QTextCursor::End);
    QTest::keyClicks(memo, " Lunch");
    Leave();
    ASSERT_EQ(items->State(), vdb::DataSetState::Edit);
    ASSERT_TRUE(TryPost());
    EXPECT_EQ(Stored(1, "Title").AsString(), QStringLiteral("Grand Buffet Lunch"));
    TextFormatRecord expected = BuffetFormat();
    // 12 characters plus the 6 of " Lunch" make 18. The rest of the record must come back as it
    // was, so comparing whole encoded records catches a lost font or colour as well.
    expected.TextLength = 18;
    EXPECT_EQ(Stored(1, "TitleFmt").AsBytes(), EncodeTextFormat(expected));
    EXPECT_NE(Stored(1, "TitleFmt").AsBytes(), stored);
}

TEST_F(FormattedTextTest, AFormatChangeAloneWritesOnlyTheRecord)
{
    Go(2);
    moxFormattedText* memo = Memo();
    Enter(memo);
    memo->OpenPicker();
    moxFormatInfo* picker = memo->Picker();
    // The memo's window colour is not listed: the user picks Aqua from the list.
    EXPECT_EQ(picker->BackColor(), moxColors::Window);
    // In Qt, setCurrentIndex does not emit activated, which belongs to a user's choice, so the
    // test adds the signal by hand to act as the user would.
    picker->BackColorCombo()->setCurrentIndex(14);
    emit picker->BackColorCombo()->activated(14);
    EXPECT_EQ(picker->BackColor(), 0xFFFF00);
    picker->OkButton()->click();
    EXPECT_TRUE(memo->Modified());
    EXPECT_EQ(memo->Color(), 0xFFFF00);
    Leave();
    ASSERT_TRUE(TryPost());
    EXPECT_EQ(Stored(2, "Title").AsString(), QStringLiteral("Tea"));
    const std::optional<TextFormatRecord> format = DecodeTextFormat(Stored(2, "TitleFmt").AsBytes());
    ASSERT_TRUE(format);
    EXPECT_EQ(format->BackColor, 0xFFFF00);
    EXPECT_EQ(format->FontColor, moxColors::WindowText);
    // Row 2 had no record, so the one now written also holds the defaults in effect: the parent's
    // font, the window text colour and the length 3 of "Tea".
    EXPECT_EQ(format->FontName, memo->parentWidget()->font().family());
    EXPECT_EQ(format->TextLength, 3);
}

TEST_F(FormattedTextTest, ATableWithoutTheCompanionFieldKeepsTheTextAlone)
{
    moxFormattedText* memo = Memo("Description");
    EXPECT_TRUE(memo->FormatField().isEmpty());
    EXPECT_FALSE(memo->Button().Visible());
    // Memo() asked for the button before the field was bound; with no field to store a format in,
    // there is no button object at all, not merely a hidden one.
    EXPECT_EQ(memo->Button().Button(), nullptr);
    Enter(memo);
    memo->moveCursor(QTextCursor::End);
    QTest::keyClicks(memo, " dishes");
    Leave();
    ASSERT_TRUE(TryPost());
    EXPECT_EQ(Stored(1, "Description").AsString(), QStringLiteral("Hot and cold dishes"));
    EXPECT_EQ(Stored(1, "TitleFmt").AsBytes(), EncodeTextFormat(BuffetFormat()));
}

TEST_F(FormattedTextTest, EscapeRestoresTheStoredTextAndFormat)
{
    // The catcher is the memo's parent, so a key the memo ignores propagates to it and is
    // recorded. An empty list after Escape therefore means the memo used the key itself.
    auto* catcher = new KeyCatcher(form.get());
    catcher->setGeometry(0, 30, 500, 200);
    catcher->show();
    auto* memo = new moxFormattedText(catcher);
    memo->setGeometry(10, 30, 200, 60);
    memo->show();
    memo->SetDataTable(items.get());
    memo->SetDataField(QStringLiteral("Title"));

    Enter(memo);
    QTest::keyClicks(memo, "Soup");
    memo->SetColor(moxColors::White);
    QTest::keyClick(memo, Qt::Key_Escape);
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("Grand Buffet"));
    EXPECT_EQ(memo->Color(), 0x00FFFF);
    EXPECT_FALSE(memo->Modified());
    EXPECT_TRUE(catcher->keys.empty());
    Leave();
    EXPECT_EQ(items->State(), vdb::DataSetState::Browse);

    // Unbound, Escape goes on to the container.
    memo->SetDataField(QString());
    Enter(memo);
    QTest::keyClick(memo, Qt::Key_Escape);
    EXPECT_EQ(catcher->keys, std::vector<int>{Qt::Key_Escape});
}

TEST_F(FormattedTextTest, MessageStatesColourTheLabelAndAnErrorHoldsTheWrite)
{
    moxFormattedText* memo = Memo();
    // The handler treats blank text, spaces included, as an error; anything else returns the state
    // to msNormal.
    memo->OnValidate = [memo](QObject*) {
        memo->SetMsgState(memo->toPlainText().trimmed().isEmpty() ? msError : msNormal);
    };
    toolBar->statuses.clear();
    Enter(memo);
    EXPECT_EQ(memo->MsgState(), msNormal);
    EXPECT_EQ(memo->EsLabel()->palette().color(QPalette::Window), MessageStateStyles(msNormal).background);
    ASSERT_FALSE(toolBar->statuses.empty());
    EXPECT_EQ(toolBar->statuses.back().control, memo);
    EXPECT_EQ(toolBar->statuses.back().state, msNormal);

    memo->selectAll();
    QTest::keyClick(memo, Qt::Key_Delete);
    Leave();
    EXPECT_EQ(memo->MsgState(), msError);
    EXPECT_EQ(memo->EsLabel()->palette().color(QPalette::Window), QColor(255, 0, 0));
    EXPECT_EQ(items->State(), vdb::DataSetState::Browse);
    EXPECT_TRUE(memo->Modified()); // still pending

    // The table is put in Edit by hand because the memo held back its write. The post must still
    // be refused while the invalid text is pending, and the stored title stays as it was.
    items->Edit();
    EXPECT_FALSE(TryPost());
    EXPECT_EQ(Stored(1, "Title").AsString(), QStringLiteral("Grand Buffet"));
    items->Cancel(); // the reload clears the error
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("Grand Buffet"));
    EXPECT_EQ(memo->MsgState(), msNone);
}

TEST_F(FormattedTextTest, TheButtonSitsRightOfTheMemoAndWorksOnlyWhileItHasTheFocus)
{
    moxFormattedText* memo = Memo();
    moxAttachedButton* button = memo->Button().Button();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->moxControl(), memo);
    EXPECT_EQ(button->parentWidget(), memo->parentWidget());
    // QRect::right() is x + width - 1, so the added 1 puts the button directly against the memo:
    // 10 + 200 = 210.
    EXPECT_EQ(button->x(), memo->geometry().right() + 1);
    EXPECT_EQ(button->y(), memo->y());
    EXPECT_EQ(button->height(), memo->height());
    EXPECT_EQ(button->toolTip(), QStringLiteral("Adjust font and other formatting"));
    EXPECT_FALSE(button->isEnabled());

    memo->setGeometry(40, 100, 150, 50);
    // The button is a sibling of the memo, not a child, so Qt does not move, resize or hide it
    // along with the memo; that has to be done explicitly. Here 40 + 150 gives 190.
    EXPECT_EQ(button->geometry(), QRect(190, 100, button->width(), 50));
    memo->hide();
    EXPECT_FALSE(button->isVisible());
    memo->show();

    Enter(memo);
    EXPECT_TRUE(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(memo->PickerOpen());
    EXPECT_TRUE(button->isChecked());
    QTest::keyClick(memo->Picker()->FontList(), Qt::Key_Escape);
    EXPECT_FALSE(memo->PickerOpen());
    EXPECT_FALSE(button->isChecked());
    EXPECT_TRUE(memo->hasFocus());
    Leave();
    EXPECT_FALSE(button->isEnabled());
}

TEST_F(FormattedTextTest, ThePickerShowsTheFormatAndOkWithoutAChangeMarksNothing)
{
    moxFormattedText* memo = Memo();
    Enter(memo);
    QTest::keyClick(memo, Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(memo->PickerOpen());
    moxFormatInfo* picker = memo->Picker();
    EXPECT_TRUE(picker->isVisible());
    EXPECT_EQ(picker->size(), QSize(320, 140));
    EXPECT_TRUE(picker->FontList()->hasFocus());
    EXPECT_EQ(picker->SizeList()->currentText(), QStringLiteral("14"));
    EXPECT_EQ(picker->StyleList()->currentText(), QStringLiteral("Bold"));
    EXPECT_TRUE(picker->UnderlineBox()->Checked());
    EXPECT_FALSE(picker->StrikeoutBox()->Checked());
    EXPECT_EQ(picker->AlignmentList()->currentText(), QStringLiteral("Center"));
    EXPECT_EQ(picker->TextColorCombo()->currentText(), QStringLiteral("Red"));
    EXPECT_EQ(picker->BackColorCombo()->currentText(), QStringLiteral("Yellow"));
    // The font is not installed here: the list shows none, the name is kept.
    EXPECT_EQ(picker->FontName(), QStringLiteral("Velmora Serif"));
    EXPECT_EQ(picker->Sample()->font().pointSize(), 14);
    EXPECT_EQ(picker->Sample()->palette().color(QPalette::Window), QColor(255, 255, 0));

    QTest::keyClick(picker->FontList(), Qt::Key_Up, Qt::AltModifier); // Ok
    EXPECT_FALSE(memo->PickerOpen());
    EXPECT_FALSE(memo->Modified());
    EXPECT_TRUE(memo->hasFocus());

    // A size its list lacks comes back unchanged too.
    QFont odd = memo->font();
    odd.setPointSize(13);
    memo->setFont(odd);
    memo->OpenPicker();
    // 13 has no entry, so nothing is selected, yet Ok must hand back 13 and not an empty or first
    // size. The pointer taken at the first opening is used again, which needs reopening to keep
    // the same picker object.
    EXPECT_EQ(picker->SizeList()->currentIndex(), -1);
    picker->OkButton()->click();
    EXPECT_EQ(memo->font().pointSize(), 13);
    EXPECT_FALSE(memo->Modified());
}

TEST_F(FormattedTextTest, ThePickerAppliesItsChoiceOnOkAndNothingOnEscape)
{
    moxFormattedText* memo = Memo();
    Enter(memo);
    memo->OpenPicker();
    moxFormatInfo* picker = memo->Picker();
    picker->SetFontSize(20);
    picker->SetFontStyle(moxFontStyles::Italic | moxFontStyles::StrikeOut);
    picker->SetAlignment(moxTextAlignment::Right);
    picker->SetFontColor(0x800000);
    EXPECT_TRUE(picker->Sample()->font().italic());
    EXPECT_TRUE(picker->Sample()->font().strikeOut());
    EXPECT_EQ(picker->Sample()->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_EQ(picker->AlignmentList()->currentText(), QStringLiteral("Right"));
    EXPECT_EQ(picker->StyleList()->currentText(), QStringLiteral("Italic"));
    QTest::keyClick(picker->SizeList(), Qt::Key_Escape);
    EXPECT_FALSE(memo->PickerOpen());
    EXPECT_EQ(memo->font().pointSize(), 14);
    EXPECT_EQ(memo->Alignment(), moxTextAlignment::Center);
    EXPECT_FALSE(memo->Modified());

    // A click outside closes the pop-up: that cancels too.
    memo->OpenPicker();
    picker->SetFontSize(20);
    picker->close();
    EXPECT_FALSE(memo->PickerOpen());
    EXPECT_TRUE(memo->hasFocus());
    EXPECT_EQ(memo->font().pointSize(), 14);
    EXPECT_FALSE(memo->Modified());

    memo->OpenPicker();
    picker->SetFontSize(20);
    // The setter replaces the whole style set, so the bold and underline loaded from the record
    // are gone, as the checks after Ok confirm.
    picker->SetFontStyle(moxFontStyles::Italic | moxFontStyles::StrikeOut);
    picker->SetAlignment(moxTextAlignment::Right);
    picker->SetFontColor(0x800000);
    picker->OkButton()->click();
    EXPECT_TRUE(memo->Modified());
    EXPECT_EQ(memo->font().pointSize(), 20);
    EXPECT_TRUE(memo->font().italic());
    EXPECT_FALSE(memo->font().bold());
    EXPECT_TRUE(memo->font().strikeOut());
    EXPECT_FALSE(memo->font().underline());
    EXPECT_EQ(memo->Alignment(), moxTextAlignment::Right);
    EXPECT_EQ(memo->FontColor(), 0x800000);
    EXPECT_EQ(memo->Color(), 0x00FFFF);
    Leave();
    ASSERT_TRUE(TryPost());
    const std::optional<TextFormatRecord> stored = DecodeTextFormat(Stored(1, "TitleFmt").AsBytes());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->FontSize, 20);
    EXPECT_EQ(stored->FontStyle, moxFontStyles::Italic | moxFontStyles::StrikeOut);
    EXPECT_EQ(stored->Alignment, moxTextAlignment::Right);
    EXPECT_EQ(stored->FontColor, 0x800000);
}

TEST_F(FormattedTextTest, ThePickerOpensBelowTheMemoOrAboveItAtTheScreensBottom)
{
    moxFormattedText* memo = Memo();
    Enter(memo);
    memo->OpenPicker();
    // The picker's corner lies 2 pixels left of the memo and 2 above its bottom edge, so the two
    // overlap slightly.
    const QPoint below = memo->mapToGlobal(QPoint(-2, memo->height() - 2));
    EXPECT_EQ(memo->Picker()->pos(), below);
    memo->Picker()->CancelButton()->click();

    const QRect screen = form->screen()->geometry();
    // The memo starts 60 pixels down and is 60 high, so its anchor lies at least 118 pixels below
    // the form's top. At most about 32 pixels are left on the screen, too few for a picker 140
    // high.
    form->move(form->x(), screen.bottom() - 150);
    QCoreApplication::processEvents();
    memo->OpenPicker();
    const QPoint at = memo->mapToGlobal(QPoint(-2, memo->height() - 2));
    // With a memo 60 high, the anchor is 58 below its top; 58 - 140 - 60 - 2 = -144, so the
    // 140-pixel picker ends 4 pixels above the memo.
    EXPECT_EQ(memo->Picker()->y(), at.y() - memo->Picker()->height() - memo->height() - 2);
    memo->Picker()->CancelButton()->click();
}

TEST_F(FormattedTextTest, EnterIsSwallowedWhenTheMemoTakesNoLineBreaks)
{
    moxFormattedText* memo = Memo();
    Enter(memo);
    memo->moveCursor(QTextCursor::End);
    QTest::keyClick(memo, Qt::Key_Return);
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("Grand Buffet\n"));
    memo->SetWantReturns(false);
    QTest::keyClick(memo, Qt::Key_Return);
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("Grand Buffet\n"));
}

TEST_F(FormattedTextTest, ApplyFormatWithNoneTakesTheParentsFontAtTenPoints)
{
    moxFormattedText* memo = Memo();
    // The format of row 1 is in place at this point, so the call has to clear it rather than find
    // the defaults already there.
    memo->ApplyFormat(std::nullopt);
    ExpectDefaultFormat(*memo);
    EXPECT_EQ(memo->font().pointSize(), 10);
    memo->ApplyFormat(BuffetFormat());
    TextFormatRecord expected = BuffetFormat();
    EXPECT_EQ(memo->CurrentFormat(), expected);
}

} // namespace
} // namespace fmttexttest
