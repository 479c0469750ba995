/*
 * Checks that Print in the room, wait-list and booking editors asks for the right report, narrowed
 * to the record being edited. A table of cases hides the form types behind functions, so one test
 * body can launch any of the editors, call its toolbar's print handler and inspect the request
 * that ReportPrintCapture took. The remaining tests cover records not yet saved and a booking with
 * a pending change, which is saved before it prints.
 */
#include "rooms/windows/velRoomBookingForm.h"
#include "rooms/windows/velRoomForm.h"
#include "rooms/windows/velWaitListEntryForm.h"

#include "components/toolbar/mxToolBar.h"
#include "core/windows/velWindowRegistry.h"
#include "tests/core/ReportPrintCapture.h"
#include "tests/rooms/RoomFormsTestFixture.h"
#include "tests/rooms/USRegionalScope.h"

namespace {

using T = moxToolBarButtonTypes;

// An editor of the rooms subsystem, the report class its Print narrows and how.
struct EditorCase {
    const char* name;
    std::function<vui::Form*()> make;
    // Each form class has its own ToolBar member, which cannot be reached through vui::Form, so
    // the case carries the way to it.
    std::function<moxToolBar*(vui::Form&)> toolBar;
    int storedId;
    QString reportClass;
    QString indexName;
    QString limitsText;
};

template <class FormType>
EditorCase Editor(const char* name, int storedId, const char* reportClass, const char* indexName, QString limits)
{
    // The toolbar function casts without a check, so it may only be given a form that came from
    // the same case's make.
    return {name,
            [] { return new FormType; },
            [](vui::Form& form) { return static_cast<FormType&>(form).ToolBar; },
            storedId,
            QString::fromLatin1(reportClass),
            QString::fromLatin1(indexName),
            std::move(limits)};
}

class RoomEditorPrintTest : public vtest::RoomFormTest<TRoomForm> {
protected:
    void SetUp() override
    {
        RoomFormTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        StoreRoom(QStringLiteral("HALL"), {}, {{QStringLiteral("Name"), QStringLiteral("Great Hall")}});
        // The literal holds a single backslash. The part behind it is put first for display, so
        // "Catering\Acme" is expected as "Acme Catering" in the limits text.
        Store(QStringLiteral("ClientList.DB"), {{QStringLiteral("Transaction Number"), 501},
                                                {QStringLiteral("Customer Number"), 100},
                                                {QStringLiteral("Company Name"), QStringLiteral("Catering\\Acme")}});
        Store(QStringLiteral("RoomBookWaitList.DB"),
              {{QStringLiteral("Transaction Number"), 300},
               {QStringLiteral("Date"), vbase::Variant::FromDateTime(m_date)},
               {QStringLiteral("Customer Number"), 100},
               {QStringLiteral("Company Name"), QStringLiteral("Catering\\Acme")}});
        // Placed through the engine, so that a changed booking saves as any other.
        const int bookingNumber =
            Add(QStringLiteral("HALL"), {vtest::At(9), vtest::At(9), vtest::At(12), vtest::At(12)});
        ASSERT_GT(bookingNumber, 0);
        const int booking = Bookings().FieldByName(QStringLiteral("Transaction Number")).AsInteger();
        // The tests pick cases by position: 0 and 1 are the editors that report nothing to print,
        // 2 is the booking editor. A new case belongs at the end.
        m_cases = {
            Editor<TRoomForm>("room editor", 1, "Rooms", "", QStringLiteral("Room HALL - Great Hall")),
            Editor<TWaitListEntryForm>("wait-list entry editor", 300, "Room Book Wait List", "by Transaction Number",
                                       QStringLiteral("Client #100 - Acme Catering, For 12-Jun-2024")),
            Editor<TRoomBookingForm>("booking editor", booking, "Room Book", "by Transaction Number",
                                     QStringLiteral("Booking #%1").arg(bookingNumber)),
        };
    }

    std::unique_ptr<vui::Form> Launch(const EditorCase& c, int id)
    {
        // The form is given a pointer to this member, not a copy, so the info has to be filled
        // before Show and must outlive the form. There is one for all launches: close a form
        // before launching the next.
        m_launch = TFormLaunchInfo{};
        m_launch.Id = id;
        std::unique_ptr<vui::Form> form(c.make());
        form->SetTagPointer(&m_launch);
        form->Show();
        return form;
    }

