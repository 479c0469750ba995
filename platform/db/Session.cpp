/*
 * Keeps the process-wide list of sessions and, in each session, the databases it has open. A
 * session enters the list when constructed and leaves it when destroyed; lookup by name and the
 * program-wide user name both work through that list. The list holds plain pointers and has no
 * lock of its own, so sessions must be made, found and destroyed without overlap between threads.
 */
#include "platform/db/Session.h"
#include "platform/db/Errors.h"
#include "platform/db/SessionDirectory.h"

#include <QDir>
#include <algorithm>

namespace vdb {
namespace {

// A function-local static, first used inside the constructor of a session: it is therefore
// complete before a static session is, and destroyed after it, so the destructor can still remove
// its entry.
std::vector<Session*>& Registry()
{
    static std::vector<Session*> sessions;
    return sessions;
}

Session* FindRegistered(const QString& name)
{
    for (Session* session : Registry()) {
        if (session->Name().compare(name, Qt::CaseInsensitive) == 0)
            return session;
    }
    return nullptr;
}

} // namespace

Session::Session(QString name, int firstPrivateNumber) : m_name(std::move(name))
{
    if (FindRegistered(m_name))
        throw DatabaseError(QStringLiteral("A session named '%1' already exists.").arg(m_name));
    if (!m_name.isEmpty())
        m_privateDirectory = std::make_unique<SessionDirectory>(m_name, firstPrivateNumber);
    // Comes after the steps that can throw: a failed constructor runs no destructor, and an entry
    // made earlier would be left pointing at nothing.
    Registry().push_back(this);
}

Session::~Session()
{
    auto& sessions = Registry();
    sessions.erase(std::remove(sessions.begin(), sessions.end(), this), sessions.end());
}

QString Session::PrivateDirectory() const
{
    return m_privateDirectory ? m_privateDirectory->Path() : QString();
}

int Session::PrivateDirectoryNumber() const
{
    return m_privateDirectory ? m_privateDirectory->Number() : 0;
}

void Session::SetUserName(const QString& userName)
{
    m_userName = userName;
    for (const auto& database : m_databases)
        database->SetUserName(userName);
}

void Session::SetProgramUserName(const QString& userName)
{
    for (Session* session : Registry())
        session->SetUserName(userName);
}

Session& Session::Default()
{
    static Session session{QString()};
    return session;
}

Session* Session::Find(const QString& name)
{
    if (name.isEmpty())
        return &Default();
    return FindRegistered(name);
}

Database& Session::OpenDatabase(const QString& databaseName, const DatabaseLocation& location)
{
    if (Database* open = FindDatabase(databaseName)) {
        // Compared as QDir rather than as text, so a trailing slash does not make the same
        // directory look like another.
        if (QDir(open->Directory()) != QDir(location.directory) || open->Location().server != location.server) {
            throw DatabaseError(
                QStringLiteral("Database '%1' is already open on another directory.").arg(databaseName));
        }
        return *open;
    }
    auto database = std::make_unique<Database>(location, databaseName, m_name);
    // An empty name is not handed on, so the new database keeps the user name it started with.
    if (!m_userName.isEmpty())
        database->SetUserName(m_userName);
    // The vector owns each database through a pointer, so references handed out earlier stay valid
    // when it grows, until CloseDatabase destroys the object.
    m_databases.push_back(std::move(database));
    return *m_databases.back();
}

Database* Session::FindDatabase(const QString& databaseName) const
{
    for (const auto& database : m_databases) {
        if (database->DatabaseName().compare(databaseName, Qt::CaseInsensitive) == 0)
            return database.get();
    }
    return nullptr;
}

std::vector<LostRecord> Session::Reconnect()
{
    std::vector<LostRecord> lost;
    for (const auto& database : m_databases) {
        database->Reconnect();
        const std::vector<LostRecord> ofDatabase = TakeLostRecords(*database);
        lost.insert(lost.end(), ofDatabase.begin(), ofDatabase.end());
    }
    return lost;
}

void Session::CloseDatabase(const QString& databaseName)
{
    // A name that matches nothing is no error; the list stays as it is.
    m_databases.erase(std::remove_if(m_databases.begin(), m_databases.end(),
                                     [&](const auto& database) {
                                         return database->DatabaseName().compare(databaseName, Qt::CaseInsensitive) ==
                                                0;
                                     }),
                      m_databases.end());
}

} // namespace vdb
