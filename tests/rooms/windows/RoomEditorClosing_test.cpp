/*
 * Tests of how the room editors close and how they refuse a row that is gone. With typed changes,
 * closing must ask once, and the answer saves, drops or keeps the editor open; without changes it
 * must not ask. For a row that is gone the editor has to say so, close and report -1. Answers are
 * scripted before the step that shows the box, and the stored rows are then read through a
 * separate table to see what was really written.
 */
#include "rooms/windows/velRoomBookingForm.h"
#include "rooms/windows/velRoomForm.h"
#include "rooms/windows/velSeatingStyleForm.h"
#include "rooms/windows/velSpecialEventProperties.h"
#include "rooms/windows/velWaitListEntryForm.h"

#include "components/editors/mxEdit.h"
#include "components/editors/mxNumericEdit.h"
#include "components/toolbar/mxToolBar.h"
#include "tests/rooms/RoomFormsTestFixture.h"

#include <QCoreApplication>
#include <QTest>

#include <functional>
#include <string_view>

namespace {

using T = moxToolBarButtonTypes;
using vui::ModalResult;

// Opened on a row that is not there: the editor closes itself, so nothing waits on its window.
template <class FormType>
FormType& OpenGone(TFormLaunchInfo& info, QPointer<FormType>& form, int id)
{
    // Starts from a fresh record, so a Result left by an earlier opening cannot pass for this one.
    info = TFormLaunchInfo{};
    info.Id = id;
    form = new FormType;
    // The form finds its Id and leaves its Result through this pointer, so it is set before Show,
    // and info must outlive the form.
    form->SetTagPointer(&info);
    form->Show();
    // The form may already be on its way out, so callers look at the QPointer before they use this
    // reference.
    return *form;
}

class RoomEditorClosingTest : public vtest::RoomFormTest<TRoomForm> {
protected:
    void SetUp() override
    {
        RoomFormTest::SetUp();
        // A failed assertion or a skip in the base SetUp returns only from there, so this one has
        // to stop by itself before it stores rows.
        if (HasFatalFailure() || IsSkipped())
            return;
        StoreRoom(QStringLiteral("HALL"), {}, {{QStringLiteral("Name"), QStringLiteral("Great Hall")}});
    }

    // A form closed with a deferred delete lives until that event is delivered. Sending it here,
    // with no event loop running, lets the QPointer go null and tells a freed editor from one that
    // stayed.
    bool Freed()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return m_form.isNull();
    }

    // Gives each room as short name and name, such as HALL/Great Hall, read from a table opened
    // here so that only posted rows show, and sorted for comparison.
    QStringList Names()
    {
        vdb::Table rooms(Db(), QStringLiteral("RoomList.DB"));
        rooms.Open();
        QStringList names;
        for (rooms.First(); !rooms.Eof(); rooms.Next())
            names << rooms.FieldByName(QStringLiteral("Room Short Name")).AsString() + QLatin1Char('/') +
                         rooms.FieldByName(QStringLiteral("Name")).AsString();
        names.sort();
        return names;
    }
};

