/*
 * Exercises moxTable against stored tables and checks what its handlers, registered controls and
 * audit fields do as records are inserted, edited, posted and deleted. Three kinds of listener
 * meet here: the table's own event handlers, those of the tables reached through SetMonitor, and
 * the callbacks a control passes to RegisterUser. The tests record the calls in a log or in
 * counters and compare order and number, so a changed call order fails even where the stored data
 * is the same. Others read the fields back after a post to check stamping, clearing and numbering.
 */
#include "mxTableTestSupport.h"

#include "platform/base/Abort.h"
#include "platform/db/Errors.h"

#include <QObject>

namespace mxtabletest {
namespace {

using Log = std::vector<std::string>;

// The rules of one table of a monitor chain, logged with the name of the table they came from;
// "!" marks a handler that was not given the posting table.
void Instrument(moxTable& table, const std::string& name, Log& log, const moxTable*& posting)
{
    // The log and the posting pointer are captured by reference and must outlive the handlers. The
    // name is copied, because callers pass a literal whose temporary string is gone once
    // Instrument returns.
    const auto entry = [&log, &posting, name](const std::string& event, const vdb::Table& dataSet) {
        log.push_back(name + "." + event + (&dataSet == posting ? "" : "!"));
    };
    table.AssignDefaults = [entry](moxTable& dataSet) { entry("defaults", dataSet); };
    table.BeforePost = [entry](vdb::Table& dataSet) { entry("beforePost", dataSet); };
    table.AfterPost = [entry](vdb::Table& dataSet) { entry("afterPost", dataSet); };
    table.BeforeDelete = [entry](vdb::Table& dataSet) { entry("beforeDelete", dataSet); };
    table.AfterDelete = [entry](vdb::Table& dataSet) { entry("afterDelete", dataSet); };
}

// A registered control that counts every callback it receives.
struct Listener {
    // The address of this object is the key under which the table keeps the callbacks, and its
    // destruction removes them. Tests declare the listener after the table, so the entry goes
    // while the table still exists.
    QObject control;
    int scrolls = 0, beforePosts = 0, afterPosts = 0, cancels = 0, opens = 0, deletes = 0;
    // Read at each before-post callback, so a test can switch the veto on and off without
    // registering again.
    bool veto = false;

