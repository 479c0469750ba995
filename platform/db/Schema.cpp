/*
 * Answers questions about table definitions held in memory: which field types count as blobs,
 * which field or index bears a name, what stem a file name gives. The lookups scan in order and
 * return a pointer into the table's own vector, valid until that vector changes, or null when
 * nothing matches.
 */
#include "platform/db/Schema.h"

namespace vdb {

bool IsBlobType(FieldType type)
{
    switch (type) {
    case FieldType::Memo:
    case FieldType::FormattedMemo:
    case FieldType::Graphic:
    case FieldType::Blob: return true;
    default: return false;
    }
}

const FieldDef* TableDef::Field(const QString& name) const
{
    for (const FieldDef& field : fields) {
        if (field.name.compare(name, Qt::CaseInsensitive) == 0)
            return &field;
    }
    return nullptr;
}

const IndexDef* TableDef::Index(const QString& name) const
{
    for (const IndexDef& index : indexes) {
        if (index.name.compare(name, Qt::CaseInsensitive) == 0)
            return &index;
    }
    return nullptr;
}

QString TableStem(const QString& fileName)
{
    const int slash =
        static_cast<int>(std::max(fileName.lastIndexOf(QLatin1Char('/')), fileName.lastIndexOf(QLatin1Char('\\'))));
    QString name = fileName.mid(slash + 1);
    const int dot = static_cast<int>(name.lastIndexOf(QLatin1Char('.')));
    // Above 0, so a name whose only dot comes first stays whole: "data/Orders.DB" gives "Orders",
    // ".DB" stays ".DB".
    if (dot > 0)
        name.truncate(dot);
    return name;
}

} // namespace vdb