// Five ways of closing with three answers make fifteen runs, each from the same single room HALL.
// Yes gives HALL/Typed or adds TERRACE/Typed, No leaves the rows as they were, and Cancel does so
// too but keeps the editor and its text.
TEST_P(RoomEditorClosingTest, TypingThenEveryWayOfClosingAsksAndTheAnswerSavesDropsOrStays)
{
    struct Way {
        const char* name;
        bool newRoom;
        std::function<void(TRoomForm&)> close;
    };
    const auto button = [](T type) { return [type](TRoomForm& form) { form.ToolBar->ClickButton(type); }; };
    // The key goes to the form, not to the field with the focus, which would take the typing back.
    const auto escape = [](TRoomForm& form) { QTest::keyClick(&form, Qt::Key_Escape); };
    const Way ways[] = {
        {"the close box", false, [](TRoomForm& form) { form.close(); }},
        {"Close", false, button(T::tbbClose)},
        {"Escape", false, escape},
        {"Escape on a new room", true, escape},
        {"Cancel on a new room", true, button(T::tbbCancel)},
    };
    for (const Way& way : ways) {
        for (const ModalResult answer : {ModalResult::Yes, ModalResult::No, ModalResult::Cancel}) {
            SCOPED_TRACE(testing::Message() << way.name << ", answer " << int(answer));
            const QStringList before = Names();
            TRoomForm& form = Open(way.newRoom ? -1 : 1);
            if (way.newRoom) {
                form.ShortName->setText(QStringLiteral("TERRACE"));
                // Text set from code does not count as typing in a Qt line edit, so the flag is
                // set by hand; otherwise the field would look untouched.
                form.ShortName->setModified(true);
                form.ShortName->WriteToField();
            }
            form.RoomName->setFocus();
            form.RoomName->setText(QStringLiteral("Typed"));
            form.RoomName->setModified(true);
            if (std::string_view(way.name).starts_with("Escape"))
                form.RoomName->WriteToField(); // Escape in the field itself takes the typing back
            // Taken now, since the form may be gone after closing.
            const QString caption = form.windowTitle();
            const std::size_t asked = m_boxes.Shown().size();
            m_boxes.Answer(answer);
            way.close(form);
            ASSERT_EQ(m_boxes.Shown().size(), asked + 1) << "one question";
            EXPECT_EQ(m_boxes.LastText(), QStringLiteral("Save the changes to ") + caption + QStringLiteral("?"));
            EXPECT_EQ(Freed(), answer != ModalResult::Cancel);
            QStringList expected = before;
            if (answer == ModalResult::Yes) {
                if (way.newRoom) {
                    expected << QStringLiteral("TERRACE/Typed");
                } else {
                    // HALL is the only room, so its new name replaces the whole list.
                    expected = {QStringLiteral("HALL/Typed")};
                }
                expected.sort();
            }
            EXPECT_EQ(Names(), expected);
            if (answer == ModalResult::Cancel) {
                EXPECT_EQ(form.RoomName->text(), QStringLiteral("Typed")) << "the typing is kept";
            }
            // Removes an editor kept open by Cancel; after the other answers the pointer is
            // already null and the delete does nothing.
            delete m_form.data();
            // Back to the one room as it was.
            vdb::Table rooms(Db(), QStringLiteral("RoomList.DB"));
            rooms.Open();
            if (rooms.Locate(QStringLiteral("Room Short Name"), QStringLiteral("TERRACE")))
                rooms.Delete();
            ASSERT_TRUE(rooms.Locate(QStringLiteral("Room Short Name"), QStringLiteral("HALL")));
            rooms.Edit();
            rooms.FieldByName(QStringLiteral("Name")).SetAsString(QStringLiteral("Great Hall"));
            rooms.Post();
        }
    }
}

// Giving a field the focus must not count as a change. Id 1 is the stored room and -1 a new one,
// which must not leave an empty row behind.
TEST_P(RoomEditorClosingTest, AnUntouchedRoomClosesWithoutAQuestionAndANewOneLeavesNoRow)
{
    for (const int id : {1, -1}) {
        SCOPED_TRACE(id);
        TRoomForm& form = Open(id);
        form.RoomName->setFocus();
        EXPECT_TRUE(form.close());
        EXPECT_TRUE(Freed());
        EXPECT_EQ(Names(), QStringList{QStringLiteral("HALL/Great Hall")});
    }
    EXPECT_TRUE(m_boxes.Shown().empty());
}

// Saved by its button with the focus in a field the user never touched, the room has nothing
// left to ask about when it is closed.
TEST_P(RoomEditorClosingTest, ASavedRoomClosesWithoutAQuestion)
{
    TRoomForm& form = Open(-1);
    form.ShortName->setFocus();
    form.ShortName->setText(QStringLiteral("TERRACE"));
    form.ShortName->setModified(true);
    // Moving the focus on is what hands the typed text over here; WriteToField is not called in
    // this test.
    form.RentalPrice->setFocus();
    form.RentalPrice->setText(QStringLiteral("500"));
    form.RentalPrice->setModified(true);
    form.RentalCost->setFocus();
    form.ToolBar->ClickButton(T::tbbSave);
    // The part after the slash is empty because no name was typed. The row must be there before
    // the editor is closed, so it is the button that saved it.
    ASSERT_EQ(Names(), (QStringList{QStringLiteral("HALL/Great Hall"), QStringLiteral("TERRACE/")}));
    form.ToolBar->ClickButton(T::tbbClose);
    EXPECT_TRUE(m_boxes.Shown().empty()) << m_boxes.LastText().toStdString();
    EXPECT_TRUE(Freed());
}

