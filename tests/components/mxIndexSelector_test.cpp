/*
 * Exercises the combo box that lists a table's sort orders and switches the table between them,
 * together with the grid and the search box on the same table. Selecting an item and applying it
 * are separate steps: code that sets the current item must call ApplySelection, whereas a key
 * press or a choice from the open list applies by itself. An empty index name stands for the
 * primary key. A selector bound to a closed table registers with it and builds its list once the
 * table opens or the selector is entered.
 */
#include "tests/components/mxTableSearcherFixture.h"

#include <QAbstractItemView>

namespace searchertest {
namespace {

class IndexSelector : public SearcherTest {
protected:
    QStringList Items() const
    {
        QStringList items;
        for (int i = 0; i < selector->count(); ++i)
            items << selector->itemText(i);
        return items;
    }

    // Records the table's index at each of the selector's events.
    void RecordEvents()
    {
        // The index name is read inside each handler, so the recorded strings prove that "before"
        // runs while the old index is still active and "after" once the new one is.
        selector->OnBeforeChange = [this](QObject* sender) {
            EXPECT_EQ(sender, selector);
            events << QStringLiteral("before ") + table->IndexName();
        };
        selector->OnAfterChange = [this](QObject*) { events << QStringLiteral("after ") + table->IndexName(); };
    }

