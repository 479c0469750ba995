/*
 * Drives a moxCodeListGrid with mouse, keyboard, clipboard and wheel events and checks what
 * reaches the code list and its file. The fixture puts a list of capacity 15 into a grid in an
 * active window; the tests act on the grid, look at m_list for the state in memory and call
 * Reloaded() for what was saved. Row 0 is the heading, so code n sits in row n + 1; column 0
 * carries the default and selector marks, column 1 the description. An edit has to end before its
 * text can be expected in the list.
 */
#include "components/grid/mxCodeListGrid.h"

#include "tests/components/mxBaseGridFixture.h"

#include <QClipboard>
#include <QDir>
#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QFile>
#include <QTest>
#include <QWheelEvent>

namespace mxgridtest {
namespace {

class CodeListGrid : public GridTest {
protected:
    void SetUp() override
    {
        GridTest::SetUp();
        // Code 2 is left without text below the used code 3, so it shows as "<not used>"; codes 4
        // to 14 are empty entries.
        m_list = MakeCodeList(QStringLiteral("clTypes.DAT"), {"Breakfast", "Lunch", QString(), "Buffet"}, 15);
        m_list->SetDefaultCode(0);
        // Its editors take code 0 as an entry like any other.
        m_list->SetBlankAllow(true);
        auto* layout = new QVBoxLayout(&Window());
        m_codeGrid = new moxCodeListGrid(&Window());
        layout->addWidget(m_codeGrid);
        m_codeGrid->SetCodeList(m_list.get());
        Window().resize(300, 400);
        // The window has to be shown and active before the grid takes the focus. A fatal failure
        // here in SetUp also keeps the test body from running.
        ASSERT_TRUE(vtest::ShowActive(Window()));
        m_codeGrid->setFocus();
    }

    // The list as its file holds it now.
    std::unique_ptr<moxCodeList> Reloaded(const QString& fileName = QStringLiteral("clTypes.DAT"))
    {
        auto list = std::make_unique<moxCodeList>();
        list->SetMaxEntries(15);
        list->SetFileName(fileName);
        list->SetDatabase(m_db.get());
        return list;
    }

    void ClickCell(int row, int col)
    {
        QTest::mouseClick(m_codeGrid->viewport(), Qt::LeftButton, {}, m_codeGrid->CellRect(row, col).center());
    }

