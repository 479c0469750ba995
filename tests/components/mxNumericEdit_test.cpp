/*
 * Exercises the numeric editor bound to table fields, and unbound for its plain setters, getters
 * and ranges. A value is loaded and formatted by kind, changed by typed keys, then judged and
 * written to the record when focus leaves. An editor in the error state blocks posting, which
 * protects stored values the field cannot show or accept. The tests share the fixture's form,
 * table and tool bar, and they depend on its three records and on Enter() and Leave() being paired
 * around the typing.
 */
#include "components/editors/mxNumericEdit.h"

#include "components/editors/mxNumericEditCalculator.h"
#include "mxEditProtocolFixture.h"

#include <QPushButton>

namespace editortest {
namespace {

using enum moxMessageStates;
using enum moxNumericTypes;

class NumericEditTest : public EditorTest {
protected:
    // The kind is set before Bind(), so the field's value is first loaded in the format and range
    // of that kind. The top argument keeps several editors on one form from covering each other.
    moxNumericEdit* Editor(moxNumericTypes kind, const char* field, int top = 40)
    {
        auto* edit = new moxNumericEdit(form.get());
        edit->SetNumericType(kind);
        Bind(edit, field, QRect(10, top, 160, 22));
        edit->SetEsLabelCaption(QString::fromLatin1(field));
        edit->SetEsLabelVisible(true);
        return edit;
    }
    static Currency Units(std::int64_t units) { return Currency::FromInt(units); }
};

TEST_F(NumericEditTest, EachKindLoadsInItsFormatOnEveryScroll)
{
    moxNumericEdit* guests = Editor(ntInteger, "Guests");
    moxNumericEdit* price = Editor(ntCurrency, "Price", 80);
    moxNumericEdit* rate = Editor(ntPercent, "Service Rate", 120);
    EXPECT_EQ(guests->text(), QStringLiteral("120"));
    EXPECT_EQ(price->text(), QStringLiteral("$1,234.50"));
    EXPECT_EQ(rate->text(), QStringLiteral("15%"));
    EXPECT_EQ(price->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);

    // The last record loads as zero in each editor. Loading must not count as a change or raise a
    // message, or scrolling alone would make records dirty.
    table->Last();
    EXPECT_EQ(guests->text(), QStringLiteral("0"));
    EXPECT_EQ(price->text(), QStringLiteral("$0.00"));
    EXPECT_EQ(rate->text(), QStringLiteral("0%"));
    for (moxNumericEdit* edit : {guests, price, rate}) {
        EXPECT_FALSE(edit->Modified());
        EXPECT_EQ(edit->MsgState(), msNone);
    }
}

TEST_F(NumericEditTest, AStoredValueBeyondTheRangeShowsAnErrorAndIsNeverOverwritten)
{
    moxNumericEdit* price = Editor(ntCurrency, "Price");
    table->Next(); // $20,000,000,000
    EXPECT_EQ(price->text(), QStringLiteral("$0.00"));
    EXPECT_FALSE(price->Modified());
    EXPECT_EQ(price->MsgState(), msError);
    EXPECT_EQ(LabelBackground(*price->EsLabel()), QColor(255, 0, 0));
    EXPECT_EQ(toolBar->statuses.back().state, msError);

    // Passing through the field without typing leaves the table in Browse, so the displayed zero
    // is not taken for user input.
    Enter(price);
    Leave();
    EXPECT_EQ(table->State(), vdb::DataSetState::Browse);
    table->Edit();
    table->FieldByName(QStringLiteral("Guests")).SetAsInteger(45);
    // Only Guests was changed, yet the error on the price holds back the whole record. The post
    // succeeds once 25 has been typed, and the 45 entered before the refusal is saved with it.
    EXPECT_FALSE(TryPost());
    EXPECT_EQ(Stored(2, "Price").AsCurrency(), Units(20000000000));

    Enter(price);
    QTest::keyClicks(price, QStringLiteral("25"));
    EXPECT_EQ(price->MsgState(), msNormal); // the user's value is judged afresh
    Leave();
    EXPECT_TRUE(TryPost());
    EXPECT_EQ(Stored(2, "Price").AsCurrency(), Units(25));
    EXPECT_EQ(Stored(2, "Guests").AsInteger(), 45);
}

// Entering and leaving the field without typing keeps null apart from zero: the editor shows 0%,
// but the record is not even put into edit.
TEST_F(NumericEditTest, ANullFieldLoadsAsZeroAndIsNotWrittenUnlessTyped)
{
    table->Last();
    moxNumericEdit* rate = Editor(ntPercent, "Service Rate");
    Enter(rate);
    Leave();
    EXPECT_EQ(table->State(), vdb::DataSetState::Browse);
    EXPECT_TRUE(Stored(3, "Service Rate").IsNull());
}

TEST_F(NumericEditTest, LeavingNormalisesTheTextAndWritesAChangedValue)
{
    moxNumericEdit* price = Editor(ntCurrency, "Price");
    Enter(price);
    // The typed keys replace the whole text without a selectAll(). 1234.5 equals the stored
    // amount, so only the text is formatted again and the record stays in Browse; the comparison
    // is by value, not by text.
    QTest::keyClicks(price, QStringLiteral("1234.5")); // the value it had
    Leave();
    EXPECT_EQ(price->text(), QStringLiteral("$1,234.50"));
    EXPECT_EQ(table->State(), vdb::DataSetState::Browse);

    Enter(price);
    // A typed minus comes back as accounting brackets, and -99.5 is stored as -995000
    // ten-thousandths.
    QTest::keyClicks(price, QStringLiteral("-99.5"));
    Leave();
    EXPECT_EQ(price->text(), QStringLiteral("($99.50)"));
    EXPECT_EQ(Current("Price").AsCurrency(), Currency::FromRaw(-995000));

    moxNumericEdit* guests = Editor(ntInteger, "Guests", 80);
    Enter(guests);
    QTest::keyClicks(guests, QStringLiteral("1234"));
    Leave();
    EXPECT_EQ(guests->text(), QStringLiteral("1,234"));
    EXPECT_EQ(Current("Guests").AsInteger(), 1234);
}

// Each case types a text the field cannot take, checks that the text, the error and the old value
// survive leaving and posting, and then recovers with a 7. The limits in the messages follow the
// editor's kind and current range.
TEST_F(NumericEditTest, ATypedTextThatIsNoValueHereStaysAsTypedWithAnErrorAndIsNeverWritten)
{
    struct Case {
        const char* name;
        moxNumericTypes kind;
        const char* field;
        // Raises the lower end to 0, which makes -5 invalid and changes the message to "from 0 to
        // 2,147,483,647".
        bool fromZero;
        const char* typed;
        const char* why;
    };
    const Case cases[] = {
        {"past the top", ntPercent, "Service Rate", false, "150",
         "\"150\" is out of range: enter a number from 0% to 100%."},
        {"below a count's 0", ntInteger, "Guests", true, "-5",
         "\"-5\" is out of range: enter a number from 0 to 2,147,483,647."},
        {"decimals in a count", ntInteger, "Guests", false, "1234.9",
         "\"1234.9\" is no whole number: enter one such as 85."},
        {"past a count's 32 bits", ntInteger, "Guests", false, "99999999999",
         "\"99999999999\" is out of range: enter a number from -2,147,483,647 to 2,147,483,647."},
        {"two decimal points", ntCurrency, "Price", false, "1.2.3",
         "\"1.2.3\" is no number: enter one such as $12.50."},
    };
    int top = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        moxNumericEdit* edit = Editor(c.kind, c.field, top += 30);
        if (c.fromZero)
            edit->SetRangeLo(Currency());
        // Read anew for each case, because the earlier cases end by posting 7, so Guests no longer
        // holds 120 after its first case.
        const Variant stored = Current(c.field);
        Enter(edit);
        QTest::keyClicks(edit, QString::fromLatin1(c.typed));
        Leave();
        EXPECT_EQ(edit->text(), QString::fromLatin1(c.typed));
        EXPECT_EQ(edit->MsgState(), msError);
        EXPECT_EQ(edit->GetMessageText(), QString::fromUtf8(c.why));
        // Opens the record first, so that the failed post comes from the field's error and not
        // from a table with nothing to save.
        table->Edit();
        EXPECT_FALSE(TryPost()) << "nothing is saved while the field holds what it cannot store";
        EXPECT_EQ(Current(c.field), stored);

        Enter(edit);
        // The refused text is still in the editor and has to be selected, so that 7 replaces it
        // and is not added to it.
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("7"));
        EXPECT_NE(edit->MsgState(), msError) << "the next change is judged afresh";
        Leave();
        EXPECT_TRUE(TryPost());
        EXPECT_EQ(Current(c.field).AsCurrency(), Units(7));
    }
}

