#pragma once

#include "tests/support/ForkedProcess.h"

#include "platform/db/DatabaseLocation.h"
#include "platform/db/Schema.h"

#include <QString>

#include <exception>
#include <string>
#include <vector>

namespace vdb {
class Database;
class Table;
} // namespace vdb

// "People.DB" (Id, Name, Score) and "Counters.DB" (Name, Value).
std::vector<vdb::TableDef> TestTables();

// The test tables in a database directory, with three people and the counter "Order Number", written
// by a connection that is closed again: copies of the program must be forked while the test holds
// no connection, since SQLite's per-process state of an open file does not survive a fork.
void CreateTestTables(const vdb::DatabaseLocation& location);

// Edits the counter row, increments it, posts: the engine's counter primitive. A row held by
// another copy is tried again at once, as the sequence allocator does.
int DrawCounter(vdb::Table& counters, const QString& name);

// A copy of the program on the database, driven by one-line commands; every command
// answers one line ("ok", a value, or the text of the engine's error):
//   open <user>             opens the database ("Work", session "MainSession_1") as that user
//   table <file> [exclusive] opens a cursor on the table;   close   closes it
//   edit <id> | set <name> | post | cancel                 record editing on People.DB
//   begin | commit          a transaction: once it has written, it holds the database's write lock
//   empty                   EmptyTable on the cursor's table
//   draw <count>            draws counter values of "Order Number", answered space-separated
//   users                   CountDatabaseUsers
//   session <name> [first]  creates a named session, answered "<number> <private directory>"
//   endsession              destroys it
ForkedProcess StartProgramCopy(const vdb::DatabaseLocation& location);

// True once count() gives value. A killed copy's session ends at once on SQLite; a database server
// ends it when it notices the closed connection, a moment later, so the count is asked again
// (a bounded number of times) until it settles.
template <typename Count>
bool SettlesAt(int value, Count&& count)
{
    for (int attempt = 0; attempt < 5000; ++attempt) {
        if (count() == value)
            return true;
    }
    return false;
}

// "ok" or the error's text, for comparing with what a copy answers.
template <typename Action>
std::string Outcome(Action&& action)
{
    try {
        action();
        return "ok";
    } catch (const std::exception& error) {
        return error.what();
    }
}
