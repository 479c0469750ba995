/*
 * Works out sales, cost and discount figures from a record's blob fields and prints them as
 * amounts. The free functions decode the blobs and do the arithmetic; the mogAmountField classes
 * call them for the current record while printing, and the mogAmountFieldCalc classes return them
 * from RecordValue and print what Value() holds. Zero handling and the category choice sit in
 * AmountOptions, which both families write to and read from the layout.
 */
#include "reporting/engine/mogSalesCostsField.h"

#include "components/data/mxDiscountSet.h"
#include "components/data/mxOrderBlobs.h"
#include "platform/report/DataPipeline.h"
#include "platform/report/DisplayFormat.h"
#include "platform/report/FormatError.h"
#include "platform/report/LayoutNode.h"
#include "reporting/engine/mogSupport.h"

#include <array>

namespace {

// The enum value is the index into these lists, so their order must follow the enums. The keys are
// also the text saved in layouts: a renamed key would make ReadEnum reject layouts that hold the
// old one.
constexpr std::array<const char*, 4> SalesKeys{"sales", "costs", "grossMargin", "productCost"};
constexpr std::array<const char*, 11> DiscountKeys{"line1Text",   "line2Text",   "line3Text",           "line4Text",
                                                   "line5Text",   "line1Amount", "line2Amount",         "line3Amount",
                                                   "line4Amount", "line5Amount", "salesCategoryPercent"};

// The fallback's own key is the default text, so a layout without the entry yields the fallback. A
// text that matches no key, compared with regard to case, throws instead of quietly choosing
// another amount.
template <class Enum, size_t N>
Enum ReadEnum(const vrep::LayoutNode& node, const char* key, const std::array<const char*, N>& names, Enum fallback)
{
    const QString text = node.Text(QString::fromLatin1(key), QString::fromLatin1(names[static_cast<size_t>(fallback)]));
    for (size_t i = 0; i < N; ++i)
        if (text == QLatin1String(names[i]))
            return static_cast<Enum>(i);
    throw vrep::FormatError(
        QStringLiteral("The report layout cannot be read (%1 \"%2\").").arg(QLatin1String(key), text));
}

QString AmountText(const vbase::Currency& value, bool blank, const QString& format)
{
    // The test is on the value and not on its formatted text, so an amount that merely rounds to
    // zero in the format is still printed.
    if (blank && value.IsZero())
        return {};
    return vrep::FormatValue(vbase::Variant(value), format);
}

} // namespace

vbase::Currency SalesAmount(mogSalesTypeFields type, const SalesCategoryAmounts& sales,
                            const SalesCategoryAmounts& costs, const std::vector<int>& categories)
{
    vbase::Currency salesSum;
    vbase::Currency costsSum;
    // Codes index the value arrays directly, so each must lie within them; a code listed twice is
    // added twice.
    for (const int code : categories) {
        salesSum += sales.values[static_cast<size_t>(code)];
        costsSum += costs.values[static_cast<size_t>(code)];
    }
    switch (type) {
    case mogSalesTypeFields::stfSales: return salesSum;
    case mogSalesTypeFields::stfCosts: return costsSum;
    case mogSalesTypeFields::stfGrossMargin: return salesSum - costsSum;
    case mogSalesTypeFields::stfProductCost:
        // The percentage is taken from the totals, not averaged over categories. Multiplying first
        // keeps the fraction: costs of 30 on sales of 120 give 3000 / 120 = 25. The zero test also
        // keeps the division from meeting zero sales.
        return salesSum.IsZero() || costsSum.IsZero() ? vbase::Currency() : costsSum * std::int64_t(100) / salesSum;
    }
    return {};
}

bool IsDiscountText(mogDiscountTypeFields type)
{
    // Relies on the five text types being the first values of the enum.
    return type <= mogDiscountTypeFields::dtfLine5Text;
}

vbase::Currency DiscountAmount(mogDiscountTypeFields type, const TDiscountSet& set, const DiscountLineAmounts& amounts,
                               const std::vector<int>& categories)
{
    if (IsDiscountText(type))
        return {};
    // Handled before the line amounts because this type lies past them and would index beyond the
    // five values. The percentages of the chosen categories are added, so 5 and 10 give 15.
    if (type == mogDiscountTypeFields::dtfSCatPercent) {
        vbase::Currency sum;
        for (const int code : categories)
            sum += set.entries[static_cast<size_t>(code)].percent;
        return sum;
    }
    // The line amounts follow the five texts, so the third amount has value 7 and becomes index 7
    // - 5 = 2.
    return amounts.values[static_cast<size_t>(type) - static_cast<size_t>(mogDiscountTypeFields::dtfLine1Amount)];
}

