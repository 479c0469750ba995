/*
 * Builds the field lists that tables have in common and strings them together, each call returning
 * a fresh vector that the caller may change.
 */
#include "components/tables/velFieldGroups.h"

namespace velFields {

using enum vdb::FieldType;

std::vector<vdb::FieldDef> AuditFields()
{
    return {{"Created By", String, UserNameWidth},
            {"Created On", DateTime},
            {"Last Modified By", String, UserNameWidth},
            {"Last Modified On", DateTime}};
}

std::vector<vdb::FieldDef> FormattedText(const QString& name)
{
    return {{name, Memo}, {name + "Fmt", Blob}};
}

std::vector<vdb::FieldDef> PrintOnFlags()
{
    std::vector<vdb::FieldDef> flags;
    for (int flag = 0; flag <= 9; ++flag)
        flags.push_back({QString("Print On Flag %1").arg(flag), Boolean});
    return flags;
}

std::vector<vdb::FieldDef> Join(std::initializer_list<std::vector<vdb::FieldDef>> groups)
{
    // Keeps the order of the groups and of the fields inside them; a name given in two groups
    // comes out twice.
    std::vector<vdb::FieldDef> fields;
    for (const auto& group : groups)
        fields.insert(fields.end(), group.begin(), group.end());
    return fields;
}

} // namespace velFields
