/*
 * Checks, against stored tables, how saving a client row carries its number, company name and
 * contact into the rows that refer to it. References pairs the number and name columns:
 * StoreReferringRows writes rows from it, and the tests walk it again to read the results back.
 * Clients are created and changed through an editor table wired to the cascade handlers, or in one
 * test through the central client table, and the outcome is read with separate table objects.
 * Further tests cover mailing list entries, room book vectors, blank names and saves whose updates
 * failed part way.
 */
#include "core/engine/velMainDatabase.h"

#include "platform/db/Field.h"
#include "platform/ui/ScriptedMessageBoxes.h"
#include "rooms/engine/velRoomBookSupport.h"
#include "tests/core/velCascadeTestFixture.h"

#include <QtEndian>

namespace {

using vbase::EncodeDate;
using vbase::EncodeTime;
using vbase::Variant;

const QString CustomerNumber = QStringLiteral("Customer Number");
const QString CompanyName = QStringLiteral("Company Name");
const QString PrimaryContact = QStringLiteral("Primary Contact");
const QString ContactName = QStringLiteral("Contact Name");
const QString Entries = QStringLiteral("MailingListEntries.DB");

// A name that would break a statement built as text.
const QString TrickyName = QStringLiteral("O'Neil \"Fine\" Foods; DROP TABLE ClientList; --");

// One pair of columns that hold a client's number and, where the table keeps it, the company name.
// A row that refers to two clients, such as one of InvoiceRegister.db with its invoice and
// function customers, is described by two entries with the same table.
struct Reference {
    const char* table;
    const char* numberField;
    const char* nameField; // nullptr: the table keeps no company name
};

// The order matters to tests that pick an entry by index: References[0] is used as a table with a
// company name, and References[17] has to be the Customer Number pair of OrderHeaders.DB. Insert
// new entries with that in mind.
const Reference References[] = {
    {"AccountsReceivableBatch.DB", "Customer Number", "Company Name"},
    {"AccountsReceivableJournal.DB", "Customer Number", "Company Name"},
    {"ClientContacts.DB", "Customer Number", nullptr},
    {"ClientYTDSales.DB", "Customer Number", nullptr},
    {"DepositRegister.DB", "Customer Number", "Company Name"},
    {"EventBarHeaders.DB", "Customer Number", "Company Name"},
    {"EventBarHeadersRegister.DB", "Customer Number", "Company Name"},
    {"GroupHeaders.DB", "Customer Number", "Customer Company Name"},
    {"GroupHeadersHistory.DB", "Customer Number", "Customer Company Name"},
    {"GroupHeadersRegister.DB", "Customer Number", "Customer Company Name"},
    {"GuestListHosts.DB", "Customer Number", nullptr},
    {"InvoiceRegister.db", "Invoice Customer Number", "Invoice Company Name"},
    {"InvoiceRegister.db", "Function Customer Number", "Function Company Name"},
    {"OrderHeadersRegister.DB", "Customer Number", "Customer Company Name"},
    {"OrderHeadersRegister.DB", "Add Customer Number", "Add Company Name"},
    {"OrderHeadersHistory.DB", "Customer Number", "Customer Company Name"},
    {"OrderHeadersHistory.DB", "Add Customer Number", "Add Company Name"},
    {"OrderHeaders.DB", "Customer Number", "Customer Company Name"},
    {"OrderHeaders.DB", "Add Customer Number", "Add Company Name"},
    {"QuoteHeadersRegister.DB", "Customer Number", "Customer Company Name"},
    {"QuoteHeadersRegister.DB", "Add Customer Number", "Add Company Name"},
    {"QuoteHeaders.DB", "Customer Number", "Customer Company Name"},
    {"QuoteHeaders.DB", "Add Customer Number", "Add Company Name"},
    {"RoomBook.DB", "Customer Number", "Company Name"},
    {"RoomBookRegister.DB", "Customer Number", "Company Name"},
    {"RoomBookWaitList.DB", "Customer Number", "Company Name"},
};

class ClientCascadeTest : public vtest::CascadeTest {
protected:
    // Passes the client table together with the handlers that run before an edit and before an
    // insert. The old values have to be captured at that point, because the row no longer has them
    // once the save is done.
    moxTable* ClientEditor()
    {
        return EditorTable(Module().Clients, &vcore::ChangeCascades::ClientsBeforeEdit,
                           &vcore::ChangeCascades::ClientsBeforeInsert);
    }