SalesCategoryAmounts RecordSales(const vrep::DataPipeline& pipeline, const QString& field)
{
    return SalesCategoryAmounts::FromBytes(ReadBlob(pipeline, field, SalesCategoryAmounts::Size));
}

TDiscountSet RecordDiscountSet(const vrep::DataPipeline& pipeline)
{
    // The choice depends on whether the pipeline has the field, not on what it holds: an empty
    // "Discounts" does not fall back to the default.
    const QString field = pipeline.FindField(QStringLiteral("Discounts")) ? QStringLiteral("Discounts")
                                                                          : QStringLiteral("Default Discount");
    return TDiscountSet::FromBytes(ReadBlob(pipeline, field, TDiscountSet::Size));
}

DiscountLineAmounts RecordDiscountAmounts(const vrep::DataPipeline& pipeline)
{
    return DiscountLineAmounts::FromBytes(
        ReadBlob(pipeline, QStringLiteral("DiscountAmounts"), DiscountLineAmounts::Size));
}

void AmountOptions::Write(vrep::LayoutNode& node) const
{
    // Options left at their defaults add no entries to the layout.
    if (suppressZeroBlank)
        node.Set(QStringLiteral("suppressZeroBlank"), true);
    if (!categories.isEmpty())
        node.Set(QStringLiteral("salesCategories"), categories);
}

void AmountOptions::Read(const vrep::LayoutNode& node)
{
    suppressZeroBlank = node.Bool(QStringLiteral("suppressZeroBlank"));
    categories = node.Text(QStringLiteral("salesCategories"));
}

QString mogAmountField::Text(vrep::PrintContext& context)
{
    const std::optional<vbase::Currency> amount = Amount(context);
    // No amount prints blank whatever the options say; a zero amount is blank only if one of the
    // two is set.
    return amount ? AmountText(*amount, SuppressZeroBlank() || BlankWhenZero(), DisplayFormat()) : QString();
}

bool mogAmountField::TakesNoSpace(vrep::PrintContext& context, const QString&)
{
    // BlankWhenZero alone empties the text but keeps the space; only SuppressZeroBlank gives the
    // space up, and a missing amount then counts as zero.
    if (!SuppressZeroBlank())
        return false;
    const std::optional<vbase::Currency> amount = Amount(context);
    return !amount || amount->IsZero();
}

void mogAmountField::Write(vrep::LayoutNode& node) const
{
    TextComponent::Write(node);
    m_options.Write(node);
}

void mogAmountField::Read(const vrep::LayoutNode& node)
{
    TextComponent::Read(node);
    m_options.Read(node);
}

vbase::Variant mogAmountFieldCalc::RecordValue(const vrep::DataPipeline& pipeline) const
{
    return vbase::Variant(RecordAmount(pipeline));
}

QString mogAmountFieldCalc::Text(vrep::PrintContext&)
{
    const vbase::Variant value = Value();
    // A null value is treated as zero, so it prints as a formatted zero unless one of the blank
    // options is on.
    return AmountText(value.IsNull() ? vbase::Currency() : value.AsCurrency(), SuppressZeroBlank() || BlankWhenZero(),
                      DisplayFormat());
}

bool mogAmountFieldCalc::TakesNoSpace(vrep::PrintContext&, const QString&)
{
    const vbase::Variant value = Value();
    return SuppressZeroBlank() && (value.IsNull() || value.AsCurrency().IsZero());
}

void mogAmountFieldCalc::Write(vrep::LayoutNode& node) const
{
    DataCalc::Write(node);
    m_options.Write(node);
}

void mogAmountFieldCalc::Read(const vrep::LayoutNode& node)
{
    DataCalc::Read(node);
    m_options.Read(node);
}

QStringList mogSalesCostsField::AmountTypeNames()
{
    return {QStringLiteral("Sales"), QStringLiteral("Costs"), QStringLiteral("Gross Margin (Sales - Costs)"),
            QStringLiteral("Product Cost (% Costs / Sales)")};
}

std::optional<vbase::Currency> mogSalesCostsField::Amount(vrep::PrintContext&)
{
    // An unbound field returns zero and not "no amount", so it still prints a formatted zero when
    // the blank options are off.
    if (!Pipeline())
        return vbase::Currency();
    return SalesAmount(m_type, RecordSales(*Pipeline(), QStringLiteral("Sales")),
                       RecordSales(*Pipeline(), QStringLiteral("Costs")), ChosenCategories(SalesCategories()));
}

void mogSalesCostsField::Write(vrep::LayoutNode& node) const
{
    mogAmountField::Write(node);
    node.Set(QStringLiteral("amountType"), SalesKeys[static_cast<size_t>(m_type)]);
}

