/*
 * Defines the database tables of the reporting subsystem as plain schema data. One function builds
 * each definition, and ReportTables collects them in a static list that is made on the first call
 * and handed out by reference afterwards. The tables are tied together by shared values such as
 * the report class and the report name, which take their widths from the same constants, so a
 * value that fits one table fits the others.
 */
#include "reporting/tables/velReportTables.h"

#include "components/tables/velFieldGroups.h"

using namespace velFields;
using enum vdb::FieldType;

namespace {

// A change to this width or the next also changes the width of "Unique Name", which is computed
// from both.
constexpr int ReportClassWidth = 40;
constexpr int ReportNameWidth = 60;     // the range of a class ends at 60 "~"
constexpr int TableFieldNameWidth = 45; // the component library's field and table name limit

// "Unique Name" holds the class, one separator and the report name, hence 40 + 1 + 60 = 101
// characters; WriteMissingReportLayouts fills it in that form with a colon between. The key is the
// transaction number, so the names can change without changing a row's identity.
vdb::TableDef ReportLayouts()
{
    return {
        .fileName = "ReportLayouts.DB",
        .subsystem = "reporting",
        .purpose = "user-designed report layouts per report class, with copies and default order",
        .fields = Join({{{"Transaction Number", Integer},
                         {"Report Class", String, ReportClassWidth},
                         {"Report Name", String, ReportNameWidth},
                         {"Unique Name", String, ReportClassWidth + 1 + ReportNameWidth},
                         {"Report Layout", Blob}},
                        FormattedText("Report Description"),
                        {{"Copies", Integer},
                         {"Copy Names", Memo},
                         {"Default Index", String, ReportNameWidth},
                         {"Hidden", Boolean},
                         {"Read Only", Boolean}},
                        AuditFields()}),
        .primaryKey = {"Transaction Number"},
        .indexes = {
            {.name = "by Report Class and Name", .fields = {"Report Class", "Report Name"}, .caseInsensitive = true},
            {.name = "by Unique Name", .fields = {"Unique Name"}}}};
}

// The key allows a pipeline name once per report class, while the same table may serve one report
// several times under different pipeline names. "Link Owner Name" has the width of a pipeline
// name, not that of a table name.
vdb::TableDef ReportDataViews()
{
    return {.fileName = "ReportDataViews.DB",
            .subsystem = "reporting",
            .purpose = "data model of each report class: the tables its report reads and how they link",
            .fields = {{"Report Class", String, ReportClassWidth},
                       {"Table Type", Integer},
                       {"Pipeline Name", String, ReportClassWidth},
                       {"Table Name", String, TableFieldNameWidth},
                       {"Index Name", String, ReportNameWidth},
                       {"Link Owner Name", String, ReportClassWidth},
                       {"Link Owner Fields", String, PathWidth},
                       {"Main Data Set", Boolean}},
            .primaryKey = {"Report Class", "Pipeline Name"},
            .indexes = {}};
}

// There is one row per user, report class and program name, so a user who prints the same class
// from two forms has two rows. "Report Name" is outside the key: choosing another layout changes
// the row and does not add a second one.
vdb::TableDef ReportDefaults()
{
    return {.fileName = "ReportDefaults.db",
            .subsystem = "reporting",
            .purpose = "each user's last layout and selection limits per report class and calling form",
            .fields = Join({{{"User Name", String, UserNameWidth},
                             {"Report Class", String, ReportClassWidth},
                             {"Program Name", String, NameWidth},
                             {"Report Name", String, ReportNameWidth},
                             {"Report Limits", Blob}},
                            AuditFields()}),
            .primaryKey = {"User Name", "Report Class", "Program Name"},
            .indexes = {}};
}

// The key is the field itself, so a field can have only one code list, while one list can serve
// many fields.
vdb::TableDef CodeListFields()
{
    return {.fileName = "CodeListFields.db",
            .subsystem = "reporting",
            .purpose = "integer fields that hold codes, with the code list that names them",
            .fields = {{"Table Name", String, TableFieldNameWidth},
                       {"Field Name", String, TableFieldNameWidth},
                       {"Code List Name", String, ReportClassWidth}},
            .primaryKey = {"Table Name", "Field Name"},
            .indexes = {}};
}

// The presence of a row is the whole information: both columns form the key, and there is no value
// to set or clear.
vdb::TableDef PercentFields()
{
    return {.fileName = "PercentFields.db",
            .subsystem = "reporting",
            .purpose = "numeric fields that hold percentages",
            .fields = {{"Table Name", String, TableFieldNameWidth}, {"Field Name", String, TableFieldNameWidth}},
            .primaryKey = {"Table Name", "Field Name"},
            .indexes = {}};
}

// Without a primary key, two messages with the same sender, recipient and subject can both be
// logged. The index field "Created On" is not listed among the fields here; it comes with
// AuditFields, so that call cannot be dropped without breaking the index.
vdb::TableDef EMailLog()
{
    // Rows are only ever added; "Created On" is the time the message was sent.
    return {.fileName = "EMailLog.db",
            .subsystem = "reporting",
            .purpose = "every report e-mail sent, newest first",
            .fields = Join({{{"From", String, EMailWidth},
                             {"To", String, PathWidth},
                             {"Subject", String, PathWidth},
                             {"Attachments", Memo},
                             {"Comments", Memo}},
                            AuditFields()}),
            .primaryKey = {},
            .indexes = {{.name = "by Descending Date", .fields = {"Created On"}, .descending = true}}};
}

} // namespace

// A new definition takes effect only when it is also added to this list.
const std::vector<vdb::TableDef>& ReportTables()
{
    static const std::vector<vdb::TableDef> tables{ReportLayouts(),  ReportDataViews(), ReportDefaults(),
                                                   CodeListFields(), PercentFields(),   EMailLog()};
    return tables;
}
