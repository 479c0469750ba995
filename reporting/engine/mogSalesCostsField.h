#pragma once

#include "platform/base/Currency.h"
#include "platform/report/DataCalc.h"
#include "platform/report/TextComponent.h"

#include <QStringList>

#include <vector>

struct SalesCategoryAmounts;
struct TDiscountSet;
struct DiscountLineAmounts;

enum class mogSalesTypeFields { stfSales, stfCosts, stfGrossMargin, stfProductCost };
enum class mogDiscountTypeFields {
    dtfLine1Text,
    dtfLine2Text,
    dtfLine3Text,
    dtfLine4Text,
    dtfLine5Text,
    dtfLine1Amount,
    dtfLine2Amount,
    dtfLine3Amount,
    dtfLine4Amount,
    dtfLine5Amount,
    dtfSCatPercent,
};

// The amount of one record over the chosen categories; the product cost is costs per cent of sales.
vbase::Currency SalesAmount(mogSalesTypeFields type, const SalesCategoryAmounts& sales,
                            const SalesCategoryAmounts& costs, const std::vector<int>& categories);
// An amount kind of the discount fields (a text kind gives 0).
vbase::Currency DiscountAmount(mogDiscountTypeFields type, const TDiscountSet& set, const DiscountLineAmounts& amounts,
                               const std::vector<int>& categories);
bool IsDiscountText(mogDiscountTypeFields type);

// The options every amount field has: a zero prints empty and, with suppressZeroBlank, takes no
// space; the chosen categories ("SalesCategories").
struct AmountOptions {
    bool suppressZeroBlank = false;
    QString categories;
    void Write(vrep::LayoutNode& node) const;
    void Read(const vrep::LayoutNode& node);
};

class mogAmountField : public vrep::TextComponent {
public:
    bool SuppressZeroBlank() const { return m_options.suppressZeroBlank; }
    void SetSuppressZeroBlank(bool on) { m_options.suppressZeroBlank = on; }
    const QString& SalesCategories() const { return m_options.categories; }
    void SetSalesCategories(const QString& text) { m_options.categories = text; }

    QString Text(vrep::PrintContext& context) override;
    void Write(vrep::LayoutNode& node) const override;
    void Read(const vrep::LayoutNode& node) override;

protected:
    using TextComponent::TextComponent;
    // The current record's amount; nullopt prints empty.
    virtual std::optional<vbase::Currency> Amount(vrep::PrintContext& context) = 0;
    bool TakesNoSpace(vrep::PrintContext& context, const QString& text) override;

private:
    AmountOptions m_options;
};

// A running total of an amount field over its pipeline's records, reset on its group.
class mogAmountFieldCalc : public vrep::DataCalc {
public:
    bool SuppressZeroBlank() const { return m_options.suppressZeroBlank; }
    void SetSuppressZeroBlank(bool on) { m_options.suppressZeroBlank = on; }
    const QString& SalesCategories() const { return m_options.categories; }
    void SetSalesCategories(const QString& text) { m_options.categories = text; }

    QString Text(vrep::PrintContext& context) override;
    void Write(vrep::LayoutNode& node) const override;
    void Read(const vrep::LayoutNode& node) override;

protected:
    using DataCalc::DataCalc;
    vbase::Variant RecordValue(const vrep::DataPipeline& pipeline) const override;
    virtual vbase::Currency RecordAmount(const vrep::DataPipeline& pipeline) const = 0;
    bool TakesNoSpace(vrep::PrintContext& context, const QString& text) override;

private:
    AmountOptions m_options;
};

class mogSalesCostsField final : public mogAmountField {
public:
    mogSalesCostsField() : mogAmountField(QStringLiteral("mogSalesCostsField")) {}
    mogSalesTypeFields AmountType() const { return m_type; }
    void SetAmountType(mogSalesTypeFields type) { m_type = type; }
    static QStringList AmountTypeNames();
    void Write(vrep::LayoutNode& node) const override;
    void Read(const vrep::LayoutNode& node) override;

protected:
    std::optional<vbase::Currency> Amount(vrep::PrintContext& context) override;

private:
    mogSalesTypeFields m_type = mogSalesTypeFields::stfSales;
};

class mogSalesCostsFieldCalc final : public mogAmountFieldCalc {
public:
    mogSalesCostsFieldCalc() : mogAmountFieldCalc(QStringLiteral("mogSalesCostsFieldCalc")) {}
    mogSalesTypeFields AmountType() const { return m_type; }
    void SetAmountType(mogSalesTypeFields type) { m_type = type; }
    void Write(vrep::LayoutNode& node) const override;
    void Read(const vrep::LayoutNode& node) override;

protected:
    vbase::Currency RecordAmount(const vrep::DataPipeline& pipeline) const override;

private:
    mogSalesTypeFields m_type = mogSalesTypeFields::stfSales;
};

class mogDiscountField final : public mogAmountField {
public:
    mogDiscountField() : mogAmountField(QStringLiteral("mogDiscountField")) {}
    mogDiscountTypeFields ValueType() const { return m_type; }
    void SetValueType(mogDiscountTypeFields type) { m_type = type; }
    static QStringList ValueTypeNames();
    QString Text(vrep::PrintContext& context) override;
    void Write(vrep::LayoutNode& node) const override;
    void Read(const vrep::LayoutNode& node) override;

protected:
    std::optional<vbase::Currency> Amount(vrep::PrintContext& context) override;
    // A text line under "Suppress When Data is Zero or Blank" goes with its discount line: it takes
    // no space when the text is blank or the line's amount is zero, so a totals block can drop the row.
    bool TakesNoSpace(vrep::PrintContext& context, const QString& text) override;

private:
    mogDiscountTypeFields m_type = mogDiscountTypeFields::dtfLine1Amount;
};

// Only the amount kinds run.
class mogDiscountFieldCalc final : public mogAmountFieldCalc {
public:
    mogDiscountFieldCalc() : mogAmountFieldCalc(QStringLiteral("mogDiscountFieldCalc")) {}
    mogDiscountTypeFields ValueType() const { return m_type; }
    void SetValueType(mogDiscountTypeFields type);
    void Write(vrep::LayoutNode& node) const override;
    void Read(const vrep::LayoutNode& node) override;

protected:
    vbase::Currency RecordAmount(const vrep::DataPipeline& pipeline) const override;

private:
    mogDiscountTypeFields m_type = mogDiscountTypeFields::dtfLine1Amount;
};

// The record's "Sales"/"Costs" and discount blobs (a missing field reads zero).
SalesCategoryAmounts RecordSales(const vrep::DataPipeline& pipeline, const QString& field);
TDiscountSet RecordDiscountSet(const vrep::DataPipeline& pipeline);
DiscountLineAmounts RecordDiscountAmounts(const vrep::DataPipeline& pipeline);
