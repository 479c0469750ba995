#pragma once

namespace vdb {
class Table;
}

namespace vcatalog {

// A new directly entered template line takes the site's defaults (guest multiplier, gratuity,
// price per person, suppressed price and quantity; no formula) and the default codes of its
// tax, item type, contract, work order and sales categories, written rather than only shown so
// that the line keeps what its editors show.
void SetDirectLineDefaults(vdb::Table& line);

} // namespace vcatalog
