/*
 * Tests the special event editor on a stored client and event: creating, saving and cancelling,
 * what the user's rights allow, and whether the window fits a small screen. A test usually opens
 * the form through Open, changes fields or controls, and checks the control states, the scripted
 * message boxes and the result left in m_info. The login and the security switch are shared by the
 * whole program, so the fixture puts them back after each test.
 */
#include "components/data/mxSubTable.h"
#include "components/editors/mxDateEdit.h"
#include "components/editors/mxEdit.h"
#include "components/editors/mxLookUpCombo.h"
#include "components/grid/mxBaseGrid.h"
#include "components/toolbar/mxToolBar.h"
#include "core/windows/velGeneralSupport.h"
#include "core/engine/velUserRights.h"
#include "core/windows/velWindowRegistry.h"
#include "platform/ui/ScriptedMessageBoxes.h"
#include "rooms/windows/velCalendarRegistration.h"
#include "rooms/windows/velSpecialEventProperties.h"
#include "tests/orders/velOrdersFixture.h"
#include "tests/rooms/RoomBookTestFixture.h"
#include "tests/support/EventLoop.h"
#include "tests/support/WindowShot.h"

#include <QApplication>
#include <QDir>
#include <QFormLayout>
#include <QLabel>
#include <QMap>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using T = moxToolBarButtonTypes;
using S = moxMessageStates;
using vbase::Variant;

// The client Acme (number 12) with two phone numbers, and the event "Gala" of client 12.
class SpecialEventEditorTest : public vtest::RoomBookTestOn<> {
protected:
    void SetUp() override
    {
        RoomBookTestOn::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        // The client has two numbers: events refer to it by Customer Number 12, while its phone
        // numbers hang on Transaction Number 500.
        Store(QStringLiteral("ClientList.DB"), {{QStringLiteral("Transaction Number"), 500},
                                                {QStringLiteral("Customer Number"), 12},
                                                {QStringLiteral("Company Name"), QStringLiteral("Acme")},
                                                {QStringLiteral("Primary Contact"), QStringLiteral("Smith\\Jane")},
                                                {QStringLiteral("Primary Contact Sal"), QStringLiteral("Jane")}});
        Phone(501, 500, "555-0101");
        Phone(502, 500, "555-0102");
        Store(QStringLiteral("SpecialEvents.db"), {{QStringLiteral("Transaction Number"), 5},
                                                   {QStringLiteral("Event Number"), 7},
                                                   {QStringLiteral("Date"), Variant::FromDateTime(m_date)},
                                                   {QStringLiteral("Event Name"), QStringLiteral("Gala")},
                                                   {QStringLiteral("Salesperson"), QStringLiteral("Ann")},
                                                   {QStringLiteral("Customer Number"), 12},
                                                   {QStringLiteral("Company Name"), QStringLiteral("Acme")}});
        // The event has a phone number of its own, owned by its transaction number 5 and not by
        // its event number 7.
        Phone(601, 5, "555-0601");
        m_savedUser = LoggedInUser();
    }

    void TearDown() override
    {
        // Logging in replaces the global user and may turn security on. Both are put back, or the
        // rights of one test would carry over into the next.
        SetLoggedInUser(m_savedUser);
        VelmoraGlobals::Instance().UseSecurity = false;
        RoomBookTestOn::TearDown();
    }

    void Phone(int tno, int owner, const char* number)
    {
        Store(QStringLiteral("PhoneNumbers.DB"), {{QStringLiteral("Transaction Number"), tno},
                                                  {QStringLiteral("Owner Transaction Number"), owner},
                                                  {QStringLiteral("Phone Type"), 1},
                                                  {QStringLiteral("Phone Number"), QString::fromLatin1(number)}});
    }

    void LogInWith(std::initializer_list<std::pair<const char*, int>> levels)
    {
        vtest::LogInWithRights(Module(), levels);
    }

    // An id of -1 opens a new event. The form keeps a pointer to m_info, a member of the fixture,
    // which outlives the form a test holds.
    std::unique_ptr<TSpecialEventProperties> Open(int id)
    {
        auto form = std::make_unique<TSpecialEventProperties>();
        m_info.Id = id;
        form->SetTagPointer(&m_info);
        form->show();
        return form;
    }

    // Qt emits activated only for a choice made by the user, so after setting the index the signal
    // is sent by hand to make the form take the company over.
    static void Choose(moxLookUpCombo& combo, const char* company)
    {
        const int index = combo.findText(QString::fromLatin1(company));
        ASSERT_GE(index, 0);
        combo.setCurrentIndex(index);
        emit combo.activated(index);
    }

