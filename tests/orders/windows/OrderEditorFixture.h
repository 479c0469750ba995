/*
 * Gives the order editor tests a filled site database, a signed-in user, a fixed date and scripted
 * message boxes. SetUp writes the rows and refreshes the module's tables; a test then adds a
 * header and lines, opens the editor on them and drives its handlers. Two helpers work by
 * replacing shared state for as long as they live: one poses as the picker being dragged from, the
 * other makes a chosen post fail. The editor holds a pointer to the fixture's launch info, so it
 * has to be freed before the fixture's members go.
 */
#pragma once

#include "catalog/engine/PickerDrag.h"
#include "components/data/mxOrderedTable.h"
#include "components/data/mxTable.h"
#include "components/editors/mxLookUpCombo.h"
#include "components/grid/mxBaseGrid.h"
#include "core/engine/VelmoraGlobals.h"
#include "core/engine/velCodeLists.h"
#include "core/windows/velGeneralSupport.h"
#include "core/engine/velUserRights.h"
#include "orders/windows/OrderEditor.h"
#include "platform/base/DateTime.h"
#include "platform/ui/ScriptedMessageBoxes.h"
#include "tests/core/velMainDatabaseFixture.h"
#include "tests/orders/velOrdersFixture.h"

#include <QAction>
#include <QApplication>
#include <QStringList>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <utility>

// Stand-ins of the windows that open the editors: the editors tell callers apart by class name.
namespace vtest_callers {
// Q_OBJECT gives each of these classes a meta-object of its own; without it className() would
// report the base form for all of them.
class TClientForm final : public vui::Form {
    Q_OBJECT
};
class TGroupEditForm final : public vui::Form {
    Q_OBJECT
};
class TRoomBookingForm final : public vui::Form {
    Q_OBJECT
};
class TGuestListHostForm final : public vui::Form {
    Q_OBJECT
};
class TEventCalendar final : public vui::Form {
    Q_OBJECT
};
// Of the package formula editor: a register view, the formula list and a window of no account.
class TContractRegisterEntryForm final : public vui::Form {
    Q_OBJECT
};
class TPackagePriceAllocationFormulas final : public vui::Form {
    Q_OBJECT
};
class TSomethingElse final : public vui::Form {
    Q_OBJECT
};
} // namespace vtest_callers

namespace vtest {

// A picker grid while the user drags from it: positioned on a fixture row of a catalog or
// template table.
class StandInPickerDrag final : public vcatalog::PickerDragSource {
public:
    // The table is kept by reference: it must outlive the drag and stay on the row being dragged,
    // because the drop reads whatever record it stands on.
    StandInPickerDrag(moxTable& table, bool templates) : m_table(table), m_templates(templates)
    {
        vcatalog::SetActivePickerDrag(this);
    }
    // Clears the active drag whichever source set it, and restores no earlier one. Let one source
    // go before making the next, or the new one is cleared as well.
    ~StandInPickerDrag() override { vcatalog::SetActivePickerDrag(nullptr); }
    bool IsTemplateDrag() const override { return m_templates; }
    const vdb::Table& DraggedRecord() const override { return m_table; }
    int DropMode() const override { return m_mode; }
    void SetDropMode(int mode) override
    {
        m_mode = mode;
        // Counts every call, also one that sets the mode it already has.
        ++modeChanges;
    }
    bool CopyFlag() const override { return false; }
    int modeChanges = 0;

private:
    moxTable& m_table;
    bool m_templates;
    int m_mode = vcatalog::CRREPLACE;
};

// Refuses the n-th post of a line through the central line table's rules, as a failing write
// would; the rules it wraps still run.
class FailingPost final {
public:
    // failAt counts from 1 and from the moment of construction, so rows posted earlier do not
    // matter.
    FailingPost(moxTable& central, int failAt) : m_central(central), m_saved(central.BeforePost)
    {
        central.BeforePost = [this, failAt](vdb::Table& table) {
            // The wrapped rules run first; a post they refuse by throwing is not counted.
            if (m_saved)
                m_saved(table);
            // Only the n-th post throws. With failAt 2 the first post goes through, the second
            // fails and a third would go through again.
            if (++m_posts == failAt)
                throw std::runtime_error("Disk full.");
        };
    }
    // The installed handler captures this object, so it must not stay on the table after the
    // object is gone.
    ~FailingPost() { m_central.BeforePost = m_saved; }

private:
    moxTable& m_central;
    vdb::Table::NotifyEvent m_saved;
    int m_posts = 0;
};

using Fields = std::initializer_list<std::pair<const char*, vbase::Variant>>;

// A site with clients (a billing chain with a stored cycle, one on hold), rooms with seating
// capacities, a group, catalog items and a template, for the editor kind of the case.
class OrderEditorTest : public MainDatabaseTest, public ::testing::WithParamInterface<const vorders::OrderEditorKind*> {
protected:
    const vorders::OrderEditorKind& Kind() const { return *GetParam(); }

