/*
 * Drives the order copy dialog through its launch record, the way a calling window does: the
 * parameters go in through a tag pointer, the user's keys and the toolbar save follow, and the new
 * record's number comes back in the launch info. One test follows a copy from an order to a quote
 * and then a refused launch. The other covers the question asked when the copy would share the
 * source's booking. Message boxes are scripted, so the tests can answer them and read what was
 * shown.
 */
#include "orders/windows/velCopyInfoForm.h"

#include "components/editors/mxCheckBox.h"
#include "components/editors/mxDateEdit.h"
#include "components/editors/mxLookUpCombo.h"
#include "components/toolbar/mxToolBar.h"
#include "core/windows/velGeneralSupport.h"
#include "platform/ui/ScriptedMessageBoxes.h"
#include "platform/ui/WorkArea.h"
#include "tests/orders/OrderCopyFixture.h"
#include "tests/rooms/USRegionalScope.h"
#include "tests/support/WindowShot.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Adds to the copy fixture a regional scope, which the dates and times in the expected texts
// depend on, and the scripted boxes that supply answers.
class OrderCopyTest : public vtest::OrderCopyFixture {
protected:
    vtest::USRegionalScope m_regional;
    vui::ScriptedMessageBoxes m_boxes;
};

TEST_P(OrderCopyTest, TheDialogCopiesAndSaysSo)
{
    velCopyInfoParameters launch = Launch("QuoteHeaders.DB", "New Quote");
    // The dialog works on this record through a pointer and writes Result into it, so info and
    // launch have to outlive the form.
    TFormLaunchInfo info;
    info.Id = -1;
    info.Data = &launch;
    auto* form = new TCopyInfoForm;
    form->SetTagPointer(&info);
    form->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Enter New Date, Room, Or Customer"));
    EXPECT_EQ(form->copyType->text(), QStringLiteral("Copy Order To New Quote"));
    EXPECT_EQ(
        form->Instructions->text(),
        QStringLiteral("Enter the date to which the Order is to be copied.  You may also select a different room "
                       "and/or client.  Uncheck Update Prices to retain the pricing in the Order you are copying."));
    EXPECT_EQ(form->newDate->Date(), m_date);
    EXPECT_EQ(form->newRoom->Text(), QStringLiteral("Hall"));
    EXPECT_TRUE(form->UpdatePricing->Checked());
    // Alt+U is pressed twice, so the box ends ticked again and the copy below runs with prices
    // updated.
    QTest::keyClick(form, Qt::Key_U, Qt::AltModifier);
    EXPECT_FALSE(form->UpdatePricing->Checked());
    QTest::keyClick(form, Qt::Key_U, Qt::AltModifier);
    EXPECT_TRUE(form->UpdatePricing->Checked());
    QTest::keyClick(form, Qt::Key_R, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), form->newRoom);
    EXPECT_EQ(info.Result, 0);
    const QRect screen(0, 0, 1280, 720);
    // A frame that already fits a 1280 by 720 screen must keep its size.
    EXPECT_EQ(vui::FittedFrame(form->frameGeometry(), screen).size(), form->frameGeometry().size()) << "fits as it is";
    vtest::SaveWindowShot(*form, QStringLiteral("copy-dialog"));

    QTest::keyClick(form, Qt::Key_D, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), form->newDate);
    form->newDate->SetDate(m_date + 5);
    form->newDate->Validate();
    form->ToolBarSave();
    ASSERT_GT(info.Result, 0);
    const auto quote = Header(QStringLiteral("QuoteHeaders.DB"), info.Result);
    EXPECT_EQ(quote->FieldByName(QStringLiteral("Function Date")).AsDateTime(), m_date + 5);
    EXPECT_EQ(form->lbDone->text(), QStringLiteral("Copy complete.  New Quote# %1")
                                        .arg(quote->FieldByName(QStringLiteral("Quote Number")).AsInteger()));
    EXPECT_TRUE(form->DonePanel->isVisible());
    EXPECT_FALSE(form->ToolBar->ShownButtons().Contains(moxToolBarButtonTypes::tbbSave));
    // Events still queued by the save run first, so an error they raise is counted by the toolbar.
    QCoreApplication::processEvents();
    EXPECT_EQ(form->ToolBar->ErrorCount(), 0);
    vtest::SaveWindowShot(*form, QStringLiteral("copy-dialog-done"));
    QTest::keyClick(form, Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
    delete form;

    // Launch data it cannot copy from: the error, and the dialog closes.
    launch.SourceTable = QStringLiteral("Locks.db");
    // A fresh record clears the Result left by the first copy; the final check for 0 then shows
    // that the refused dialog reported nothing.
    info = TFormLaunchInfo{};
    info.Data = &launch;
    auto* refused = new TCopyInfoForm;
    refused->SetTagPointer(&info);
    refused->Show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_boxes.LastText().contains(QStringLiteral("Source table name is missing.")));
    EXPECT_FALSE(refused->isVisible());
    EXPECT_EQ(info.Result, 0);
    delete refused;
}