    std::unique_ptr<moxCodeList> m_list;
    moxCodeListGrid* m_codeGrid = nullptr;
};

TEST_F(CodeListGrid, EveryEntryUpToTheCapacityHasARow)
{
    // Capacity 15 plus the heading row.
    EXPECT_EQ(m_codeGrid->RowLimit(), 16);
    EXPECT_EQ(m_codeGrid->ColCount(), 2);
    const int picture = CodeListGridPicture(QStringLiteral("CLDEFAULTENABLED")).width();
    EXPECT_EQ(m_codeGrid->ColWidth(0), 2 * picture + 9);
    EXPECT_EQ(m_codeGrid->ColWidth(1), 210);
    EXPECT_EQ(m_codeGrid->DefaultRowHeight(), picture + 4);
    EXPECT_FALSE(CodeListGridPicture(QStringLiteral("CLSELECTOR")).isNull());
    EXPECT_TRUE(CellHasInk(*m_codeGrid, 0, 1)) << "the Description heading";
    EXPECT_TRUE(CellHasInk(*m_codeGrid, 1, 0)) << "default and selector marks";
    // Row 2 is code 1, neither the default nor the active entry, so its header stays blank.
    EXPECT_FALSE(CellHasInk(*m_codeGrid, 2, 0));
    EXPECT_TRUE(CellHasInk(*m_codeGrid, 3, 1)) << "\"<not used>\"";
    EXPECT_FALSE(CellHasInk(*m_codeGrid, 12, 1)) << "an empty entry";
}

TEST_F(CodeListGrid, TheRowHeaderOfAnEntryWithADescriptionMakesItTheDefault)
{
    ClickCell(3, 0); // code 2, "<not used>"
    EXPECT_EQ(m_list->GetDefaultCode(), 2);
    EXPECT_EQ(Reloaded()->GetDefaultCode(), 2) << "saved at once";
    ClickCell(10, 0); // code 9: no description
    EXPECT_EQ(m_list->GetDefaultCode(), 2);
    // The click still moves the active cell; what an entry without a description refuses is
    // becoming the default.
    EXPECT_EQ(m_codeGrid->ActiveRow(), 10);
    QTest::keyClick(m_codeGrid, Qt::Key_Up);
    QTest::keyClick(m_codeGrid, Qt::Key_Up);
    QTest::keyClick(m_codeGrid, Qt::Key_Up);
    QTest::keyClick(m_codeGrid, Qt::Key_Up);
    QTest::keyClick(m_codeGrid, Qt::Key_Up);
    QTest::keyClick(m_codeGrid, Qt::Key_Up); // row 4: code 3, "Buffet"
    // Six steps up lead from row 10 to row 4. Rows 9 to 5 are codes 8 to 4, which have no
    // description; "Buffet" in row 4 is the first that can become the default, and arriving there
    // by key is enough.
    EXPECT_EQ(m_list->GetDefaultCode(), 3);
}

TEST_F(CodeListGrid, ADescriptionTypedInPlaceIsSavedWithABackup)
{
    m_codeGrid->SetActiveCell(2, 1);
    ASSERT_TRUE(m_codeGrid->StartEditingState());
    moxEditCellEdit* editor = m_codeGrid->DescriptionCell()->Editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QStringLiteral("Lunch"));
    EXPECT_EQ(editor->maxLength(), CodeListEntry::MaxDescriptionLength);
    editor->selectAll();
    QTest::keyClicks(editor, "Brunch");
    // Down ends the edit and keeps the text, with no Enter needed.
    QTest::keyClick(editor, Qt::Key_Down);
    EXPECT_FALSE(m_codeGrid->InEditingState());
    EXPECT_EQ(m_list->GetDescription(1), QStringLiteral("Brunch"));
    EXPECT_EQ(Reloaded()->GetDescription(1), QStringLiteral("Brunch"));
    const QString backup = QDir(m_dir.path()).filePath(QStringLiteral("clTypes.BAK"));
    ASSERT_TRUE(QFile::exists(backup));
    // The backup is the file as it stood before the latest save. A second save of the same edit
    // would have put "Brunch" here as well.
    EXPECT_EQ(Reloaded(QStringLiteral("clTypes.BAK"))->GetDescription(1), QStringLiteral("Lunch"));
}

TEST_F(CodeListGrid, EnterEndsEachEntryAndTheNextTypingGoesIntoTheNextOne)
{
    m_codeGrid->SetActiveCell(6, 1); // code 5, empty
    // The keys go to the grid itself: typing on an active description cell opens the editor, and
    // the first letter is part of the text.
    QTest::keyClicks(m_codeGrid, "One");
    ASSERT_TRUE(m_codeGrid->InEditingState());
    QTest::keyClick(m_codeGrid->DescriptionCell()->Editor(), Qt::Key_Return);
    EXPECT_FALSE(m_codeGrid->InEditingState());
    EXPECT_EQ(m_codeGrid->ActiveRow(), 7);
    QTest::keyClicks(m_codeGrid, "Two");
    QTest::keyClick(m_codeGrid->DescriptionCell()->Editor(), Qt::Key_Enter);
    EXPECT_FALSE(m_codeGrid->InEditingState());
    EXPECT_EQ(m_codeGrid->ActiveRow(), 8);
    EXPECT_EQ(m_codeGrid->ActiveCol(), 1);
    // The active cell moved down column 1, and the default follows moves in column 0.
    EXPECT_EQ(m_list->GetDefaultCode(), 0);
    const auto saved = Reloaded();
    EXPECT_EQ(saved->GetDescription(5), QStringLiteral("One"));
    EXPECT_EQ(saved->GetDescription(6), QStringLiteral("Two"));
    // Code 7 lies above the highest used code, 6, so it reads as empty and not as "<not used>".
    EXPECT_EQ(saved->GetDescription(7), QString());

    // On the last entry Enter ends the edit where it is.
    m_codeGrid->SetActiveCell(15, 1);
    QTest::keyClicks(m_codeGrid, "Last");
    QTest::keyClick(m_codeGrid->DescriptionCell()->Editor(), Qt::Key_Return);
    EXPECT_FALSE(m_codeGrid->InEditingState());
    EXPECT_EQ(m_codeGrid->ActiveRow(), 15);
    EXPECT_EQ(Reloaded()->GetDescription(14), QStringLiteral("Last"));
}

// Code 0 is blank to every editor; where the list's blank rules flag a blank, an entry typed there
// would read as empty, so its row takes none and cannot be the default.
TEST_F(CodeListGrid, CodeZeroTakesNoEntryWhereTheEditorsFlagABlank)
{
    struct Rules {
        bool allow;
        bool warn;
        bool zeroIsNone;
    };
    // Code 0 is an ordinary entry where blanks are allowed without a warning; the other two pairs
    // close its row.
    for (const Rules rules : {Rules{false, false, true}, Rules{true, true, true}, Rules{true, false, false}}) {
        SCOPED_TRACE(testing::Message() << "allow " << rules.allow << ", warn " << rules.warn);
        m_list->SetBlankAllow(rules.allow);
        m_list->SetBlankWarn(rules.warn);
        // Each round starts from default 3, so the click at its end shows whether code 0 took
        // over.
        m_list->SetDefaultCode(3);
        // Taking the list away and giving it back makes the grid set itself up again under the
        // rules just changed.
        m_codeGrid->SetCodeList(nullptr);
        m_codeGrid->SetCodeList(m_list.get());
        EXPECT_EQ(m_codeGrid->FirstEntryRow(), rules.zeroIsNone ? 2 : 1);
        EXPECT_EQ(m_codeGrid->ActiveRow(), m_codeGrid->FirstEntryRow());

        m_codeGrid->SetActiveCell(1, 1);
        EXPECT_EQ(m_codeGrid->StartEditingState(), !rules.zeroIsNone);
        m_codeGrid->StopEditingState(false);
        QTest::keyClicks(m_codeGrid, "Food");
        EXPECT_EQ(m_codeGrid->InEditingState(), !rules.zeroIsNone);
        // False drops the typed text, which is why "Breakfast" is still in the file even in the
        // round where "Food" could be typed.
        m_codeGrid->StopEditingState(false);
        EXPECT_EQ(Reloaded()->GetDescription(0), QStringLiteral("Breakfast"));
        ClickCell(1, 0);
        EXPECT_EQ(m_list->GetDefaultCode(), rules.zeroIsNone ? 3 : 0);
    }
}

TEST_F(CodeListGrid, TextTheFileCannotHoldIsRefusedWithAWarning)
{
    m_codeGrid->SetActiveCell(2, 1);
    ASSERT_TRUE(m_codeGrid->StartEditingState());
    moxEditCellEdit* editor = m_codeGrid->DescriptionCell()->Editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->Cp1252Only());
    // Puts the cursor behind "Lunch" with nothing selected, so accepted text is appended and the
    // result is the old text plus the typed one.
    editor->end(false);

