#pragma once

#include "reporting/engine/mogSalesCostsField.h"

// The price of the current record on one price list, as the price-list pricing works it out from
// the record's "Prices" and "Unit Cost" (a computed list prints its computed price).
std::optional<vbase::Currency> RecordListPrice(const vrep::DataPipeline& pipeline, int priceList);

class mogPriceField final : public mogAmountField {
public:
    mogPriceField() : mogAmountField(QStringLiteral("mogPriceField")) {}
    int PriceList() const { return m_priceList; }
    void SetPriceList(int list) { m_priceList = list; }
    void Write(vrep::LayoutNode& node) const override;
    void Read(const vrep::LayoutNode& node) override;

protected:
    std::optional<vbase::Currency> Amount(vrep::PrintContext& context) override;

private:
    int m_priceList = 0;
};

class mogPriceFieldCalc final : public mogAmountFieldCalc {
public:
    mogPriceFieldCalc() : mogAmountFieldCalc(QStringLiteral("mogPriceFieldCalc")) {}
    int PriceList() const { return m_priceList; }
    void SetPriceList(int list) { m_priceList = list; }
    void Write(vrep::LayoutNode& node) const override;
    void Read(const vrep::LayoutNode& node) override;

protected:
    vbase::Currency RecordAmount(const vrep::DataPipeline& pipeline) const override;

private:
    int m_priceList = 0;
};
