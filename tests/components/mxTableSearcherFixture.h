/*
 * Builds a small contact list window on a temporary database, for tests that drive a table
 * searcher together with a grid. SetUp only writes the rows; a test may add more and then calls
 * ShowList, which creates the table, the grid and the organizer panel, links them and opens the
 * table last. Typing is simulated with key events, and the searcher's delay timer is fired by
 * hand. The grid follows a search through a posted message, so Deliver has to run before the new
 * row can be checked.
 */
#pragma once

#include "components/editors/mxLabels.h"
#include "components/grid/mxBaseGrid.h"
#include "components/grid/mxDateCell.h"
#include "components/grid/mxEditCell.h"
#include "components/grid/mxIndexSelector.h"
#include "components/grid/mxListOrganizer.h"
#include "components/grid/mxTableSearcher.h"
#include "platform/db/Database.h"
#include "tests/components/mxEditProtocolFixture.h"
#include "tests/support/EventLoop.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>

namespace searchertest {

using vbase::Variant;
using vdb::FieldType;

// Contacts.DB: a primary key on "Transaction Number" and secondary indexes on a name (ascending and
// descending), a date (both ways) and an owner with the name or the date.
inline vdb::TableDef ContactsTable()
{
    vdb::TableDef def;
    def.fileName = QStringLiteral("Contacts.DB");
    def.subsystem = QStringLiteral("tests");
    def.fields = {{QStringLiteral("Transaction Number"), FieldType::Integer, 0, true},
                  {QStringLiteral("Owner Transaction Number"), FieldType::Integer},
                  {QStringLiteral("Company Name"), FieldType::String, 40},
                  {QStringLiteral("Tickle Date"), FieldType::Date}};
    def.primaryKey = {QStringLiteral("Transaction Number")};
    // Only the direction differs between the indexes; the other two flags stay false for all of
    // them.
    const auto index = [](const char* name, QStringList fields, bool descending = false) {
        return vdb::IndexDef{QString::fromLatin1(name), std::move(fields), descending, false, false};
    };
    def.indexes = {index("by Company Name", {QStringLiteral("Company Name")}),
                   index("by Descending Company", {QStringLiteral("Company Name")}, true),
                   index("by Tickle Date", {QStringLiteral("Tickle Date")}),
                   index("by Descending Date", {QStringLiteral("Tickle Date")}, true),
                   index("by Owner", {QStringLiteral("Owner Transaction Number"), QStringLiteral("Company Name")}),
                   index("by Owner Date", {QStringLiteral("Owner Transaction Number"), QStringLiteral("Tickle Date")})};
    return def;
}

// One row to write. The company is a borrowed pointer that has to stay valid until AddContact
// returns.
struct Contact {
    int tNo;
    int owner;
    const char* company;
    int year, month, day;
};

// In company order: Abbott Catering, acme events, Baker & Sons, Smith Hall, smithers ltd, Smythe
// Rooms, Zeta Foods. In date order: 40, 20, 10 and 60 (the same day), 30, 50, 70.
inline const std::vector<Contact>& Contacts()
{
    // Listed by transaction number, so neither the company nor the date order matches the order of
    // insertion. Owner 1 has two rows, owner 2 three and owner 3 two. Rows 10 and 60 share a date,
    // so a date alone does not identify a row.
    static const std::vector<Contact> rows = {
        {10, 1, "Smith Hall", 2024, 6, 1},    {20, 1, "acme events", 2024, 3, 10},
        {30, 2, "Baker & Sons", 2024, 6, 15}, {40, 2, "smithers ltd", 2023, 12, 1},
        {50, 2, "Zeta Foods", 2024, 7, 4},    {60, 3, "Abbott Catering", 2024, 6, 1},
        {70, 3, "Smythe Rooms", 2025, 1, 20},
    };
    return rows;
}

// A list window as the list forms build it: a grid over Contacts.DB and below it the organizer
// panel with the index selector "Order List" and the searcher "Search For", both bound to the
// table while it is still closed and linked to the grid; then the table is opened.
class SearcherTest : public ::testing::Test {
protected:
    // Writes the rows in one transaction and builds no window, which leaves a test free to add
    // rows before ShowList.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_db = std::make_unique<vdb::Database>(m_dir.path(), QStringLiteral("Work"));
        m_db->EnsureTables({ContactsTable()});
        vdb::Transaction transaction(*m_db);
        vdb::Table rows(*m_db, QStringLiteral("Contacts.DB"));
        rows.Open();
        for (const Contact& contact : Contacts())
            AddContact(rows, contact);
        transaction.Commit();
    }

    void TearDown() override
    {
        // The grid, its cells and the searcher hold plain pointers to the table, so the window has
        // to go first.
        window.reset();
        table.reset();
    }

    // Expects an open table and posts the row itself; committing is left to the caller.
    static void AddContact(vdb::Table& rows, const Contact& contact)
    {
        rows.Append();
        rows.FieldByName(QStringLiteral("Transaction Number")).SetAsInteger(contact.tNo);
        rows.FieldByName(QStringLiteral("Owner Transaction Number")).SetAsInteger(contact.owner);
        rows.FieldByName(QStringLiteral("Company Name")).SetAsString(QString::fromUtf8(contact.company));
        rows.FieldByName(QStringLiteral("Tickle Date"))
            .SetAsDateTime(vbase::EncodeDate(contact.year, contact.month, contact.day));
        rows.Post();
    }