    const struct {
        const char* name;
        QString typed;
        bool paste;
        const char* refusal; // nullptr: accepted
    } cases[] = {
        {"Windows-1252 letters", QStringLiteral(" caf\u00e9 \u20ac"), false, nullptr},
        {"Cyrillic", QStringLiteral("\u0416"), false,
         "Only characters of the Windows-1252 code page can be stored here."},
        {"a pasted 78 characters", QString(78, u'x'), true, "At most 41 characters fit here."},
    };
    // The cases share one editor and build on each other's text. The refused ones come last, so a
    // warning still stands when the loop ends.
    for (const auto& c : cases) {
        const QString before = editor->text();
        if (c.paste) {
            QGuiApplication::clipboard()->setText(c.typed);
            QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
        } else {
            for (const QChar character : c.typed) {
                // QTest knows no key for letters outside ASCII: the events carry the text alone.
                QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(character));
                QApplication::sendEvent(editor, &press);
            }
        }
        if (c.refusal) {
            // A refusal leaves the text as it was: a paste that is too long is not cut to the 41
            // characters.
            EXPECT_EQ(editor->text(), before) << c.name;
            EXPECT_EQ(editor->MsgState(), moxMessageStates::msWarn) << c.name;
            EXPECT_EQ(editor->GetMessageText(), QString::fromUtf8(c.refusal)) << c.name;
        } else {
            EXPECT_EQ(editor->text(), before + c.typed) << c.name;
            EXPECT_NE(editor->MsgState(), moxMessageStates::msWarn) << c.name;
        }
    }
    // The next accepted change ends the warning.
    QTest::keyClick(editor, Qt::Key_Backspace);
    EXPECT_NE(editor->MsgState(), moxMessageStates::msWarn);
}

TEST_F(CodeListGrid, WheelNotchesMoveTheTopRow)
{
    m_list->SetMaxEntries(200);
    // The grid takes up the new capacity here; row 100 does not exist with the 16 rows it had
    // before.
    m_codeGrid->Rebuild();
    m_codeGrid->SetTopRow(100);
    const int lines = std::max(1, QApplication::wheelScrollLines());
    // An angle delta of 120 is one wheel notch, and a positive one scrolls up: with 3 lines per
    // notch the top row goes from 100 to 97.
    QWheelEvent event(QPointF(20, 40), m_codeGrid->viewport()->mapToGlobal(QPointF(20, 40)), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(m_codeGrid->viewport(), &event);
    EXPECT_EQ(m_codeGrid->TopRow(), 100 - lines);
}

TEST_F(CodeListGrid, AListThatGoesAwayLeavesTheGridWithoutOne)
{
    m_list.reset();
    EXPECT_EQ(m_codeGrid->CodeList(), nullptr);
    // Without a list the heading and one row remain, and painting has to work in that state.
    EXPECT_EQ(m_codeGrid->RowLimit(), 2);
    Paint();
}

} // namespace
} // namespace mxgridtest
