/*
 * Writes member files into a test directory, runs them through ImportClientUpdates and reads the
 * rows that result. A test builds its lines with Smith, Misc and End, passes them to Import, and
 * looks at the outcome through Client, Member, Phones or RowsOf. The readers open a table of their
 * own on each call, so they see what is stored and leave the module's cursors where they were.
 * AddClient, AddHistory and AddMailingListEntry put rows in place that the import is to find.
 */
#pragma once

#include "clients/engine/velClientImport.h"
#include "core/engine/velCodeLists.h"
#include "tests/clients/velMemberFileLines.h"
#include "tests/core/velMainDatabaseFixture.h"

#include <QFile>
#include <gtest/gtest.h>

#include <map>

namespace vtest {

// The module of MainDatabaseTest with member files written into the test's directory and imported
// as the start-up imports them, and the rows the import leaves read back.
class MemberImportTest : public MainDatabaseTest {
protected:
    // What a client row holds after the import, read afresh from its file.
    struct ClientRow {
        // Stays false when no row matched. The other fields then hold their defaults, so a zero or
        // an empty text means something only once this is true.
        bool found = false;
        int transactionNumber = 0;
        int customerNumber = 0;
        QString externalId;
        QString companyName;
        QString contact;
        QString address;
        QString userKey;
        int priceList = 0;
        int customerType = 0;
        bool hold = false;
        vbase::Currency balance;
    };

    // The name is fixed, so a second call in the same test replaces the first file.
    QString MemberFile(const QStringList& lines)
    {
        const QString path = m_dir.filePath(QStringLiteral("members.txt"));
        QFile file(path);
        // A failed open is reported here, but the function goes on and still returns the path.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Latin-1 gives one byte per character, which keeps the columns of a line equal to byte
        // positions in the file. The line end is written out because the file is not opened in
        // text mode.
        for (const QString& line : lines)
            file.write(line.toLatin1() + "\r\n");
        return path;
    }

    // Imports the lines; the file is left in place or deleted as the run decides.
    QString Import(const QStringList& lines)
    {
        const QString path = MemberFile(lines);
        // The path goes back to the caller so that a test can see whether the file is still there.
        ImportClientUpdates(0, path);
        return path;
    }

    // A client entered by hand through the central table; its customer number.
    int AddClient(const QString& companyName, int customerNumber = 0, const QString& externalId = {})
    {
        moxTable& clients = Module().Clients;
        clients.Insert();
        clients.FieldByName(QStringLiteral("Company Name")).SetAsString(companyName);
        clients.FieldByName(QStringLiteral("Customer Number")).SetAsInteger(customerNumber);
        clients.FieldByName(QStringLiteral("External Customer Id")).SetAsString(externalId);
        clients.Post();
        // Read from the posted row and not taken from the argument, so a number given during the
        // post is the one returned.
        return clients.FieldByName(QStringLiteral("Customer Number")).AsInteger();
    }

    // Looks the row up by one field. If several rows hold the value, only the one Locate stops on
    // is returned.
    ClientRow Client(const QString& field, const vbase::Variant& value)
    {
        vdb::Table clients(Db(), QStringLiteral("ClientList.DB"));
        clients.Open();
        ClientRow row;
        if (!clients.Locate(field, value))
            return row;
        // Both helpers read the row the cursor stands on, so nothing may move it before the last
        // field is copied.
        const auto text = [&](const char* name) { return clients.FieldByName(QString::fromLatin1(name)).AsString(); };
        const auto number = [&](const char* name) {
            return clients.FieldByName(QString::fromLatin1(name)).AsInteger();
        };
        row.found = true;
        row.transactionNumber = number("Transaction Number");
        row.customerNumber = number("Customer Number");
        row.externalId = text("External Customer Id");
        row.companyName = text("Company Name");
        row.contact = text("Primary Contact Sal");
        row.address = text("Address");
        row.userKey = text("User Key");
        row.priceList = number("Default Price List");
        row.customerType = number("Customer Type");
        row.hold = clients.FieldByName(QStringLiteral("Account Hold")).AsBoolean();
        row.balance = clients.FieldByName(QStringLiteral("Account Balance")).AsCurrency();
        return row;
    }

