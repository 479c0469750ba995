#pragma once

#include <QStringList>

class moxOrderedTable;

namespace vdb {
class Table;
}

// Bar lines from the catalog and template picker: the fills of one line and the expansion of a
// template into a bar's lines.
namespace vcatalog {

// What the bar header gives every line added to it.
struct BarLineSource {
    int priceList = 0;
    int expectedGuests = 0;
    bool chargeCorkage = false;
};

// The line (in edit or insert) filled from the catalog item: its texts, quantities, price on the
// bar's list, categories and print flags.
void FillBarLineFromCatalog(const vdb::Table& item, vdb::Table& line, const BarLineSource& bar);

// The line filled from a template's direct line (item nullptr) or catalog line (item the catalog row
// it names, nullptr when that is not in the catalog).
void FillBarLineFromTemplateLine(const vdb::Table& templateLine, const vdb::Table* item, vdb::Table& line,
                                 const BarLineSource& bar);

// The template's lines, its sub-templates expanded in place, inserted before (before) or after the
// current bar line, each posted, in one transaction: all of them or, on a failure that reaches the
// caller, none. A sub-template met again on its own expansion path is not expanded again; the
// names of those are returned. The first added line ends current.
QStringList DropTemplateIntoBar(const vdb::Table& templateHeader, moxOrderedTable& lines, bool before,
                                const BarLineSource& bar);

} // namespace vcatalog
