#pragma once

#include "platform/db/Table.h"

#include <QString>

#include <set>

class velRangeDescriptor;

namespace vsel {

// The selection limits as the applier reads them: a line per listed field, the limited ones first
// (their texts begin with " - "). The report window's selection list is one.
class LimitLines {
public:
    virtual ~LimitLines() = default;
    virtual int LineCount() const = 0;
    virtual QString LineText(int line) const = 0;
    virtual velRangeDescriptor* Descriptor(int line) const = 0;
};

// Turns the limits of a selection list into a restriction of the report's main table: limits on
// the key fields of the table's index become an index range, the others a record filter.
//
// The range holds the key fields whose From and Thru are one value (an equality prefix) and then one
// ranged key field; an open end is left out, so the engine leaves that end unbounded. Limits on key
// fields after the ranged one go to the filter, as a range over several ranged fields would let
// through every record between the two ends in index order.
class SelectionApplier final {
public:
    explicit SelectionApplier(const LimitLines& limits) : m_limits(limits) {}

    // Marks InIndex on every limit whose field is a key field of the table's current index.
    void MarkIndexFields(const vdb::Table& mainTable);
    // Cancels the table's range and filter, then ranges and filters it afresh; extraFilter runs
    // before the limits. Without a filter limit or extraFilter the filter stays off.
    void Apply(vdb::Table& mainTable, vdb::Table::FilterRecordEvent extraFilter);
    // The limits' test of the record the data set stands on; a record whose field is empty passes
    // that field's limit.
    bool Accepts(const vdb::Table& dataSet) const;
    // The limited lines, each "Field: limits", separated by ", "; empty without limits.
    QString LimitsText() const;
    // The limits the filter must test.
    int FilterLimitCount() const;

private:
    bool TestedByRange(const velRangeDescriptor* descriptor) const { return m_byRange.contains(descriptor); }

    const LimitLines& m_limits;
    std::set<const velRangeDescriptor*> m_byRange;
};

} // namespace vsel