    // An id that is not on file gives a row with found false.
    ClientRow Member(const QString& externalId) { return Client(QStringLiteral("External Customer Id"), externalId); }

    // The client's phone numbers by type description.
    std::map<QString, QString> Phones(int owner)
    {
        vdb::Table phones(Db(), QStringLiteral("PhoneNumbers.DB"));
        phones.Open();
        std::map<QString, QString> numbers;
        for (phones.First(); !phones.Eof(); phones.Next()) {
            if (phones.FieldByName(QStringLiteral("Owner Transaction Number")).AsInteger() != owner)
                continue;
            const int type = phones.FieldByName(QStringLiteral("Phone Type")).AsInteger();
            // The description is the key, so of two numbers with the same type only the one read
            // later remains in the map.
            numbers[Lists().clPhoneTypes.GetDescription(type)] =
                phones.FieldByName(QStringLiteral("Phone Number")).AsString();
        }
        return numbers;
    }

    // Counts by a full scan of any table file, and gives 0 when no row matches.
    int RowsOf(const QString& tableFileName, const QString& field, int value)
    {
        vdb::Table rows(Db(), tableFileName);
        rows.Open();
        int count = 0;
        for (rows.First(); !rows.Eof(); rows.Next())
            count += rows.FieldByName(field).AsInteger() == value ? 1 : 0;
        return count;
    }

    // A row that puts the customer number into a history register; its key fields are made unique.
    void AddHistory(const QString& tableFileName, const QString& field, int customerNumber)
    {
        vdb::Table rows(Db(), tableFileName);
        rows.Open();
        rows.Insert();
        // Every key field takes the next number: a table with one key field gets 1001 on the first
        // call, one with two gets 1001 and 1002.
        for (const QString& key : rows.Definition().primaryKey)
            rows.FieldByName(key).SetAsInteger(++m_keys);
        // Written after the keys, so the customer number stands even if the field is part of the
        // key.
        rows.FieldByName(field).SetAsInteger(customerNumber);
        rows.Post();
    }

    // Unlike AddHistory this fills no key field, only the two values that tie a customer to a
    // list.
    void AddMailingListEntry(int customerNumber, int list)
    {
        vdb::Table entries(Db(), QStringLiteral("MailingListEntries.DB"));
        entries.Open();
        entries.Insert();
        entries.FieldByName(QStringLiteral("Customer Number")).SetAsInteger(customerNumber);
        entries.FieldByName(QStringLiteral("Mailing List")).SetAsInteger(list);
        entries.Post();
    }

    TCodeLists& Lists() { return Module().CodeLists(); }

    static MemberLine Smith(const QString& id, const QString& action = QString())
    {
        MemberLine line = NameLine(id, QStringLiteral("Smith John"), 7, 1, QStringLiteral("R"), action);
        // The texts must not run into each other: Springfield has 11 characters, so from 187 it
        // ends at 197, before the text at 206.
        line.Put(67, QStringLiteral("1 Main St"))
            .Put(187, QStringLiteral("Springfield"))
            .Put(206, QStringLiteral("K1A 0B1"));
        return line;
    }

    // The phone numbers have ten, seven and eight digits, so one line covers three lengths. Only
    // the balance varies between tests.
    static MemberLine Misc(const QString& id, const QString& balance = QStringLiteral("0"))
    {
        return MiscLine(id, {.home = QStringLiteral("4165551234"),
                             .fax = QStringLiteral("5551234"),
                             .office = QStringLiteral("41655512"),
                             .eMail = QStringLiteral("john@example.com"),
                             .userKey = QStringLiteral("K1"),
                             .memberClass = QStringLiteral("2"),
                             .flag = QStringLiteral("Y"),
                             .creditLimit = QStringLiteral("100"),
                             .balance = balance});
    }

    // MemberFile writes just the lines it is given, so a test that wants this one must add it
    // itself.
    static MemberLine End() { return MemberLine(QStringLiteral("RE99"), QString()); }

    // Raised before each use and shared by all calls of a test, so rows in different tables do not
    // share a key either.
    int m_keys = 1000;
};

} // namespace vtest