TEST_P(RoomEditorClosingTest, ARoomAnotherUserRemovedIsNotOpenedAndNothingIsWritten)
{
    m_boxes.Answer(ModalResult::Ok);
    TRoomForm& form = OpenGone<TRoomForm>(m_info, m_form, 99);
    EXPECT_EQ(m_boxes.LastText(), QStringLiteral("The room was not found; another user may have removed it."));
    QCoreApplication::processEvents();
    // Entered only when the editor did not go away. It then types and saves over whatever row the
    // form stands on, so that the check of the names below also shows whether another room was
    // hit.
    if (!Freed()) {
        ADD_FAILURE() << "the editor stays open";
        m_boxes.Answer(ModalResult::Yes);
        form.RoomName->setText(QStringLiteral("Overwritten"));
        form.RoomName->setModified(true);
        form.RoomName->WriteToField();
        form.close();
    }
    EXPECT_TRUE(Freed());
    EXPECT_EQ(m_info.Result, -1);
    EXPECT_EQ(Names(), QStringList{QStringLiteral("HALL/Great Hall")});
}

INSTANTIATE_TEST_SUITE_P(Storages, RoomEditorClosingTest, vtest::Storages(), vtest::CaseName());

class SpecialEventClosingTest : public vtest::RoomFormTest<TSpecialEventProperties> {};

// Event 5 is stored and 6 is asked for, so there is a neighbouring row the form could wrongly fall
// back on. Its name Gala must survive.
TEST_P(SpecialEventClosingTest, AnEventAnotherUserRemovedIsNotOpenedAndNothingIsWritten)
{
    Store(QStringLiteral("SpecialEvents.db"), {{QStringLiteral("Transaction Number"), 5},
                                               {QStringLiteral("Event Number"), 7},
                                               {QStringLiteral("Event Name"), QStringLiteral("Gala")}});
    m_boxes.Answer(ModalResult::Ok);
    TSpecialEventProperties& form = OpenGone<TSpecialEventProperties>(m_info, m_form, 6);
    EXPECT_EQ(m_boxes.LastText(), QStringLiteral("The event was not found; another user may have removed it."));
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (m_form) {
        ADD_FAILURE() << "the editor stays open";
        m_boxes.Answer(ModalResult::Yes);
        form.edtEventName->setText(QStringLiteral("Overwritten"));
        form.edtEventName->setModified(true);
        form.edtEventName->WriteToField();
        form.close();
    }
    EXPECT_EQ(m_info.Result, -1);
    vdb::Table events(Db(), QStringLiteral("SpecialEvents.db"));
    events.Open();
    ASSERT_EQ(events.RecordCount(), 1);
    EXPECT_EQ(events.FieldByName(QStringLiteral("Event Name")).AsString(), QStringLiteral("Gala"));
}

INSTANTIATE_TEST_SUITE_P(Storages, SpecialEventClosingTest, vtest::Storages(), vtest::CaseName());

// Opened on a row another user removed, the editor says what is gone and closes; anything it
// would still take is not written.
template <class FormType>
void ExpectRefused(vui::ScriptedMessageBoxes& boxes, TFormLaunchInfo& info, QPointer<FormType>& form, int id,
                   const char* said, const std::function<void(FormType&)>& overwrite)
{
    boxes.Answer(ModalResult::Ok);
    FormType& opened = OpenGone<FormType>(info, form, id);
    EXPECT_EQ(boxes.LastText(), QString::fromLatin1(said));
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Visibility counts as well as existence: a form that has been closed but not yet deleted is
    // taken as refused.
    if (form && form->isVisible()) {
        ADD_FAILURE() << "the editor stays open";
        boxes.Answer(ModalResult::Yes);
        // The caller supplies the typing for its own form and checks its own table afterwards, as
        // this helper looks only at the message, the window and the result.
        overwrite(opened);
        opened.close();
    }
    EXPECT_EQ(info.Result, -1);
}