void mogSalesCostsField::Read(const vrep::LayoutNode& node)
{
    mogAmountField::Read(node);
    m_type = ReadEnum(node, "amountType", SalesKeys, mogSalesTypeFields::stfSales);
}

vbase::Currency mogSalesCostsFieldCalc::RecordAmount(const vrep::DataPipeline& pipeline) const
{
    return SalesAmount(m_type, RecordSales(pipeline, QStringLiteral("Sales")),
                       RecordSales(pipeline, QStringLiteral("Costs")), ChosenCategories(SalesCategories()));
}

void mogSalesCostsFieldCalc::Write(vrep::LayoutNode& node) const
{
    mogAmountFieldCalc::Write(node);
    node.Set(QStringLiteral("amountType"), SalesKeys[static_cast<size_t>(m_type)]);
}

void mogSalesCostsFieldCalc::Read(const vrep::LayoutNode& node)
{
    mogAmountFieldCalc::Read(node);
    m_type = ReadEnum(node, "amountType", SalesKeys, mogSalesTypeFields::stfSales);
}

QStringList mogDiscountField::ValueTypeNames()
{
    // The positions match the order of DiscountKeys: five texts, five amounts, then the
    // percentage, eleven in all.
    QStringList names;
    for (int line = 1; line <= 5; ++line)
        names << QStringLiteral("Line %1 Text").arg(line);
    for (int line = 1; line <= 5; ++line)
        names << QStringLiteral("Line %1 Amount").arg(line);
    return names << QStringLiteral("Sales Category %");
}

QString mogDiscountField::Text(vrep::PrintContext& context)
{
    // Text types bypass the amount formatting; their enum values 0 to 4 serve directly as the
    // index of the line's text.
    if (!IsDiscountText(m_type))
        return mogAmountField::Text(context);
    return Pipeline() ? RecordDiscountSet(*Pipeline()).texts[static_cast<size_t>(m_type)] : QString();
}

std::optional<vbase::Currency> mogDiscountField::Amount(vrep::PrintContext&)
{
    // Text types have no amount. Text and TakesNoSpace deal with them before they would ask for
    // one.
    if (IsDiscountText(m_type))
        return std::nullopt;
    if (!Pipeline())
        return vbase::Currency();
    return DiscountAmount(m_type, RecordDiscountSet(*Pipeline()), RecordDiscountAmounts(*Pipeline()),
                          ChosenCategories(SalesCategories()));
}

bool mogDiscountField::TakesNoSpace(vrep::PrintContext& context, const QString& text)
{
    if (!IsDiscountText(m_type))
        return mogAmountField::TakesNoSpace(context, text);
    if (!SuppressZeroBlank())
        return false;
    if (text.isEmpty() || !Pipeline())
        return true;
    // Maps a text type to the amount of the same line: the third text has index 2 and is checked
    // against values[2]. With SuppressZeroBlank on, a line's text therefore gives up its space
    // when its amount is zero, even if the text itself is not empty.
    const auto line = static_cast<size_t>(m_type) - static_cast<size_t>(mogDiscountTypeFields::dtfLine1Text);
    return RecordDiscountAmounts(*Pipeline()).values[line].IsZero();
}

void mogDiscountField::Write(vrep::LayoutNode& node) const
{
    mogAmountField::Write(node);
    node.Set(QStringLiteral("valueType"), DiscountKeys[static_cast<size_t>(m_type)]);
}

void mogDiscountField::Read(const vrep::LayoutNode& node)
{
    mogAmountField::Read(node);
    m_type = ReadEnum(node, "valueType", DiscountKeys, mogDiscountTypeFields::dtfLine1Amount);
}

void mogDiscountFieldCalc::SetValueType(mogDiscountTypeFields type)
{
    // A calculated field works with amounts, so a text type is ignored and the previous type
    // stays.
    if (!IsDiscountText(type))
        m_type = type;
}

vbase::Currency mogDiscountFieldCalc::RecordAmount(const vrep::DataPipeline& pipeline) const
{
    return DiscountAmount(m_type, RecordDiscountSet(pipeline), RecordDiscountAmounts(pipeline),
                          ChosenCategories(SalesCategories()));
}

void mogDiscountFieldCalc::Write(vrep::LayoutNode& node) const
{
    mogAmountFieldCalc::Write(node);
    node.Set(QStringLiteral("valueType"), DiscountKeys[static_cast<size_t>(m_type)]);
}

void mogDiscountFieldCalc::Read(const vrep::LayoutNode& node)
{
    mogAmountFieldCalc::Read(node);
    // Going through the setter applies the same rule to layouts: a stored "line2Text" is a known
    // key and does not throw, but leaves the type as it was.
    SetValueType(ReadEnum(node, "valueType", DiscountKeys, mogDiscountTypeFields::dtfLine1Amount));
}