    void SetUp() override
    {
        MainDatabaseTest::SetUp();
        // An ASSERT or a skip in the base leaves only the base's function, so it has to be asked
        // here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        m_savedUser = LoggedInUser();
        // Today is 1 May 2024 for all code that asks this clock, which keeps date checks
        // independent of the day of the run.
        m_today = std::make_unique<vbase::FixedClock>(vbase::EncodeDate(2024, 5, 1));
        TCodeLists& lists = Module().CodeLists();
        for (moxCodeList* list : {&lists.clSeatingStyles, &lists.clPriceList})
            SetEntries(*list, 4);
        InsertRow("ClientList.DB", {{"Transaction Number", 101},
                                    {"Customer Number", 1},
                                    {"Company Name", "Acme Ltd"},
                                    {"Primary Contact", "Ann Acme"},
                                    {"Salesperson", "Sam"},
                                    {"Default Purchase Order No", "PO-1"}});
        // The billing chain runs from customer 4 to 2 to 3. Customer 3 has no parent, so following
        // the chain from Child Co ends at Top Co after two steps.
        InsertRow("ClientList.DB", {{"Transaction Number", 102},
                                    {"Customer Number", 2},
                                    {"Company Name", "Parent Co"},
                                    {"Invoice Parent", true},
                                    {"Parent Customer", 3}});
        InsertRow("ClientList.DB", {{"Transaction Number", 103},
                                    {"Customer Number", 3},
                                    {"Company Name", "Top Co"},
                                    {"Primary Contact", "Tom Top"}});
        InsertRow("ClientList.DB", {{"Transaction Number", 104},
                                    {"Customer Number", 4},
                                    {"Company Name", "Child Co"},
                                    {"Invoice Parent", true},
                                    {"Parent Customer", 2}});
        // Customers 5 and 6 name each other as parent: following them goes 5, 6, 5 and never
        // reaches an end by itself.
        InsertRow("ClientList.DB", {{"Transaction Number", 105},
                                    {"Customer Number", 5},
                                    {"Company Name", "Cycle A"},
                                    {"Invoice Parent", true},
                                    {"Parent Customer", 6}});
        InsertRow("ClientList.DB", {{"Transaction Number", 106},
                                    {"Customer Number", 6},
                                    {"Company Name", "Cycle B"},
                                    {"Invoice Parent", true},
                                    {"Parent Customer", 5}});
        InsertRow("ClientList.DB", {{"Transaction Number", 107},
                                    {"Customer Number", 7},
                                    {"Company Name", "Held Inc"},
                                    {"Account Hold", true}});
        InsertRow("PhoneNumbers.DB", {{"Transaction Number", 201},
                                      {"Owner Transaction Number", 101},
                                      {"Phone Type", 1},
                                      {"Phone Number", "555-0101"}});
        InsertRow("RoomList.DB", {{"Room Short Name", "Hall"},
                                  {"Name", "Great Hall"},
                                  {"Facility", 2},
                                  {"Override Site Gratuity", true},
                                  {"Room Gratuity Rate", Money(18)},
                                  {"Include In Room Book", true}});
        InsertRow("RoomList.DB", {{"Room Short Name", "Patio"}, {"Name", "Garden Patio"}, {"Facility", 1}});
        // The same room differs by seating style: 100 guests fit the Hall in style 1, which holds
        // 120, but not in style 2, which holds 80. The setup and tear down times differ too, so a
        // value shows which style it came from.
        for (const auto& [style, capacity, setup, tearDown] : {std::tuple{1, 120, 60, 30}, std::tuple{2, 80, 90, 45}})
            InsertRow("RoomSeatingCapacities.DB", {{"Room Short Name", "Hall"},
                                                   {"Seating Style", style},
                                                   {"Seating Capacity", capacity},
                                                   {"Setup Time", setup},
                                                   {"Tear Down Time", tearDown}});
        // The group belongs to customer 1 but has its own salesperson, Gail against the client's
        // Sam, so a copied name shows its source.
        InsertRow("GroupHeaders.DB", {{"Transaction Number", 301},
                                      {"Group Number", 31},
                                      {"Group Name", "Summit"},
                                      {"Customer Number", 1},
                                      {"Salesperson", "Gail"},
                                      {"Total Expected Guests", 150},
                                      {"Start Date", vbase::EncodeDate(2024, 9, 2)}});
        InsertRow(
            "Catalog.DB",
            {{"Transaction Number", 401}, {"Catalog Short Name", "SOUP"}, {"Title", "Soup"}, {"Unit Cost", Money(2)}});
        InsertRow("Catalog.DB", {{"Transaction Number", 402}, {"Catalog Short Name", "CAKE"}, {"Title", "Cake"}});
        InsertRow("TemplateHeaders.DB",
                  {{"Transaction Number", 501}, {"Template Short Name", "DINNER"}, {"Title", "Dinner"}});
        // The three lines get the numbers 511 to 513 and point to template 501.
        for (const auto& [sequence, title] : {std::pair{1, "Starter"}, std::pair{2, "Main"}, std::pair{3, "Dessert"}})
            InsertRow("TemplateDetails.DB", {{"Transaction Number", 510 + sequence},
                                             {"Owner Transaction Number", 501},
                                             {"Sequence Number", sequence},
                                             {"Line Type", 0},
                                             {"Title", title}});
        // The rows went in through tables of their own, so the module's open tables have to read
        // them again.
        Module().Clients.Refresh();
        Module().Groups.Refresh();
    }

