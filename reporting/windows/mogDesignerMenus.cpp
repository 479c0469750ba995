/*
 * Builds the design-time menus of report components, and the value names, captions and
 * descriptions a designer shows for them. DesignerMenuOf finds the component's type and passes it
 * to a builder, which reads the current state into items that carry closures. The closures refer
 * to the component itself but hold copies of values such as the check state. A menu must therefore
 * not outlive its component, and has to be built again after a change to show it. The pipelines,
 * the report and the optional editors come from the DesignerContext.
 */
#include "reporting/windows/mogDesignerMenus.h"

#include "components/data/mxCodeList.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "platform/report/DataPipeline.h"
#include "reporting/windows/mgLogicalValuesForm.h"
#include "reporting/engine/mogCalculator.h"
#include "reporting/engine/mgCLModuleLink.h"
#include "reporting/engine/mogCodedFields.h"
#include "reporting/engine/mogLetterHead.h"
#include "reporting/engine/mogPriceField.h"
#include "reporting/engine/mogSalesCostsField.h"
#include "reporting/engine/mogSpecialText.h"
#include "reporting/engine/mogStringField.h"
#include "reporting/engine/mogSupport.h"
#include "reporting/engine/mogTextField.h"
#include "reporting/engine/moxRichTx.h"

#include <algorithm>
#include <type_traits>

