/*
 * Tests the phone number editor, the contact editor and the customer picker. The number passed to
 * Launch decides what an editor does: a negative one starts a new row for the owner with that
 * number, a positive one opens the stored row. The tests fill an editor, write it to its field,
 * call Save and then count the stored rows, so they cover the way from the screen to the table.
 * One test goes through the labels and buttons of both editors to show that their keyboard letters
 * are unique and lead to the right field.
 */
#include "clients/windows/velClientContactForm.h"
#include "clients/windows/velClientPicker.h"
#include "clients/windows/velPhoneNumberForm.h"

#include "components/editors/mxDateEdit.h"
#include "components/editors/mxEdit.h"
#include "components/grid/mxBaseGrid.h"
#include "components/toolbar/mxToolBar.h"
#include "components/toolbar/mxToolBarStatusBar.h"
#include "platform/ui/ScriptedMessageBoxes.h"
#include "tests/clients/ClientFormsFixture.h"
#include "tests/support/EventLoop.h"
#include "tests/support/WindowShot.h"
#include "core/windows/velFloatingPickers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeySequence>
#include <QLabel>
#include <QMap>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using S = moxMessageStates;
using vui::ModalResult;

class ClientSmallFormsTest : public vtest::ClientFormsTest {};

TEST_P(ClientSmallFormsTest, ANewPhoneNumberBelongsToTheOwnerItWasOpenedFor)
{
    constexpr int orderTransactionNumber = 5150;
    // Launched with -5150, the new number must be stored with owner 5150, as the row count below
    // checks.
    auto form = Launch<TPhoneNumberForm>(-orderTransactionNumber);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Phone Number"));
    EXPECT_EQ(form->edtPhoneNumber->MsgState(), S::msWarn) << "an empty number is flagged";
    form->edtPhoneNumber->setText(QStringLiteral("555-0199"));
    // In a Qt line edit, setText clears the modified flag, so it is set by hand to make the text
    // count as typed before it is written to the field.
    form->edtPhoneNumber->setModified(true);
    form->edtPhoneNumber->WriteToField();
    form->Save();
    ASSERT_EQ(
        RowCount(QStringLiteral("PhoneNumbers.DB"), "Owner Transaction Number", vbase::Variant(orderTransactionNumber)),
        1);
    // After saving, the result is the new row's own number and no longer the negative number the
    // form was launched with.
    const int saved = form->Result();
    EXPECT_GT(saved, 0);

    // The second form is opened by the saved number, so the text it shows comes from the stored
    // row and not from this form.
    form->close();
    auto again = Launch<TPhoneNumberForm>(saved);
    EXPECT_EQ(again->edtPhoneNumber->text(), QStringLiteral("555-0199"));
    EXPECT_EQ(again->Result(), saved);
}

TEST_P(ClientSmallFormsTest, ANewContactCarriesTheCustomerAndToday)
{
    moxTable& clients = ClientTable();
    AddClient(clients, QStringLiteral("Acme Ltd"));
    // Read while the table still stands on the client just added.
    const int customer = clients.FieldByName(QStringLiteral("Customer Number")).AsInteger();
    auto form = Launch<TClientContactForm>(-customer);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("New Contact"));
    EXPECT_EQ(form->Contacts->FieldByName(QStringLiteral("Customer Number")).AsInteger(), customer);
    EXPECT_EQ(form->Contacts->FieldByName(QStringLiteral("Date")).AsDateTime(), vbase::Clock::Today());
    EXPECT_EQ(form->edtSubject->MsgState(), S::msWarn);
    form->edtSubject->setText(QStringLiteral("Menu tasting"));
    form->edtSubject->setModified(true);
    form->edtSubject->WriteToField();
    form->Save();
    EXPECT_EQ(RowCount(QStringLiteral("ClientContacts.DB"), "Customer Number", vbase::Variant(customer)), 1);
    // The title leaves New Contact behind once the row is stored. Only its beginning is compared.
    EXPECT_TRUE(form->windowTitle().startsWith(QStringLiteral("Contact on "))) << form->windowTitle().toStdString();
}

TEST_P(ClientSmallFormsTest, AContactWithoutADateIsAnErrorAndClosingAsks)
{
    // This test adds no client 7; the negative number just makes the form start a new contact.
    auto form = Launch<TClientContactForm>(-7);
    // The user clears the date.
    form->edtDate->selectAll();
    // The date is removed with the keyboard, so the editor goes through the same steps as under a
    // user's hands.
    QTest::keyClick(form->edtDate, Qt::Key_Backspace);
    form->edtDate->Validate();
    EXPECT_EQ(form->edtDate->MsgState(), S::msError);
    EXPECT_GT(form->ToolBar->ErrorCount(), 0);
    // With an error on the form, Save stores nothing, as the row count shows.
    form->Save();
    EXPECT_EQ(RowCount(QStringLiteral("ClientContacts.DB")), 0);

    vui::ScriptedMessageBoxes boxes;
    // No means that the edits should not be lost, so the form stays open. The Yes further down
    // accepts the loss: the form closes and still no row is stored.
    boxes.Answer(ModalResult::No);
    form->close();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(boxes.LastText(),
              QStringLiteral("There are errors on the form, any edits will be lost. Is this what you want?"));
    boxes.Answer(ModalResult::Yes);
    form->close();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(RowCount(QStringLiteral("ClientContacts.DB")), 0);
}

