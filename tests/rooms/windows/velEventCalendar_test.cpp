/*
 * Tests the event calendar window against a stored week of orders, a quote, a room booking, an
 * event and a named day. The fixture fixes the clock, replaces the message boxes and only then
 * opens the window, so the window starts on a known month. The tests reach the entries by turning
 * a week, a column and a line into a point, and then use hit tests, mouse presses and menus as a
 * user would. Window classes are registered during a test to see menu items become available.
 */
#include "components/toolbar/mxToolBar.h"
#include "core/windows/velWindowRegistry.h"
#include "platform/ui/Form.h"
#include "platform/ui/MessageBoxes.h"
#include "rooms/windows/velEventCalendar.h"
#include "rooms/windows/velEventCalendarGrid.h"
#include "tests/rooms/RoomBookTestFixture.h"
#include "tests/rooms/USRegionalScope.h"

#include <QAction>
#include <QComboBox>
#include <QImage>
#include <QMenu>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>

namespace {

using vbase::Variant;

// Boxes answered OK, their texts kept.
class KeptBoxes final : public vui::MessageBoxes {
public:
    vui::ModalResult Show(const vui::MessageRequest& request) override
    {
        texts << request.Text;
        return vui::ModalResult::Ok;
    }
    QStringList texts;
};

// A busy week in June 2024 on a site whose today is 12 June 2024.
class EventCalendarWindowTest : public vtest::RoomBookTestOn<> {
protected:
    // The clock, the boxes and the rows all come before the window, which is shown at the end and
    // is expected to display June 2024 at once.
    void SetUp() override
    {
        RoomBookTestOn::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        m_clock.SetNow(m_date + vtest::At(10));
        // The boxes in use until now are returned and kept, so that TearDown can put them back.
        m_boxes = vui::InstallMessageBoxes(&m_kept);
        int tno = 2000;
        // Stores one order or quote header. The number field is named by the caller because the
        // two tables call it differently, and day is an offset from 12 June. The counter is shared
        // with the rows stored below, so each transaction number is used once.
        const auto header = [&](const char* file, const char* numberField, int number, int day, const char* company,
                                int state, int guests) {
            Store(QString::fromLatin1(file), {{QStringLiteral("Transaction Number"), ++tno},
                                              {QString::fromLatin1(numberField), number},
                                              {QStringLiteral("Function Date"), Variant::FromDateTime(m_date + day)},
                                              {QStringLiteral("Customer Company Name"), QString::fromLatin1(company)},
                                              {QStringLiteral("Customer Number"), 12},
                                              {QStringLiteral("State"), state},
                                              {QStringLiteral("Expected Guest Total"), guests},
                                              {QStringLiteral("Client In At"), vtest::At(18)},
                                              {QStringLiteral("Function Name"), QStringLiteral("Dinner")}});
        };
        // Orders 300 to 314, all on 12 June with 20 to 34 guests: more lines than a cell can show.
        for (int i = 0; i < 15; ++i)
            header("OrderHeadersRegister.DB", "Order Number", 300 + i, 0, QString("Company %1").arg(i).toLatin1(), 0,
                   20 + i);
        // State 3 is the invoiced contract that the menu test opens, and 12000 guests is a number
        // too wide for the guest column. The quote shares its day, and the tests find the order at
        // line index 1.
        header("OrderHeadersRegister.DB", "Order Number", 320, 1, "Invoiced Ltd", 3, 12000);
        header("QuoteHeadersRegister.DB", "Quote Number", 40, 1, "Quoting Co", 0, 80);
        Store(QStringLiteral("RoomBookRegister.DB"),
              {{QStringLiteral("Transaction Number"), ++tno},
               {QStringLiteral("Booking Number"), 7},
               {QStringLiteral("Function Date"), Variant::FromDateTime(m_date + 2)},
               {QStringLiteral("Company Name"), QStringLiteral("Booked Only")},
               {QStringLiteral("Room Short Name"), QStringLiteral("HALL")}});
        Store(QStringLiteral("SpecialEvents.db"), {{QStringLiteral("Transaction Number"), ++tno},
                                                   {QStringLiteral("Event Number"), 41},
                                                   {QStringLiteral("Date"), Variant::FromDateTime(m_date + 3)},
                                                   {QStringLiteral("Event Name"), QStringLiteral("Fair")},
                                                   {QStringLiteral("Company Name"), QStringLiteral("Town Fair")}});
        Store(QStringLiteral("SpecialDays.db"), {{QStringLiteral("Date"), Variant::FromDateTime(m_date + 2)},
                                                 {QStringLiteral("Name"), QStringLiteral("Flag Day of the long name")},
                                                 {QStringLiteral("Notes"), QStringLiteral("Also Fair")}});
        m_calendar = std::make_unique<TEventCalendar>();
        // A fixed size keeps the number of lines that fit in a cell the same for each test, which
        // the overflow checks depend on.
        m_calendar->resize(900, 640);
        m_calendar->show();
    }