class SeatingStyleClosingTest : public vtest::RoomFormTest<TSeatingStyleForm> {};

TEST_P(SeatingStyleClosingTest, AStyleOrARoomAnotherUserRemovedIsNotOpenedAndNothingIsWritten)
{
    StoreRoom(QStringLiteral("HALL"));
    Store(QStringLiteral("RoomSeatingCapacities.DB"), {{QStringLiteral("Transaction Number"), 40},
                                                       {QStringLiteral("Room Short Name"), QStringLiteral("HALL")},
                                                       {QStringLiteral("Seating Style"), 1},
                                                       {QStringLiteral("Seating Capacity"), 80}});
    // Writes 5 where 80 is stored, so one look at the capacity after both openings shows whether
    // either wrote.
    const auto overwrite = [](TSeatingStyleForm& form) {
        form.SeatingCapacity->SetAsInteger(5);
        form.SeatingCapacity->setModified(true);
        form.SeatingCapacity->WriteToField();
    };
    ExpectRefused<TSeatingStyleForm>(m_boxes, m_info, m_form, 41,
                                     "The seating style was not found; another user may have removed it.", overwrite);
    // A negative id is answered with the message about the room, while the positive 41 is answered
    // with the one about the style. Both runs share m_info and m_form, which OpenGone fills anew.
    ExpectRefused<TSeatingStyleForm>(m_boxes, m_info, m_form, -7,
                                     "The room was not found; another user may have removed it.", overwrite);
    vdb::Table styles(Db(), QStringLiteral("RoomSeatingCapacities.DB"));
    styles.Open();
    ASSERT_EQ(styles.RecordCount(), 1);
    EXPECT_EQ(styles.FieldByName(QStringLiteral("Seating Capacity")).AsInteger(), 80);
}

INSTANTIATE_TEST_SUITE_P(Storages, SeatingStyleClosingTest, vtest::Storages(), vtest::CaseName());

class WaitListEntryClosingTest : public vtest::RoomFormTest<TWaitListEntryForm> {
protected:
    void SetUp() override
    {
        RoomFormTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        StoreRoom(QStringLiteral("HALL"));
        // The entry below names this client by number 200 and company, and the room HALL, so that
        // its references lead to stored rows.
        Store(QStringLiteral("ClientList.DB"), {{QStringLiteral("Transaction Number"), 502},
                                                {QStringLiteral("Customer Number"), 200},
                                                {QStringLiteral("Company Name"), QStringLiteral("Acme")}});
        Store(QStringLiteral("RoomBookWaitList.DB"),
              {{QStringLiteral("Transaction Number"), 9},
               {QStringLiteral("Customer Number"), 200},
               {QStringLiteral("Company Name"), QStringLiteral("Acme")},
               {QStringLiteral("Contact"), QStringLiteral("Kim")},
               {QStringLiteral("Room Short Name"), QStringLiteral("HALL")},
               {QStringLiteral("Date"), vbase::Variant::FromDateTime(vbase::Clock::Today() + 30)},
               {QStringLiteral("Time Client In"), vbase::Variant::FromDateTime(vtest::At(18))},
               {QStringLiteral("Time Client Out"), vbase::Variant::FromDateTime(vtest::At(23))}});
    }

    // Reads the first record without a search, which holds as long as the single entry is there;
    // the count is checked for that reason.
    QString StoredContact()
    {
        vdb::Table entries(Db(), QStringLiteral("RoomBookWaitList.DB"));
        entries.Open();
        EXPECT_EQ(entries.RecordCount(), 1);
        return entries.FieldByName(QStringLiteral("Contact")).AsString();
    }
};