    void TearDown() override
    {
        // The editor goes first, while the launch info, the user and the database it works with
        // still exist; the base closes down last.
        m_editor.reset();
        SetLoggedInUser(m_savedUser);
        m_today.reset();
        MainDatabaseTest::TearDown();
    }

    static vbase::Currency Money(int units) { return vbase::Currency::FromInt(units); }

    static void SetEntries(moxCodeList& list, int count)
    {
        // Writes all slots, not just the wanted ones, so that no older text is left. A count of 4
        // gives "Entry 0" to "Entry 3" and blanks after them.
        for (int code = 0; code < list.MaxEntries(); ++code)
            list.SetEntry(code, {code, {}, code < count ? QStringLiteral("Entry %1").arg(code) : QString()});
        list.Save();
    }

    void InsertRow(const char* file, Fields fields)
    {
        vdb::Table table(Db(), QString::fromLatin1(file));
        table.Open();
        table.Append();
        // Gives a fresh number where the table has that field. A number among the given fields is
        // set later and so replaces it.
        if (table.FindField(QStringLiteral("Transaction Number")))
            table.FieldByName(QStringLiteral("Transaction Number")).SetAsInteger(++m_lastNumber);
        for (const auto& [name, value] : fields)
            table.FieldByName(QString::fromLatin1(name)).SetAsVariant(value);
        table.Post();
    }

