/*
 * Supplies the texts that TextComponent lays out: a fixed caption, a formatted field, or page
 * numbers and print times. Each Text override builds its string afresh from the pipeline, the
 * context or its own member. Label and SystemVariable also write and read their own setting after
 * the base class has handled the shared ones.
 */
#include "platform/report/TextComponents.h"

#include "platform/report/DataPipeline.h"
#include "platform/report/DisplayFormat.h"
#include "platform/report/FormatError.h"
#include "platform/report/LayoutNode.h"

#include <array>

namespace vrep {

namespace {

// The order must follow SystemVariable::Variable, because Write indexes this array with the enum
// and Read casts the index back: "date" at index 3 is Variable::Date. The names are stored in
// layouts, so a renamed entry makes Read refuse layouts that hold the old name.
constexpr std::array<const char*, 6> VariableNames{"pageNumber", "pageCount", "pageNofM", "date", "time", "dateTime"};

} // namespace

bool IsZeroValue(const vbase::Variant& value)
{
    using Kind = vbase::Variant::Kind;
    switch (value.kind()) {
    case Kind::Integer: return value.AsInteger() == 0;
    case Kind::Float: return value.AsFloat() == 0.0;
    case Kind::Currency: return value.AsCurrency().IsZero();
    // Other kinds do not count as zero, so a text field holding "0" still prints.
    default: return false;
    }
}

QString Label::Text(PrintContext&)
{
    return m_caption;
}

void Label::Write(LayoutNode& node) const
{
    TextComponent::Write(node);
    node.Set(QStringLiteral("caption"), m_caption);
}

void Label::Read(const LayoutNode& node)
{
    TextComponent::Read(node);
    m_caption = node.Text(QStringLiteral("caption"));
}

QString DataText::Text(PrintContext&)
{
    if (!Pipeline())
        return {};
    const vbase::Variant value = Pipeline()->FieldValue(DataField());
    // The test is on the raw value, before formatting can turn a zero into a text such as "0.00".
    if (BlankWhenZero() && IsZeroValue(value))
        return {};
    return FormatValue(value, DisplayFormat());
}

DataMemo::DataMemo(QString kind) : DataText(std::move(kind))
{
    SetStretch(true);
    SetWordWrap(true);
}

QString SystemVariable::Text(PrintContext& context)
{
    switch (m_variable) {
    case Variable::PageNumber: return QString::number(context.PageNumber());
    case Variable::PageCount: return QString::number(context.PageCount());
    case Variable::PageNofM: return QStringLiteral("Page %1 of %2").arg(context.PageNumber()).arg(context.PageCount());
    // Dates and times come from the context's print start, not from the clock at the moment this
    // component is printed.
    case Variable::Date:
        return FormatDateTime(DisplayFormat().isEmpty() ? QStringLiteral("m/d/yyyy") : DisplayFormat(),
                              context.PrintStarted());
    case Variable::Time:
        return FormatDateTime(DisplayFormat().isEmpty() ? QStringLiteral("h:nn am/pm") : DisplayFormat(),
                              context.PrintStarted());
    case Variable::DateTime:
        return FormatDateTime(DisplayFormat().isEmpty() ? QStringLiteral("m/d/yyyy h:nn am/pm") : DisplayFormat(),
                              context.PrintStarted());
    }
    return {};
}

void SystemVariable::Write(LayoutNode& node) const
{
    TextComponent::Write(node);
    node.Set(QStringLiteral("variable"), VariableNames[static_cast<size_t>(m_variable)]);
}

void SystemVariable::Read(const LayoutNode& node)
{
    TextComponent::Read(node);
    const QString name = node.Text(QStringLiteral("variable"), QStringLiteral("pageNumber"));
    for (size_t i = 0; i < VariableNames.size(); ++i)
        if (name == QLatin1String(VariableNames[i])) {
            m_variable = static_cast<Variable>(i);
            return;
        }
    // An unknown name ends the read with an error instead of quietly printing some other variable.
    throw FormatError(QStringLiteral("The report layout cannot be read (system variable \"%1\").").arg(name));
}

} // namespace vrep