    void Register(moxTable& table)
    {
        // The callbacks are passed by position: scroll, before post, after post, cancel, open,
        // delete. The first four also receive a stop flag, the last two do not.
        table.RegisterUser(
            &control, [this](moxTable&, bool&) { ++scrolls; },
            [this](moxTable&, bool& stopIt) {
                ++beforePosts;
                stopIt = veto;
            },
            [this](moxTable&, bool&) { ++afterPosts; }, [this](moxTable&, bool&) { ++cancels; },
            [this](moxTable&) { ++opens; }, [this](moxTable&) { ++deletes; });
    }
};

class moxTableTest : public TableTest {};

TEST_F(moxTableTest, ChainRunsDefaultsAndBeforePostDeepestFirstAndTheRestNearestFirst)
{
    // Three cursors on the same file, linked form to central to deepest. Events are raised on the
    // form and travel along these links.
    auto form = OpenTable(QStringLiteral("Items.DB"));
    auto central = OpenTable(QStringLiteral("Items.DB"));
    auto deepest = OpenTable(QStringLiteral("Items.DB"));
    form->SetMonitor(central.get());
    central->SetMonitor(deepest.get());
    Log log;
    // The handlers of the central and deepest tables must receive the form as their data set, not
    // the table they are attached to, so no logged entry may carry a "!".
    const moxTable* posting = form.get();
    Instrument(*form, "F", log, posting);
    Instrument(*central, "A", log, posting);
    Instrument(*deepest, "B", log, posting);
    // The central table sees the new row in its after-post: it was refreshed first.
    int rowsSeenByCentral = -1;
    // Replaces the handler Instrument has just set, so it must come after that call. It logs the
    // same text to keep the expected lists uniform, and the starting value -1 tells a handler that
    // never ran from one that saw no rows.
    central->AfterPost = [&](vdb::Table& dataSet) {
        rowsSeenByCentral = central->RecordCount();
        log.push_back(std::string("A.afterPost") + (&dataSet == posting ? "" : "!"));
    };

    form->Insert();
    // Defaults run during Insert, before any field is set by the caller. The nearest table runs
    // last, which lets it overwrite what a deeper one has set.
    EXPECT_EQ(log, (Log{"B.defaults", "A.defaults", "F.defaults"}));
    log.clear();
    form->FieldByName(QStringLiteral("Name")).SetAsString(QStringLiteral("Soup"));
    form->Post();
    EXPECT_EQ(log, (Log{"B.beforePost", "A.beforePost", "F.beforePost", "F.afterPost", "A.afterPost", "B.afterPost"}));
    EXPECT_EQ(rowsSeenByCentral, 1);

    // Editing a stored record runs no defaults; they would show up at the front of the log.
    log.clear();
    form->Edit();
    form->Post();
    EXPECT_EQ(log, (Log{"B.beforePost", "A.beforePost", "F.beforePost", "F.afterPost", "A.afterPost", "B.afterPost"}));

    log.clear();
    form->Delete();
    // The before handlers of the whole chain finish before the first after handler starts, and
    // both halves run nearest first, unlike the before-post handlers.
    EXPECT_EQ(log, (Log{"F.beforeDelete", "A.beforeDelete", "B.beforeDelete", "F.afterDelete", "A.afterDelete",
                        "B.afterDelete"}));
}

TEST_F(moxTableTest, UserCallbacksComeAfterTheTablesOwnEvents)
{
    auto table = OpenTable(QStringLiteral("Items.DB"));
    Log log;
    QObject control;
    // An empty callback leaves that event unobserved. The control registers before the table's own
    // handlers are assigned, so the order checked below cannot come from the order of setup.
    table->RegisterUser(
        &control, {}, [&](moxTable&, bool&) { log.push_back("user.beforePost"); },
        [&](moxTable&, bool&) { log.push_back("user.afterPost"); }, {}, {},
        [&](moxTable&) { log.push_back("user.afterDelete"); });
    table->BeforePost = [&](vdb::Table&) { log.push_back("own.beforePost"); };
    table->AfterPost = [&](vdb::Table&) { log.push_back("own.afterPost"); };
    table->AfterDelete = [&](vdb::Table&) { log.push_back("own.afterDelete"); };

    table->Insert();
    table->Post();
    table->Delete();
    EXPECT_EQ(log, (Log{"own.beforePost", "user.beforePost", "own.afterPost", "user.afterPost", "own.afterDelete",
                        "user.afterDelete"}));
}

TEST_F(moxTableTest, ChainThatComesBackToAVisitedTableEnds)
{
    // The report-layouts table names itself as its monitor; a longer loop must end as well.
    auto self = OpenTable(QStringLiteral("Items.DB"));
    // With the table as its own monitor, a walk that did not remember visited tables would never
    // end. One insert has to give exactly one defaults call.
    self->SetMonitor(self.get());
    int defaults = 0;
    self->AssignDefaults = [&](moxTable&) { ++defaults; };
    self->Insert();
    self->Post();
    self->Delete();
    EXPECT_EQ(defaults, 1);
    QString text;
    // No table in the loop has a description handler, so the search must also end and fall back to
    // the number.
    self->GetNoteDescription(5, text);
    EXPECT_EQ(text, QStringLiteral("Transaction #5"));

    auto a = OpenTable(QStringLiteral("Items.DB"));
    auto b = OpenTable(QStringLiteral("Items.DB"));
    a->SetMonitor(b.get());
    b->SetMonitor(a.get());
    Log log;
    const moxTable* posting = a.get();
    Instrument(*a, "A", log, posting);
    Instrument(*b, "B", log, posting);
    a->Insert();
    a->Post();
    // Starting at A the walk takes in B and stops on meeting A again. B therefore counts as the
    // deepest table and runs first for defaults and before-post, last for after-post.
    EXPECT_EQ(log, (Log{"B.defaults", "A.defaults", "B.beforePost", "A.beforePost", "A.afterPost", "B.afterPost"}));
}

TEST_F(moxTableTest, PostStampsTheAuditFields)
{
    auto table = OpenTable(QStringLiteral("Items.DB"));
    table->Insert();
    table->Post();
    EXPECT_EQ(table->FieldByName(QStringLiteral("Created By")).AsString(), QStringLiteral("tester"));
    EXPECT_EQ(table->FieldByName(QStringLiteral("Created On")).AsDateTime(), Noon);
    EXPECT_EQ(table->FieldByName(QStringLiteral("Last Modified By")).AsString(), QStringLiteral("tester"));
    EXPECT_EQ(table->FieldByName(QStringLiteral("Last Modified On")).AsDateTime(), Noon);

    // Both the user and the time change, so a creation stamp wrongly rewritten by the second post
    // would differ from the first one.
    m_clock.SetNow(Noon + 1);
    SetCurrentUserName(QStringLiteral("second"));
    table->Edit();
    table->FieldByName(QStringLiteral("Name")).SetAsString(QStringLiteral("changed"));
    table->Post();
    EXPECT_EQ(table->FieldByName(QStringLiteral("Created By")).AsString(), QStringLiteral("tester"));
    EXPECT_EQ(table->FieldByName(QStringLiteral("Created On")).AsDateTime(), Noon);
    EXPECT_EQ(table->FieldByName(QStringLiteral("Last Modified By")).AsString(), QStringLiteral("second"));
    EXPECT_EQ(table->FieldByName(QStringLiteral("Last Modified On")).AsDateTime(), Noon + 1);

    // An empty "Created By" and a zero "Created On" of a stored record are filled in.
    table->Edit();
    table->FieldByName(QStringLiteral("Created By")).Clear();
    table->FieldByName(QStringLiteral("Created On")).Clear();
    table->Post();
    // The refilled creation fields take the user and time of this post; the values cleared above
    // are not restored.
    EXPECT_EQ(table->FieldByName(QStringLiteral("Created By")).AsString(), QStringLiteral("second"));
    EXPECT_EQ(table->FieldByName(QStringLiteral("Created On")).AsDateTime(), Noon + 1);
}

TEST_F(moxTableTest, TransactionNumberZeroIsReplacedOnlyWhenTheRecordChanged)
{
    // The stored row starts with number 0 and no modification stamp, so whatever the posts below
    // write can be told apart from it.
    AddRow(QStringLiteral("Items.DB"), {{QStringLiteral("Name"), "old"}, {QStringLiteral("Transaction Number"), 0}});
    auto table = OpenTable(QStringLiteral("Items.DB"));
    vdb::Field& number = table->FieldByName(QStringLiteral("Transaction Number"));

    // Posting without a change neither draws a number nor stamps the record, so the 0 stays.
    table->Edit();
    table->Post();
    EXPECT_EQ(number.AsInteger(), 0);
    EXPECT_TRUE(table->FieldByName(QStringLiteral("Last Modified By")).IsNull());

    table->Edit();
    table->FieldByName(QStringLiteral("Name")).SetAsString(QStringLiteral("new"));
    table->Post();
    EXPECT_EQ(number.AsInteger(), 1);

    table->Edit();
    // Writing 0 over the 1 is itself a change, so this post draws the next number, 2, and does not
    // bring back the old one.
    number.SetAsInteger(0);
    table->Post();
    EXPECT_EQ(number.AsInteger(), 2);
}

TEST_F(moxTableTest, NewRecordIsClearedByTypeAndNumbered)
{
    auto table = OpenTable(QStringLiteral("Items.DB"));
    table->Insert();
    // These fields must hold a real zero. The null check is separate because a zero reading alone
    // does not prove that a value was stored.
    for (const char* name : {"Count", "Total", "Width", "Ratio", "Price", "Rate", "Day", "At", "Stamp"}) {
        const vdb::Field& field = table->FieldByName(QString::fromLatin1(name));
        EXPECT_FALSE(field.IsNull()) << name;
        EXPECT_EQ(field.AsFloat(), 0) << name;
    }
    EXPECT_FALSE(table->FieldByName(QStringLiteral("Flag")).IsNull());
    EXPECT_FALSE(table->FieldByName(QStringLiteral("Flag")).AsBoolean());
    // Blank text is null; memos, blobs and bytes are left alone.
    for (const char* name : {"Name", "Remarks", "Picture", "Data", "Code"})
        EXPECT_TRUE(table->FieldByName(QString::fromLatin1(name)).IsNull()) << name;
    EXPECT_EQ(table->FieldByName(QStringLiteral("Transaction Number")).AsInteger(), 1);
    // The number was drawn by Insert, before any post. Cancelling does not give it back, so the
    // next new record gets 2 and the sequence keeps a gap.
    table->Cancel();

    table->Append();
    EXPECT_EQ(table->FieldByName(QStringLiteral("Transaction Number")).AsInteger(), 2);
}

TEST_F(moxTableTest, TableWithoutTransactionNumberIsClearedAndDefaultedWithoutDrawing)
{
    auto table = OpenTable(QStringLiteral("Plain.DB"));
    // Defaults have to run after the clearing step, otherwise the "d" set here would be wiped and
    // Name would be null.
    table->AssignDefaults = [](moxTable& dataSet) { dataSet.FieldByName(QStringLiteral("Name")).SetAsString("d"); };
    table->Insert();
    EXPECT_EQ(table->FieldByName(QStringLiteral("Count")).AsVariant(), Variant(0));
    EXPECT_EQ(table->FieldByName(QStringLiteral("Name")).AsString(), QStringLiteral("d"));
    table->Post();
    // The row count of Counters.DB stays at zero through insert and post, which shows that no
    // number was drawn for this table.
    EXPECT_EQ(CountRows(QStringLiteral("Counters.DB")), 0);
}

TEST_F(moxTableTest, FormDefaultsOverrideCentralOnes)
{
    auto form = OpenTable(QStringLiteral("Items.DB"));
    auto central = OpenTable(QStringLiteral("Items.DB"));
    form->SetMonitor(central.get());
    // The handler writes to the data set it is given, which is the form's new record. Name is
    // overwritten by the form's handler, which runs later, while Count is not touched there and
    // keeps 3.
    central->AssignDefaults = [](moxTable& dataSet) {
        dataSet.FieldByName(QStringLiteral("Name")).SetAsString(QStringLiteral("central"));
        dataSet.FieldByName(QStringLiteral("Count")).SetAsInteger(3);
    };
    form->AssignDefaults = [](moxTable& dataSet) {
        dataSet.FieldByName(QStringLiteral("Name")).SetAsString(QStringLiteral("form"));
    };
    form->Insert();
    EXPECT_EQ(form->FieldByName(QStringLiteral("Name")).AsString(), QStringLiteral("form"));
    EXPECT_EQ(form->FieldByName(QStringLiteral("Count")).AsInteger(), 3);
    // Running the central handler must not put the central table itself into insert state.
    EXPECT_EQ(central->State(), vdb::DataSetState::Browse);
}

TEST_F(moxTableTest, BeforePostVetoStopsThePostAndTheWalk)
{
    auto table = OpenTable(QStringLiteral("Items.DB"));
    Listener first;
    Listener second;
    first.Register(*table);
    second.Register(*table);
    // Controls are called in the order they registered, so the veto of the first must keep the
    // second from being asked.
    first.veto = true;
    table->Insert();
    EXPECT_THROW(table->Post(), vbase::Abort);
    EXPECT_EQ(first.beforePosts, 1);
    EXPECT_EQ(second.beforePosts, 0);
    // The refused record stays open for input, with nothing written to the file, so the same
    // record can be posted once the veto is lifted.
    EXPECT_EQ(table->State(), vdb::DataSetState::Insert);
    EXPECT_EQ(CountRows(QStringLiteral("Items.DB")), 0);

    first.veto = false;
    table->Post();
    EXPECT_EQ(second.afterPosts, 1);
    EXPECT_EQ(CountRows(QStringLiteral("Items.DB")), 1);
}

TEST_F(moxTableTest, SuspensionHoldsBackCallbacksButNotDeletesAndReplaysOneOpen)
{
    AddRow(QStringLiteral("Items.DB"), {{QStringLiteral("Name"), "a"}});
    AddRow(QStringLiteral("Items.DB"), {{QStringLiteral("Name"), "b"}});
    // Constructed closed, unlike the tables of the other tests, so that Open itself falls within
    // the suspension.
    moxTable table(Db(), QStringLiteral("Items.DB"));
    Listener listener;
    listener.Register(table);

    // Suspensions are counted: two calls here need two EndUpdate calls before the callbacks flow
    // again.
    table.BeginUpdate();
    table.BeginUpdate();
    EXPECT_TRUE(table.ControlsDisabled());
    // The steps up to Delete would each trigger one of the held-back kinds: open, scroll, both
    // post callbacks and cancel.
    table.Open();
    table.Next();
    table.Edit();
    table.Post();
    table.Edit();
    table.Cancel();
    table.Delete();
    EXPECT_EQ(listener.opens, 0);
    EXPECT_EQ(listener.scrolls, 0);
    EXPECT_EQ(listener.beforePosts + listener.afterPosts + listener.cancels, 0);
    // A delete is reported at once even while suspended. Of the callbacks held back, the open is
    // remembered as pending.
    EXPECT_EQ(listener.deletes, 1);
    EXPECT_TRUE(table.OpenPending());

    table.EndUpdate();
    EXPECT_EQ(listener.opens, 0);
    // The count goes from 1 to 0 here, and this delivers the pending open exactly once.
    table.EndUpdate();
    EXPECT_EQ(listener.opens, 1);
    EXPECT_FALSE(table.OpenPending());
    EXPECT_FALSE(table.ControlsDisabled());

    // A surplus EndUpdate leaves the count at 0 instead of taking it negative, and does not replay
    // the open again.
    table.EndUpdate();
    EXPECT_EQ(table.UpdateCount(), 0);
    EXPECT_EQ(listener.opens, 1);
    table.RefreshControls();
    // The single scroll comes from RefreshControls, so the scrolls missed during the suspension
    // were dropped, not queued. RebindControls likewise goes through the open callback.
    EXPECT_EQ(listener.scrolls, 1);
    table.RebindControls();
    EXPECT_EQ(listener.opens, 2);
}

TEST_F(moxTableTest, AfterScrollErrorsAreIgnoredAndTheWalkGoesOn)
{
    AddRow(QStringLiteral("Items.DB"), {{QStringLiteral("Name"), "a"}});
    auto table = OpenTable(QStringLiteral("Items.DB"));
    QObject failing;
    // Registered ahead of the listener, so its exception comes first and would keep the listener
    // from being called if it ended the walk.
    table->RegisterUser(&failing, [](moxTable&, bool&) { throw std::runtime_error("boom"); }, {}, {}, {}, {}, {});
    Listener listener;
    listener.Register(*table);
    EXPECT_NO_THROW(table->First());
    EXPECT_EQ(listener.scrolls, 1);
}

TEST_F(moxTableTest, UsersAreKeyedByControlAndForgottenWhenItGoes)
{
    auto table = OpenTable(QStringLiteral("Items.DB"));
    Listener listener;
    listener.Register(*table);
    int later = 0;
    // A second registration under the same control is ignored: the first set of callbacks stays in
    // force and the new scroll callback never runs.
    table->RegisterUser(&listener.control, [&](moxTable&, bool&) { ++later; }, {}, {}, {}, {}, {});
    ASSERT_EQ(table->Users().size(), 1u);
    table->RefreshControls();
    EXPECT_EQ(listener.scrolls, 1);
    EXPECT_EQ(later, 0);

    auto control = std::make_unique<QObject>();
    table->RegisterUser(control.get(), {}, {}, {}, {}, {}, {});
    EXPECT_EQ(table->IndexOfUser(control.get()), 1);
    // Destroying the control removes its entry without a call to UnregisterUser, so the table
    // keeps no callbacks for a control that no longer exists.
    control.reset();
    EXPECT_EQ(table->Users().size(), 1u);
    table->UnregisterUser(&listener.control);
    EXPECT_EQ(table->IndexOfUser(&listener.control), -1);
}

TEST_F(moxTableTest, MonitorIsForgottenWhenItIsDestroyed)
{
    auto form = OpenTable(QStringLiteral("Items.DB"));
    auto central = OpenTable(QStringLiteral("Items.DB"));
    form->SetMonitor(central.get());
    // The monitor goes first while the form still refers to it. The link must become null, as the
    // insert and post below would otherwise walk into a destroyed table.
    central.reset();
    EXPECT_EQ(form->Monitor(), nullptr);
    form->Insert();
    EXPECT_NO_THROW(form->Post());
}

TEST_F(moxTableTest, NoteDescriptionFallsBackToTheMonitorThenToTheNumber)
{
    auto form = OpenTable(QStringLiteral("Items.DB"));
    QString text;
    form->GetNoteDescription(42, text);
    EXPECT_EQ(text, QStringLiteral("Transaction #42"));

    auto central = OpenTable(QStringLiteral("Items.DB"));
    // The form has no description handler of its own, so the request passes on to the central
    // table.
    form->SetMonitor(central.get());
    central->OnGetNoteDescription = [](int tNo, QString& description) {
        description = QStringLiteral("Item %1").arg(tNo);
    };
    form->GetNoteDescription(7, text);
    EXPECT_EQ(text, QStringLiteral("Item 7"));

    // The form's own handler now takes precedence. When it throws, the text falls back to the
    // number and the monitor is not asked; otherwise the result would be "Item 8".
    form->OnGetNoteDescription = [](int, QString&) { throw std::runtime_error("no such item"); };
    form->GetNoteDescription(8, text);
    EXPECT_EQ(text, QStringLiteral("Transaction #8"));
}

TEST_F(moxTableTest, CanShowRecordAsksTheHandler)
{
    auto table = OpenTable(QStringLiteral("Items.DB"));
    // Without a handler the record may be shown; a handler refuses by setting the stop flag.
    EXPECT_TRUE(table->CanShowRecord());
    table->OnShowRecord = [](moxTable&, bool& stopIt) { stopIt = true; };
    EXPECT_FALSE(table->CanShowRecord());
}

TEST_F(moxTableTest, OldValuesStartNullThenEmpty)
{
    // No database is needed here, since the values are set on construction. Null and empty are
    // distinct variant states, and the boundary between them lies after index 2.
    moxTable table;
    EXPECT_TRUE(table.OldValues[0].IsNull());
    EXPECT_TRUE(table.OldValues[2].IsNull());
    EXPECT_TRUE(table.OldValues[3].IsEmpty());
    EXPECT_TRUE(table.OldValues[4].IsEmpty());
}

TEST_F(moxTableTest, AuditFieldsAreFoundIgnoringCase)
{
    auto items = OpenTable(QStringLiteral("Items.DB"));
    ASSERT_NE(items->TransactionNumberField(), nullptr);
    EXPECT_EQ(items->LastModifiedOnField()->FieldName(), QStringLiteral("Last Modified On"));
    // The lower-case name must lead to the very same field object as the accessor, not just to an
    // equal one.
    EXPECT_EQ(items->FindFieldByName(QStringLiteral("created by")), items->CreatedByField());
    // Plain.DB lacks these audit fields. The accessors then return null instead of throwing, so
    // callers have to check the pointer.
    auto plain = OpenTable(QStringLiteral("Plain.DB"));
    EXPECT_EQ(plain->TransactionNumberField(), nullptr);
    EXPECT_EQ(plain->CreatedOnField(), nullptr);
}

} // namespace
} // namespace mxtabletest