    QStringList Phones(const moxSubTable& phones)
    {
        QStringList numbers;
        // Walking the rows moves the table's cursor, which a const reference does not allow, hence
        // the cast. The form's current phone row is changed by this.
        moxSubTable& rows = const_cast<moxSubTable&>(phones);
        for (rows.First(); !rows.Eof(); rows.Next())
            numbers << rows.FieldByName(QStringLiteral("Phone Number")).AsString();
        numbers.sort();
        return numbers;
    }

    TFormLaunchInfo m_info;
    TLoggedInUser m_savedUser;
};

TEST_P(SpecialEventEditorTest, ANewEventIsRefusedUntilItsErrorsAreMendedThenNumberedAndTakesTheClient)
{
    // The counter holds the number to be given next, so the event saved below becomes number 40.
    SetCounter(QStringLiteral("Special Event Number"), 40);
    // Installed before the form opens, since a real message box would wait for a user.
    vui::ScriptedMessageBoxes boxes;
    auto form = Open(-1);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("New Special Event"));
    EXPECT_EQ(form->edtDate->MsgState(), S::msError) << "no date from the list";
    EXPECT_EQ(form->edtEventName->MsgState(), S::msError);
    EXPECT_EQ(form->cbCompanyName->MsgState(), S::msError);
    EXPECT_FALSE(form->Save());
    EXPECT_EQ(boxes.LastText(), QStringLiteral("The event has errors and was not saved."));
    EXPECT_TRUE(form->Event->Editing()) << "the edit is kept";

    // Three days before today, which is allowed but must give a warning and not an error.
    form->Event->FieldByName(QStringLiteral("Date")).SetAsDateTime(int(vbase::Clock::Today()) - 3);
    form->Event->FieldByName(QStringLiteral("Event Name")).SetAsString(QStringLiteral("Fair"));
    // The values went into the fields and not through the controls, so the controls are refreshed
    // first and then told to validate.
    form->Event->RefreshControls();
    form->edtDate->Validate();
    form->edtEventName->Validate();
    EXPECT_EQ(form->edtDate->MsgState(), S::msWarn) << "a past date warns";
    Choose(*form->cbCompanyName, "Acme");
    EXPECT_NE(form->cbCompanyName->MsgState(), S::msError);
    // Choosing the company copies more than its name: the contact comes from the client's primary
    // contact, and both phone numbers are taken over.
    EXPECT_EQ(form->Event->FieldByName(QStringLiteral("Contact Name")).AsString(), QStringLiteral("Smith\\Jane"));
    EXPECT_EQ(form->Event->FieldByName(QStringLiteral("Company Name")).AsString(), QStringLiteral("Acme"));
    EXPECT_EQ(Phones(*form->Phones), (QStringList{QStringLiteral("555-0101"), QStringLiteral("555-0102")}));

    ASSERT_TRUE(form->Save()) << boxes.LastText().toStdString();
    // The caller gets the event's transaction number, which is not the event number 40 that users
    // see.
    EXPECT_EQ(m_info.Result, form->Event->FieldByName(QStringLiteral("Transaction Number")).AsInteger());
    EXPECT_EQ(form->Event->FieldByName(QStringLiteral("Event Number")).AsInteger(), 40);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Special Event 40 Fair"));
}

