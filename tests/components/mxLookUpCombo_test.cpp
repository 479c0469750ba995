/*
 * Exercises a combo box that lists the rows of one table and stores the key of the chosen row in a
 * field of another. The fixture fills a client list, a room list and three items, and each test
 * puts one or two combos on its form. Keys travel both ways: moving the items table changes the
 * row shown and the list table's record, and a pick, a typed number or Delete writes the key back.
 * Most tests watch the state of the items table to tell showing from writing, as it stays in
 * Browse until something is written. Enter and Leave move the focus, which also ends typing and
 * runs validation.
 */
#include "components/editors/mxLookUpCombo.h"

#include "mxFormattedTextFixture.h"

#include <QAbstractItemView>

namespace fmttexttest {
namespace {

using enum moxMessageStates;

// Adds the two list tables to the base fixture's form and items table. Key and name order differ
// on purpose: by company name the clients come as 102, 103, 101, so a list in the wrong order is
// noticed.
class LookUpComboTest : public FormTest {
protected:
    void SetUp() override
    {
        // The base goes first, since the helpers and the form used here are its own.
        FormTest::SetUp();
        AddRows(QStringLiteral("ClientList.DB"),
                {{{"Customer Number", 101}, {"Company Name", "Zenith Labs"}, {"Primary Contact", "Ann Ames"}},
                 {{"Customer Number", 102}, {"Company Name", "Acme Foods"}, {"Primary Contact", "Bob Burns"}},
                 {{"Customer Number", 103}, {"Company Name", "Mill House"}, {"Primary Contact", "Cy Cole"}}});
        AddRows(QStringLiteral("RoomList.DB"), {{{"Room Short Name", "GARDEN"}, {"Name", "Garden Room"}},
                                                {{"Room Short Name", "HALL"}, {"Name", "Great Hall"}}});
        // Item 1 has both keys, item 2 a client alone and item 3 neither, so moving between them
        // covers a full, a partly filled and an empty record.
        AddRows(QStringLiteral("Items.DB"), {{{"Id", 1}, {"Customer Number", 103}, {"Room Short Name", "HALL"}},
                                             {{"Id", 2}, {"Customer Number", 101}},
                                             {{"Id", 3}}});
        OpenItems();
        // Opened on the index by company name, which sets the order of the rows in the combo.
        clients = OpenTable(QStringLiteral("ClientList.DB"), QStringLiteral("by Company Name"));
        rooms = OpenTable(QStringLiteral("RoomList.DB"));
    }

    void TearDown() override
    {
        // The form owns the combos, and they refer to the tables, so it has to go before the
        // tables do.
        form.reset();
        clients.reset();
        rooms.reset();
        FormTest::TearDown();
    }

    // Builds a combo with a numeric key that is not the text shown. The form owns it, and it
    // starts on item 1, which is Mill House.
    moxLookUpCombo* ClientCombo()
    {
        auto* combo = new moxLookUpCombo(form.get());
        combo->setGeometry(10, 60, 200, 22);
        combo->show();
        combo->SetEsLabelCaption(QStringLiteral("Client"));
        combo->SetEsLabelVisible(true);
        combo->SetListSource(clients.get());
        combo->SetKeyField(QStringLiteral("Customer Number"));
        // The first field is the text the closed combo shows; the others are further columns of
        // the list.
        combo->SetListField(QStringLiteral("Company Name;Primary Contact;Customer Number"));
        combo->SetDataSource(items.get());
        combo->SetDataField(QStringLiteral("Customer Number"));
        return combo;
    }

    // Here the key is a text field and also the first list column, so the closed combo shows the
    // key itself.
    moxLookUpCombo* RoomCombo()
    {
        auto* combo = new moxLookUpCombo(form.get());
        combo->setGeometry(10, 120, 200, 22);
        combo->show();
        combo->SetListSource(rooms.get());
        combo->SetKeyField(QStringLiteral("Room Short Name"));
        combo->SetListField(QStringLiteral("Room Short Name;Name"));
        combo->SetDataSource(items.get());
        combo->SetDataField(QStringLiteral("Room Short Name"));
        return combo;
    }

    // Moving to another item is what makes the combos show another key. An Id that is not there
    // fails the test.
    void Go(int id) { ASSERT_TRUE(items->Locate(QStringLiteral("Id"), id)); }

    // Reads the model directly, so the further columns are included and not just the one shown
    // when the combo is closed.
    static QStringList Row(const QComboBox& combo, int row)
    {
        QStringList texts;
        for (int column = 0; column < combo.model()->columnCount(); ++column)
            texts << combo.model()->index(row, column).data().toString();
        return texts;
    }