TEST_P(ClientSmallFormsTest, EveryFieldOfThePhoneAndContactEditorsHasALetterOfItsOwn)
{
    std::vector<std::pair<const char*, std::unique_ptr<vui::Form>>> editors;
    editors.emplace_back("phone", Launch<TPhoneNumberForm>(-7));
    editors.emplace_back("contact", Launch<TClientContactForm>(-7));
    for (auto& [name, form] : editors) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(vtest::ShowActive(*form));
        // Maps each letter to the widget it should focus. A label without a buddy is entered with
        // a null target, so its letter still counts as taken.
        QMap<QKeySequence, QWidget*> keys;
        // Records one text's letter. Text without a mnemonic claims nothing, and a letter claimed
        // twice is reported before the later target replaces the earlier one.
        const auto claim = [&](const QString& text, QWidget* target) {
            const QKeySequence key = QKeySequence::mnemonic(text);
            if (key.isEmpty())
                return;
            EXPECT_FALSE(keys.contains(key)) << text.toStdString() << " shares its letter";
            keys.insert(key, target);
        };
        for (QLabel* label : form->findChildren<QLabel*>()) {
            if (!QKeySequence::mnemonic(label->text()).isEmpty()) {
                EXPECT_NE(label->buddy(), nullptr) << label->text().toStdString() << " leads nowhere";
            }
            claim(label->text(), label->buddy());
        }
        for (QAbstractButton* button : form->findChildren<QAbstractButton*>())
            claim(button->text(), button);
        for (QWidget* widget : form->findChildren<QWidget*>()) {
            // Only editors that can be seen and reached with Tab need a letter, so hidden ones and
            // those outside the tab order are left out.
            if (dynamic_cast<moxDataEditor*>(widget) && widget->isVisible() && (widget->focusPolicy() & Qt::TabFocus)) {
                EXPECT_TRUE(keys.values().contains(widget)) << widget->objectName().toStdString() << " has no letter";
            }
        }
        for (auto key = keys.cbegin(); key != keys.cend(); ++key) {
            QWidget* target = key.value();
            // A label that leads nowhere was already reported above, so there is no focus to test.
            if (!target)
                continue;
            QTest::keySequence(form->windowHandle(), key.key());
            // The focus change may need the event loop, so events run before the focus is read.
            vtest::ProcessEventsFor(2);
            QWidget* focus = QApplication::focusWidget();
            // The focus may sit on a child inside the target, as in an editor made of several
            // widgets, so an ancestor of the focused widget counts as well.
            EXPECT_TRUE(focus && (focus == target || target->isAncestorOf(focus)))
                << key.key().toString().toStdString() << " leaves the focus on "
                << (focus ? focus->objectName().toStdString() : "nothing");
            // The message bar names the field as its label reads.
            if (const auto* bar = form->findChild<moxMessageBar*>()) {
                // The ampersand only marks the letter in a label's text, so it must not appear in
                // a message.
                EXPECT_FALSE(bar->MessageText().contains(u'&')) << bar->MessageText().toStdString();
            }
        }
        vtest::SaveWindowShot(*form, QStringLiteral("client-%1-editor").arg(QLatin1String(name)));
    }
}

TEST_P(ClientSmallFormsTest, ThePickerHandsOverTheRowADragStartsOn)
{
    moxTable& clients = ClientTable();
    for (const char* name : {"Acme Ltd", "Brown Co", "Crane Inc"})
        AddClient(clients, QString::fromLatin1(name));
    TCustomerPicker picker;
    picker.show();
    EXPECT_EQ(picker.windowTitle(), QStringLiteral("Customer Picker"));
    EXPECT_TRUE(IsFloatingPicker(picker));
    moxBaseGrid& grid = *picker.grdClients;
    // The locked heading rows come first, so the third client is two rows below the first unlocked
    // one: with one heading row that is row 3.
    const int thirdRow = grid.LockedRows() + 2;
    // No mouse event is sent. The position a drag starts from is set directly, and it has to be
    // set before StartDrag uses it.
    picker.SetLastMousePosition(grid.CellRect(thirdRow, 0).center());
    picker.StartDrag();
    EXPECT_EQ(grid.ActiveRow(), thirdRow);
    // A missing pick must stop the test, as the next line reads through the pointer.
    ASSERT_NE(GetPickedClient(picker), nullptr);
    EXPECT_EQ(GetPickedClient(picker)->FieldByName(QStringLiteral("Company Name")).AsString(),
              QStringLiteral("Crane Inc"));

    // Cell 0, 0 is a heading. The row picked before has to stay active, so a drag from there does
    // not move the pick.
    picker.SetLastMousePosition(grid.CellRect(0, 0).center());
    picker.StartDrag();
    EXPECT_EQ(grid.ActiveRow(), thirdRow) << "a heading row changes nothing";
}

// Runs each test above once per storage; without it the suite would have no tests to run.
INSTANTIATE_TEST_SUITE_P(Storages, ClientSmallFormsTest, vtest::Storages(), vtest::CaseName());

} // namespace
