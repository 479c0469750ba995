/*
 * Opens four list windows of the rooms subsystem in turn and calls the print handler of each
 * toolbar, while a capture records what would be printed. Each window must ask once for its own
 * report class without naming a record, and give itself as the caller. The columns listed as times
 * must use time cells.
 */
#include "rooms/windows/velRoomBookListForm.h"
#include "rooms/windows/velRoomBookRegisterList.h"
#include "rooms/windows/velRoomList.h"
#include "rooms/windows/velWaitList.h"

#include "components/grid/mxBaseGrid.h"
#include "components/grid/mxDateCell.h"
#include "components/toolbar/mxToolBar.h"
#include "core/windows/velWindowRegistry.h"
#include "tests/core/ReportPrintCapture.h"
#include "tests/core/velLoginTestSupport.h"
#include "tests/rooms/RoomFormsTestFixture.h"

namespace {

// A window of the rooms subsystem with its grid, the report class its Print opens and the grid's
// columns that show times.
struct ListCase {
    const char* name;
    std::function<vui::Form*()> make;
    std::function<moxToolBar*(vui::Form&)> toolBar;
    std::function<moxBaseGrid*(vui::Form&)> grid;
    QString reportClass;
    std::vector<int> timeColumns;
};

// Wraps one form class in functions that take a plain vui::Form, so that the windows fit in one
// table. The static_casts hold only because make builds the same FormType, so a case's functions
// must not be mixed with another's.
template <class FormType>
ListCase ListWindow(const char* name, moxBaseGrid* FormType::*grid, const char* reportClass,
                    std::vector<int> timeColumns)
{
    return {name,
            [] { return new FormType; },
            [](vui::Form& form) { return static_cast<FormType&>(form).ToolBar; },
            [grid](vui::Form& form) { return static_cast<FormType&>(form).*grid; },
            QString::fromLatin1(reportClass),
            std::move(timeColumns)};
}

class RoomListsPrintTest : public vtest::RoomFormTest<TRoomListForm> {};

TEST_P(RoomListsPrintTest, PrintAsksForTheListsWholeReportClassAndTimesAreTimeCells)
{
    const std::vector<ListCase> cases = {
        ListWindow<TRoomListForm>("room list", &TRoomListForm::grdRooms, "Rooms", {}),
        ListWindow<TWaitListForm>("wait list", &TWaitListForm::WaitList, "Room Book Wait List", {2}),
        ListWindow<TRoomBookListForm>("booking list", &TRoomBookListForm::BookingList, "Room Book", {3, 4}),
        ListWindow<TRoomBookRegisterForm>("register", &TRoomBookRegisterForm::rList, "Room Book Register", {3}),
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the form, which holds a pointer to it, and so destroyed after it.
        TFormLaunchInfo info;
        std::unique_ptr<vui::Form> form(c.make());
        form->SetTagPointer(&info);
        form->Show();
        for (const int col : c.timeColumns)
            EXPECT_TRUE(dynamic_cast<moxTimeCell*>(c.grid(*form)->ColDefaultCell(col))) << "column " << col;

        // A fresh capture for each window, so that exactly one print is expected each time.
        vtest::ReportPrintCapture prints;
        moxToolBar& toolBar = *c.toolBar(*form);
        // An unset handler would throw when called, so it is checked first.
        ASSERT_TRUE(toolBar.OnPrint);
        toolBar.OnPrint(toolBar);
        ASSERT_EQ(prints.Prints().size(), 1u);
        EXPECT_EQ(prints.Prints()[0].print.reportClass, c.reportClass);
        EXPECT_FALSE(prints.Prints()[0].print.record) << "a list prints its whole class";
        EXPECT_EQ(prints.Prints()[0].caller, form.get());
        form->close();
    }
}

// This suite runs on Sqlite alone, not on the whole set of vtest::Storages().
INSTANTIATE_TEST_SUITE_P(Storages, RoomListsPrintTest, ::testing::Values(vtest::Storage::Sqlite), vtest::CaseName());

} // namespace