    // A header posted through the kind's central table, with the fields given.
    int AddHeader(Fields fields)
    {
        // Uses the central table rather than a new one, so its posting rules run as they do for
        // the program. The number is read after the post, from the row just stored.
        moxTable* header = FormTable(Kind().Monitor(Module()));
        header->Insert();
        for (const auto& [name, value] : fields)
            header->FieldByName(QString::fromLatin1(name)).SetAsVariant(value);
        header->Post();
        return header->FieldByName(QStringLiteral("Transaction Number")).AsInteger();
    }

    void AddLines(int header, const QStringList& titles)
    {
        int sequence = 0;
        for (const QString& title : titles) {
            // Numbers the lines one spacing apart, starting at one spacing and not at 0, which
            // leaves room for a line to be put between two others.
            sequence += moxOrderedTable::LineSpacing;
            // m_lines goes on counting over several calls, so a second header's lines do not reuse
            // the numbers from 600 up.
            InsertRow("DetailLines.DB", {{"Transaction Number", 600 + m_lines++},
                                         {"Owner Transaction Number", header},
                                         {"Sequence Number", sequence},
                                         {"Title", title}});
        }
    }

    // The editor of the case's kind, shown as a launcher would show it.
    vorders::OrderEditor& Open(int id, vui::Form* caller = nullptr, bool modal = false, QAction* menuItem = nullptr)
    {
        // Frees an editor opened before, so references from an earlier call end here.
        m_editor = WindowRegistryEditor();
        m_info = TFormLaunchInfo{};
        m_info.Caller = caller;
        m_info.Form = m_editor.get();
        m_info.Id = id;
        m_info.Modal = modal;
        m_info.MenuItem = menuItem;
        // Has to be set before the show, which is when the editor can first need its launch info.
        m_editor->SetTagPointer(&m_info);
        m_editor->show();
        QApplication::processEvents();
        return *m_editor;
    }

    std::unique_ptr<vorders::OrderEditor> WindowRegistryEditor();

    static QStringList Titles(vdb::Table& lines)
    {
        QStringList titles;
        // Leaves the table past its last row; a caller that needs a certain line must go to it
        // again.
        for (lines.First(); !lines.Eof(); lines.Next())
            titles << lines.FieldByName(QStringLiteral("Title")).AsString();
        return titles;
    }

    // The point in the middle of the data row at the given fraction of its height.
    static QPoint PointInRow(moxBaseGrid& grid, int row, double fraction)
    {
        // Column 3 holds the title. In a row 20 pixels high, a fraction of 0.1 gives 2 pixels
        // below its top and 0.9 gives 18.
        return {grid.ColOffset(3) + 5, grid.RowOffset(row) + int(grid.RowHeight(row) * fraction)};
    }

    // The user picks the row whose shown text is given, as a click in the drop-down does.
    static void Choose(moxLookUpCombo& combo, const QString& text)
    {
        const int row = combo.findText(text);
        ASSERT_GE(row, 0) << text.toStdString();
        combo.setCurrentIndex(row);
        // In Qt a change of index from code does not emit activated, which stands for the user's
        // own choice, so it is emitted here.
        emit combo.activated(row);
    }

    void LogInWith(std::initializer_list<std::pair<const char*, int>> levels) { LogInWithRights(Module(), levels); }

    vui::ScriptedMessageBoxes m_boxes;
    std::unique_ptr<vorders::OrderEditor> m_editor;
    // Members are destroyed in reverse order, which would take this away before the editor that
    // points to it; TearDown therefore resets the editor itself.
    TFormLaunchInfo m_info;
    TLoggedInUser m_savedUser;
    std::unique_ptr<vbase::FixedClock> m_today;
    int m_lines = 0;
    // Starts far above the numbers the rows give themselves, so the two ranges do not meet.
    int m_lastNumber = 900000;
};

} // namespace vtest