namespace {

using Kind = DesignerMenuItem::Kind;

// The state is captured when the menu is built and choosing sets its opposite, so choosing the
// same item twice sets the same value twice. A disabled item shows unchecked even when the
// property is on.
DesignerMenuItem Check(const QString& caption, bool on, std::function<void(bool)> set, bool enabled = true)
{
    return {caption, Kind::Check, on && enabled, enabled, {}, [on, set = std::move(set)] { set(!on); }};
}

DesignerMenuItem Command(const QString& caption, std::function<void()> choose)
{
    // Read before choose is moved into the item. An empty function gives a disabled command, which
    // is how the builders show that the context has no editor.
    const bool enabled = static_cast<bool>(choose);
    return {caption, Kind::Command, false, enabled, {}, std::move(choose)};
}

DesignerMenuItem Separator()
{
    return {QStringLiteral("-"), Kind::Separator, false, true, {}, {}};
}

DesignerMenuItem Submenu(const QString& caption, std::vector<DesignerMenuItem> items, bool enabled = true)
{
    // A submenu without items is disabled whatever the caller asks, so builders can pass an empty
    // list when they find nothing to offer. The emptiness test stands before the move, and a
    // braced list is evaluated from left to right.
    return {caption, Kind::Submenu, false, enabled && !items.empty(), std::move(items), {}};
}

// A pipeline whose lookup throws counts as lacking the field, so it drops out of a filtered list,
// or the item that depends on the field is disabled.
bool HasField(const vrep::DataPipeline& pipeline, const QString& field)
{
    try {
        return pipeline.FindField(field) != nullptr;
    } catch (const std::exception&) {
        return false; // a menu is filled whatever a data set says
    }
}

// The pipelines of the form that pass, as radio items; the current one is checked.
std::vector<DesignerMenuItem> PipelineItems(const DesignerContext& context, const QString& current,
                                            const std::function<void(const QString&)>& set,
                                            const std::function<bool(const vrep::DataPipeline&)>& passes = {})
{
    std::vector<DesignerMenuItem> items;
    for (const vrep::DataPipeline* pipeline : context.pipelines) {
        // Null entries are skipped, and without a predicate all the others are listed. When the
        // current pipeline does not pass, it is missing from the list and no item is checked.
        if (!pipeline || (passes && !passes(*pipeline)))
            continue;
        const QString name = pipeline->Name();
        // Both the setter and the name are copied into the closure, since the locals are gone by
        // the time the item is chosen. Case is ignored, so a differently spelled stored name still
        // shows as checked.
        items.push_back(
            {name, Kind::Radio, name.compare(current, Qt::CaseInsensitive) == 0, true, {}, [set, name] { set(name); }});
    }
    return items;
}

DesignerMenuItem DataSource(vrep::Component& field, const DesignerContext& context,
                            const std::function<bool(const vrep::DataPipeline&)>& passes = {})
{
    return Submenu(
        QStringLiteral("Data Source"),
        PipelineItems(
            context, field.DataPipelineName(), [&field](const QString& name) { field.SetDataPipeline(name); }, passes));
}

// Compares names as PipelineItems does, so the pipeline checked there is also found here. Returns
// null when the stored name matches no pipeline of the context, and callers must test for that.
const vrep::DataPipeline* PipelineNamed(const DesignerContext& context, const QString& name)
{
    const auto found =
        std::find_if(context.pipelines.begin(), context.pipelines.end(), [&](const vrep::DataPipeline* p) {
            return p && p->Name().compare(name, Qt::CaseInsensitive) == 0;
        });
    return found == context.pipelines.end() ? nullptr : *found;
}

moxCodeList* SalesCategories(const DesignerContext& context)
{
    return context.report ? NamedCodeList(*context.report, QStringLiteral("clSalesCategory")) : nullptr;
}

std::vector<int> AllCodes(int count)
{
    // A negative count gives an empty list instead of a huge size; a count of 3 gives 0, 1, 2.
    std::vector<int> codes(std::size_t(std::max(count, 0)));
    for (int code = 0; code < count; ++code)
        codes[std::size_t(code)] = code;
    return codes;
}

// "Sales Categories Included": each category checked when chosen, then the two whole-list commands.
template <class Field>
DesignerMenuItem CategoryMenu(Field& field, const DesignerContext& context, bool enabled)
{
    std::vector<DesignerMenuItem> items;
    if (moxCodeList* list = SalesCategories(context)) {
        const int count = list->UsedEntries();
        // A field with no stored choice is given every category before the items are made.
        // Building the menu can therefore change the field, not just read it.
        if (field.SalesCategories().isEmpty())
            field.SetSalesCategories(CategoriesText(AllCodes(count)));
        const std::vector<int> chosen = ChosenCategories(field.SalesCategories());
        for (int code = 0; code < count; ++code) {
            const bool on = std::find(chosen.begin(), chosen.end(), code) != chosen.end();
            items.push_back({list->GetDescription(code), Kind::Check, on, true, {}, [&field, code, on] {
                                 // The codes are read again when the item is chosen, while the
                                 // direction comes from the captured state. With 0 and 2 chosen,
                                 // picking the unchecked 1 passes 0, 2, 1 to CategoriesText;
                                 // picking the checked 2 leaves 0.
                                 std::vector<int> codes = ChosenCategories(field.SalesCategories());
                                 if (on)
                                     std::erase(codes, code);
                                 else
                                     codes.push_back(code);
                                 field.SetSalesCategories(CategoriesText(codes));
                             }});
        }
        items.push_back(Separator());
        items.push_back(Command(QStringLiteral("Select All Categories"),
                                [&field, count] { field.SetSalesCategories(CategoriesText(AllCodes(count))); }));
        items.push_back(Command(QStringLiteral("Toggle All Categories"), [&field, count] {
            field.SetSalesCategories(ToggledCategories(field.SalesCategories(), count));
        }));
    }
    // Without the code list there are no items, not even the whole-list commands, and Submenu
    // disables the entry.
    return Submenu(QStringLiteral("Sales Categories Included"), std::move(items), enabled);
}

bool SalesData(const vrep::DataPipeline& pipeline)
{
    return HasField(pipeline, QStringLiteral("Sales")) || HasField(pipeline, QStringLiteral("Costs"));
}

bool DiscountData(const vrep::DataPipeline& pipeline)
{
    return HasField(pipeline, QStringLiteral("Discounts")) || HasField(pipeline, QStringLiteral("DiscountAmounts"));
}

// Both fields are required here, whereas one of the two is enough for sales and discount data.
bool PriceData(const vrep::DataPipeline& pipeline)
{
    return HasField(pipeline, QStringLiteral("Prices")) && HasField(pipeline, QStringLiteral("Unit Cost"));
}

// Suppress, Data Source over the pipelines with the amounts, and the categories where they count.
template <class Field>
DesignerMenu AmountMenu(Field& field, const DesignerContext& context, bool (*passes)(const vrep::DataPipeline&),
                        bool categories)
{
    DesignerMenu menu{Check(QStringLiteral("Suppress When Data is Zero or Blank"), field.SuppressZeroBlank(),
                            [&field](bool on) { field.SetSuppressZeroBlank(on); }),
                      DataSource(field, context, passes)};
    // At this point the last item is Data Source, so the categories are disabled when no pipeline
    // passes the test. An item pushed in between would break that link.
    if (categories)
        menu.push_back(CategoryMenu(field, context, menu.back().enabled));
    // Decided at compile time from the field's base class: only calculators get the Calculation
    // item.
    if constexpr (std::is_base_of_v<vrep::DataCalc, Field>) {
        std::function<void()> edit;
        // The editor is copied into the closure, so the item does not depend on the context once
        // the menu is built. With no editor, edit stays empty and Command disables the item.
        if (context.editCalculation)
            edit = [&field, editor = context.editCalculation] { editor(field); };
        menu.push_back(Command(QStringLiteral("Calculation"), std::move(edit)));
    }
    return menu;
}

DesignerMenu SpecialTextMenu(mogSpecialText& text, const DesignerContext& context)
{
    // The three items build on each other: a pipeline has to be set before a field can be picked,
    // and suppression needs both names.
    const bool suppressible = !text.SuppressPipeline().isEmpty() && !text.SuppressDataField().isEmpty();
    std::vector<DesignerMenuItem> fields;
    // A stored name that matches no pipeline leaves the list empty, which disables Data Field even
    // though the name is set.
    if (const vrep::DataPipeline* pipeline = PipelineNamed(context, text.SuppressPipeline())) {
        try {
            const vdb::Table& table = pipeline->Table();
            for (int index = 0; index < table.FieldCount(); ++index) {
                const QString name = table.Fields(index).FieldName();
                fields.push_back({name,
                                  Kind::Radio,
                                  name.compare(text.SuppressDataField(), Qt::CaseInsensitive) == 0,
                                  true,
                                  {},
                                  [&text, name] { text.SetSuppressDataField(name); }});
            }
        } catch (const std::exception&) {
            // A failure partway through drops the names already collected, so the submenu is
            // disabled rather than shown incomplete.
            fields.clear();
        }
    }
    return {Check(
                QStringLiteral("Suppress When Data is Zero or Blank"), text.SuppressZeroBlank(),
                [&text](bool on) { text.SetSuppressZeroBlank(on); }, suppressible),
            Submenu(QStringLiteral("Data Source"),
                    PipelineItems(context, text.SuppressPipeline(),
                                  [&text](const QString& name) { text.SetSuppressPipeline(name); })),
            Submenu(QStringLiteral("Data Field"), std::move(fields), !text.SuppressPipeline().isEmpty())};
}

DesignerMenu StringFieldMenu(mogStringField& field, const DesignerContext& context)
{
    DesignerMenu menu{Check(QStringLiteral("Suppress When Zero or Blank"), field.SuppressZeroBlank(),
                            [&field](bool on) { field.SetSuppressZeroBlank(on); }),
                      Check(QStringLiteral("Is Name"), field.IsName(), [&field](bool on) { field.SetIsName(on); })};
    // The part of an address can be chosen only while the field prints the data field "Address",
    // in whatever case it is written.
    if (field.DataField().compare(QLatin1String("Address"), Qt::CaseInsensitive) == 0) {
        std::vector<DesignerMenuItem> parts;
        const QStringList names = mogStringField::AddressPartNames();
        // The position in AddressPartNames is the number stored in the field, so the order of
        // those names matters.
        for (int part = 0; part < names.size(); ++part)
            parts.push_back({names.at(part), Kind::Radio, field.AddressPart() == part, true, {}, [&field, part] {
                                 field.SetAddressPart(part);
                             }});
        menu.push_back(Submenu(QStringLiteral("Address Part"), std::move(parts)));
    }
    menu.push_back(DataSource(field, context));
    return menu;
}

DesignerMenu TextFieldMenu(mogTextField& field, const DesignerContext& context)
{
    const vrep::DataPipeline* pipeline = PipelineNamed(context, field.DataPipelineName());
    // Formatting can be overridden only when the pipeline has a companion field with the suffix
    // "Fmt": a data field "Notes" needs "NotesFmt" beside it. Otherwise the item is disabled and
    // shows unchecked, though the property keeps its value.
    const bool formatted =
        pipeline && !field.DataField().isEmpty() && HasField(*pipeline, field.DataField() + QStringLiteral("Fmt"));
    return {Check(QStringLiteral("Is Name"), field.IsName(), [&field](bool on) { field.SetIsName(on); }),
            Check(
                QStringLiteral("Override Field Formatting"), field.OverrideFieldFormatting(),
                [&field](bool on) { field.SetOverrideFieldFormatting(on); }, formatted),
            Check(QStringLiteral("Do Not Merge Data Fields"), field.DoNotMergeDataFields(),
                  [&field](bool on) { field.SetDoNotMergeDataFields(on); }),
            DataSource(field, context)};
}

// The engine's own items of a coded field.
DesignerMenu CodedFieldMenu(mogCodedField& field, const DesignerContext& context)
{
    return {Check(QStringLiteral("AutoSize"), field.AutoSize(), [&field](bool on) { field.SetAutoSize(on); }),
            Check(QStringLiteral("ReprintOnOverFlow"), field.ReprintOnOverflow(),
                  [&field](bool on) { field.SetReprintOnOverflow(on); }),
            Check(QStringLiteral("ShiftWithParent"), field.ShiftWithParent(),
                  [&field](bool on) { field.SetShiftWithParent(on); }),
            Check(QStringLiteral("Transparent"), field.Transparent(), [&field](bool on) { field.SetTransparent(on); }),
            DataSource(field, context)};
}

DesignerMenu RichTextMenu(moxRichText& letter, const DesignerContext& context)
{
    std::function<void()> edit;
    if (context.editRichText)
        edit = [&letter, editor = context.editRichText] { editor(letter); };
    return {
        Command(QStringLiteral("Edit"), std::move(edit)),
        Check(QStringLiteral("MailMerge"), letter.MailMerge(), [&letter](bool on) { letter.SetMailMerge(on); }),
        Check(QStringLiteral("Transparent"), letter.Transparent(), [&letter](bool on) { letter.SetTransparent(on); })};
}

} // namespace