    // The window goes first, while the boxes it may use are still installed; the earlier boxes and
    // the base fixture follow.
    void TearDown() override
    {
        m_calendar.reset();
        vui::InstallMessageBoxes(m_boxes);
        RoomBookTestOn::TearDown();
    }

    // The middle of the entry line of a cell.
    QPoint EntryPoint(int row, int column, int index) const
    {
        // One line height is skipped at the top of the cell, and half a line leads to the middle
        // of the entry. Index 1 thus lies two and a half line heights below the top of the row.
        // Callers pass the week plus one, as grid rows run one ahead of the model's weeks.
        const vrooms::CalendarGeometry geometry = m_calendar->Calendar->Geometry();
        return {geometry.ColumnLeft(column) + 30,
                geometry.RowTop(row) + geometry.lineHeight * (index + 1) + geometry.lineHeight / 2};
    }

    // Held for the whole test, since the expected texts, such as "6:00 pm" and "12,000", are
    // written in the US form.
    vtest::USRegionalScope m_us;
    vbase::FixedClock m_clock{0};
    KeptBoxes m_kept;
    vui::MessageBoxes* m_boxes = nullptr;
    std::unique_ptr<TEventCalendar> m_calendar;
};

// One button moves a month on and the other a year back: June 2024, July 2024, July 2023. The
// selector must follow both, and choosing from it must move the calendar in turn.
TEST_P(EventCalendarWindowTest, ShowsTodaysMonthWithTheSelectorFollowingTheButtons)
{
    EXPECT_EQ(m_calendar->windowTitle(), "Event Calendar");
    EXPECT_EQ(m_calendar->MonthName->currentText(), "June 2024");
    EXPECT_EQ(m_calendar->Model().ActiveCellDate(), m_date);
    m_calendar->SpeedButton3->click();
    EXPECT_EQ(m_calendar->MonthName->currentText(), "July 2024");
    m_calendar->SpeedButton2->click();
    EXPECT_EQ(m_calendar->MonthName->currentText(), "July 2023");
    m_calendar->MonthName->setCurrentIndex(0);
    // Qt sends activated only for a user's choice, not for setCurrentIndex, so the signal is sent
    // by hand.
    emit m_calendar->MonthName->activated(0);
    EXPECT_EQ(m_calendar->MonthName->currentText(), "January 2004");
    // Choosing a month makes its first day the active cell.
    EXPECT_EQ(vbase::ToQDate(m_calendar->ActiveCellDate()), QDate(2004, 1, 1));
}

TEST_P(EventCalendarWindowTest, TheBusyWeekIsDrawnAndExplainedInHints)
{
    const auto cell = m_calendar->Model().DateToCell(m_date); // Wednesday 12 June: week 2
    const vrooms::tDayHeader* day = m_calendar->Model().DayHeader(cell.week, cell.column);
    ASSERT_NE(day, nullptr);
    EXPECT_EQ(day->Count(), 15);
    // Grabbing the window makes it paint, so the drawing has been done before the checks on which
    // lines fitted.
    const QImage shot = m_calendar->grab().toImage();
    EXPECT_GT(day->moreTop, 0); // fifteen lines do not fit
    EXPECT_TRUE(day->canScrollDown);

    const vrooms::CalendarHit hit = m_calendar->Calendar->HitAt(EntryPoint(cell.week + 1, cell.column, 0));
    // For a point on an entry the hit code is the index of its line: 0 here for the first, and 1
    // below for the second line of 13 June.
    EXPECT_EQ(hit.code, 0);
    const auto next = m_calendar->Model().DateToCell(m_date + 1);
    const vrooms::CalendarHit invoiced = m_calendar->Calendar->HitAt(EntryPoint(next.week + 1, next.column, 1));
    ASSERT_EQ(invoiced.code, 1);
    const QString hint = vrooms::EntryHint(invoiced.day->lines[1], invoiced.date);
    EXPECT_TRUE(hint.contains(QStringLiteral("ORDER 320, Dinner"))) << hint.toStdString();
    EXPECT_TRUE(hint.contains(QStringLiteral("Guests Expected 12,000"))) << hint.toStdString();
    // The cell shows asterisks in place of 12000, while the hint above spells the number out.
    EXPECT_EQ(vrooms::GuestsText(invoiced.day->lines[1].chain.front().guests), "****");
}

TEST_P(EventCalendarWindowTest, MenusOfferTheEntryAndOpenTheRegisterViewOfAnInvoicedContract)
{
    const auto next = m_calendar->Model().DateToCell(m_date + 1);
    // The press selects the entry and makes its day active. The popup handler comes afterwards
    // because the menu describes the selected entry.
    m_calendar->Calendar->MouseDownAt(EntryPoint(next.week + 1, next.column, 1), Qt::LeftButton);
    EXPECT_EQ(m_calendar->Model().Selected().index, 1);
    EXPECT_EQ(m_calendar->Model().ActiveCellDate(), m_date + 1);
    m_calendar->PropertiesPopUpPopup();
    QStringList captions;
    for (QAction* item : m_calendar->PropertiesPopUp->actions())
        captions << item->text();
    // Fatal, because captions and actions are indexed up to 2 below.
    ASSERT_GE(captions.size(), 3);
    EXPECT_EQ(captions[0], "Day Name");
    EXPECT_EQ(captions[2], "Order 320 in at 6:00 pm Dinner");
    // The register view is not registered in this program: the entry says so, until it is.
    QAction* entry = m_calendar->PropertiesPopUp->actions()[2];
    EXPECT_FALSE(entry->isEnabled());
    EXPECT_EQ(entry->toolTip(), QString::fromLatin1(NotAvailableYetText));
    int opened = 0;
    // Stands in for a real window and counts how often it is created, so one registered function
    // can serve all the class names.
    const auto standIn = [&opened] {
        ++opened;
        return std::make_unique<vui::Form>();
    };
    WindowRegistry().RegisterWindowClass(QStringLiteral("TContractRegisterEntryForm"), standIn);
    // The same action is enabled as soon as its class is registered, without filling the menu
    // again.
    EXPECT_TRUE(entry->isEnabled());
    entry->trigger();
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(m_kept.texts.isEmpty());

    // Every insert but the group's has its window; New Group waits for the group editor.
    for (const char* className :
         {"TContractForm", "TQuoteForm", "TRoomBookingForm", "TSpecialEventProperties", "TClientForm"})
        WindowRegistry().RegisterWindowClass(QString::fromLatin1(className), standIn);
    m_calendar->InsertMenuPopup();
    // Lists the captions without separators and marks disabled items with " (off)", so one
    // comparison covers both order and availability. Each call reads the menu afresh.
    const auto inserts = [this] {
        QStringList items;
        for (QAction* item : m_calendar->InsertMenu->actions())
            if (!item->isSeparator())
                items << item->text() + (item->isEnabled() ? "" : " (off)");
        return items;
    };
    EXPECT_EQ(inserts(), (QStringList{"New Contract (Order)", "New Quote", "New Room Booking", "New Special Event",
                                      "New Client", "New Group (off)"}));
    WindowRegistry().RegisterWindowClass(QStringLiteral("TGroupEditForm"), standIn);
    // Registering the group editor turns the last item on, again without another call to
    // InsertMenuPopup.
    EXPECT_EQ(inserts().last(), "New Group");
}

// The same item shows and hides the legend, and its text must name what the next click will do.
TEST_P(EventCalendarWindowTest, TheLegendFollowsItsMenuItem)
{
    m_calendar->mnuShowLegend->trigger();
    EXPECT_TRUE(m_calendar->LegendShown());
    EXPECT_EQ(m_calendar->mnuShowLegend->text(), "Hide Legend");
    m_calendar->mnuShowLegend->trigger();
    EXPECT_FALSE(m_calendar->LegendShown());
    EXPECT_EQ(m_calendar->mnuShowLegend->text(), "Show Legend");
}

// Runs on the Sqlite storage alone.
INSTANTIATE_TEST_SUITE_P(Storages, EventCalendarWindowTest, ::testing::Values(vtest::Storage::Sqlite),
                         vtest::CaseName());

} // namespace
