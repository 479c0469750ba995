#include "core/tables/velCoreTables.h"

#include "components/tables/velFieldGroups.h"

using namespace velFields;
using enum vdb::FieldType;

namespace {

// The stored PBKDF2 password value (version, iterations, salt, hash) of moxStoredPasswordSize bytes.
constexpr int PasswordBytes = 48;
constexpr int RightsBytes = 255;
constexpr int SessionIdWidth = 32; // the engine's live-session id: 128 random bits in hex

vdb::TableDef UserList()
{
    return {.fileName = "UserList.DB",
            .subsystem = "core",
            .purpose = "users with log-in switches, password hash and access level per security area",
            .fields = Join({{{"Transaction Number", Integer},
                             {"Username", String, UserNameWidth},
                             {"Name", String, NameWidth},
                             {"Allow Login", Boolean},
                             {"Require Password", Boolean},
                             {"Password", Bytes, PasswordBytes},
                             {"Rights", Bytes, RightsBytes},
                             {"Can EMail", Boolean},
                             {"EMail", String, EMailWidth},
                             {"SMTP SignOn", String, NameWidth}},
                            AuditFields()}),
            .primaryKey = {"Transaction Number"},
            .indexes = {}};
}

vdb::TableDef Locks()
{
    // The unique key is the whole mutual exclusion between programs. "Session Id" names the live
    // session of the holder, so that a row left by a program that died can be recognised as stale.
    return {.fileName = "Locks.db",
            .subsystem = "core",
            .purpose = "named locks held by running programs, one row per upper-cased key",
            .fields = Join({{{"Key", String, 40}, {"Session Id", String, SessionIdWidth}}, AuditFields()}),
            .primaryKey = {"Key"},
            .indexes = {}};
}

vdb::TableDef UserDisplaySettings()
{
    return {.fileName = "UserDisplaySettings.db",
            .subsystem = "core",
            .purpose = "window, grid and application settings saved per user and setting name",
            .fields = Join(
                {{{"Username", String, UserNameWidth}, {"Setting Name", String, NameWidth}, {"Setting Value", Blob}},
                 AuditFields()}),
            .primaryKey = {"Username", "Setting Name"},
            .indexes = {}};
}

} // namespace

const std::vector<vdb::TableDef>& CoreTables()
{
    static const std::vector<vdb::TableDef> tables{UserList(), Locks(), UserDisplaySettings()};
    return tables;
}