    static void Print(const EditorCase& c, vui::Form& form)
    {
        moxToolBar& toolBar = *c.toolBar(form);
        // Calling an empty handler would throw, so its absence is reported as a failure first. The
        // handler is called directly, whether or not the button is enabled.
        ASSERT_TRUE(toolBar.OnPrint);
        toolBar.OnPrint(toolBar);
    }

    std::vector<EditorCase> m_cases;
    TFormLaunchInfo m_launch;
};

TEST_P(RoomEditorPrintTest, PrintNarrowsTheEditorsReportClassToItsRecord)
{
    const vtest::USRegionalScope us; // the wait list's date names its month
    for (const EditorCase& c : m_cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<vui::Form> form = Launch(c, c.storedId);
        EXPECT_TRUE(c.toolBar(*form)->EnabledButtons().Contains(T::tbbPrint));
        // A capture of its own for each case, so exactly one print is expected and earlier cases
        // do not add to the count.
        vtest::ReportPrintCapture prints;
        Print(c, *form);
        ASSERT_EQ(prints.Prints().size(), 1u) << m_boxes.LastText().toStdString();
        const vtest::ReportPrintCapture::Taken& taken = prints.Prints()[0];
        EXPECT_EQ(taken.caller, form.get());
        EXPECT_EQ(taken.print.reportClass, c.reportClass);
        ASSERT_TRUE(taken.print.record);
        EXPECT_EQ(taken.print.record->transactionNumber, c.storedId);
        EXPECT_EQ(taken.print.record->indexName, c.indexName);
        EXPECT_EQ(taken.print.record->limitsText.toStdString(), c.limitsText.toStdString());
        form->close();
    }
}

TEST_P(RoomEditorPrintTest, ANewRoomOrWaitListEntryHasNothingToPrintUntilSaved)
{
    // Only these two answer Print with a message for an unsaved record. The booking editor
    // disables its button instead, which the next test checks.
    for (const EditorCase& c : {m_cases[0], m_cases[1]}) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<vui::Form> form = Launch(c, -1);
        vtest::ReportPrintCapture prints;
        Print(c, *form);
        EXPECT_TRUE(prints.Prints().empty());
        EXPECT_EQ(m_boxes.LastText(), QString::fromLatin1(vcore::NothingToPrintText));
        form->close();
    }
}

TEST_P(RoomEditorPrintTest, TheBookingEditorSavesAPendingChangeBeforeItPrints)
{
    const EditorCase& c = m_cases[2];
    std::unique_ptr<vui::Form> form = Launch(c, 0);
    EXPECT_FALSE(c.toolBar(*form)->EnabledButtons().Contains(T::tbbPrint)) << "a new booking prints once saved";
    form->close();

    // The new form is launched before the assignment destroys the old one, which is why that one
    // was closed first.
    form = Launch(c, c.storedId);
    auto& booking = static_cast<TRoomBookingForm&>(*form);
    // The change is made in the record and left unposted, so the save can only come from the print
    // handler.
    booking.Booking->Edit();
    booking.Booking->FieldByName(QStringLiteral("Contact")).SetAsString(QStringLiteral("Kim"));
    vtest::ReportPrintCapture prints;
    Print(c, *form);
    ASSERT_EQ(prints.Prints().size(), 1u) << m_boxes.LastText().toStdString();
    EXPECT_EQ(booking.Booking->State(), vdb::DataSetState::Browse);
    // Read through a table of its own, so that the contact found is the stored one and not the
    // value held by the editor's record.
    vdb::Table stored(Db(), QStringLiteral("RoomBook.DB"));
    stored.Open();
    ASSERT_TRUE(stored.Locate(QStringLiteral("Transaction Number"), c.storedId));
    EXPECT_EQ(stored.FieldByName(QStringLiteral("Contact")).AsString(), QStringLiteral("Kim"));
    form->close();
}

INSTANTIATE_TEST_SUITE_P(Storages, RoomEditorPrintTest, vtest::Storages(), vtest::CaseName());

} // namespace