// Kept on the source's date, room and client, the copy would carry the source's booking too: the
// dialog asks, and No leaves it open for another choice with nothing written.
TEST_P(OrderCopyTest, TheDialogAsksBeforeTheCopyJoinsTheSourcesBooking)
{
    velCopyInfoParameters launch = Launch();
    TFormLaunchInfo info;
    info.Id = -1;
    info.Data = &launch;
    auto* form = new TCopyInfoForm;
    form->SetTagPointer(&info);
    form->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    const int orderNumber =
        Header(QStringLiteral("OrderHeaders.DB"), m_order)->FieldByName(QStringLiteral("Order Number")).AsInteger();
    const QString held =
        QStringLiteral("Booking #%1 of client #100 holds Hall on 12-Jun-2024 from 9:00 AM to 10:00 AM").arg(m_booking);
    // A snapshot of the stored data as text, compared after No to show that nothing at all was
    // written.
    const std::string before = Everything();
    m_boxes.Answer(vui::ModalResult::No);
    form->ToolBarSave();
    // No brings two boxes: the question, then a message whose last line names the booking that
    // holds the room.
    ASSERT_EQ(m_boxes.Shown().size(), 2u);
    EXPECT_EQ(m_boxes.Shown()[0].Text,
              held + QStringLiteral(" for Order #%1. Add this order to that booking?").arg(orderNumber));
    EXPECT_EQ(m_boxes.Shown()[0].Buttons, vui::MessageButtons::YesNo);
    EXPECT_TRUE(m_boxes.LastText().endsWith(QLatin1Char('\n') + held + QLatin1Char('.')))
        << m_boxes.LastText().toStdString();
    EXPECT_EQ(info.Result, 0);
    EXPECT_TRUE(form->EntryPanel->isVisible());
    EXPECT_TRUE(form->ToolBar->ShownButtons().Contains(moxToolBarButtonTypes::tbbSave));
    EXPECT_EQ(Everything(), before);

    m_boxes.Answer(vui::ModalResult::Yes);
    form->ToolBarSave();
    ASSERT_GT(info.Result, 0) << m_boxes.LastText().toStdString();
    EXPECT_EQ(Header(QStringLiteral("OrderHeaders.DB"), info.Result)
                  ->FieldByName(QStringLiteral("Booking Number"))
                  .AsInteger(),
              m_booking);
    EXPECT_TRUE(form->DonePanel->isVisible());
    // Two boxes came from the refused save and one from the accepted save, so a successful copy
    // reports in its panel and not in a further box.
    EXPECT_EQ(m_boxes.Shown().size(), 3u);
    delete form;
}

INSTANTIATE_TEST_SUITE_P(Storages, OrderCopyTest, vtest::Storages(), vtest::CaseName());

} // namespace
