/*
 * Turns a stored criteria blob into live limits on a table and collects the customers whose rows
 * meet them. StoredLimits decodes the blob and binds each record to a field of the table;
 * AppliedCriteria hands those limits to the selection applier and undoes the restriction when it
 * is destroyed. QualifyingCustomers holds such an object while it walks the restricted rows.
 */
#include "clients/engine/MailingListCriteria.h"

#include "components/data/FieldNames.h"
#include "core/engine/velMainDatabase.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "reporting/engine/velReportLimitsStream.h"

namespace vclients {

StoredLimits::StoredLimits(const vdb::Table& table, const QByteArray& stream, const QString& criteriaName)
{
    const std::optional<std::vector<vsel::LimitRecord>> records = vsel::ReadLimitsStream(stream);
    if (!records)
        throw velmoraException(QStringLiteral("The %1 of the mailing list cannot be read: they are damaged. "
                                              "Set them again and save the definition.")
                                   .arg(criteriaName));
    for (const vsel::LimitRecord& record : *records) {
        vdb::Field* field = table.FindField(record.fieldName);
        if (!field || vsel::FieldTypeCode(field->DataType()) != record.fieldType)
            continue;
        auto descriptor = std::make_unique<velRangeDescriptor>();
        descriptor->Field = field;
        descriptor->RangeKind = record.kind;
        descriptor->From = record.from;
        descriptor->Thru = record.thru;
        // Records without a limit are left out, so a line number counts the kept descriptors and
        // not the stored records.
        if (descriptor->LimitSet())
            m_descriptors.push_back(std::move(descriptor));
    }
}

QString StoredLimits::LineText(int line) const
{
    const velRangeDescriptor* descriptor = Descriptor(line);
    return descriptor ? QStringLiteral(" - ") + descriptor->Field->FieldName() : QString();
}

velRangeDescriptor* StoredLimits::Descriptor(int line) const
{
    // A line outside the range gives null, which LineText turns into an empty text.
    return line >= 0 && line < LineCount() ? m_descriptors[std::size_t(line)].get() : nullptr;
}

AppliedCriteria::AppliedCriteria(vdb::Table& table, const QByteArray& stream, const QString& criteriaName)
    : m_table(table), m_limits(table, stream, criteriaName), m_applier(m_limits)
{
    // The table's index has to be chosen before this point, because its key fields decide which
    // limits can become a range.
    m_applier.MarkIndexFields(table);
    m_applier.Apply(table, {});
}

AppliedCriteria::~AppliedCriteria()
{
    // The filter refers to the limits, which go with this.
    m_table.SetFiltered(false);
    m_table.SetOnFilterRecord({});
    m_table.CancelRange();
}

std::set<int> QualifyingCustomers(vdb::Table& table, const QByteArray& stream, const QString& criteriaName)
{
    // Must live until the loop ends, since its destructor lifts the restriction. A customer with
    // several matching rows enters the set once.
    const AppliedCriteria criteria(table, stream, criteriaName);
    std::set<int> customers;
    const vdb::Field& customer = table.FieldByName(vfields::CustomerNumber);
    for (table.First(); !table.Eof(); table.Next())
        customers.insert(customer.AsInteger());
    return customers;
}

} // namespace vclients