// Escape takes back the text and the change itself, so leaving afterwards finds nothing to write
// and the table stays in Browse.
TEST_F(NumericEditTest, EscapeRestoresTheStoredValue)
{
    moxNumericEdit* guests = Editor(ntInteger, "Guests");
    Enter(guests);
    QTest::keyClicks(guests, QStringLiteral("7"));
    QTest::keyClick(guests, Qt::Key_Escape);
    EXPECT_EQ(guests->text(), QStringLiteral("120"));
    Leave();
    EXPECT_EQ(table->State(), vdb::DataSetState::Browse);
}

TEST_F(NumericEditTest, OnlyNumberCharactersAreTyped)
{
    auto* edit = new moxNumericEdit(form.get());
    edit->show();
    edit->clear();
    // The letters are dropped and "-12." remains. The final b is refused last, so its warning
    // still stands when it is checked.
    QTest::keyClicks(edit, QStringLiteral("-1a2.b"));
    EXPECT_EQ(edit->MsgState(), msWarn) << "a refused key says why";
    EXPECT_EQ(edit->GetMessageText(), QStringLiteral("\"b\" is no part of a number: enter one such as 85."));
    QTest::keyClicks(edit, QStringLiteral("5+"));
    // The trailing plus is accepted: keys are filtered by character, not by whether the text so
    // far forms a number.
    EXPECT_EQ(edit->text(), QStringLiteral("-12.5+"));
    EXPECT_NE(edit->MsgState(), msWarn) << "the next accepted key lifts the warning";
    // Ctrl+A carries the text "a" too, yet it is a shortcut: it selects, it is not refused.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, QStringLiteral("7"));
    EXPECT_EQ(edit->text(), QStringLiteral("7"));
}