// The first cast that succeeds decides the menu, so a class derived from another one tested here
// has to be tested before its base. A component that matches none gets an empty menu.
DesignerMenu DesignerMenuOf(vrep::Component& component, const DesignerContext& context)
{
    if (auto* field = dynamic_cast<mogCodedField*>(&component))
        return CodedFieldMenu(*field, context);
    if (auto* field = dynamic_cast<mogLogicalField*>(&component))
        return {Command(QStringLiteral("Set Display Values"),
                        [field, owner = context.owner] { EditLogicalValues(*field, owner); }),
                DataSource(*field, context)};
    // Both kinds get an unfiltered Data Source; the calculator also gets the suppress item, placed
    // first.
    if (dynamic_cast<mogPhoneNumber*>(&component) || dynamic_cast<mogCalculator*>(&component)) {
        DesignerMenu menu;
        if (auto* calculator = dynamic_cast<mogCalculator*>(&component))
            menu.push_back(Check(QStringLiteral("Suppress When Zero or Blank"), calculator->SuppressZeroBlank(),
                                 [calculator](bool on) { calculator->SetSuppressZeroBlank(on); }));
        menu.push_back(DataSource(component, context));
        return menu;
    }
    if (auto* text = dynamic_cast<mogSpecialText*>(&component))
        return SpecialTextMenu(*text, context);
    if (auto* field = dynamic_cast<mogStringField*>(&component))
        return StringFieldMenu(*field, context);
    if (auto* field = dynamic_cast<mogTextField*>(&component))
        return TextFieldMenu(*field, context);
    // The predicate limits Data Source to pipelines with fitting amounts, and the last argument
    // asks for the category submenu, which the price fields below go without.
    if (auto* field = dynamic_cast<mogSalesCostsField*>(&component))
        return AmountMenu(*field, context, SalesData, true);
    if (auto* field = dynamic_cast<mogSalesCostsFieldCalc*>(&component))
        return AmountMenu(*field, context, SalesData, true);
    if (auto* field = dynamic_cast<mogDiscountField*>(&component))
        return AmountMenu(*field, context, DiscountData, true);
    if (auto* field = dynamic_cast<mogDiscountFieldCalc*>(&component))
        return AmountMenu(*field, context, DiscountData, true);
    if (auto* field = dynamic_cast<mogPriceField*>(&component))
        return AmountMenu(*field, context, PriceData, false);
    if (auto* field = dynamic_cast<mogPriceFieldCalc*>(&component))
        return AmountMenu(*field, context, PriceData, false);
    if (auto* letter = dynamic_cast<moxRichText*>(&component))
        return RichTextMenu(*letter, context);
    return {};
}

