/*
 * Drives the incremental searcher of a list window: typed text starts a delay, the delay triggers
 * a lookup in the active index, and the searcher completes the text from the row it finds. The
 * lookup itself leaves the table where it was; a linked grid then receives a posted resync and
 * moves the table to the match. The tests therefore check the searcher's text first and the
 * current row after Deliver. They cover text, date and number fields, descending and two-field
 * indexes, and the cases in which no search takes place.
 */
#include "tests/components/mxTableSearcherFixture.h"

namespace searchertest {
namespace {

class TableSearcher : public SearcherTest {};

TEST_F(TableSearcher, BindsBeforeTheOpenAndShowsTheLeadingFieldOfTheCurrentRow)
{
    ShowList();
    EXPECT_GE(table->IndexOfUser(searcher), 0) << "bound while the table was closed";
    EXPECT_EQ(searcher->EsLabelCaption(), QStringLiteral("Search For Company Name"));
    EXPECT_EQ(searcher->EsLabel()->text(), QStringLiteral("Search For Company Name"));
    EXPECT_EQ(searcher->KeyDelay(), 1000);
    EXPECT_EQ(searcher->text(), QStringLiteral("Abbott Catering"));
    EXPECT_FALSE(searcher->isModified());

    // Row 4 is Smith Hall in company order. The searcher is a user of the table and follows the
    // scroll.
    grid->SetActiveRow(4); // the user moves the list
    EXPECT_EQ(searcher->text(), QStringLiteral("Smith Hall"));

    // Bound to an open table it shows the value once and hears of nothing afterwards.
    moxTableSearcher late(window.get());
    late.SetDataTable(table.get());
    EXPECT_EQ(late.text(), QStringLiteral("Smith Hall"));
    // It is not among the table's users, which is why the move back to row 1 below leaves its text
    // alone.
    EXPECT_EQ(table->IndexOfUser(&late), -1);
    grid->SetActiveRow(1);
    EXPECT_EQ(late.text(), QStringLiteral("Smith Hall"));
    EXPECT_EQ(searcher->text(), QStringLiteral("Abbott Catering"));
}

TEST_F(TableSearcher, WaitsForTheKeyDelayThenJumpsToTheFirstMatchAndCompletesTheText)
{
    ShowList();
    // Starts on the last row, Zeta Foods, so the jump to a match further up is plain to see.
    grid->SetActiveRow(7);
    searcher->setFocus(Qt::TabFocusReason);
    searcher->selectAll();
    QTest::keyClicks(searcher, QStringLiteral("smi"));
    EXPECT_TRUE(searcher->KeyDelayTimer().Running());
    EXPECT_EQ(searcher->KeyDelayTimer().Interval(), 1000);
    EXPECT_EQ(searcher->text(), QStringLiteral("smi")) << "nothing happens before the delay";
    EXPECT_EQ(Current("Company Name"), QStringLiteral("Zeta Foods"));

    searcher->KeyDelayTimer().OnTimer();
    EXPECT_FALSE(searcher->KeyDelayTimer().Running());
    EXPECT_EQ(searcher->text(), QStringLiteral("Smith Hall"));
    // The three typed letters stay unselected and the completion from position 3 on is selected,
    // so the next key replaces it. The text takes its letter case from the field: "smi" becomes
    // "Smi".
    EXPECT_EQ(searcher->selectedText(), QStringLiteral("th Hall"));
    EXPECT_EQ(searcher->selectionStart(), 3);
    EXPECT_FALSE(searcher->isModified());
    // The match is known by now but the table is back on its old row; only the resync message is
    // waiting.
    EXPECT_EQ(Current("Company Name"), QStringLiteral("Zeta Foods")) << "the grid moves the table";
    EXPECT_TRUE(ResyncPending());

    Deliver();
    EXPECT_EQ(ActiveRecord(), 4);
    EXPECT_EQ(Current("Company Name"), QStringLiteral("Smith Hall"));
    EXPECT_EQ(searcher->text(), QStringLiteral("Smith Hall"));
    EXPECT_EQ(searcher->selectedText(), QStringLiteral("th Hall")) << "reaching the row keeps the completion";

    // Typing on over the selection narrows the search.
    QTest::keyClicks(searcher, QStringLiteral("the"));
    // The typed "the" replaces the selected "th Hall" after "Smi", which makes "Smithe". No row
    // matches that before "smithers ltd" in record 5.
    EXPECT_EQ(searcher->text(), QStringLiteral("Smithe"));
    searcher->KeyDelayTimer().OnTimer();
    Deliver();
    EXPECT_EQ(searcher->text(), QStringLiteral("smithers ltd"));
    EXPECT_EQ(searcher->selectedText(), QStringLiteral("rs ltd"));
    EXPECT_EQ(ActiveRecord(), 5);
    EXPECT_EQ(Current("Company Name"), QStringLiteral("smithers ltd"));
}

TEST_F(TableSearcher, FindsTheFirstRowAtOrAfterTheTextIgnoringCase)
{
    ShowList();
    struct Case {
        const char* typed;
        const char* found;
        int record;
    };
    // The match need not begin with the typed text. "smz" sorts after Smythe Rooms and lands on
    // the next row, Zeta Foods; "zz" sorts after all rows and stays on the last one. The cases
    // share one window, so each starts from the row the previous one reached.
    const Case cases[] = {
        {"ACME", "acme events", 2},   {"ab", "Abbott Catering", 1}, {"b", "Baker & Sons", 3},
        {"SMITH H", "Smith Hall", 4}, {"smy", "Smythe Rooms", 6},   {"smz", "Zeta Foods", 7},
        {"zz", "Zeta Foods", 7},      {"a", "Abbott Catering", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        TypeAndWait(QString::fromUtf8(c.typed));
        EXPECT_EQ(searcher->text(), QString::fromUtf8(c.found));
        EXPECT_EQ(ActiveRecord(), c.record);
        EXPECT_EQ(Current("Company Name"), QString::fromUtf8(c.found));
    }
}

TEST_F(TableSearcher, AKeyReleaseStartsTheDelayOnlyForAnotherText)
{
    ShowList();
    TypeAndWait(QStringLiteral("ac"));
    ASSERT_EQ(searcher->text(), QStringLiteral("acme events"));

    // The text searched last, in other letter case: nothing to search.
    searcher->setText(QStringLiteral("AC"));
    // Shift changes no text, but its release makes the searcher compare the text with the one it
    // searched last.
    QTest::keyClick(searcher, Qt::Key_Shift);
    EXPECT_FALSE(searcher->KeyDelayTimer().Running());

    // With letter case counted, "AC" differs from the searched "ac", so the same kind of key
    // release now starts the delay.
    searcher->SetCaseSensitive(true);
    QTest::keyClick(searcher, Qt::Key_End);
    EXPECT_TRUE(searcher->KeyDelayTimer().Running());

    searcher->SetCaseSensitive(false);
    // Stops the delay started above; otherwise the last check would see that one still running.
    searcher->KeyDelayTimer().SetEnabled(false);
    searcher->SetAutoSearch(false);
    QTest::keyClicks(searcher, QStringLiteral("m"));
    EXPECT_FALSE(searcher->KeyDelayTimer().Running()) << "auto-search off";
}

TEST_F(TableSearcher, DateSearchesNeedAWholeDateAfter1986)
{
    struct Case {
        const char* index;
        const char* typed;
        const char* found; // nullptr: no search
        // Identifies the row by number, because 10 and 60 have the same date and 10 is expected as
        // the first of them.
        int tNo;
    };
    // A date between two rows goes to the next one in index order: 6/2/2024 finds 6/15/2024
    // ascending, and 6/20/2024 finds 6/15/2024 descending. A date beyond the end of the index
    // gives its last row, so 1/1/2000 finds 12/1/2023 in descending order. The lower limit is
    // exclusive: 1/1/1986 is refused and 1/2/1986 is searched. Years of two digits, impossible
    // dates and words are refused as well.
    const Case cases[] = {
        {"by Tickle Date", "6/1/2024", "6/1/2024", 10},
        {"by Tickle Date", "6/2/2024", "6/15/2024", 30},
        {"by Tickle Date", "1/2/1986", "12/1/2023", 40},
        {"by Tickle Date", "12/1/2099", "1/20/2025", 70},
        {"by Descending Date", "6/20/2024", "6/15/2024", 30},
        {"by Descending Date", "1/1/2000", "12/1/2023", 40},
        {"by Tickle Date", "1/1/1986", nullptr, 0},
        {"by Tickle Date", "12/31/1985", nullptr, 0},
        {"by Tickle Date", "6/1/24", nullptr, 0},
        {"by Tickle Date", "13/45/2024", nullptr, 0},
        {"by Tickle Date", "June 1st", nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.index) + " " + c.typed);
        // A fresh window for each case, so no searched text carries over from the case before.
        ShowList(QString::fromLatin1(c.index));
        EXPECT_EQ(searcher->EsLabelCaption(), QStringLiteral("Search For Tickle Date"));
        grid->SetActiveRow(3);
        const int before = CurrentTNo();
        // Refused text still starts the delay; it is turned down when the delay runs out, and the
        // typed text then stays as it is.
        TypeAndWait(QString::fromLatin1(c.typed));
        if (!c.found) {
            EXPECT_EQ(searcher->text(), QString::fromLatin1(c.typed));
            EXPECT_EQ(CurrentTNo(), before);
            EXPECT_EQ(ActiveRecord(), 3);
            continue;
        }
        EXPECT_EQ(searcher->text(), QString::fromLatin1(c.found));
        EXPECT_EQ(searcher->selectedText(), searcher->text()) << "a date is selected whole";
        EXPECT_EQ(CurrentTNo(), c.tNo);
    }
}

TEST_F(TableSearcher, WithAPrefixTheSearchStaysWithinTheCurrentRowsFirstField)
{
    struct Case {
        int startTNo;
        const char* typed;
        const char* found;
    };
    // Owner 1 has acme events and Smith Hall, owner 2 Baker & Sons, smithers ltd and Zeta Foods,
    // owner 3 Abbott Catering and Smythe Rooms. From row 10, "zzz" must stop at Smith Hall, owner
    // 1's last row, and not run on to Baker & Sons of owner 2. From row 40, "a" gives Baker &
    // Sons, as Abbott Catering and acme events belong to others.
    const Case cases[] = {
        {40, "s", "smithers ltd"},     {40, "a", "Baker & Sons"},  {40, "zz", "Zeta Foods"},
        {10, "zzz", "Smith Hall"},     {10, "ACM", "acme events"}, {60, "zz", "Smythe Rooms"},
        {70, "ab", "Abbott Catering"},
    };
    // Runs the cases on the whole table and again with the table limited to the owner. The results
    // must be the same, although the record numbers differ.
    for (const bool ranged : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(ranged ? "ranged " : "") + c.typed + " from " + std::to_string(c.startTNo));
            ShowList(QStringLiteral("by Owner"));
            // The first index field is now taken from the current row and the typed text is
            // compared with the second, which is also the field the caption names.
            searcher->SetFirstFieldIsPrefix(true);
            searcher->UpdateCaption();
            EXPECT_EQ(searcher->EsLabelCaption(), QStringLiteral("Search For Company Name"));
            ASSERT_TRUE(table->Locate(QStringLiteral("Transaction Number"), c.startTNo));
            const int owner = table->FieldByName(QStringLiteral("Owner Transaction Number")).AsInteger();
            if (ranged) {
                table->SetRange({Variant(owner)}, {Variant(owner)});
                // The range changes the number of rows, so the grid has to be told before a row is
                // worked out from a record number.
                grid->SyncRowCount();
                ASSERT_TRUE(table->Locate(QStringLiteral("Transaction Number"), c.startTNo));
            }
            // Puts the grid on the starting row too. The searcher takes the owner from the current
            // row, so a grid still on another row could bring in the wrong owner.
            grid->PostResync(grid->RowOfRecNo(table->RecNo()));
            Deliver();
            TypeAndWait(QString::fromLatin1(c.typed));
            EXPECT_EQ(searcher->text(), QString::fromUtf8(c.found));
            EXPECT_EQ(Current("Company Name"), QString::fromUtf8(c.found));
            EXPECT_EQ(table->FieldByName(QStringLiteral("Owner Transaction Number")).AsInteger(), owner);
        }
    }
}