    // Companies "Company 000001" and on, one transaction for all.
    void AddNumberedCompanies(int count)
    {
        vdb::Transaction transaction(*m_db);
        vdb::Table rows(*m_db, QStringLiteral("Contacts.DB"));
        rows.Open();
        for (int n = 1; n <= count; ++n) {
            // The number is padded to six digits, so text order equals number order: 876 becomes
            // "Company 000876" and sorts before "Company 087600". The named byte array keeps the
            // characters alive for the call below.
            const QByteArray name = QStringLiteral("Company %1").arg(n, 6, 10, QLatin1Char('0')).toUtf8();
            // Numbers start at 1001 and the owner is 9, so nothing collides with the seven fixed
            // contacts.
            AddContact(rows, {1000 + n, 9, name.constData(), 2020, 1, 1});
        }
        transaction.Commit();
    }

    // Builds the window on the index and shows it.
    void ShowList(const QString& index = QStringLiteral("by Company Name"))
    {
        // ShowList can be called again within a test. The old window is destroyed before its table
        // is replaced, since its controls still point at that table.
        window.reset();
        table = std::make_unique<moxTable>(*m_db, QStringLiteral("Contacts.DB"));
        table->SetIndexName(index);

        window = std::make_unique<vui::Form>();
        window->resize(520, 300);
        toolBar = new editortest::RecordingToolBar(window.get());
        toolBar->setFixedHeight(4);
        grid = new moxBaseGrid(window.get());
        grid->setObjectName(QStringLiteral("ContactList"));
        headings = new moxColumnHeadings(grid);
        grid->SetColCount(4);
        grid->SetLockedRowsCell(headings);
        // Column 0 gets a width but no data cell; the fields occupy columns 1 to 3.
        grid->SetColWidth(0, 20);
        AddColumn(new moxEditCell(grid), 1, 200, QStringLiteral("Company Name"));
        AddColumn(new moxDateCell(grid), 2, 100, QStringLiteral("Tickle Date"));
        AddColumn(new moxEditCell(grid), 3, 130, QStringLiteral("Transaction Number"));
        grid->SetDataTable(table.get());

        // Returns the panel, the index selector and the searcher already made for this table and
        // grid.
        moxListOrganizer list = MakeListOrganizer(window.get(), *table, *grid);
        organizer = list.Panel;
        selector = list.OrderList;
        searcher = list.SearchFor;

        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addWidget(toolBar);
        layout->addWidget(grid, 1);
        layout->addWidget(organizer);
        // Has to come before the table is opened: a searcher that is given an open table shows the
        // current value once but does not register with the table, and would miss later scrolls.
        list.Loaded();
        grid->Loaded();
        table->Open();
        window->show();
        window->activateWindow();
        // Key events and focus changes need an active window. A failure here returns from ShowList
        // only, not from the test.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        // Lets the messages posted while the window was built and shown run out, so that a resync
        // found pending later comes from the test's own action.
        Deliver();
    }

    // The field name doubles as the column heading. The table is still closed at this point, so
    // the cell is bound by name only.
    void AddColumn(moxBaseTableCell* cell, int col, int width, const QString& field)
    {
        cell->SetDataTable(table.get());
        cell->SetDataField(field);
        cell->SetColumnHeading(field);
        grid->SetColDefaultCell(col, cell);
        grid->SetColWidth(col, width);
    }

    // Sends what is already posted, then handles the remaining events. Without it a posted grid
    // resync stays pending and the table stays on its old row.
    static void Deliver()
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    // Types into the focused searcher as the user does, then lets the key delay run out.
    void TypeAndWait(const QString& typed)
    {
        // The whole text is selected, so the typed characters replace it instead of being added to
        // it.
        searcher->setFocus(Qt::TabFocusReason);
        searcher->selectAll();
        QTest::keyClicks(searcher, typed);
        // The text has to be one that starts the delay. Typing the text searched last, or typing
        // with auto-search off, would fail here.
        ASSERT_TRUE(searcher->KeyDelayTimer().Running()) << typed.toStdString();
        // Fires the timer directly, which spares each search a real wait of one second.
        searcher->KeyDelayTimer().OnTimer();
        Deliver();
    }

    // Reads the table's own row, which can differ from the text in the searcher until the grid has
    // moved.
    QString Current(const char* field) const { return table->FieldByName(QString::fromLatin1(field)).AsString(); }
    int CurrentTNo() const { return table->FieldByName(QStringLiteral("Transaction Number")).AsInteger(); }
    // Counts from 1 in the table's current order, so it changes with the index and the range.
    int ActiveRecord() const { return grid->ActiveRecNo(); }
    // True between a successful search and the moment the grid acts on it, which tells a requested
    // move from a completed one.
    bool ResyncPending() const { return vui::IsMessagePending(grid, WM_GRIDRESYNC); }

    // Keeps dates in the month/day/year form the tests type and expect, whatever the machine's
    // settings are.
    editortest::PinnedRegionalSettings m_regional;
    // Members are destroyed in reverse order, so the database is gone before its directory is
    // removed.
    QTemporaryDir m_dir;
    std::unique_ptr<vdb::Database> m_db;
    std::unique_ptr<moxTable> table;
    std::unique_ptr<vui::Form> window;
    // These point into the current window. They are stale once it is reset and are set again by
    // each ShowList.
    editortest::RecordingToolBar* toolBar = nullptr;
    moxBaseGrid* grid = nullptr;
    moxColumnHeadings* headings = nullptr;
    moxOrganizerPanel* organizer = nullptr;
    moxIndexSelector* selector = nullptr;
    moxTableSearcher* searcher = nullptr;
};

} // namespace searchertest