QString DesignerDescription(const vrep::Component& component)
{
    static const std::vector<std::pair<QString, QString>> descriptions{
        {QStringLiteral("mogSpecialText"), QStringLiteral("Special Text Type")},
        {QStringLiteral("mogSalesCostsField"), QStringLiteral("Sales/Costs Field")},
        {QStringLiteral("mogDiscountField"), QStringLiteral("Discount Field")},
        {QStringLiteral("mogSalesCostsFieldCalc"), QStringLiteral("Sales/Costs Field Calculator")},
        {QStringLiteral("mogDiscountFieldCalc"), QStringLiteral("Discount Field Calculator")},
        {QStringLiteral("mogPriceField"), QStringLiteral("Price List Price")},
        {QStringLiteral("mogPriceFieldCalc"), QStringLiteral("Price List Price Calculator")},
        {QStringLiteral("mogLetterHead"), QStringLiteral("Letterhead")},
    };
    // Matched on the exact Kind() text and not by cast, so a derived class that reports another
    // kind gets an empty description.
    const auto found = std::find_if(descriptions.begin(), descriptions.end(),
                                    [&](const auto& entry) { return entry.first == component.Kind(); });
    return found == descriptions.end() ? QString() : found->second;
}

namespace {

QStringList PriceListNames(const DesignerContext& context)
{
    QStringList names;
    // A missing report or code list gives no names. The names stand in code order, so a position
    // in the result is the price list's code, as DesignerCaption relies on.
    if (moxCodeList* lists = context.report ? NamedCodeList(*context.report, QStringLiteral("clPriceList")) : nullptr)
        for (int code = 0; code < lists->UsedEntries(); ++code)
            names << lists->GetDescription(code);
    return names;
}

QString CalculationName(vrep::CalcType type)
{
    // Indexed directly by the enum value, so the order has to follow vrep::CalcType, and a value
    // added there needs a name here as well.
    static const char* const names[] = {"Count", "Sum", "Minimum", "Maximum", "Average"};
    return QString::fromLatin1(names[static_cast<int>(type)]);
}

} // namespace