TEST_P(SpecialEventEditorTest, APhoneAddedToAnUnsavedEventFindsTheEventNumberedFirst)
{
    vui::ScriptedMessageBoxes boxes;
    auto form = Open(-1);
    // The number may be unset or already given at this point; the test accepts either and requires
    // only that it is there after InsertPhone.
    ASSERT_TRUE(form->Event->FieldByName(QStringLiteral("Transaction Number")).IsNull() ||
                form->Event->FieldByName(QStringLiteral("Transaction Number")).AsInteger() > 0);
    // The phone editor, whichever answers, is closed at once.
    QTimer::singleShot(0, [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
    form->InsertPhone();
    // A phone number refers to its owner by transaction number, so the event must have one first.
    // Giving it must not end the edit of the event.
    EXPECT_GT(form->Event->FieldByName(QStringLiteral("Transaction Number")).AsInteger(), 0);
    EXPECT_TRUE(form->Event->Editing());
}

TEST_P(SpecialEventEditorTest, RightsDecideWhatTheEditorOffersAndRefuses)
{
    vui::ScriptedMessageBoxes boxes;
    // Level 1 lets the user look at events but not change them.
    LogInWith({{"Special Events", 1}});
    auto viewer = Open(5);
    EXPECT_EQ(viewer->windowTitle(), QStringLiteral("Special Event 7 Gala"));
    EXPECT_FALSE(viewer->ToolBar->EnabledButtons().Contains(T::tbbSave));
    // The edit is started on the table itself, past the disabled Save button, so Save has to check
    // the rights on its own.
    viewer->Event->Edit();
    viewer->Event->FieldByName(QStringLiteral("Event Name")).SetAsString(QStringLiteral("Ball"));
    EXPECT_FALSE(viewer->Save());
    EXPECT_EQ(boxes.LastText(),
              QStringLiteral("You may not change special events; the changes are kept until you cancel them."));
    viewer->Cancel();

    // Two ways to be refused: level 1 is too low for a new event (-1), and level 0 is too low even
    // for looking at event 5.
    for (const int id : {-1, 5}) {
        LogInWith({{"Special Events", id < 1 ? 1 : 0}});
        auto refused = Open(id);
        EXPECT_EQ(boxes.LastText(), QStringLiteral("You may not change special events.")) << id;
        // The window closes from the event loop rather than inside Open, so events are processed
        // until it is gone.
        EXPECT_TRUE(vtest::ProcessEventsUntil([&] { return !refused->isVisible(); })) << id;
        EXPECT_EQ(m_info.Result, -1) << id;
    }
}

TEST_P(SpecialEventEditorTest, TheCalendarAndListOpenTheEditorByClassNameAndItFitsTheScreen)
{
    RegisterCalendarWindows();
    // The registry makes the form from its class name as text, so renaming the class without its
    // registration shows up here and not when compiling.
    std::unique_ptr<vui::Form> made = WindowRegistry().CreateForm(QStringLiteral("TSpecialEventProperties"));
    ASSERT_NE(dynamic_cast<TSpecialEventProperties*>(made.get()), nullptr);
    auto form = Open(5);
    EXPECT_EQ(Phones(*form->Phones), QStringList{QStringLiteral("555-0601")});
    EXPECT_LE(form->width(), 1280);
    EXPECT_LE(form->height(), 720 - 40);
    EXPECT_LE(form->minimumSizeHint().height(), form->height());
    // Maps each access key to its caption. The key is the letter after the ampersand, in lower
    // case, so "&Date" and "&Deposit" would clash on d. Labels without a buddy are skipped,
    // because their key leads to no field.
    QMap<QChar, QString> keys;
    for (const QLabel* label : form->findChildren<QLabel*>()) {
        const qsizetype at = label->text().indexOf(QLatin1Char('&'));
        if (!label->buddy() || at < 0)
            continue;
        const QChar key = label->text().at(at + 1).toLower();
        EXPECT_FALSE(keys.contains(key)) << label->text().toStdString() << " and " << keys.value(key).toStdString();
        keys.insert(key, label->text());
    }
    // Every caption is whole and keeps a gap before its field, also with the window at its smallest.
    for (const QSize size : {form->size(), form->minimumSizeHint()}) {
        form->resize(size);
        // A resize reaches the layouts through events, so positions are read only after these have
        // been processed.
        vtest::ProcessEventsFor(2);
        for (const QFormLayout* rows : form->findChildren<QFormLayout*>()) {
            for (int row = 0; row < rows->rowCount(); ++row) {
                const QLayoutItem* label = rows->itemAt(row, QFormLayout::LabelRole);
                const QLayoutItem* field = rows->itemAt(row, QFormLayout::FieldRole);
                const auto* caption = label ? qobject_cast<const QLabel*>(label->widget()) : nullptr;
                // Rows without a caption, or whose field is a nested layout and not a widget, have
                // nothing to measure.
                if (!caption || !field || !field->widget())
                    continue;
                // The ampersand is not drawn, so it is removed before the text is measured.
                const int text = caption->fontMetrics().horizontalAdvance(QString(caption->text()).remove(u'&'));
                EXPECT_LE(text, caption->width()) << caption->text().toStdString() << " is cut";
                // The gap runs from the end of the text, not from the label's edge: a caption at x
                // 10 with text 80 wide needs its field at x 94 or further right.
                EXPECT_GE(field->widget()->x() - caption->x() - text, 4)
                    << caption->text().toStdString() << " touches its field";
            }
        }
    }
    vtest::SaveWindowShot(*form, QStringLiteral("special-event"));
}

INSTANTIATE_TEST_SUITE_P(Storages, SpecialEventEditorTest, vtest::Storages(), vtest::CaseName());

} // namespace
