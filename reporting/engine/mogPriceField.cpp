/*
 * Works out a record's price on a chosen price list for two components: one prints the current
 * record's price, the other hands it on as the record amount of a calculated field. Both go
 * through RecordListPrice, so they price alike.
 */
#include "reporting/engine/mogPriceField.h"

#include "components/data/mxOrderBlobs.h"
#include "orders/engine/velPriceListSupport.h"
#include "platform/db/Field.h"
#include "platform/report/DataPipeline.h"
#include "platform/report/LayoutNode.h"
#include "reporting/engine/mogSupport.h"

#include <algorithm>

std::optional<vbase::Currency> RecordListPrice(const vrep::DataPipeline& pipeline, int priceList)
{
    const vdb::Field* cost = pipeline.FindField(QStringLiteral("Unit Cost"));
    // A pipeline lacking either field gives no price at all, which is different from a price of
    // zero.
    if (!cost || !pipeline.FindField(QStringLiteral("Prices")))
        return std::nullopt;
    const PriceListArray prices =
        PriceListArray::FromBytes(ReadBlob(pipeline, QStringLiteral("Prices"), PriceListArray::Size));
    // With no records there is no cost to read, so zero is passed.
    return CalculateListPrice(&prices, priceList, pipeline.HasRecords() ? cost->AsCurrency() : vbase::Currency());
}

std::optional<vbase::Currency> mogPriceField::Amount(vrep::PrintContext&)
{
    return Pipeline() ? RecordListPrice(*Pipeline(), m_priceList) : std::nullopt;
}

void mogPriceField::Write(vrep::LayoutNode& node) const
{
    mogAmountField::Write(node);
    node.Set(QStringLiteral("priceList"), m_priceList);
}

void mogPriceField::Read(const vrep::LayoutNode& node)
{
    mogAmountField::Read(node);
    // A stored index of -1 becomes 0 and one past the end becomes the last list.
    m_priceList = std::clamp(node.Int(QStringLiteral("priceList")), 0, PriceListArray::Count - 1);
}

vbase::Currency mogPriceFieldCalc::RecordAmount(const vrep::DataPipeline& pipeline) const
{
    // A calculated field needs an amount for every record, so a missing price counts as zero.
    return RecordListPrice(pipeline, m_priceList).value_or(vbase::Currency());
}

void mogPriceFieldCalc::Write(vrep::LayoutNode& node) const
{
    mogAmountFieldCalc::Write(node);
    node.Set(QStringLiteral("priceList"), m_priceList);
}

void mogPriceFieldCalc::Read(const vrep::LayoutNode& node)
{
    mogAmountFieldCalc::Read(node);
    m_priceList = std::clamp(node.Int(QStringLiteral("priceList")), 0, PriceListArray::Count - 1);
}
