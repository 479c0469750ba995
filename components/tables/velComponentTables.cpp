/*
 * Describes two tables as plain schema data, one function per table, and hands both out in a
 * single list. Each definition names its fields as strings and repeats those names in its primary
 * key and indexes, so renaming a field means changing it in all of these places.
 */
#include "components/tables/velComponentTables.h"

#include "components/tables/velFieldGroups.h"

using namespace velFields;
using enum vdb::FieldType;

namespace {

vdb::TableDef Counters()
{
    // Not a moxTable: no transaction number and no audit fields.
    return {.fileName = "Counters.DB",
            .subsystem = "components",
            .purpose = "named counters from which every number of the system is drawn",
            .fields = {{"Name", String, 40}, {"Value", Integer}},
            .primaryKey = {"Name"},
            // Names are drawn without regard to letter case, so two spellings must not make two rows.
            .indexes = {{.name = "by Name", .fields = {"Name"}, .caseInsensitive = true, .unique = true}}};
}

vdb::TableDef StickOnNotes()
{
    // The owner index is not marked unique, so one record can carry several notes; its descending
    // order puts the latest tickle date and time first within an owner.
    return {.fileName = "StickOnNotes.DB",
            .subsystem = "components",
            .purpose = "stick-on notes attached to any record by its transaction number",
            .fields = Join({{{"Transaction Number", Integer},
                             {"Owner Transaction Number", Integer},
                             {"Owner Table", String, 45},
                             {"Subject", String, 45},
                             {"Note", Memo},
                             {"Tickle Date", Date},
                             {"Tickle Time", Time}},
                            AuditFields()}),
            .primaryKey = {"Transaction Number"},
            .indexes = {{.name = "by Desc Owner and Date",
                         .fields = {"Owner Transaction Number", "Tickle Date", "Tickle Time"},
                         .descending = true},
                        {.name = "by Tickle Date", .fields = {"Tickle Date", "Tickle Time"}}}};
}

} // namespace

const std::vector<vdb::TableDef>& ComponentTables()
{
    // Built once, at the first call, even when several threads arrive together; the returned
    // reference stays good until static objects are destroyed at exit.
    static const std::vector<vdb::TableDef> tables{Counters(), StickOnNotes()};
    return tables;
}
