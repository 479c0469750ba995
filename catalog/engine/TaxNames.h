#pragma once

#include <QString>

// The names of the two taxes and the gratuity: the short names and registrations are site
// settings, the long names sales categories 0 (tax 1), 1 (gratuity) and 2 (tax 2).
namespace vcatalog {

struct TaxNames {
    QString tax1Short;
    QString tax1Long;
    QString tax1Registration;
    QString tax2Short;
    QString tax2Long;
    QString tax2Registration;
    QString gratuityShort;
    QString gratuityLong;
};

// As the site settings and clSalesCategory of the central data module hold them.
TaxNames StoredTaxNames();
// The names into the site settings, then the long ones, trimmed, into the sales categories (an
// empty one as its "<<RESERVED FOR ...>>" text) and both saved. A failure to save reaches the
// caller; the site settings in memory keep the names.
void StoreTaxNames(const TaxNames& names);

} // namespace vcatalog
