#pragma once

#include "platform/base/Currency.h"
#include "platform/base/DateTime.h"

#include <QString>
#include <array>
#include <stdexcept>

class moxTable;

// A failure of the totals engine that a user can meet, with the system's message text.
class moxTaxCalculatorError : public std::runtime_error {
public:
    explicit moxTaxCalculatorError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString Message() const { return QString::fromStdString(what()); }
};

// The part of a "TaxDefinitions.DB" record the totals engine works with. Rates of a tax that is
// not enabled are 0.
struct TaxDefinition {
    static constexpr int ClassCount = 5;

    vbase::TDateTime effectiveDate = 0;
    bool tax1Enabled = false;
    bool tax2Enabled = false;
    std::array<vbase::Currency, ClassCount> tax1Rates{}; // percentages by tax class
    std::array<vbase::Currency, ClassCount> tax2Rates{};
    bool tax2OnTax1 = false; // "Tax 2 Calc Method"
    vbase::Currency siteGratuityRate;
    int gratuityTax1Class = 0; // the classes the service charge is taxed in
    int gratuityTax2Class = 0;
};

// The definition numbered fixedNumber, or for fixedNumber 0 or less the newest one effective on or
// before functionDate; raises moxTaxCalculatorError "Unable to locate valid tax definition." when
// there is none. The table keeps its index and current record, and its users are not told.
TaxDefinition SelectTaxDefinition(moxTable& table, int fixedNumber, vbase::TDateTime functionDate);