    QStringList events;
};

TEST_F(IndexSelector, ListsThePrimaryKeyByItsFieldsAndTheSecondaryIndexesByNameSorted)
{
    ShowList(QStringLiteral("by tickle date"));
    EXPECT_GE(table->IndexOfUser(selector), 0) << "bound while the table was closed";
    EXPECT_EQ(Items(), QStringList({"by Company Name", "by Descending Company", "by Descending Date", "by Owner",
                                    "by Owner Date", "by Tickle Date", "by Transaction Number"}));
    EXPECT_FALSE(selector->itemData(static_cast<int>(Items().indexOf("by Transaction Number"))).isValid())
        << "no index number for the primary index";
    // The number 3 refers to the table's index, not to the list: the sorted item stands at
    // position 5.
    EXPECT_EQ(selector->itemData(static_cast<int>(Items().indexOf("by Tickle Date"))).toInt(), 3);
    EXPECT_EQ(selector->currentText(), QStringLiteral("by Tickle Date")) << "the index name in any letter case";
    EXPECT_FALSE(selector->Stale());
    EXPECT_EQ(selector->EsLabel()->text(), QStringLiteral("Order List"));
}

TEST_F(IndexSelector, ItemsOfOtherKeys)
{
    struct Case {
        const char* name;
        QStringList primaryKey;
        std::vector<vdb::IndexDef> indexes;
        QString indexName;
        QStringList items;
        QString selected;
    };
    const vdb::IndexDef byTickleDate{QStringLiteral("by Tickle Date"), {QStringLiteral("Tickle Date")}};
    // A composite key is joined by commas without a space, as in "Lines". With no index name set,
    // the selection falls on the primary key entry, or on nothing where the table has no primary
    // key.
    const Case cases[] = {
        {"Notes",
         {"Transaction Number"},
         {byTickleDate},
         {},
         {"by Tickle Date", "by Transaction Number"},
         "by Transaction Number"},
        {"Lines",
         {"Owner Transaction Number", "Sequence Number"},
         {byTickleDate},
         "by Tickle Date",
         {"by Owner Transaction Number,Sequence Number", "by Tickle Date"},
         "by Tickle Date"},
        // Without a primary key the secondary indexes stand alone; the insertion order is not listed.
        {"Plain", {}, {byTickleDate}, {}, {"by Tickle Date"}, ""},
        {"Bare", {}, {}, {}, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vdb::TableDef def;
        def.fileName = QString::fromLatin1(c.name) + QStringLiteral(".DB");
        def.subsystem = QStringLiteral("tests");
        def.fields = {{QStringLiteral("Transaction Number"), FieldType::Integer},
                      {QStringLiteral("Owner Transaction Number"), FieldType::Integer},
                      {QStringLiteral("Sequence Number"), FieldType::Integer},
                      {QStringLiteral("Tickle Date"), FieldType::Date}};
        def.primaryKey = c.primaryKey;
        def.indexes = c.indexes;
        m_db->EnsureTables({def});
        moxTable other(*m_db, def.fileName);
        other.SetIndexName(c.indexName);
        other.Open();
        // The list is declared after the table, so it is destroyed first, while the table it is
        // bound to still exists.
        moxIndexSelector list;
        list.SetDataTable(&other);
        EXPECT_EQ(other.IndexOfUser(&list), -1) << "bound to an open table: listed once, not registered";
        QStringList items;
        for (int i = 0; i < list.count(); ++i)
            items << list.itemText(i);
        EXPECT_EQ(items, c.items);
        EXPECT_EQ(list.currentText(), c.selected);
    }
}

TEST_F(IndexSelector, ChoosingAnIndexReordersTheTableAndTheGridAndResetsTheSearcher)
{
    ShowList();
    RecordEvents();
    TypeAndWait(QStringLiteral("smi"));
    ASSERT_EQ(ActiveRecord(), 4);

    // A change made while the list is closed applies at once.
    selector->setFocus(Qt::TabFocusReason);
    // On a closed combo box, Down moves to the next item, which in the sorted list after "by
    // Company Name" is "by Descending Company".
    QTest::keyClick(selector, Qt::Key_Down);
    EXPECT_EQ(selector->currentText(), QStringLiteral("by Descending Company"));
    EXPECT_EQ(table->IndexName(), QStringLiteral("by Descending Company"));
    EXPECT_EQ(events, QStringList({"before by Company Name", "after by Descending Company"}));
    EXPECT_EQ(table->RecNo(), 1);
    EXPECT_EQ(Current("Company Name"), QStringLiteral("Zeta Foods"));
    EXPECT_EQ(grid->ActiveRow(), grid->LockedRows());
    EXPECT_EQ(grid->RecordOfRow(7)->FieldByName(QStringLiteral("Company Name")).AsString(),
              QStringLiteral("Abbott Catering"));
    EXPECT_TRUE(searcher->text().isEmpty());
    EXPECT_EQ(searcher->EsLabelCaption(), QStringLiteral("Search For Company Name"));

    // From the dropped-down list, Enter chooses; the primary index clears IndexName.
    events.clear();
    selector->showPopup();
    QAbstractItemView* view = selector->view();
    view->setCurrentIndex(view->model()->index(int(Items().indexOf("by Transaction Number")), 0));
    QTest::keyClick(view, Qt::Key_Return);
    Deliver();
    EXPECT_TRUE(table->IndexName().isEmpty());
    EXPECT_EQ(events, QStringList({"before by Descending Company", "after "}));
    EXPECT_EQ(CurrentTNo(), 10);
    EXPECT_EQ(searcher->EsLabelCaption(), QStringLiteral("Search For Transaction Number"));

    // The searcher now works on the new order.
    TypeAndWait(QStringLiteral("45"));
    EXPECT_EQ(searcher->text(), QStringLiteral("50"));
    EXPECT_EQ(CurrentTNo(), 50);
}

TEST_F(IndexSelector, ACellEditEndsBeforeTheOrderChanges)
{
    ShowList();
    // A placeholder that matches no index of the table: if the grid never reports the end of the
    // edit, the comparison below fails.
    QString indexAtDoneEdit = QStringLiteral("<none>");
    grid->OnDoneEdit = [&](vui::TableGrid&, int, int) { indexAtDoneEdit = table->IndexName(); };
    grid->setFocus(Qt::TabFocusReason);
    grid->SetActiveCell(2, 1);
    ASSERT_TRUE(grid->StartEditingState());
    selector->setCurrentIndex(int(Items().indexOf("by Tickle Date")));
    selector->ApplySelection();
    EXPECT_FALSE(grid->InEditingState());
    EXPECT_EQ(indexAtDoneEdit, QStringLiteral("by Company Name"));
    EXPECT_EQ(table->IndexName(), QStringLiteral("by Tickle Date"));
}

TEST_F(IndexSelector, TheKeyRangeIsAppliedAgainOnTheNewIndex)
{
    ShowList(QStringLiteral("by Owner"));
    // The single value 2 must also work on the owner part of "by Owner Date", giving the same
    // three records in date order.
    table->SetRange({Variant(2)}, {Variant(2)});
    grid->SyncRowCount();
    ASSERT_EQ(table->RecordCount(), 3);
    // Moving to the last row first makes the later check meaningful: changing the index has to
    // bring the cursor back to the first row of the range.
    table->Last();
    selector->setCurrentIndex(int(Items().indexOf("by Owner Date")));
    selector->ApplySelection();
    EXPECT_EQ(table->IndexName(), QStringLiteral("by Owner Date"));
    EXPECT_EQ(table->RecordCount(), 3);
    EXPECT_EQ(Current("Company Name"), QStringLiteral("smithers ltd")) << "the range's first row by date";
}

TEST_F(IndexSelector, AFailedChangeIsAbandonedSilently)
{
    ShowList();
    // Throwing from the event stops the change before the index is set; ApplySelection swallows
    // the exception, and the table stays in its order.
    selector->OnBeforeChange = [](QObject*) { throw vdb::DatabaseError(QStringLiteral("refused")); };
    selector->setCurrentIndex(int(Items().indexOf("by Tickle Date")));
    EXPECT_NO_THROW(selector->ApplySelection());
    EXPECT_EQ(table->IndexName(), QStringLiteral("by Company Name"));

    selector->OnBeforeChange = nullptr;
    selector->setCurrentIndex(-1);
    selector->ApplySelection(); // nothing chosen
    EXPECT_EQ(table->IndexName(), QStringLiteral("by Company Name"));
}

TEST_F(IndexSelector, ACustomListKeepsTheFormsItems)
{
    ShowList(QStringLiteral("by Descending Date"));
    selector->SetCustomList(true);
    selector->clear();
    // The item data is the table's index number: 4 is "by Descending Date", 1 is "by Company
    // Name", and 99 has no index behind it. The captions are free text.
    selector->addItem(QStringLiteral("Newest First"), 4);
    selector->addItem(QStringLiteral("By Name"), 1);
    selector->addItem(QStringLiteral("Stale Entry"), 99);
    // For a custom list, loading does not refill the items; it only selects the one whose number
    // belongs to the table's current index, here 4.
    selector->LoadIfBound();
    EXPECT_EQ(Items(), QStringList({"Newest First", "By Name", "Stale Entry"}));
    EXPECT_EQ(selector->currentText(), QStringLiteral("Newest First"));

    selector->setCurrentIndex(1);
    selector->ApplySelection();
    EXPECT_EQ(table->IndexName(), QStringLiteral("by Company Name"));
    selector->setCurrentIndex(2);
    selector->ApplySelection();
    EXPECT_EQ(table->IndexName(), QStringLiteral("by Company Name")) << "no index at that position";
}

TEST_F(IndexSelector, ItemIndexIsAPropertyThatOnlySelects)
{
    ShowList();
    RecordEvents();
    EXPECT_EQ(selector->property("ItemIndex").toInt(), Items().indexOf("by Company Name"));
    // setProperty returns true only for a property declared to Qt; for an unknown name it makes a
    // dynamic property and returns false, so the ASSERT proves that ItemIndex is declared.
    ASSERT_TRUE(selector->setProperty("ItemIndex", int(Items().indexOf("by Tickle Date"))));
    EXPECT_EQ(selector->currentText(), QStringLiteral("by Tickle Date"));
    EXPECT_EQ(table->IndexName(), QStringLiteral("by Company Name"));
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(IndexSelector, FollowsAnIndexSetBeforeItsFirstShowing)
{
    ShowList();
    // A form restoring the user's order sets the table's index before the window shows.
    moxIndexSelector late(organizer);
    late.SetDataTable(table.get());
    late.SetLinkedGrid(grid);
    table->SetIndexName(QStringLiteral("by Owner"));
    // Until it is shown, the combo keeps the selection made at binding; showing it reads the
    // table's index again.
    EXPECT_EQ(late.currentText(), QStringLiteral("by Company Name"));
    late.show();
    Deliver();
    EXPECT_EQ(late.currentText(), QStringLiteral("by Owner"));
}

TEST_F(IndexSelector, RebindingWithdrawsFromTheFirstTableAndEnteringBuildsAStaleList)
{
    ShowList();
    moxTable second(*m_db, QStringLiteral("Contacts.DB"));
    second.SetIndexName(QStringLiteral("by Tickle Date"));
    selector->SetDataTable(&second);
    EXPECT_EQ(table->IndexOfUser(selector), -1);
    EXPECT_GE(second.IndexOfUser(selector), 0);
    EXPECT_TRUE(selector->Stale());
    {
        // Opened while suspended: the open is heard only when the suspension ends.
        moxUpdateScope update(second);
        second.Open();
        EXPECT_TRUE(selector->Stale());
        // Taking the focus rebuilds the list without waiting for the postponed notice, so it is
        // current as soon as the user arrives.
        selector->setFocus(Qt::TabFocusReason);
        EXPECT_FALSE(selector->Stale());
        EXPECT_EQ(selector->currentText(), QStringLiteral("by Tickle Date"));
    }
    // The second table is local to this test and the fixture's selector outlives it, so the
    // binding has to be withdrawn before that table is destroyed.
    selector->SetDataTable(nullptr);
    EXPECT_EQ(second.IndexOfUser(selector), -1);
}

} // namespace
} // namespace searchertest
