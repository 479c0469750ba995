#pragma once

#include <QString>

namespace vdb {
class Database;
class Table;
} // namespace vdb

// The rules every form that keeps report layouts follows: whose rights guard a class's layouts,
// names unique within a class, what a post stamps, the copies a row may ask, and a rename that
// the users' report defaults follow.
namespace vlayouts {

inline constexpr char LetterheadsClass[] = "Letterheads";
inline constexpr char BlankClass[] = "Blank";
inline constexpr char TemplateClass[] = "ZZSYSTEM";
inline constexpr char TemplateName[] = "<EMPTY>";
inline constexpr char ReadOnlyText[] =
    "This report layout is read-only and cannot be changed or removed; use \"Copy From\" in a new layout to "
    "make a copy of it.";
inline constexpr char NotUniqueText[] = "Report name is not unique.";

// "Report Letterheads" for the letterheads, "Blank Reports" for every other class.
QString RightsArea(const QString& reportClass);
// The logged-in user's level in the class's area (2 change, 3 remove).
bool HasRight(const QString& reportClass, int level);

QString UniqueName(const QString& reportClass, const QString& reportName);

// Whether another row (another "Transaction Number") of the class has the name, both compared
// without regard to case; lookups is any cursor on "ReportLayouts.DB", left on that row.
bool NameTaken(vdb::Table& lookups, const QString& reportClass, const QString& reportName, int ownNumber);

// Before a post: the class, the default report order (empty: the primary index) and the unique name.
void StampRow(vdb::Table& row, const QString& reportClass, const QString& defaultIndex);

// "Copies" empty, below 1 or above 99 becomes 1.
void KeepCopiesInRange(vdb::Table& row);

bool IsReadOnly(const vdb::Table& row);

// Moves lookups to the template row; false when the site has none.
bool FindTemplateRow(vdb::Table& lookups);

// The "Report Name" of every report default of the class that names the old name becomes the
// new; inside the caller's transaction. Returns the rows changed.
int CarryRename(vdb::Database& database, const QString& reportClass, const QString& oldName, const QString& newName);

} // namespace vlayouts
