#pragma once

#include "reporting/engine/velRangeDescriptor.h"
#include "reporting/engine/velRepSelection.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <set>
#include <vector>

namespace vdb {
class Table;
}

namespace vclients {

// A criteria blob of a mailing-list definition read back as selection limits on a table: a line
// per stored limit, each " - " and the field's name, the limit bound to the table's field. A
// limit whose field is gone or has changed its type is dropped, as the selector drops it.
class StoredLimits final : public vsel::LimitLines {
public:
    // A damaged blob raises velmoraException naming the criteria.
    StoredLimits(const vdb::Table& table, const QByteArray& stream, const QString& criteriaName);

    int LineCount() const override { return static_cast<int>(m_descriptors.size()); }
    QString LineText(int line) const override;
    velRangeDescriptor* Descriptor(int line) const override;

private:
    std::vector<std::unique_ptr<velRangeDescriptor>> m_descriptors;
};

// The table restricted to the criteria the way a report selection restricts its main table (an
// index range on the current index's key fields, a record filter for the rest), for as long as
// this lives; the table's range and filter are removed again at the end.
class AppliedCriteria final {
public:
    AppliedCriteria(vdb::Table& table, const QByteArray& stream, const QString& criteriaName);
    ~AppliedCriteria();
    AppliedCriteria(const AppliedCriteria&) = delete;
    AppliedCriteria& operator=(const AppliedCriteria&) = delete;

private:
    vdb::Table& m_table;
    StoredLimits m_limits;
    vsel::SelectionApplier m_applier;
};

// The "Customer Number" of every row of the table that meets the criteria, read in one pass.
std::set<int> QualifyingCustomers(vdb::Table& table, const QByteArray& stream, const QString& criteriaName);

} // namespace vclients
