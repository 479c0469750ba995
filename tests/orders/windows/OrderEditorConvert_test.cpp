/*
 * Runs the conversion of a quote from the quote editor's menu item and checks the outcome in the
 * tables: the quote's header is gone and one order header exists. The editor is built directly,
 * without a launcher, so the test supplies the launch info and reads the result back from it.
 */
#include "orders/engine/QuoteConversion.h"

#include "core/windows/velGeneralSupport.h"
#include "orders/windows/OrderEditor.h"
#include "platform/ui/ScriptedMessageBoxes.h"
#include "tests/orders/QuoteConversionFixture.h"

#include <QAction>
#include <QCoreApplication>
#include <QPointer>
#include <gtest/gtest.h>

namespace {

using vui::ModalResult;

class QuoteConversionTest : public vtest::QuoteConversionFixture<vui::ScriptedMessageBoxes> {};

TEST_P(QuoteConversionTest, TheQuoteEditorsToolsItemConvertsAndCloses)
{
    const int quote = AddQuote(0);
    TFormLaunchInfo info;
    info.Id = quote;
    // A closed editor frees itself.
    const QPointer<vorders::OrderEditor> editor = new vorders::OrderEditor(vorders::QuoteKind());
    info.Form = editor.data();
    // The editor keeps a plain pointer, so the info has to stay alive until the editor is gone.
    editor->SetTagPointer(&info);
    editor->show();
    QCoreApplication::processEvents();
    ASSERT_NE(editor->miConvertToOrder, nullptr);
    EXPECT_EQ(editor->miConvertToOrder->text(), QStringLiteral("Con&vert To Order"));
    m_boxes.Answer(ModalResult::Yes);
    editor->miConvertToOrder->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(info.Result, -1);
    // Either outcome counts as closed. The delete below covers an editor that was only hidden, and
    // does nothing when the pointer is already null.
    EXPECT_TRUE(editor.isNull() || !editor->isVisible());
    delete editor.data();
    EXPECT_EQ(Count("QuoteHeaders.DB", "Transaction Number", quote), 0);
    EXPECT_EQ(Count("OrderHeaders.DB", "Booking Number", 0), 1);
    EXPECT_TRUE(m_boxes.LastText().startsWith(QStringLiteral("Quote #")));

    const vorders::OrderEditor order(vorders::ContractKind());
    EXPECT_EQ(order.miConvertToOrder, nullptr) << "orders convert nothing";
}

INSTANTIATE_TEST_SUITE_P(Storages, QuoteConversionTest, vtest::Storages(), vtest::CaseName());

} // namespace
