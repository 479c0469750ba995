#pragma once

#include "platform/db/Schema.h"

#include <initializer_list>
#include <vector>

// Field groups that tables of every subsystem share, and the widths the catalogues give text fields
// that the system leaves unsized.

namespace velFields {

constexpr int UserNameWidth = 15;  // log-in names, as "Created By"
constexpr int ShortNameWidth = 15; // short names of catalog items, rooms, recipes, units, ...
constexpr int NameWidth = 60;      // company, contact, function and other one-line names
constexpr int ReferenceWidth = 25; // phone, purchase-order and account numbers, references
constexpr int TitleWidth = 80;     // one-line descriptions and titles
constexpr int EMailWidth = 80;
constexpr int PathWidth = 255;

// "Created By", "Created On", "Last Modified By", "Last Modified On": stamped by the table base.
std::vector<vdb::FieldDef> AuditFields();

// A text edited with its format: the memo and its 68-byte format blob named after it plus "Fmt".
std::vector<vdb::FieldDef> FormattedText(const QString& name);

// "Print On Flag 0" .. "Print On Flag 9".
std::vector<vdb::FieldDef> PrintOnFlags();

std::vector<vdb::FieldDef> Join(std::initializer_list<std::vector<vdb::FieldDef>> groups);

} // namespace velFields
