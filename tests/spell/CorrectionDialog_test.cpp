/*
 * Plays a user in front of the real correction dialog, both inside a running spelling check and on
 * its own. A check blocks while its modal dialog waits, so DialogDriver works from a timer that
 * fires in the dialog's event loop and plays one scripted step per question. It therefore has to
 * exist before CheckText is called. The tests of single dialogs call Present, queue the user's
 * action with a single-shot timer, then enter ShowModal and read the choice afterwards.
 */
#include "platform/spell/CorrectionDialog.h"

#include "platform/spell/SpellChecker.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <functional>
#include <vector>

namespace {

using vspell::CorrectionAction;
using vspell::CorrectionDialog;

using Step = std::function<void(CorrectionDialog&)>;

// Plays one step each time the correction dialog waits for the user; a dialog still waiting after
// the last step is cancelled and fails the test.
class DialogDriver {
public:
    explicit DialogDriver(std::vector<Step> steps) : m_steps(std::move(steps))
    {
        // The lambda holds this, and the connection ends with m_tick, so no tick can reach a
        // driver that is gone.
        QObject::connect(&m_tick, &QTimer::timeout, [this] { Tick(); });
        m_tick.start(1);
    }
    std::size_t Played() const { return m_next; }

private:
    void Tick()
    {
        // Answered dialogs are passed over: once a step has set a modal result, the dialog may
        // still be up for a moment, and the next step would otherwise be played on the old
        // question.
        auto* dialog = qobject_cast<CorrectionDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->ShowingModal() || dialog->GetModalResult() != vui::ModalResult::None)
            return;
        if (m_next == m_steps.size()) {
            // The failure does not stop the test, so Cancel is clicked as well; without it the
            // modal loop would wait forever.
            ADD_FAILURE() << "the dialog asked more than expected";
            dialog->btnCancel->click();
            return;
        }
        // The index moves on before the step runs, so a tick arriving during the step cannot play
        // it again.
        m_steps[m_next++](*dialog);
    }

    std::vector<Step> m_steps;
    std::size_t m_next = 0;
    // Declared last and so destroyed first, which stops the ticks before the steps go away.
    QTimer m_tick;
};

// Returns the marked text only if there is exactly one mark; none or several give an empty string,
// which fails the comparison in the tests.
QString MarkedWord(const CorrectionDialog& dialog)
{
    const QList<QTextEdit::ExtraSelection> marks = dialog.edtNotInDictionary->extraSelections();
    return marks.size() == 1 ? marks.front().cursor.selectedText() : QString();
}

void ClickSuggestion(CorrectionDialog& dialog, const QString& suggestion)
{
    const QList<QListWidgetItem*> items = dialog.lstSuggestions->findItems(suggestion, Qt::MatchExactly);
    ASSERT_FALSE(items.isEmpty()) << suggestion.toStdString();
    QListWidget* const list = dialog.lstSuggestions;
    // The click is aimed at the item's place in the viewport, so the item has to be scrolled into
    // view first.
    list->scrollToItem(items.front());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(items.front()).center());
}

// The text has six misspellings but needs four steps: Change All settles the second "teh" and
// Ignore All the second "Zorbal". The steps also cover two ways to answer, by button and by typing
// a word and pressing Return.
TEST(CorrectionDialog, DrivesACheckWithClicksAndKeys)
{
    vspell::Speller speller(vspell::DefaultDictionary());
    vspell::SpellChecker checker(speller);
    QStringList marked;
    DialogDriver driver({
        [&](CorrectionDialog& dialog) {
            marked.append(MarkedWord(dialog));
            EXPECT_GT(dialog.lstSuggestions->count(), 0);
            EXPECT_EQ(dialog.edtChangeTo->text(), dialog.lstSuggestions->item(0)->text());
            ClickSuggestion(dialog, "Please");
            EXPECT_EQ(dialog.edtChangeTo->text(), "Please");
            QTest::mouseClick(dialog.btnChange, Qt::LeftButton);
        },
        [&](CorrectionDialog& dialog) {
            marked.append(MarkedWord(dialog));
            // The text shown already contains the first correction.
            EXPECT_TRUE(dialog.edtNotInDictionary->toPlainText().startsWith("Please recieve"));
            dialog.edtChangeTo->clear();
            QTest::keyClicks(dialog.edtChangeTo, "receive");
            QTest::keyClick(dialog.edtChangeTo, Qt::Key_Return);
        },
        [&](CorrectionDialog& dialog) {
            marked.append(MarkedWord(dialog));
            ClickSuggestion(dialog, "the");
            QTest::mouseClick(dialog.btnChangeAll, Qt::LeftButton);
        },
        [&](CorrectionDialog& dialog) {
            marked.append(MarkedWord(dialog));
            QTest::mouseClick(dialog.btnIgnoreAll, Qt::LeftButton);
        },
    });

    // Returns once the last dialog is closed, so the steps above run during this call.
    checker.CheckText("Plese recieve teh menu: teh soup, Zorbal and Zorbal.");

    EXPECT_EQ(driver.Played(), 4u);
    EXPECT_EQ(marked, (QStringList{"Plese", "recieve", "teh", "Zorbal"}));
    EXPECT_EQ(checker.ResultCode(), vspell::SpellResult::Completed);
    EXPECT_EQ(checker.Text(), "Please receive the menu: the soup, Zorbal and Zorbal.");
}