TEST_F(TableSearcher, ADescendingIndexIsSearchedInItsOwnOrder)
{
    // Zeta Foods, Smythe Rooms, smithers ltd, Smith Hall, Baker & Sons, acme events, Abbott Catering.
    struct Case {
        const char* typed;
        const char* found;
        int record;
    };
    // At or after means at or below the text here. Smith Hall is greater than "smi" and comes
    // before it in this order, so "smi" finds Baker & Sons. "zz" comes before all rows and gives
    // the first; "ab" and "0" come after all rows and give the last.
    const Case cases[] = {
        {"Smith Hall", "Smith Hall", 4}, {"smi", "Baker & Sons", 5},  {"zz", "Zeta Foods", 1},
        {"ab", "Abbott Catering", 7},    {"0", "Abbott Catering", 7},
    };
    ShowList(QStringLiteral("by Descending Company"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        TypeAndWait(QString::fromUtf8(c.typed));
        EXPECT_EQ(searcher->text(), QString::fromUtf8(c.found));
        EXPECT_EQ(ActiveRecord(), c.record);
    }
}

TEST_F(TableSearcher, NumbersAreFoundByValueAndTextTheFieldCannotTakeStaysSelected)
{
    // No index name means the primary key, so the search runs on an integer field.
    ShowList(QString());
    EXPECT_EQ(searcher->EsLabelCaption(), QStringLiteral("Search For Transaction Number"));
    struct Case {
        const char* typed;
        const char* shown;
        int record;
    };
    // Compared as text, "9" would sort after "70" and give the last row; by value it finds 10, the
    // first. 25 goes on to 30, and 80 is past the end and stays on 70.
    const Case cases[] = {{"9", "10", 1}, {"25", "30", 3}, {"60", "60", 6}, {"80", "70", 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        TypeAndWait(QString::fromLatin1(c.typed));
        EXPECT_EQ(searcher->text(), QString::fromLatin1(c.shown));
        EXPECT_EQ(ActiveRecord(), c.record);
    }

    grid->SetActiveRow(2);
    // "abc" is no integer, so nothing is looked up and no resync is posted. The text is left
    // selected, ready to be typed over.
    TypeAndWait(QStringLiteral("abc"));
    EXPECT_EQ(searcher->text(), QStringLiteral("abc"));
    EXPECT_EQ(searcher->selectedText(), QStringLiteral("abc"));
    EXPECT_FALSE(ResyncPending());
    EXPECT_EQ(ActiveRecord(), 2);
    EXPECT_EQ(CurrentTNo(), 20);
}

TEST_F(TableSearcher, WithoutALinkedGridTheTableStaysWhereItWas)
{
    ShowList();
    // The lookup still completes the text, but with no grid to post to, nothing moves the table,
    // and it stays on acme events.
    searcher->SetLinkedGrid(nullptr);
    grid->SetActiveRow(2);
    TypeAndWait(QStringLiteral("zeta"));
    EXPECT_EQ(searcher->text(), QStringLiteral("Zeta Foods"));
    EXPECT_EQ(Current("Company Name"), QStringLiteral("acme events"));
    EXPECT_EQ(ActiveRecord(), 2);
}

TEST_F(TableSearcher, AnEmptyListKeepsTheTypedText)
{
    ShowList();
    // No company sorts between "M" and "N", so the table stays open with no rows, and there is
    // nothing to complete the text from.
    table->SetRange({Variant(QStringLiteral("M"))}, {Variant(QStringLiteral("N"))});
    ASSERT_TRUE(table->IsEmpty());
    TypeAndWait(QStringLiteral("smi"));
    EXPECT_EQ(searcher->text(), QStringLiteral("smi"));
    EXPECT_FALSE(ResyncPending());
}

TEST_F(TableSearcher, AnUnknownSearchFieldShowsTheErrorState)
{
    ShowList();
    searcher->SetFirstFieldIsPrefix(true); // "by Company Name" has one field only
    searcher->setFocus(Qt::TabFocusReason);
    searcher->ShowCurrentValue();
    EXPECT_EQ(searcher->MsgState(), moxMessageStates::msError);
    // The quotes are empty because the index has no second field whose name could be shown.
    EXPECT_EQ(searcher->toolTip(), QStringLiteral("ERROR: invalid value or unknown field \"\"."));
    EXPECT_TRUE(searcher->text().isEmpty());
    searcher->selectAll();
    QTest::keyClicks(searcher, QStringLiteral("smi"));
    // The delay is fired by hand here too. The text staying at "smi", with no completion, shows
    // that the search was skipped.
    searcher->KeyDelayTimer().OnTimer();
    EXPECT_EQ(searcher->text(), QStringLiteral("smi")) << "no search without the field";

    // The error is not permanent: once the field exists again, showing the value restores both the
    // text and the normal state.
    searcher->SetFirstFieldIsPrefix(false);
    searcher->ShowCurrentValue();
    EXPECT_EQ(searcher->MsgState(), moxMessageStates::msNormal);
    EXPECT_EQ(searcher->text(), QStringLiteral("Abbott Catering"));
    EXPECT_EQ(searcher->selectedText(), QStringLiteral("Abbott Catering"));
}

TEST_F(TableSearcher, EnteringSelectsTheTextAndLeavingDropsTheNormalState)
{
    ShowList();
    EXPECT_EQ(searcher->MsgState(), moxMessageStates::msNone);
    searcher->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(searcher->MsgState(), moxMessageStates::msNormal);
    EXPECT_EQ(searcher->selectedText(), QStringLiteral("Abbott Catering"));
    // Only the normal state is tied to the focus. It is set on entering and dropped on leaving,
    // while the warning set below outlasts an entry.
    grid->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(searcher->MsgState(), moxMessageStates::msNone);

    searcher->SetMsgState(moxMessageStates::msWarn);
    // Discards earlier messages so that the count covers this entry alone.
    toolBar->messages.clear();
    searcher->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(toolBar->messages.size(), 1u);
    EXPECT_EQ(toolBar->messages[0].text, QStringLiteral("Search For Company Name: "));
    EXPECT_EQ(searcher->MsgState(), moxMessageStates::msWarn);
}

TEST_F(TableSearcher, ResetClearsTheTextAndNamesTheLeadingField)
{
    ShowList();
    TypeAndWait(QStringLiteral("smi"));
    // Changing the index alone is not what is checked; the new leading field has to be picked up
    // by the reset.
    table->SetIndexName(QStringLiteral("by Tickle Date"));
    searcher->ResetSearch();
    EXPECT_TRUE(searcher->text().isEmpty());
    EXPECT_EQ(searcher->EsLabelCaption(), QStringLiteral("Search For Tickle Date"));
    EXPECT_EQ(searcher->MsgState(), moxMessageStates::msNormal);
    // The text last searched is forgotten: typing it again searches.
    QTest::keyClicks(searcher, QStringLiteral("s"));
    EXPECT_TRUE(searcher->KeyDelayTimer().Running());

    table->Close();
    // With the table closed there is no field to name, so the caption falls back to its bare
    // beginning. The delay started by the "s" above is stopped as well.
    searcher->ResetSearch();
    EXPECT_EQ(searcher->EsLabelCaption(), QStringLiteral("Search "));
    EXPECT_FALSE(searcher->KeyDelayTimer().Running());
}

TEST_F(TableSearcher, AHundredThousandRowsTakeOneSeekNotAScan)
{
    // Has to come before ShowList, so that the table and the grid open on the full number of rows.
    AddNumberedCompanies(100000);
    ShowList();
    int scrolls = 0;
    table->AfterScroll = [&](vdb::Table&) { ++scrolls; };
    searcher->setFocus(Qt::TabFocusReason);
    searcher->selectAll();
    // The names 087600 to 087699 all begin with this text, and the first of them is expected.
    QTest::keyClicks(searcher, QStringLiteral("company 0876"));
    searcher->KeyDelayTimer().OnTimer();
    EXPECT_EQ(searcher->text(), QStringLiteral("Company 087600"));
    // Checked before Deliver, because the grid's own move to the row would add further scrolls.
    EXPECT_LE(scrolls, 3) << "the seek, the way back; no walk over the rows";
    Deliver();
    EXPECT_EQ(Current("Company Name"), QStringLiteral("Company 087600"));
    // Three companies sort ahead of the numbered ones, so both sides are 87603 here.
    EXPECT_EQ(ActiveRecord(), table->RecNo());
}

} // namespace
} // namespace searchertest
