/*
 * Supplies the test tables and a copy of the program that runs in a forked process and is driven
 * by one-line commands. The loop in StartProgramCopy passes each command to Copy::Run and answers
 * it with one reply: "ok", a result, or the message of the error it raised. Copy keeps its
 * session, database and table from one command to the next, so "open" must come before "table",
 * and "table" before the commands that work on a row. DrawCounter is shared with the tests, which
 * call it in their own process.
 */
#include "ProgramCopy.h"

#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/db/Session.h"
#include "platform/db/Table.h"

#include <sstream>

using vdb::FieldType;

// Creation and later checks both use these definitions, so EnsureTables finds the tables exactly
// as declared.
std::vector<vdb::TableDef> TestTables()
{
    vdb::TableDef people;
    people.fileName = QStringLiteral("People.DB");
    people.fields = {{QStringLiteral("Id"), FieldType::Integer, 0, true},
                     {QStringLiteral("Name"), FieldType::String, 20, false},
                     {QStringLiteral("Score"), FieldType::Integer, 0, false}};
    people.primaryKey = {QStringLiteral("Id")};
    vdb::TableDef counters;
    counters.fileName = QStringLiteral("Counters.DB");
    counters.fields = {{QStringLiteral("Name"), FieldType::String, 40, true},
                       {QStringLiteral("Value"), FieldType::Integer, 0, false}};
    counters.primaryKey = {QStringLiteral("Name")};
    return {people, counters};
}

void CreateTestTables(const vdb::DatabaseLocation& location)
{
    vdb::Database db(location);
    db.EnsureTables(TestTables());
    // The three people and the counter are posted in one transaction and reach other connections
    // together at Commit.
    vdb::Transaction transaction(db);
    vdb::Table table(db, QStringLiteral("People.DB"));
    table.Open();
    for (int id = 1; id <= 3; ++id) {
        table.Append();
        table.FieldByName(QStringLiteral("Id")).SetAsInteger(id);
        table.FieldByName(QStringLiteral("Name")).SetAsString(QStringLiteral("Person %1").arg(id));
        table.FieldByName(QStringLiteral("Score")).SetAsInteger(0);
        table.Post();
    }
    vdb::Table counter(db, QStringLiteral("Counters.DB"));
    counter.Open();
    counter.Append();
    counter.FieldByName(QStringLiteral("Name")).SetAsString(QStringLiteral("Order Number"));
    // The counter stores the next number to give out, so the first draw returns 1.
    counter.FieldByName(QStringLiteral("Value")).SetAsInteger(1);
    counter.Post();
    transaction.Commit();
}

// Takes the next number under the counter's row lock, which is what keeps two processes from
// drawing the same one. With Value at 5 it stores 6 and returns 5. An unknown name throws, which
// also ends the loop.
int DrawCounter(vdb::Table& counters, const QString& name)
{
    for (;;) {
        counters.Refresh();
        if (!counters.Locate(QStringLiteral("Name"), name))
            throw vdb::DatabaseError(QStringLiteral("No counter ") + name);
        try {
            counters.Edit();
        } catch (const vdb::RecordLocked&) {
            // Somebody else is drawing at this moment, so start over with a fresh read.
            continue;
        }
        vdb::Field& value = counters.FieldByName(QStringLiteral("Value"));
        // Read only after Edit has the lock; a value read earlier could already have been handed
        // out by another process.
        const int number = value.AsInteger();
        value.SetAsInteger(number + 1);
        counters.Post();
        return number;
    }
}

namespace {

class Copy {
public:
    explicit Copy(vdb::DatabaseLocation location) : m_location(std::move(location)) {}

    // Splits the command at white space into a verb and up to two words, so a name cannot contain
    // a space; missing words stay empty. Errors are not caught here but become the reply in the
    // caller's loop.
    std::string Run(const std::string& command)
    {
        std::istringstream words(command);
        std::string verb;
        std::string argument;
        std::string option;
        words >> verb >> argument >> option;
        const QString text = QString::fromStdString(argument);
        if (verb == "open") {
            m_db = std::make_unique<vdb::Database>(m_location, QStringLiteral("Work"), QStringLiteral("MainSession_1"));
            m_db->SetUserName(text);
        } else if (verb == "table") {
            m_table = std::make_unique<vdb::Table>(*m_db, text);
            // Any other word, or none, opens the table shared.
            m_table->SetExclusive(option == "exclusive");
            m_table->Open();
        } else if (verb == "close") {
            m_table.reset();
        } else if (verb == "edit") {
            // A row that is not found gets a reply of its own, and no lock is taken.
            if (!m_table->Locate(QStringLiteral("Id"), std::stoi(argument)))
                return "no such row";
            m_table->Edit();
        } else if (verb == "set") {
            m_table->FieldByName(QStringLiteral("Name")).SetAsString(text);
        } else if (verb == "post") {
            m_table->Post();
        } else if (verb == "cancel") {
            m_table->Cancel();
        } else if (verb == "begin") {
            m_db->BeginTransaction();
        } else if (verb == "commit") {
            m_db->Commit();
        } else if (verb == "empty") {
            m_table->EmptyTable();
        } else if (verb == "draw") {
            // A table of its own, so drawing does not move the cursor of m_table.
            vdb::Table counters(*m_db, QStringLiteral("Counters.DB"));
            counters.Open();
            std::string numbers;
            // "draw 3" on a new counter replies "1 2 3 ", each number followed by a space.
            for (int i = std::stoi(argument); i > 0; --i)
                numbers += std::to_string(DrawCounter(counters, QStringLiteral("Order Number"))) + ' ';
            return numbers;
        } else if (verb == "users") {
            return std::to_string(m_db->CountDatabaseUsers());
        } else if (verb == "session") {
            // Without a number the session asks for 1. The reply gives the number and then the
            // directory, parted by a space.
            m_session = std::make_unique<vdb::Session>(text, option.empty() ? 1 : std::stoi(option));
            return std::to_string(m_session->PrivateDirectoryNumber()) + ' ' +
                   m_session->PrivateDirectory().toStdString();
        } else if (verb == "endsession") {
            m_session.reset();
        } else {
            return "unknown command " + verb;
        }
        return "ok";
    }

private:
    // Members are destroyed from last to first, so the table goes before the database it refers
    // to.
    vdb::DatabaseLocation m_location;
    std::unique_ptr<vdb::Session> m_session;
    std::unique_ptr<vdb::Database> m_db;
    std::unique_ptr<vdb::Table> m_table;
};

} // namespace

// The location is copied into the function the child runs, so the child does not depend on the
// caller's object. An empty command ends the loop, after which copy closes what it holds and the
// process returns 0.
ForkedProcess StartProgramCopy(const vdb::DatabaseLocation& location)
{
    return ForkedProcess([location](ForkedProcess::Channel& channel) {
        Copy copy(location);
        for (std::string command = channel.Receive(); !command.empty(); command = channel.Receive()) {
            std::string reply;
            // An error becomes the reply and the copy carries on, so a test can compare the text,
            // such as "Record locked by alice.", and then send the next command.
            try {
                reply = copy.Run(command);
            } catch (const std::exception& error) {
                reply = error.what();
            }
            channel.Send(reply);
        }
        return 0;
    });
}