    // The insert is a save in its own right, so a mailing list entry for list 0 exists when this
    // returns. The returned editor is used for the next EditRow on the same client.
    moxTable* NewClient(int number, const QString& company, const QString& contact)
    {
        moxTable* client = ClientEditor();
        InsertRow(*client, {{CustomerNumber, number}, {CompanyName, company}, {PrimaryContact, contact}});
        return client;
    }

    // One row per referring table, every number field of it on the client and every name field
    // on the client's name; keys kept apart by key.
    void StoreReferringRows(int number, const QString& company, int key)
    {
        // Tables already written. The first entry of a table collects the columns of all its
        // entries, and later ones are skipped, so OrderHeaders.DB gets a single row with both
        // Customer Number and Add Customer Number set.
        QStringList done;
        for (const Reference& reference : References) {
            const QString table = QString::fromLatin1(reference.table);
            if (done.contains(table))
                continue;
            done << table;
            Values values;
            for (const Reference& other : References) {
                if (QString::fromLatin1(other.table) != table)
                    continue;
                values.append({QString::fromLatin1(other.numberField), number});
                // Without this test a table that keeps no company name would be given a value
                // under an empty field name.
                if (other.nameField)
                    values.append({QString::fromLatin1(other.nameField), company});
            }
            // The same key goes into every key column returned for the table, so rows stored with
            // key 1 and key 2 differ in each of them.
            for (const QString& keyField : KeyFields(table))
                values.append({keyField, key});
            // Room book vectors are looked up by date and room, so a booking row names both. Rows
            // of different keys share HALL and the same day.
            if (table == QStringLiteral("RoomBook.DB")) {
                values.append({QStringLiteral("Room Short Name"), QStringLiteral("HALL")});
                values.append({QStringLiteral("Function Date"), Variant::FromDateTime(EncodeDate(2024, 6, 1))});
            }
            StoreRow(table, values);
        }
    }

    // Field looks a row up by the first name returned, so the order of the candidates can decide
    // the lookup column. Each table in References needs at least one of them, because first() may
    // not be called on an empty list.
    QStringList KeyFields(const QString& table)
    {
        return FieldsOf(table, {"Transaction Number", "Invoice Number", "Year", "Order Number", "Quote Number",
                                "Booking Number", "Date"});
    }

    // Finds the row by its key column and not by customer number, since the customer number is the
    // very value a cascade changes.
    Variant Field(const Reference& reference, int key, const char* field)
    {
        const QString table = QString::fromLatin1(reference.table);
        return ValueOf(table, KeyFields(table).first(), key, QString::fromLatin1(field));
    }

    // Opens a table of its own and counts under a filter: the callback accepts rows of this
    // customer on whatever mailing list, and RecordCount then gives the number accepted.
    int EntryCount(int number)
    {
        vdb::Table entries(Db(), Entries);
        entries.Open();
        entries.SetFiltered(true);
        entries.SetOnFilterRecord([number](vdb::Table& row, bool& accept) {
            accept = row.FieldByName(QStringLiteral("Customer Number")).AsInteger() == number;
        });
        return entries.RecordCount();
    }

