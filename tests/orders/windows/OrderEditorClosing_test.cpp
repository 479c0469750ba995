/*
 * Checks what closing an order editor does with a header the user has typed into. The cases store
 * a function, open it in an editor, close it and compare the questions shown, the editor's
 * visibility and the name stored. Where a question is due, its answer is queued before the close,
 * because the question is put and answered inside that call. Events are processed before the
 * checks, so that whatever the close has posted is done by then.
 */
#include "orders/windows/OrderEditor.h"

#include "components/data/mxTable.h"
#include "components/editors/mxEdit.h"
#include "components/toolbar/mxToolBar.h"
#include "tests/orders/windows/OrderEditorSaveFixture.h"

#include <QApplication>

#include <functional>

namespace {

using T = moxToolBarButtonTypes;
using vorders::OrderEditor;
using vui::ModalResult;

class OrderEditorClosing : public vtest::OrderSavingTest {};

// The function name typed and the editor closed at once, the focus still in the name: the typing
// reaches the header before the editor decides, and then it asks.
TEST_P(OrderEditorClosing, TypingThenEveryWayOfClosingAsksAndTheAnswerSavesDropsOrStays)
{
    struct Way {
        const char* name;
        bool closeOnSave;
        std::function<void(OrderEditor&)> close;
    };
    const Way ways[] = {
        {"the close box", false, [](OrderEditor& editor) { editor.close(); }},
        {"Close", false, [](OrderEditor& editor) { editor.ToolBar->ClickButton(T::tbbClose); }},
        {"Cancel with Close On Save", true, [](OrderEditor& editor) { editor.ToolBar->ClickButton(T::tbbCancel); }},
    };
    const int id = AddFunction(12, "Patio");
    for (const Way& way : ways) {
        for (const ModalResult answer : {ModalResult::Yes, ModalResult::No, ModalResult::Cancel}) {
            SCOPED_TRACE(testing::Message() << way.name << ", answer " << int(answer));
            // The setting lives in one shared instance, so each round writes it; otherwise the
            // value of the previous way would carry over.
            VelmoraGlobals::Instance().CloseOnSave = way.closeOnSave;
            OrderEditor& editor = Open(id, nullptr, true);
            ASSERT_EQ(editor.ToolBar->ErrorCount(), 0);
            editor.FNName->setFocus();
            editor.FNName->setText(QStringLiteral("Gala Dinner"));
            // Text set from code does not count as typing in a Qt line edit, so the modified mark
            // is raised by hand.
            editor.FNName->setModified(true);
            const QString caption = editor.windowTitle();
            // Nine rounds share one script of boxes, which keeps the earlier ones; a question
            // therefore shows as one more than this count.
            const std::size_t asked = m_boxes.Shown().size();
            m_boxes.Answer(answer);
            way.close(editor);
            QApplication::processEvents();
            ASSERT_EQ(m_boxes.Shown().size(), asked + 1) << "one question";
            EXPECT_EQ(m_boxes.LastText(), QStringLiteral("Save the changes to ") + caption + QStringLiteral("?"));
            EXPECT_EQ(editor.isVisible(), answer == ModalResult::Cancel);
            // Yes alone may store the typed name. After No the typing is gone, and after Cancel it
            // lives on in the editor only.
            EXPECT_EQ(StoredHeader(id).FieldByName(QStringLiteral("Function Name")).AsString(),
                      answer == ModalResult::Yes ? QStringLiteral("Gala Dinner") : QStringLiteral("Gala"));
            if (answer == ModalResult::Cancel) {
                EXPECT_EQ(editor.FNName->text(), QStringLiteral("Gala Dinner")) << "the typing is kept";
                EXPECT_TRUE(editor.Header->Editing());
            }
            // The editor goes first, since after Cancel its header is still in edit. The row then
            // gets its old name back: after the Yes round it holds "Gala Dinner", and the No round
            // that follows would fail its check for "Gala".
            m_editor.reset();
            vdb::Table& stored = StoredHeader(id);
            stored.Edit();
            stored.FieldByName(QStringLiteral("Function Name")).SetAsString(QStringLiteral("Gala"));
            stored.Post();
        }
    }
}

TEST_P(OrderEditorClosing, AnUntouchedOrderClosesWithoutAQuestion)
{
    const int id = AddFunction(12, "Patio");
    OrderEditor& editor = Open(id, nullptr, true);
    // Moving the focus into the name without typing must not count as a change.
    editor.FNName->setFocus();
    editor.close();
    QApplication::processEvents();
    EXPECT_FALSE(editor.isVisible());
    EXPECT_TRUE(m_boxes.Shown().empty());
}

// Save with "Close On Save" is an explicit save: it stores and closes without a question.
TEST_P(OrderEditorClosing, SaveWithCloseOnSaveStoresAndClosesWithoutAQuestion)
{
    VelmoraGlobals::Instance().CloseOnSave = true;
    const int id = AddFunction(12, "Patio");
    OrderEditor& editor = Open(id, nullptr, true);
    editor.FNName->setFocus();
    editor.FNName->setText(QStringLiteral("Gala Dinner"));
    editor.FNName->setModified(true);
    editor.ToolBar->ClickButton(T::tbbSave);
    QApplication::processEvents();
    EXPECT_FALSE(editor.isVisible());
    EXPECT_TRUE(m_boxes.Shown().empty());
    EXPECT_EQ(StoredHeader(id).FieldByName(QStringLiteral("Function Name")).AsString(), QStringLiteral("Gala Dinner"));
}

INSTANTIATE_TEST_SUITE_P(Kinds, OrderEditorClosing, vtest::EditorKindsOnBothStorages(), vtest::EditorKindName());

} // namespace