QStringList DesignerValueNames(const vrep::Component& component, const DesignerContext& context)
{
    if (dynamic_cast<const mogSpecialText*>(&component))
        return mogSpecialText::TextTypeNames();
    if (dynamic_cast<const mogPhoneNumber*>(&component)) {
        const mogCLModuleLink* link = context.report ? ModuleLinkOf(*context.report) : nullptr;
        // Without a report or a module link, PhoneTypeNames is called with null in place of the
        // list.
        return mogPhoneNumber::PhoneTypeNames(link ? link->PhoneTypeList.data() : nullptr);
    }
    if (dynamic_cast<const mogSalesCostsField*>(&component) || dynamic_cast<const mogSalesCostsFieldCalc*>(&component))
        return mogSalesCostsField::AmountTypeNames();
    if (dynamic_cast<const mogDiscountField*>(&component))
        return mogDiscountField::ValueTypeNames();
    // Position 0 of this shorter list is position 5 of the full one, which a caller that turns
    // positions into value types has to allow for.
    if (dynamic_cast<const mogDiscountFieldCalc*>(&component))
        return mogDiscountField::ValueTypeNames().mid(5); // the amount kinds only
    if (dynamic_cast<const mogPriceField*>(&component) || dynamic_cast<const mogPriceFieldCalc*>(&component))
        return PriceListNames(context);
    if (dynamic_cast<const mogLetterHead*>(&component)) {
        const auto found =
            std::find_if(context.pipelines.begin(), context.pipelines.end(), [](const vrep::DataPipeline* p) {
                return p && p->Name().compare(QLatin1String("Letterheads"), Qt::CaseInsensitive) == 0;
            });
        // Letterhead names are read from the data, so they depend on the context holding a
        // pipeline called "Letterheads"; without it the list is empty.
        return found == context.pipelines.end() ? QStringList() : mogLetterHead::LetterHeadNames(**found);
    }
    return {};
}