    // Customer number and mailing list together pick the entry. If there is none, the empty result
    // makes a comparison with an expected name fail, where reading on would take the field from an
    // unrelated row.
    Variant Entry(int number, int list, const QString& field)
    {
        vdb::Table entries(Db(), Entries);
        entries.Open();
        if (!entries.Locate(QStringLiteral("Customer Number;Mailing List"), {number, list}))
            return Variant::Empty();
        return entries.FieldByName(field).AsVariant();
    }
};

TEST_F(ClientCascadeTest, AFirstSavePutsTheClientOnEveryoneAndRenamesNothing)
{
    // Stored before the client exists and already carrying number 100. A first save has no old
    // name to replace, so "Old" must still be there afterwards.
    StoreRow(QStringLiteral("OrderHeaders.DB"), {{QStringLiteral("Transaction Number"), 1},
                                                 {CustomerNumber, 100},
                                                 {QStringLiteral("Customer Company Name"), QStringLiteral("Old")}});
    NewClient(100, TrickyName, QStringLiteral("Pat"));

    EXPECT_EQ(EntryCount(100), 1);
    // The name has to come back character for character, with its quotes, semicolon and dashes.
    EXPECT_EQ(Entry(100, 0, CompanyName), Variant(TrickyName));
    EXPECT_EQ(Entry(100, 0, ContactName), Variant(QStringLiteral("Pat")));
    EXPECT_EQ(ValueOf(QStringLiteral("OrderHeaders.DB"), CustomerNumber, 100, QStringLiteral("Customer Company Name")),
              Variant(QStringLiteral("Old")));
}

TEST_F(ClientCascadeTest, ARenumberAndRenameReachesEveryReferringTableAndNoOtherClient)
{
    moxTable* client = NewClient(100, QStringLiteral("Acme"), QStringLiteral("Pat"));
    StoreReferringRows(100, QStringLiteral("Acme"), 1);
    // Client 300 has the same company name as client 100, so an update that matched on the name
    // alone would wrongly change these rows too.
    StoreReferringRows(300, QStringLiteral("Acme"), 2);
    // Stored without a contact name. The checks at the end still expect "Pat" on list 4, so the
    // save also has to fill it in from the client.
    StoreRow(Entries,
             {{CustomerNumber, 100}, {QStringLiteral("Mailing List"), 4}, {CompanyName, QStringLiteral("Acme")}});

    EditRow(*client, {{CustomerNumber, 205}, {CompanyName, TrickyName}});

    for (const Reference& reference : References) {
        // The number field is part of the trace because a table can occur twice in the list, and
        // the table name alone would not tell which pair failed.
        SCOPED_TRACE(std::string(reference.table) + " " + reference.numberField);
        EXPECT_EQ(Field(reference, 1, reference.numberField), Variant(205));
        EXPECT_EQ(Field(reference, 2, reference.numberField), Variant(300));
        if (reference.nameField) {
            EXPECT_EQ(Field(reference, 1, reference.nameField), Variant(TrickyName));
            EXPECT_EQ(Field(reference, 2, reference.nameField), Variant(QStringLiteral("Acme")));
        }
    }
    // The entry filed under the old number moved with the others instead of a second one.
    EXPECT_EQ(EntryCount(100), 0);
    EXPECT_EQ(EntryCount(205), 2);
    for (int list : {0, 4}) {
        EXPECT_EQ(Entry(205, list, CompanyName), Variant(TrickyName));
        EXPECT_EQ(Entry(205, list, ContactName), Variant(QStringLiteral("Pat")));
    }
}

TEST_F(ClientCascadeTest, ARenumberReMarksTheClientsBookingsInTheRoomBook)
{
    StoreRow(QStringLiteral("RoomList.DB"),
             {{QStringLiteral("Transaction Number"), 1}, {QStringLiteral("Room Short Name"), QStringLiteral("HALL")}});
    moxTable* client = NewClient(100, QStringLiteral("Acme"), QString());
    const double date = EncodeDate(2024, 6, 1);
    // Booking 12 takes HALL from 9:00 to 10:00, with the client in and out at the same times, so
    // the client's minutes run from 9 * 60 = 540 up to 599.
    StoreRow(QStringLiteral("RoomBook.DB"),
             {{QStringLiteral("Transaction Number"), 7},
              {QStringLiteral("Booking Number"), 12},
              {QStringLiteral("Room Short Name"), QStringLiteral("HALL")},
              {QStringLiteral("Function Date"), Variant::FromDateTime(date)},
              {QStringLiteral("Time Start"), Variant::FromDateTime(EncodeTime(9, 0))},
              {QStringLiteral("Time Client In"), Variant::FromDateTime(EncodeTime(9, 0))},
              {QStringLiteral("Time Client Out"), Variant::FromDateTime(EncodeTime(10, 0))},
              {QStringLiteral("Time End"), Variant::FromDateTime(EncodeTime(10, 0))},
              {QStringLiteral("Booking Type"), 1},
              {CustomerNumber, 100}});

    EditRow(*client, {{CustomerNumber, 205}});

    vdb::Table vectors(Db(), QStringLiteral("RoomBookVectors.DB"));
    vectors.Open();
    ASSERT_TRUE(
        vectors.Locate(QStringLiteral("Date;Room Short Name"), {Variant::FromDateTime(date), QStringLiteral("HALL")}));
    const QByteArray customers = vectors.FieldByName(QStringLiteral("Customer Numbers")).AsBytes();
    const QByteArray bookings = vectors.FieldByName(QStringLiteral("Booking Numbers")).AsBytes();
    // Asserted before the raw reads below, which go straight to byte offsets. The furthest read
    // starts at 4 * 600 = 2400 and takes four bytes, well inside the array.
    ASSERT_EQ(customers.size(), 5764);
    // Each minute of the day has a four-byte little-endian number. The first and last booked
    // minutes are tested: 540 lies at byte 2160 and 599 at byte 2396.
    for (int minute : {540, 599})
        EXPECT_EQ(qFromLittleEndian<qint32>(customers.constData() + 4 * minute), 205) << minute;
    // Marking the booking again for the new customer must keep its own booking number in the same
    // minute.
    EXPECT_EQ(qFromLittleEndian<qint32>(bookings.constData() + 4 * 540), 12);
    // The end time is exclusive: 10:00 is minute 600 and stays 0, which leaves it free for a
    // booking that starts then.
    EXPECT_EQ(qFromLittleEndian<qint32>(customers.constData() + 4 * 600), 0);
}

TEST_F(ClientCascadeTest, ACaseOnlyRenameIsARenameAndLeavesNumbersAlone)
{
    moxTable* client = NewClient(100, QStringLiteral("acme"), QStringLiteral("Pat"));
    StoreReferringRows(100, QStringLiteral("acme"), 1);

    // Old and new name differ in case alone, so a comparison that ignores case would see no change
    // and leave "acme" in the referring rows.
    EditRow(*client, {{CompanyName, QStringLiteral("ACME")}});

    for (const Reference& reference : References) {
        SCOPED_TRACE(reference.table);
        EXPECT_EQ(Field(reference, 1, reference.numberField), Variant(100));
        if (reference.nameField) {
            EXPECT_EQ(Field(reference, 1, reference.nameField), Variant(QStringLiteral("ACME")));
        }
    }
    EXPECT_EQ(Entry(100, 0, CompanyName), Variant(QStringLiteral("ACME")));
}

TEST_F(ClientCascadeTest, TheContactNameFollowsTheEntriesUnlessTheContactIsCleared)
{
    moxTable* client = NewClient(100, QStringLiteral("Acme"), QStringLiteral("Pat"));
    StoreRow(Entries,
             {{CustomerNumber, 100}, {QStringLiteral("Mailing List"), 4}, {ContactName, QStringLiteral("Pat")}});
    StoreReferringRows(100, QStringLiteral("Acme"), 1);

    EditRow(*client, {{PrimaryContact, QStringLiteral("Lee")}});
    EXPECT_EQ(Entry(100, 0, ContactName), Variant(QStringLiteral("Lee")));
    EXPECT_EQ(Entry(100, 4, ContactName), Variant(QStringLiteral("Lee")));
    // A change of contact must leave the company name in the referring tables as it was.
    EXPECT_EQ(Field(References[0], 1, "Company Name"), Variant(QStringLiteral("Acme")));

    // Clearing the contact is not carried over: the entry keeps "Lee" from the edit before, not a
    // blank.
    EditRow(*client, {{PrimaryContact, Variant()}});
    EXPECT_EQ(Entry(100, 4, ContactName), Variant(QStringLiteral("Lee")));
}

TEST_F(ClientCascadeTest, ABlankOldCompanyNameRenamesNothingButTheNumberStillMoves)
{
    moxTable* client = NewClient(100, QString(), QStringLiteral("Pat"));
    StoreReferringRows(100, QString(), 1);
    // Client 300 has blank names as well. If a blank old name were matched against blank fields,
    // the rename of client 100 would spill into these rows.
    StoreReferringRows(300, QString(), 2);

    EditRow(*client, {{CompanyName, QStringLiteral("Acme")}});
    for (const Reference& reference : References) {
        if (reference.nameField) {
            SCOPED_TRACE(reference.table);
            // Even the client's own rows stay blank, since a blank old name gives nothing to match
            // on.
            EXPECT_TRUE(Field(reference, 1, reference.nameField).IsNull());
            EXPECT_TRUE(Field(reference, 2, reference.nameField).IsNull());
        }
    }

    // The name captured now is "Acme", so this edit renames as well as renumbers.
    EditRow(*client, {{CustomerNumber, 205}});
    EXPECT_EQ(Field(References[0], 1, "Customer Number"), Variant(205));
    // The entry on list 0 is found under the new number with its contact unchanged, so it moved
    // along with the referring rows.
    EXPECT_EQ(Entry(205, 0, ContactName), Variant(QStringLiteral("Pat")));
}

TEST_F(ClientCascadeTest, AClientWhoseEveryoneEntryWentGetsANewOneAtTheNextSave)
{
    moxTable* client = NewClient(100, QStringLiteral("Acme"), QString());
    {
        // The block ends the life of this table before the client is saved, so it is out of the
        // way when the save writes to the entries.
        vdb::Table entries(Db(), Entries);
        entries.Open();
        ASSERT_TRUE(entries.Locate(CustomerNumber, 100));
        entries.Delete();
    }
    // This edit touches neither number, company name nor contact, so it is the save itself that
    // brings the entry back.
    EditRow(*client, {{QStringLiteral("Primary Contact Sal"), QStringLiteral("Dr")}});
    EXPECT_EQ(EntryCount(100), 1);
    EXPECT_EQ(Entry(100, 0, CompanyName), Variant(QStringLiteral("Acme")));
}

TEST_F(ClientCascadeTest, ARenameThatFailedPartWayIsCompletedByTheNextSave)
{
    moxTable* client = NewClient(100, QStringLiteral("Acme"), QString());
    StoreReferringRows(100, QStringLiteral("Acme"), 1);
    // Taken by position, so the assertion on the next line stops the test if a change to
    // References has shifted the entries.
    const Reference& orders = References[17];
    ASSERT_STREQ(orders.table, "OrderHeaders.DB");

    vdb::Table holder(Db(), QStringLiteral("OrderHeaders.DB"));
    holder.Open();
    ASSERT_TRUE(holder.Locate(QStringLiteral("Transaction Number"), 1));
    // Leaving this row in edit state holds it, which makes the updates coming from the client save
    // below fail on it while the other tables go through.
    holder.Edit();
    {
        // Takes the failure messages in place of real boxes, so the save can run to its end and
        // the messages can be counted.
        vui::ScriptedMessageBoxes boxes;
        EditRow(*client, {{CustomerNumber, 205}, {CompanyName, QStringLiteral("Apex")}});
        // Both client fields of the held order fail, each on its own.
        ASSERT_EQ(boxes.Shown().size(), 2u);
        for (const vui::MessageRequest& box : boxes.Shown())
            EXPECT_TRUE(box.Text.startsWith(QStringLiteral("Query update failure. \""))) << box.Text.toStdString();
    }
    // Gives the order row up without posting anything. It has to happen before the next save,
    // which is expected to write to that row.
    holder.Cancel();
    // The save stays; the other tables moved, the held one did not.
    EXPECT_EQ(Field(References[0], 1, "Customer Number"), Variant(205));
    EXPECT_EQ(Field(orders, 1, "Customer Number"), Variant(100));

    // Changes nothing that is carried to other tables. The order still has 100 and "Acme", so
    // reaching 205 and "Apex" means the work left over from the failed save was taken up again.
    EditRow(*client, {{QStringLiteral("Primary Contact Sal"), QStringLiteral("Dr")}});
    EXPECT_EQ(Field(orders, 1, "Customer Number"), Variant(205));
    EXPECT_EQ(Field(orders, 1, "Customer Company Name"), Variant(QStringLiteral("Apex")));
    // A table that was already renamed the first time must come through the repeated cascade with
    // the same name.
    EXPECT_EQ(Field(References[0], 1, "Company Name"), Variant(QStringLiteral("Apex")));

    // Once carried through, a save of another change starts from the stored values.
    EditRow(*client, {{CompanyName, QStringLiteral("Apex Two")}});
    EXPECT_EQ(Field(orders, 1, "Customer Company Name"), Variant(QStringLiteral("Apex Two")));
}

TEST_F(ClientCascadeTest, AnEditThroughTheCentralTableCapturesItself)
{
    NewClient(100, QStringLiteral("Acme"), QString());
    StoreReferringRows(100, QStringLiteral("Acme"), 1);
    moxTable& clients = Module().Clients;
    // The client was written through the editor, so the central table is refreshed before it is
    // searched for the row.
    clients.Refresh();
    ASSERT_TRUE(clients.Locate(CustomerNumber, 100));
    EditRow(clients, {{CompanyName, QStringLiteral("Apex")}});
    EXPECT_EQ(Field(References[0], 1, "Company Name"), Variant(QStringLiteral("Apex")));
}

} // namespace
