#pragma once

#include "platform/base/Currency.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vdb {
class Table;
}

// What the unit and costing routines share with the recalculation and propagation of stored
// costs.
namespace vcatalog {

// An empty field reads as 0 or as empty text.
double Number(const vdb::Table& table, const QString& fieldName);
QString Text(const vdb::Table& table, const QString& fieldName);
vbase::Currency Amount(const vdb::Table& table, const QString& fieldName);

// The cost of a quantity, or none when it cannot be worked out because an amount in base units
// came to 0 (a unit of 0 base units or not listed, a serving size or yield of 0): a stored cost is
// then left as it is. A missing ingredient or recipe costs 0.
std::optional<double> KnownIngredientCost(const QString& shortName, const QString& useUOM, double useQuantity);
std::optional<double> KnownRecipeCost(const QString& shortName, QString useUOM, double useQuantity);

// Names ordered and compared without regard to letter case, each once.
class NameSet final {
public:
    NameSet() = default;
    explicit NameSet(const QStringList& names);

    void Add(const QString& name);
    void Remove(const QString& name);
    bool Contains(const QString& name) const;
    bool IsEmpty() const { return m_names.empty(); }
    QStringList Names() const { return QStringList(m_names.begin(), m_names.end()); }

private:
    std::vector<QString>::const_iterator Find(const QString& name) const;

    std::vector<QString> m_names;
};

} // namespace vcatalog