    std::unique_ptr<moxTable> clients;
    std::unique_ptr<moxTable> rooms;
};

TEST_F(LookUpComboTest, ClosesUpOnlyWhenItsDropDownWasOpen)
{
    moxLookUpCombo* combo = RoomCombo();
    int closeUps = 0;
    QObject::connect(combo, &moxLookUpCombo::CloseUp, [&] { ++closeUps; });
    combo->showPopup();
    combo->hidePopup();
    // Lets anything still queued run, so that a late or doubled signal would be counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(closeUps, 1);
    // The list is already shut, so neither this nor hiding and destroying the combo may count as
    // another close-up.
    combo->hidePopup();
    combo->hide();
    form.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(closeUps, 1) << "hiding or destroying the combo with its drop-down shut is no close-up";
}

// Qt shuts the list before it reports the row: a close-up handler reading the record saw the old
// key, so the first pick after opening the list seemed lost.
TEST_F(LookUpComboTest, TheCloseUpOfAPickComesWithTheChosenKeyWritten)
{
    moxLookUpCombo* combo = RoomCombo();
    // Item 3 has no room, so a handler that ran too early would see an empty key.
    Go(3);
    // A text that is no key, to tell a signal that never came from one that came with an empty
    // key.
    QString seen = QStringLiteral("no close-up");
    QObject::connect(combo, &moxLookUpCombo::CloseUp,
                     [&] { seen = items->FieldByName(QStringLiteral("Room Short Name")).AsString(); });
    combo->setFocus();
    combo->showPopup();
    ASSERT_TRUE(combo->view()->isVisible());
    // Row 1 is HALL; making it current in the view chooses nothing until Return is pressed.
    combo->view()->setCurrentIndex(combo->model()->index(1, 0));
    QTest::keyClick(combo->view(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_FALSE(combo->view()->isVisible());
    EXPECT_EQ(seen, QStringLiteral("HALL"));
}

TEST_F(LookUpComboTest, ListsTheLookupTableInItsOrderWithEveryListColumn)
{
    moxLookUpCombo* combo = ClientCombo();
    ASSERT_EQ(combo->count(), 3);
    EXPECT_EQ(Row(*combo, 0), (QStringList{"Acme Foods", "Bob Burns", "102"}));
    EXPECT_EQ(Row(*combo, 1), (QStringList{"Mill House", "Cy Cole", "103"}));
    EXPECT_EQ(Row(*combo, 2), (QStringList{"Zenith Labs", "Ann Ames", "101"}));

    // A client added and posted elsewhere in the program shows up.
    clients->Append();
    clients->FieldByName(QStringLiteral("Customer Number")).SetAsInteger(104);
    clients->FieldByName(QStringLiteral("Company Name")).SetAsString(QStringLiteral("Bay Catering"));
    clients->Post();
    // Bay Catering sorts between Acme Foods and Mill House, so it takes row 1.
    ASSERT_EQ(combo->count(), 4);
    EXPECT_EQ(Row(*combo, 1).first(), QStringLiteral("Bay Catering"));
    // Mill House has moved down from row 1 to row 2. The text has to follow the key and not the
    // old row number.
    EXPECT_EQ(combo->Text(), QStringLiteral("Mill House"));
}

TEST_F(LookUpComboTest, ShowsTheRecordOfTheKeyAndKeepsTheListTableOnIt)
{
    moxLookUpCombo* combo = ClientCombo();
    EXPECT_EQ(combo->Text(), QStringLiteral("Mill House"));
    EXPECT_EQ(combo->KeyValue(), Variant(103));
    // The list table is moved to the shown client as well, so code can read further fields of that
    // client from it.
    EXPECT_EQ(clients->FieldByName(QStringLiteral("Customer Number")).AsInteger(), 103);

    Go(2);
    EXPECT_EQ(combo->Text(), QStringLiteral("Zenith Labs"));
    EXPECT_EQ(clients->FieldByName(QStringLiteral("Primary Contact")).AsString(), QStringLiteral("Ann Ames"));
    Go(3);
    EXPECT_TRUE(combo->Text().isEmpty());

    // A key set by code shows at once.
    items->Edit();
    items->FieldByName(QStringLiteral("Customer Number")).SetAsInteger(102);
    EXPECT_EQ(combo->Text(), QStringLiteral("Acme Foods"));
    // Cancelling brings back the missing key of item 3, and the combo has to empty again.
    items->Cancel();
    EXPECT_TRUE(combo->Text().isEmpty());

    // So does a key value set on the combo, without writing it.
    combo->SetKeyValue(101);
    EXPECT_EQ(combo->Text(), QStringLiteral("Zenith Labs"));
    // Browse means that no edit was started, so the value was shown and not written.
    EXPECT_EQ(items->State(), vdb::DataSetState::Browse);
}

TEST_F(LookUpComboTest, AChoiceWritesTheKeyOnlyWhenItDiffers)
{
    moxLookUpCombo* combo = ClientCombo();
    bool clicked = false;
    // Connected after the combo is set up. The check inside proves that the list table is already
    // on the chosen row when a form's handler runs.
    QObject::connect(combo, &QComboBox::activated, combo, [&] {
        clicked = true;
        // The form's click handler sees the chosen client's record.
        EXPECT_EQ(clients->FieldByName(QStringLiteral("Company Name")).AsString(), combo->Text());
    });
    Enter(combo);
    // Row 1 is Mill House, which item 1 already holds, so the signal must reach the handler
    // without starting an edit.
    emit combo->activated(1); // the client already chosen
    EXPECT_TRUE(clicked);
    EXPECT_EQ(items->State(), vdb::DataSetState::Browse);

    QTest::keyClick(combo, Qt::Key_Down); // Mill House to Zenith Labs
    EXPECT_EQ(combo->Text(), QStringLiteral("Zenith Labs"));
    EXPECT_EQ(items->State(), vdb::DataSetState::Edit);
    EXPECT_EQ(items->FieldByName(QStringLiteral("Customer Number")).AsInteger(), 101);
    // The focus leaves the combo before the record is posted.
    Leave();
    ASSERT_TRUE(TryPost());
    EXPECT_EQ(Stored(1, "Customer Number").AsInteger(), 101);

    // Read only, the Up key may change neither the text nor the state of the items table.
    combo->SetReadOnly(true);
    Enter(combo);
    QTest::keyClick(combo, Qt::Key_Up);
    EXPECT_EQ(combo->Text(), QStringLiteral("Zenith Labs"));
    EXPECT_EQ(items->State(), vdb::DataSetState::Browse);
}

// A number key typed: the digits show the row they lead to, nothing is chosen until the typing
// ends, and digits no row has stay in view.
TEST_F(LookUpComboTest, ATypedKeyIsChosenWhenTheTypingEnds)
{
    moxLookUpCombo* combo = ClientCombo(); // Mill House, 103
    combo->SetTypedKeys(true);
    QStringList typed;
    // Collects the reported keys, to show that one is reported when the typing ends and not with
    // each digit.
    QObject::connect(combo, &moxLookUpCombo::KeyTyped, [&](const QString& key) { typed << key; });
    Enter(combo);
    // The digits add up from step to step. 1 leads to 102, the first row by name whose key starts
    // so; 101 to Zenith Labs; Backspace leaves 10 and 102 again; 2 makes 102. Then 9 makes 1029,
    // which no row has, and Backspace returns to 102.
    const struct {
        const char* keys;  // nullptr: Backspace
        const char* shown; // the row shown, or the digits while no row has them
    } steps[] = {{"1", "Acme Foods"}, {"01", "Zenith Labs"}, {nullptr, "Acme Foods"},
                 {"2", "Acme Foods"}, {"9", "1029"},         {nullptr, "Acme Foods"}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.shown);
        if (step.keys)
            QTest::keyClicks(combo, QString::fromLatin1(step.keys));
        else
            QTest::keyClick(combo, Qt::Key_Backspace);
        // With no row current the digits stand in the placeholder, so that is read instead of the
        // text.
        EXPECT_EQ(combo->currentIndex() >= 0 ? combo->Text() : combo->placeholderText(), step.shown);
        EXPECT_EQ(items->State(), vdb::DataSetState::Browse);
    }
    EXPECT_TRUE(typed.isEmpty());
    // Return ends the typing: the key is reported once and written to the item.
    QTest::keyClick(combo, Qt::Key_Return);
    EXPECT_EQ(typed, QStringList{"102"});
    EXPECT_EQ(items->FieldByName(QStringLiteral("Customer Number")).AsInteger(), 102);

    // Escape gives the typing up; digits no row has, left by the focus, are the typed key.
    QTest::keyClicks(combo, QStringLiteral("7"));
    // No key 7 is reported; the list checked below goes straight from 102 to 77.
    QTest::keyClick(combo, Qt::Key_Escape);
    EXPECT_EQ(combo->Text(), QStringLiteral("Acme Foods"));
    QTest::keyClicks(combo, QStringLiteral("77"));
    // Leaving ends the typing too. The 77 is reported, but as no row has it the field keeps 102.
    Leave();
    EXPECT_EQ(typed, (QStringList{"102", "77"}));
    EXPECT_EQ(combo->currentIndex(), -1);
    EXPECT_EQ(combo->placeholderText(), QStringLiteral("77"));
    EXPECT_EQ(items->FieldByName(QStringLiteral("Customer Number")).AsInteger(), 102);

    // Read only, the digits do nothing.
    combo->SetKeyValue(102);
    combo->SetReadOnly(true);
    Enter(combo);
    QTest::keyClicks(combo, QStringLiteral("103"));
    QTest::keyClick(combo, Qt::Key_Return);
    // Still the two keys from before, so nothing was reported for the digits typed here.
    EXPECT_EQ(typed.size(), 2);
    EXPECT_EQ(items->FieldByName(QStringLiteral("Customer Number")).AsInteger(), 102);
}

TEST_F(LookUpComboTest, DeleteClearsANumericKeyToZeroAndATextKeyToEmpty)
{
    moxLookUpCombo* clientCombo = ClientCombo();
    moxLookUpCombo* roomCombo = RoomCombo();
    EXPECT_EQ(roomCombo->Text(), QStringLiteral("HALL"));
    // Keeps the senders in order, which shows that each combo cleared once and passed itself.
    std::vector<QObject*> cleared;
    clientCombo->OnClear = [&](QObject* sender) { cleared.push_back(sender); };
    roomCombo->OnClear = [&](QObject* sender) { cleared.push_back(sender); };

    Enter(clientCombo);
    QTest::keyClick(clientCombo, Qt::Key_Delete);
    Enter(roomCombo);
    QTest::keyClick(roomCombo, Qt::Key_Delete);
    EXPECT_EQ(cleared, (std::vector<QObject*>{clientCombo, roomCombo}));
    EXPECT_TRUE(clientCombo->Text().isEmpty());
    EXPECT_TRUE(roomCombo->Text().isEmpty());
    Leave();
    ASSERT_TRUE(TryPost());
    // The numeric key is stored as 0, the text key as null.
    EXPECT_EQ(Stored(1, "Customer Number"), Variant(0));
    EXPECT_TRUE(Stored(1, "Room Short Name").IsNull());
}

TEST_F(LookUpComboTest, DeleteWithAClosedDataSetIsTheComboBoxsOwnKey)
{
    // Qt passes a key that a widget does not accept on to its parent, so the catcher records what
    // the combo left alone.
    auto* catcher = new KeyCatcher(form.get());
    catcher->setGeometry(0, 30, 300, 100);
    catcher->show();
    auto* combo = new moxLookUpCombo(catcher);
    combo->setGeometry(10, 10, 200, 22);
    combo->show();
    combo->SetDataSource(items.get());
    combo->SetDataField(QStringLiteral("Customer Number"));
    bool cleared = false;
    combo->OnClear = [&](QObject*) { cleared = true; };
    // With the data set closed there is no record to clear, so Delete must not be taken as the
    // command to clear.
    items->Close();
    Enter(combo);
    QTest::keyClick(combo, Qt::Key_Delete);
    EXPECT_FALSE(cleared);
    EXPECT_EQ(catcher->keys, std::vector<int>{Qt::Key_Delete});
}

TEST_F(LookUpComboTest, EnteringSendsOnlyAStandingWarningOrErrorToTheMessageLine)
{
    moxLookUpCombo* combo = ClientCombo();
    auto list = std::make_unique<moxCodeList>();
    list->SetMaxEntries(4);
    CodeListEntry entry;
    entry.code = 2;
    entry.description = QStringLiteral("Choose a client");
    list->SetEntry(2, entry);
    // The combo takes its message from this list by the number set below, and the list belongs to
    // the test.
    combo->SetMsgTable(list.get());
    combo->SetMsgError(2);
    // Stands in for a form's own check: an empty combo is an error, any client is fine.
    combo->OnValidate = [combo](QObject*) { combo->SetMsgState(combo->Text().isEmpty() ? msError : msNormal); };

    Enter(combo);
    // Item 1 has a client, so entering changes the label's colour but sends nothing to the message
    // line.
    EXPECT_TRUE(toolBar->messages.empty());
    EXPECT_EQ(combo->MsgState(), msNormal);
    EXPECT_EQ(combo->EsLabel()->palette().color(QPalette::Window), MessageStateStyles(msNormal).background);
    Leave();
    EXPECT_EQ(combo->MsgState(), msNone);

    Go(3);
    // The error does not stand yet on this first visit, so nothing is sent; it is found on
    // leaving.
    Enter(combo);
    Leave(); // validated on leaving
    EXPECT_EQ(combo->MsgState(), msError);
    EXPECT_EQ(combo->GetMessageText(), QStringLiteral("Choose a client"));
    Enter(combo);
    // Exactly one message, from the second visit, when the error was already standing. The text is
    // the label's caption, a colon and the entry's description.
    ASSERT_EQ(toolBar->messages.size(), 1u);
    EXPECT_EQ(toolBar->messages.back().text, QStringLiteral("Client: Choose a client"));
    EXPECT_EQ(toolBar->messages.back().state, msError);
    EXPECT_EQ(toolBar->statuses.back().control, combo);
    EXPECT_EQ(toolBar->statuses.back().state, msError);
    Leave();
    // The list is destroyed at the end of this test, while the combo lives until TearDown, so the
    // combo has to let go of it first.
    combo->SetMsgTable(nullptr);
}

} // namespace
} // namespace fmttexttest