TEST(CorrectionDialog, EscapeCancelsTheCheck)
{
    vspell::Speller speller(vspell::DefaultDictionary());
    vspell::SpellChecker checker(speller);
    DialogDriver driver({[](CorrectionDialog& dialog) { QTest::keyClick(dialog.edtChangeTo, Qt::Key_Escape); }});

    checker.CheckText("Plese come");

    EXPECT_EQ(driver.Played(), 1u);
    EXPECT_EQ(checker.ResultCode(), vspell::SpellResult::Cancelled);
    EXPECT_EQ(checker.Text(), "Plese come");
}

struct ButtonCase {
    // A pointer to member lets the table name a button before any dialog exists; dialog.*c.button
    // picks it later.
    QPushButton* CorrectionDialog::*button;
    CorrectionAction action;
    QString changeTo;
};

class DialogButtons : public ::testing::TestWithParam<ButtonCase> {};

TEST_P(DialogButtons, EachButtonClosesWithItsAction)
{
    const ButtonCase c = GetParam();
    CorrectionDialog dialog;
    // "Dinner at the " takes 14 characters, so offset 14 and length 6 mark "Zorbal". There are no
    // suggestions, and the field then starts with the word itself.
    dialog.Present({"Dinner at the Zorbal", 14, 6, {}});
    EXPECT_EQ(MarkedWord(dialog), "Zorbal");
    EXPECT_EQ(dialog.edtChangeTo->text(), "Zorbal");
    // Queued now, it runs once ShowModal has started its event loop; a click made directly would
    // come before the dialog is waiting.
    QTimer::singleShot(0, &dialog, [&] {
        dialog.edtChangeTo->setText("Zorba");
        QTest::mouseClick(dialog.*c.button, Qt::LeftButton);
    });

    const vui::ModalResult closing =
        c.action == CorrectionAction::Cancel ? vui::ModalResult::Cancel : vui::ModalResult::Ok;
    EXPECT_EQ(dialog.ShowModal(), closing);
    EXPECT_EQ(dialog.Chosen().Action, c.action);
    // "Zorba" is typed in every case, but only Change and Change All hand it on; the others must
    // leave the replacement empty.
    EXPECT_EQ(dialog.Chosen().ChangeTo, c.changeTo);
}

INSTANTIATE_TEST_SUITE_P(Buttons, DialogButtons,
                         ::testing::Values(ButtonCase{&CorrectionDialog::btnIgnore, CorrectionAction::Ignore, {}},
                                           ButtonCase{&CorrectionDialog::btnIgnoreAll, CorrectionAction::IgnoreAll, {}},
                                           ButtonCase{&CorrectionDialog::btnChange, CorrectionAction::Change, "Zorba"},
                                           ButtonCase{&CorrectionDialog::btnChangeAll, CorrectionAction::ChangeAll,
                                                      "Zorba"},
                                           ButtonCase{&CorrectionDialog::btnAdd, CorrectionAction::Add, {}},
                                           ButtonCase{&CorrectionDialog::btnCancel, CorrectionAction::Cancel, {}}));

TEST(CorrectionDialog, AnEmptyReplacementCannotBeChosen)
{
    CorrectionDialog dialog;
    dialog.Present({"teh", 0, 3, {"the", "ten"}});
    EXPECT_EQ(dialog.edtChangeTo->text(), "the");
    dialog.edtChangeTo->clear();
    EXPECT_FALSE(dialog.btnChange->isEnabled());
    EXPECT_FALSE(dialog.btnChangeAll->isEnabled());
    QTimer::singleShot(0, &dialog, [&] {
        // Return must not get past the disabled buttons: the dialog stays open with no result, and
        // closing it then counts as Cancel.
        QTest::keyClick(dialog.edtChangeTo, Qt::Key_Return);
        EXPECT_EQ(dialog.GetModalResult(), vui::ModalResult::None);
        dialog.close();
    });
    EXPECT_EQ(dialog.ShowModal(), vui::ModalResult::Cancel);
    EXPECT_EQ(dialog.Chosen().Action, CorrectionAction::Cancel);

    // The next word starts afresh.
    dialog.Present({"teh", 0, 3, {"the"}});
    EXPECT_TRUE(dialog.btnChange->isEnabled());
}

} // namespace
