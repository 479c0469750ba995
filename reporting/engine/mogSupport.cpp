/*
 * Gives the report fields their common services: finding the module link and its code lists, the
 * palette entries, the registration of field kinds, the text form of category choices, and blob
 * reading. A code list lookup goes from the report to its owner, to the link among the owner's
 * children, to the link's CodeLists. The palette and the registration are each set up once, on the
 * first call, and kept. CategoriesText and ChosenCategories are a pair that writes and reads one
 * text form, and ToggledCategories runs through both.
 */
#include "reporting/engine/mogSupport.h"

#include "core/engine/velCodeLists.h"
#include "platform/db/Field.h"
#include "platform/report/DataPipeline.h"
#include "platform/report/LayoutFormat.h"
#include "platform/report/Report.h"
#include "reporting/engine/mgCLModuleLink.h"
#include "reporting/engine/mogCalculator.h"
#include "reporting/engine/mogCodedFields.h"
#include "reporting/engine/mogLetterHead.h"
#include "reporting/engine/mogPriceField.h"
#include "reporting/engine/mogSalesCostsField.h"
#include "reporting/engine/mogSpecialText.h"
#include "reporting/engine/mogStringField.h"
#include "reporting/engine/mogTextField.h"
#include "reporting/engine/moxRichTx.h"

#include <algorithm>

mogCLModuleLink* ModuleLinkOf(const vrep::Report& report)
{
    QObject* owner = report.Owner();
    if (!owner)
        return nullptr;
    // Only direct children are searched, so a link deeper in the owner's object tree is not found.
    // An owner without a link gives nullptr, just as a missing owner does.
    const QList<mogCLModuleLink*> links = owner->findChildren<mogCLModuleLink*>(Qt::FindDirectChildrenOnly);
    return links.isEmpty() ? nullptr : links.last();
}

moxCodeList* NamedCodeList(const vrep::Report& report, const QString& name)
{
    const mogCLModuleLink* link = ModuleLinkOf(report);
    return link && link->CodeLists ? link->CodeLists->FindCodeList(name) : nullptr;
}

const std::vector<PaletteEntry>& ReportFieldPalette()
{
    // Built on the first call and kept for the life of the program, so callers may hold on to the
    // returned reference.
    static const std::vector<PaletteEntry> entries{
        {QStringLiteral("mogSpecialText"), QStringLiteral("Standard Components"), 1, QStringLiteral("Special Text")},
        {QStringLiteral("mogStringField"), QStringLiteral("Data Components"), 0, QStringLiteral("String Field")},
        {QStringLiteral("mogTextField"), QStringLiteral("Data Components"), 1, QStringLiteral("Formatted Text Field")},
        {QStringLiteral("mogCodedField"), QStringLiteral("Data Components"), 2,
         QStringLiteral("Coded Field (User defined list)")},
        {QStringLiteral("mogLogicalField"), QStringLiteral("Data Components"), 3, QStringLiteral("Logical Fields")},
        {QStringLiteral("mogPhoneNumber"), QStringLiteral("Data Components"), 4,
         QStringLiteral("Specific Phone Number Type")},
        {QStringLiteral("mogCalculator"), QStringLiteral("Data Components"), 5, QStringLiteral("Calculate Value")},
        {QStringLiteral("mogLetterHead"), QStringLiteral("Advanced Components"), 2, QStringLiteral("Letterhead")},
        {QStringLiteral("moxRichText"), QStringLiteral("Standard Components"), 3, QStringLiteral("Cover Letter")},
        {QStringLiteral("mogSalesCostsField"), QStringLiteral("Data Components"), 5, QStringLiteral("Sales & Costs")},
        {QStringLiteral("mogDiscountField"), QStringLiteral("Data Components"), 6, QStringLiteral("Discounts")},
        {QStringLiteral("mogPriceField"), QStringLiteral("Data Components"), 7, QStringLiteral("Price List Price")},
        {QStringLiteral("mogSalesCostsFieldCalc"), QStringLiteral("Data Components"), 8,
         QStringLiteral("Sales & Costs Calculator")},
        {QStringLiteral("mogDiscountFieldCalc"), QStringLiteral("Data Components"), 9,
         QStringLiteral("Discount Field Calculator")},
        {QStringLiteral("mogPriceFieldCalc"), QStringLiteral("Data Components"), 10,
         QStringLiteral("Price List Price Calculator")},
    };
    return entries;
}

namespace {

// Builds a throwaway T to read its kind, so the registered name is the one the constructor gives
// the component. T therefore needs a default constructor, which the factory uses as well.
template <class T>
void Register()
{
    vrep::RegisterComponentKind(T().Kind(), [] { return std::make_unique<T>(); });
}

} // namespace

void RegisterReportFields()
{
    // The initializer of a local static runs once, even with several threads calling, which is
    // what makes later calls harmless. A new field kind needs its line here before a layout can
    // create it.
    static const bool registered = [] {
        Register<mogSpecialText>();
        Register<mogStringField>();
        Register<mogTextField>();
        Register<mogCodedField>();
        Register<mogLogicalField>();
        Register<mogPhoneNumber>();
        Register<mogCalculator>();
        Register<mogLetterHead>();
        Register<moxRichText>();
        Register<mogSalesCostsField>();
        Register<mogDiscountField>();
        Register<mogPriceField>();
        Register<mogSalesCostsFieldCalc>();
        Register<mogDiscountFieldCalc>();
        Register<mogPriceFieldCalc>();
        return true;
    }();
    (void)registered;
}

// Reads up to each comma, so digits after the last comma are ignored: "  1, 12," gives 1 and 12,
// but "  1, 12" gives only 1. Order and duplicates are kept as they stand in the text.
std::vector<int> ChosenCategories(const QString& text)
{
    std::vector<int> codes;
    qsizetype from = 0;
    for (qsizetype comma = text.indexOf(QLatin1Char(',')); comma >= 0;
         from = comma + 1, comma = text.indexOf(QLatin1Char(','), from)) {
        const int code = text.mid(from, comma - from).trimmed().toInt(); // not a number reads 0
        // Codes outside one byte are dropped: "  4,300," gives only 4.
        if (code >= 0 && code <= 255)
            codes.push_back(code);
    }
    return codes;
}

// Pads each code with spaces to three characters and ends it with a comma: 1 and 12 give "  1,
// 12,". The closing comma matters, since ChosenCategories reads nothing after the last one.
QString CategoriesText(const std::vector<int>& codes)
{
    QString text;
    for (const int code : codes)
        text += QStringLiteral("%1,").arg(code, 3);
    return text;
}

// With a count of 5, "  1,  3," becomes "  0,  2,  4,". Chosen codes at or above count are not
// carried over, and a count of 0 gives an empty text.
QString ToggledCategories(const QString& text, int count)
{
    const std::vector<int> chosen = ChosenCategories(text);
    std::vector<int> codes;
    for (int code = 0; code < count; ++code)
        if (std::find(chosen.begin(), chosen.end(), code) == chosen.end())
            codes.push_back(code);
    return CategoriesText(codes);
}

QByteArray ReadBlob(const vrep::DataPipeline& pipeline, const QString& field, int size)
{
    // Zeroed before the read, so the caller gets size bytes even when the field is missing or the
    // pipeline has no records.
    QByteArray bytes(size, '\0');
    if (const vdb::Field* found = pipeline.FindField(field); found && pipeline.HasRecords())
        found->ReadBlob(bytes.data(), size);
    return bytes;
}