TEST_F(NumericEditTest, GettersCleanTheText)
{
    auto* edit = new moxNumericEdit(form.get());
    const struct {
        const char* text;
        int integer;
        Currency currency;
    } cases[] = {{"1,234", 1234, Units(1234)},
                 {"12.99", 12, Currency::FromRaw(129900)},
                 {"letters", 0, Currency()},
                 {"($5.00)", -5, Units(-5)},
                 {"15 %", 15, Units(15)}};
    for (const auto& c : cases) {
        edit->setText(QString::fromLatin1(c.text));
        EXPECT_EQ(edit->GetAsInteger(), c.integer) << c.text;
        EXPECT_EQ(edit->GetAsCurrency(), c.currency) << c.text;
    }
}

TEST_F(NumericEditTest, SettersFormatByTheEditorsKindWithinItsRange)
{
    auto* edit = new moxNumericEdit(form.get());
    edit->SetNumericType(ntPercent);
    // 150 is above the percent top of 100, and a setter replaces such a value by zero, unlike
    // typing, which keeps the text and shows an error.
    edit->SetAsInteger(150);
    EXPECT_EQ(edit->text(), QStringLiteral("0%"));
    edit->SetAsCurrency(Currency::FromRaw(125000));
    EXPECT_EQ(edit->text(), QStringLiteral("12.5%"));
    EXPECT_FALSE(edit->isModified());

    edit->SetNumericType(ntQuantity);
    EXPECT_EQ(edit->text(), QStringLiteral("12.5")); // carried over to the new kind
    // The value 3 appears without a percent sign, since the editor's kind decides the format and
    // not the setter used.
    edit->SetAsPercent(Currency::FromRaw(30000));
    EXPECT_EQ(edit->text(), QStringLiteral("3"));

    edit->SetNumericType(ntInteger);
    EXPECT_EQ(edit->text(), QStringLiteral("3"));
    edit->SetAsInteger(-2147483647);
    EXPECT_EQ(edit->text(), QStringLiteral("-2,147,483,647"));
    // Written as a subtraction because the literal 2147483648 does not fit an int. The result is
    // one below RangeLo, so it shows as 0.
    edit->SetAsInteger(-2147483647 - 1);
    EXPECT_EQ(edit->text(), QStringLiteral("0"));
}