// The typed text is not written to the field by hand, so closing itself has to pick up what stands
// in the focused Contact field. Yes stores Lee, No and Cancel leave Kim, and Cancel keeps Lee on
// the screen.
TEST_P(WaitListEntryClosingTest, TypingThenClosingAsksAndTheAnswerSavesDropsOrStays)
{
    for (const ModalResult answer : {ModalResult::Yes, ModalResult::No, ModalResult::Cancel}) {
        SCOPED_TRACE(int(answer));
        TWaitListEntryForm& form = Open(9);
        // An entry that opened with errors could be refused when Yes tries to save it.
        ASSERT_EQ(form.ToolBar->ErrorCount(), 0);
        form.Contact->setFocus();
        form.Contact->setText(QStringLiteral("Lee"));
        form.Contact->setModified(true);
        const QString caption = form.windowTitle();
        const std::size_t asked = m_boxes.Shown().size();
        m_boxes.Answer(answer);
        form.close();
        ASSERT_EQ(m_boxes.Shown().size(), asked + 1);
        EXPECT_EQ(m_boxes.LastText(), QStringLiteral("Save the changes to ") + caption + QStringLiteral("?"));
        // This loop sends no deferred deletes itself, so the form is judged by whether it is
        // visible.
        EXPECT_EQ(form.isVisible(), answer == ModalResult::Cancel);
        EXPECT_EQ(StoredContact(), answer == ModalResult::Yes ? QStringLiteral("Lee") : QStringLiteral("Kim"));
        if (answer == ModalResult::Cancel) {
            EXPECT_EQ(form.Contact->text(), QStringLiteral("Lee"));
        }
        delete m_form.data();
        vdb::Table entries(Db(), QStringLiteral("RoomBookWaitList.DB"));
        entries.Open();
        // Puts Kim back after the Yes run, so each answer starts from the same entry.
        entries.Edit();
        entries.FieldByName(QStringLiteral("Contact")).SetAsString(QStringLiteral("Kim"));
        entries.Post();
    }
}

TEST_P(WaitListEntryClosingTest, AnEntryAnotherUserRemovedIsNotOpenedAndNothingIsWritten)
{
    ExpectRefused<TWaitListEntryForm>(m_boxes, m_info, m_form, 10,
                                      "The wait-list entry was not found; another user may have removed it.",
                                      [](TWaitListEntryForm& form) {
                                          form.Contact->setText(QStringLiteral("Overwritten"));
                                          form.Contact->setModified(true);
                                          form.Contact->WriteToField();
                                      });
    EXPECT_EQ(StoredContact(), QStringLiteral("Kim"));
}

INSTANTIATE_TEST_SUITE_P(Storages, WaitListEntryClosingTest, vtest::Storages(), vtest::CaseName());

class BookingClosingTest : public vtest::RoomFormTest<TRoomBookingForm> {};

TEST_P(BookingClosingTest, ABookingAnotherUserRemovedIsNotOpenedAndNothingIsWritten)
{
    StoreRoom(QStringLiteral("HALL"));
    vtest::RowValues values{{QStringLiteral("Transaction Number"), 1900},
                            {QStringLiteral("Contact"), QStringLiteral("Kim")}};
    // Booking 12 has transaction number 1900, and the form is opened by transaction number, so
    // 1901 finds nothing. The day is counted from today so that it stays ahead whenever the test
    // runs.
    values += BookingValues(12, QStringLiteral("HALL"), {vtest::At(9), vtest::At(9), vtest::At(12), vtest::At(12)}, 100,
                            vbase::Clock::Today() + 30);
    Store(QStringLiteral("RoomBook.DB"), values);
    ExpectRefused<TRoomBookingForm>(m_boxes, m_info, m_form, 1901,
                                    "The booking was not found; another user may have removed it.",
                                    [](TRoomBookingForm& form) {
                                        form.Contact->setText(QStringLiteral("Overwritten"));
                                        form.Contact->setModified(true);
                                        form.Contact->WriteToField();
                                    });
    vdb::Table bookings(Db(), QStringLiteral("RoomBook.DB"));
    bookings.Open();
    ASSERT_EQ(bookings.RecordCount(), 1);
    EXPECT_EQ(bookings.FieldByName(QStringLiteral("Contact")).AsString(), QStringLiteral("Kim"));
}

INSTANTIATE_TEST_SUITE_P(Storages, BookingClosingTest, vtest::Storages(), vtest::CaseName());

} // namespace