QString DesignerCaption(const vrep::Component& component, const DesignerContext& context)
{
    // Only calculators have a caption here, made of the calculation and what it works on:
    // calculation 1 over amount type 1 reads "Sum(Costs)". Anything else gets an empty string.
    const auto* calc = dynamic_cast<const vrep::DataCalc*>(&component);
    if (!calc)
        return {};
    QString what;
    if (const auto* sales = dynamic_cast<const mogSalesCostsFieldCalc*>(&component)) {
        // Indexed by the amount type, so the order must match that enum.
        static const char* const kinds[] = {"Sales", "Costs", "Gross Margin", "PC %"};
        what = QString::fromLatin1(kinds[static_cast<int>(sales->AmountType())]);
    } else if (const auto* discount = dynamic_cast<const mogDiscountFieldCalc*>(&component)) {
        const int type = static_cast<int>(discount->ValueType());
        const int first = static_cast<int>(mogDiscountTypeFields::dtfLine1Amount);
        what = discount->ValueType() == mogDiscountTypeFields::dtfSCatPercent
                   ? QStringLiteral("Discount %")
                   : QStringLiteral("Line %1 Amount").arg(type - first + 1);
    } else if (const auto* price = dynamic_cast<const mogPriceFieldCalc*>(&component)) {
        const QStringList lists = PriceListNames(context);
        // A code with no name, be it negative, past the end or without a code list, is shown as a
        // number: code 4 among three lists gives "4".
        what = price->PriceList() >= 0 && price->PriceList() < lists.size() ? lists.at(price->PriceList())
                                                                            : QString::number(price->PriceList());
    } else {
        return {};
    }
    return CalculationName(calc->Calculation()) + QLatin1Char('(') + what + QLatin1Char(')');
}

// Searches depth first: an item, then everything under it, then its next sibling. The first exact
// match wins, so a pipeline listed under Data Source hides a later item with the same caption. The
// pointer refers into the menu passed in and is valid only while that menu exists unchanged.
const DesignerMenuItem* FindDesignerItem(const DesignerMenu& menu, const QString& caption)
{
    for (const DesignerMenuItem& item : menu) {
        if (item.caption == caption)
            return &item;
        if (const DesignerMenuItem* inner = FindDesignerItem(item.items, caption))
            return inner;
    }
    return nullptr;
}