TEST_F(NumericEditTest, RangeEndsFallBackToTheKindsDefaults)
{
    auto* edit = new moxNumericEdit(form.get());
    EXPECT_EQ(edit->RangeHi(), Units(2147483647));
    EXPECT_EQ(edit->RangeLo(), Units(-2147483647));

    edit->SetNumericType(ntPercent);
    EXPECT_EQ(edit->RangeHi(), Units(100));
    EXPECT_EQ(edit->RangeLo(), Units(0));
    // 600 lies above the top of 100, so the lower end goes back to its default of 0.
    edit->SetRangeLo(Units(600));
    EXPECT_EQ(edit->RangeLo(), Units(0));
    edit->SetRangeHi(Units(5000));
    EXPECT_EQ(edit->RangeHi(), Units(5000));
    edit->SetRangeLo(Units(60));
    edit->SetRangeHi(Units(50)); // below RangeLo
    EXPECT_EQ(edit->RangeHi(), Units(100));

    edit->SetAsCurrency(Units(80));
    // 70 is valid, being above the lower end of 60, but the 80 on display is now outside the
    // range. Moving an end checks the shown value again.
    edit->SetRangeHi(Units(70));
    EXPECT_EQ(edit->text(), QStringLiteral("0%")); // shown again: now outside

    edit->SetNumericType(ntPercent); // the same kind resets both ends
    EXPECT_EQ(edit->RangeLo(), Units(0));
    EXPECT_EQ(edit->RangeHi(), Units(100));

    edit->SetNumericType(ntQuantity);
    EXPECT_EQ(edit->RangeHi(), Currency::FromRaw(9999999999));
    edit->SetNumericType(ntCurrency);
    EXPECT_EQ(edit->RangeLo(), Currency::FromRaw(-99999999999999));
}

// Alt+Down opens the calculator on the editor's value: 120 + 10.6 = 130.6, which a count takes as
// 131. Accepting finishes the sum without an equals key and puts the value into the record while
// the editor keeps the focus, but it does not post.
TEST_F(NumericEditTest, TheCalculatorsAcceptButtonWritesTheFieldAtOnce)
{
    moxNumericEdit* guests = Editor(ntInteger, "Guests");
    Enter(guests);
    QTest::keyClick(guests, Qt::Key_Down, Qt::AltModifier);
    moxCalculatorPopup* calculator = guests->Calculator();
    ASSERT_NE(calculator, nullptr);
    ASSERT_TRUE(calculator->isVisible());
    for (const QChar key : QStringLiteral("+10.6"))
        calculator->Press(key);
    QTest::mouseClick(calculator->findChild<QPushButton*>(QStringLiteral("AcceptButton")), Qt::LeftButton);

    EXPECT_FALSE(calculator->isVisible());
    EXPECT_EQ(guests->text(), QStringLiteral("131"));
    EXPECT_EQ(table->State(), vdb::DataSetState::Edit);
    EXPECT_EQ(Current("Guests").AsInteger(), 131);
    EXPECT_TRUE(guests->isModified());
    EXPECT_TRUE(guests->hasFocus());
}

TEST_F(NumericEditTest, TheLabelTakesTheStateColourButKeepsItsParentsFont)
{
    // Set on the form before the editor exists. The label must still show 11 points after the
    // warning has coloured it yellow.
    QFont formFont(QStringLiteral("DejaVu Sans"), 11);
    form->setFont(formFont);
    moxNumericEdit* price = Editor(ntCurrency, "Price");
    price->SetMsgState(msWarn);
    EXPECT_EQ(LabelBackground(*price->EsLabel()), QColor(255, 255, 0));
    EXPECT_EQ(price->EsLabel()->font().pointSize(), 11);
}

TEST_F(NumericEditTest, MessageCodesAtOrAboveTheTablesEntriesAreRefused)
{
    // With 4 entries, code 4 is already too high. Refusing it keeps the earlier code 1, whose text
    // is what the warning state then shows.
    auto messages = MakeCodeList(4, {{1, "Too many guests"}});
    moxNumericEdit* guests = Editor(ntInteger, "Guests");
    guests->SetMsgTable(messages.get());
    guests->SetMsgWarn(1);
    guests->SetMsgWarn(4);
    EXPECT_EQ(guests->MsgWarn(), 1);
    guests->SetMsgState(msWarn);
    EXPECT_EQ(guests->GetMessageText(), QStringLiteral("Too many guests"));
}

} // namespace
} // namespace editortest
