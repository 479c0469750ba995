/*
 * Prints one piece of text that belongs to no record, such as the site address, a copy name or a
 * tax name, chosen by a style value. The Styles table ties that value to its word in saved layouts
 * and its name in the designer, so writing, reading and the designer list all depend on it. For
 * printing, Text gets the string from ChosenText, which draws on the program's globals, the report
 * and its module link, and turns an exception into empty text. TakesNoSpace decides separately,
 * from the text and an optional data field, whether the component collapses.
 */
#include "reporting/engine/mogSpecialText.h"

#include "components/data/mxCodeList.h"
#include "components/data/mxTypSupUser.h"
#include "core/engine/VelmoraGlobals.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "platform/report/DataPipeline.h"
#include "platform/report/FormatError.h"
#include "platform/report/LayoutNode.h"
#include "platform/report/Report.h"
#include "reporting/engine/mgCLModuleLink.h"
#include "reporting/engine/mogSupport.h"

#include <QRegularExpression>
#include <array>

namespace {

using Style = mogSpecialTextStyles;

// One row for a style. Saved layouts hold the key, so a changed key makes layouts with the old
// word fail in Read; the designer name is never saved here.
struct StyleName {
    Style style;
    const char* key; // the layout format's word
    // Null keeps the style out of TextTypeNames, yet it can still be read, written and printed.
    const char* designerName;
};

// The rows must stand in the order of the enum, because Write takes the row at the numeric value
// of the style and Read takes its default from row 8. A row inserted in one place only would save
// the wrong word for the styles after it.
constexpr std::array<StyleName, 38> Styles{{
    {Style::stCopyName, "copyName", "Copy Name"},
    {Style::stLoggedUserName, "loggedUserName", "Logged Username"},
    {Style::stLoggedUserFullName, "loggedUserFullName", "Logged User Full Name"},
    {Style::stReportName, "reportName", "Report Name"},
    {Style::stReportDescription, "reportDescription", "Report Description"},
    {Style::stReportIndex, "reportIndex", "Report Output Order"},
    {Style::stReportParameters, "reportParameters", "Report Parameters"},
    {Style::stSiteAddress, "siteAddress", "Site Address"},
    {Style::stSiteAddressOneLine, "siteAddressOneLine", "Site Address, One Line"},
    {Style::stSiteAddressAndPhonesOneLine, "siteAddressAndPhonesOneLine", "Site Address & Phone Numbers, One Line"},
    {Style::stSitePhoneNumbersOneLine, "sitePhoneNumbersOneLine", "Site Phone Numbers, One Line"},
    {Style::stSitePhoneNumber, "sitePhoneNumber", "Site Phone Number"},
    {Style::stSitePhoneNumberDesc, "sitePhoneNumberDesc", "Site Phone Number with Description"},
    {Style::stSite800Number, "site800Number", "Site 800 Phone Number"},
    {Style::stSite800NumberDesc, "site800NumberDesc", "Site 800 Phone Number with Description"},
    {Style::stSiteFaxNumber, "siteFaxNumber", "Site Fax Number"},
    {Style::stSiteFaxNumberDesc, "siteFaxNumberDesc", "Site Fax Number with Description"},
    {Style::stSiteWebPage, "siteWebPage", "Site Web Page"},
    {Style::stSiteWebPageDesc, "siteWebPageDesc", "Site Web Page with Description"},
    {Style::stSoftwareShortName, "softwareShortName", "Software Short Name"},
    {Style::stSoftwareTitle, "softwareTitle", "Software Title"},
    {Style::stSoftwareCopyright, "softwareCopyright", "Software Copyright"},
    {Style::stSoftwareAddress1, "softwareAddress1", "Software Address 1"},
    {Style::stSoftwareAddress2, "softwareAddress2", "Software Address 2"},
    {Style::stSoftwareVersion, "softwareVersion", "Software Version"},
    {Style::stTax1LongName, "tax1LongName", "Tax 1 Long Name"},
    {Style::stTax1ShortName, "tax1ShortName", "Tax 1 Short Name"},
    {Style::stTax1RegNo, "tax1RegNo", "Tax 1 Registration Number"},
    {Style::stTax1RegNoDesc, "tax1RegNoDesc", "Tax 1 Registration Number w/Description"},
    {Style::stTax2LongName, "tax2LongName", "Tax 2 Long Name"},
    {Style::stTax2ShortName, "tax2ShortName", "Tax 2 Short Name"},
    {Style::stTax2RegNo, "tax2RegNo", "Tax 2 Registration Number"},
    {Style::stTax2RegNoDesc, "tax2RegNoDesc", "Tax 2 Registration Number w/Description"},
    {Style::stTaxGratuityLongName, "taxGratuityLongName", "Gratuity Long Name"},
    {Style::stTaxGratuityShortName, "taxGratuityShortName", "Gratuity Short Name"},
    {Style::stUserKeyPrompt, "userKeyPrompt", "Client User Key Prompt"},
    {Style::stUserDatePrompt, "userDatePrompt", "Client User Date Prompt"},
    {Style::stUserCodePrompt, "userCodePrompt", nullptr},
}};

const QString Bullet = QStringLiteral(" \u2022 "); // character 149 of Windows-1252

// Puts a bullet in place of each line break. CR LF is reduced to a single LF first; otherwise the
// pair would count as two breaks and give two bullets in a row.
QString OneLine(const QString& address)
{
    QString text = address;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text.replace(QLatin1Char('\n'), Bullet);
}

// The site's details as the letterhead prints them: one still at the placeholder a new site's
// settings start with ("Your Company Name", "(555) 555-0100") tells the client nothing, so it is
// left out until the site enters its own.
struct SiteDetails {
    // Of fills these members by position and all five are strings, so a changed order would still
    // compile but print, say, the fax number as the phone number.
    QString address;
    QString phone;
    QString tollFree;
    QString fax;
    QString webPage;

    // Compares each detail on its own, so a site that has entered its address but not its fax
    // number keeps the address and gets an empty fax. The match is exact: a placeholder with one
    // character changed counts as the site's own value.
    static SiteDetails Of(const VelmoraGlobals& site)
    {
        // A default-constructed object supplies the placeholders, so they follow the defaults of
        // VelmoraGlobals and need no second list here. It is built once, on the first call.
        static const VelmoraGlobals shipped;
        const auto own = [](const QString& value, const QString& placeholder) {
            return value == placeholder ? QString() : value;
        };
        return {own(site.SiteAddress, shipped.SiteAddress), own(site.SitePhoneNumber, shipped.SitePhoneNumber),
                own(site.Site800Number, shipped.Site800Number), own(site.SiteFaxNumber, shipped.SiteFaxNumber),
                own(site.SiteWebPage, shipped.SiteWebPage)};
    }
};

// The prefix only before a number there is.
QString Described(const QString& prefix, const QString& value)
{
    return value.isEmpty() ? QString() : prefix + value;
}

// Joins the details that are present, so a missing one leaves neither its prefix nor a bullet
// behind. With phone 12, fax 34 and nothing else the result is "Phone 12 • Fax 34". The web page
// comes last and has no prefix.
QString PhonesOneLine(const SiteDetails& site)
{
    QStringList parts;
    const auto add = [&](const QString& prefix, const QString& value) {
        if (!value.isEmpty())
            parts << prefix + value;
    };
    add(QStringLiteral("Toll Free "), site.tollFree);
    add(QStringLiteral("Phone "), site.phone);
    add(QStringLiteral("Fax "), site.fax);
    add({}, site.webPage);
    return parts.join(Bullet);
}

// Gives empty text when the report has no such list or the code lies past its used entries. The
// code is not checked for being negative; the callers here pass 0, 1 and 2.
QString SalesCategoryName(const vrep::Report& report, int code)
{
    moxCodeList* list = NamedCodeList(report, QStringLiteral("clSalesCategory"));
    return list && code < list->UsedEntries() ? list->GetDescription(code) : QString();
}

// Without a module link the text is a fixed "Copy 1"; with a link that names no copies it is
// empty.
QString CopyName(const vrep::Report& report)
{
    const mogCLModuleLink* link = ModuleLinkOf(report);
    if (!link)
        return QStringLiteral("Copy 1");
    if (link->CopyNames.isEmpty())
        return {};
    // A copy number of zero or less counts as the first copy, which also keeps the index below
    // from going negative. The names repeat when there are more copies than names: with 3 names,
    // copy 5 gives (5 - 1) % 3 = 1, the second name.
    const int copy = link->CopyNumber <= 0 ? 1 : link->CopyNumber;
    return link->CopyNames.at((copy - 1) % link->CopyNames.size());
}

// Describes the sort order of the report's main pipeline, whose table must be active. A named
// index is given by its name; otherwise the fields of the first index are listed, so Client and
// Date give "by Client;Date".
QString ReportOrder(const vrep::Report& report, const vrep::PrintContext& context)
{
    const vrep::DataPipeline* main = context.FindPipeline(report.DataPipelineName());
    if (!main || !main->Table().Active())
        return {};
    const vdb::Table& table = main->Table();
    if (!table.IndexName().isEmpty())
        return table.IndexName();
    const std::vector<vdb::IndexDef> indexes = table.Indexes();
    if (indexes.empty() || indexes.front().fields.empty())
        return {};
    return QStringLiteral("by ") + indexes.front().fields.join(QLatin1Char(';'));
}

} // namespace

mogSpecialText::mogSpecialText() : TextComponent(QStringLiteral("mogSpecialText"))
{
    SetAutoSize(true);
}

QStringList mogSpecialText::TextTypeNames()
{
    QStringList names;
    // The position in the result equals the style's enum value only because the one row without a
    // designer name is the last. A hidden row further up would shift the names after it.
    for (const StyleName& entry : Styles)
        if (entry.designerName)
            names << QString::fromLatin1(entry.designerName);
    return names;
}

QString mogSpecialText::ChosenText(vrep::PrintContext& context) const
{
    const VelmoraGlobals& site = VelmoraGlobals::Instance();
    const vrep::Report& report = context.MainReport();
    const QString templateName = report.TemplateName();
    switch (m_textType) {
    case Style::stCopyName: return CopyName(report);
    case Style::stLoggedUserName: return CurrentUserName();
    case Style::stLoggedUserFullName: return CurrentUserFullName();
    // Drops everything up to the first colon, so "Billing:Invoice" gives "Invoice". Without a
    // colon indexOf returns -1, and the start of 0 keeps the whole name.
    case Style::stReportName: return templateName.mid(templateName.indexOf(QLatin1Char(':')) + 1);
    case Style::stReportDescription: {
        // A report without a template table, or a table without this field, prints empty text.
        const vdb::Table* layouts = report.TemplateTable();
        const vdb::Field* field = layouts ? layouts->FindField(QStringLiteral("Report Description")) : nullptr;
        return field ? field->AsString() : QString();
    }
    case Style::stReportIndex: return report.TemplateTable() ? ReportOrder(report, context) : QString();
    case Style::stReportParameters: {
        const mogCLModuleLink* link = ModuleLinkOf(report);
        return link ? link->LimitsText : QString();
    }
    case Style::stSiteAddress: return SiteDetails::Of(site).address;
    case Style::stSiteAddressOneLine: return OneLine(SiteDetails::Of(site).address);
    case Style::stSiteAddressAndPhonesOneLine: {
        const SiteDetails details = SiteDetails::Of(site);
        // The pattern matches any string with at least one character, so the filter removes an
        // empty address or an empty phone list. Without it the join would leave a bullet at the
        // start or the end.
        const QStringList parts = QStringList{OneLine(details.address), PhonesOneLine(details)}.filter(
            QRegularExpression(QStringLiteral(".")));
        return parts.join(Bullet);
    }
    case Style::stSitePhoneNumbersOneLine: return PhonesOneLine(SiteDetails::Of(site));
    case Style::stSitePhoneNumber: return SiteDetails::Of(site).phone;
    case Style::stSitePhoneNumberDesc: return Described(QStringLiteral("Phone "), SiteDetails::Of(site).phone);
    case Style::stSite800Number: return SiteDetails::Of(site).tollFree;
    case Style::stSite800NumberDesc: return Described(QStringLiteral("Toll Free "), SiteDetails::Of(site).tollFree);
    case Style::stSiteFaxNumber: return SiteDetails::Of(site).fax;
    case Style::stSiteFaxNumberDesc: return Described(QStringLiteral("Fax "), SiteDetails::Of(site).fax);
    case Style::stSiteWebPage: return SiteDetails::Of(site).webPage;
    case Style::stSiteWebPageDesc: return Described(QStringLiteral("Internet "), SiteDetails::Of(site).webPage);
    case Style::stSoftwareShortName: return site.ProgramShortName;
    case Style::stSoftwareTitle: return site.ProgramTitle;
    case Style::stSoftwareCopyright: return site.ProgramCopyright;
    case Style::stSoftwareAddress1: return site.ProgramAddress1;
    case Style::stSoftwareAddress2: return site.ProgramAddress2;
    case Style::stSoftwareVersion: return site.ProgramVersion;
    // The long names come from the sales category list, where tax 1 is code 0, gratuity is code 1
    // and tax 2 is code 2. The codes do not follow the order of the styles.
    case Style::stTax1LongName: return SalesCategoryName(report, 0);
    case Style::stTax1ShortName: return site.ShortTax1Name;
    case Style::stTax1RegNo: return site.Tax1Registration;
    case Style::stTax1RegNoDesc: return site.ShortTax1Name + QStringLiteral(" Registration #") + site.Tax1Registration;
    case Style::stTax2LongName: return SalesCategoryName(report, 2);
    case Style::stTax2ShortName: return site.ShortTax2Name;
    case Style::stTax2RegNo: return site.Tax2Registration;
    case Style::stTax2RegNoDesc: return site.ShortTax2Name + QStringLiteral(" Registration #") + site.Tax2Registration;
    case Style::stTaxGratuityLongName: return SalesCategoryName(report, 1);
    case Style::stTaxGratuityShortName: return site.ShortGratuityName;
    case Style::stUserKeyPrompt: return site.ClientUserKeyPrompt;
    case Style::stUserDatePrompt: return site.ClientUserDatePrompt;
    case Style::stUserCodePrompt: return site.ClientUserCodePrompt;
    }
    // Reached only when the member holds a value outside the enum, since every case returns.
    return {};
}

// A standard exception while the text is collected prints as nothing, so one unreadable source
// does not stop the report. The test for a leading "<" applies to whichever style is chosen, not
// just to the user names.
QString mogSpecialText::Text(vrep::PrintContext& context)
{
    QString text;
    try {
        text = ChosenText(context);
    } catch (const std::exception&) {
        return {};
    }
    // The placeholder user name shown before anyone logs in never prints.
    return text.startsWith(QLatin1Char('<')) ? QString() : text;
}

// Expects the pipeline to stand on the record being tested. A missing field or a pipeline without
// records counts as blank.
bool IsZeroOrBlankField(const vrep::DataPipeline& pipeline, const QString& fieldName)
{
    const vdb::Field* field = pipeline.FindField(fieldName);
    if (!field || !pipeline.HasRecords())
        return true; // an error while testing suppresses
    using vdb::FieldType;
    // These types are settled before the null test, so a picture or binary field never counts as
    // blank, even when it is null.
    switch (field->DataType()) {
    case FieldType::Blob:
    case FieldType::Graphic:
    case FieldType::Bytes: return false;
    default: break;
    }
    if (field->IsNull())
        return true;
    switch (field->DataType()) {
    case FieldType::String:
    case FieldType::Memo:
    case FieldType::FormattedMemo: return field->AsString().isEmpty();
    // An unticked value counts as zero, so a Boolean field can serve as a switch for the text.
    case FieldType::Boolean: return !field->AsBoolean();
    // The comparison is exact: 0.001 is not zero, even where a format would print it as 0.00.
    case FieldType::Float: return field->AsFloat() == 0.0;
    case FieldType::Currency:
    case FieldType::BCD: return field->AsCurrency().IsZero();
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::DateTime: return field->AsDateTime() == 0;
    default: return field->AsInteger() == 0;
    }
}

// Collapses the component when in doubt: an empty text, an unknown pipeline, a missing field and
// an exception during the test all give true.
bool mogSpecialText::TakesNoSpace(vrep::PrintContext& context, const QString& text)
{
    // Suppression needs the option, the pipeline name and the field name together. If one is
    // missing, even an empty text keeps its space.
    if (!m_suppressZeroBlank || m_suppressPipeline.isEmpty() || m_suppressField.isEmpty())
        return false;
    if (text.isEmpty())
        return true;
    const vrep::DataPipeline* pipeline = context.FindPipeline(m_suppressPipeline);
    try {
        return !pipeline || IsZeroOrBlankField(*pipeline, m_suppressField);
    } catch (const std::exception&) {
        return true;
    }
}

void mogSpecialText::Write(vrep::LayoutNode& node) const
{
    TextComponent::Write(node);
    // The cast relies on the table order, and the word rather than the number is saved, so layouts
    // do not depend on the enum values.
    node.Set(QStringLiteral("textType"), Styles[static_cast<size_t>(m_textType)].key);
    if (m_suppressZeroBlank)
        node.Set(QStringLiteral("suppressZeroBlank"), true);
    if (!m_suppressPipeline.isEmpty())
        node.Set(QStringLiteral("suppressPipeline"), m_suppressPipeline);
    if (!m_suppressField.isEmpty())
        node.Set(QStringLiteral("suppressDataField"), m_suppressField);
}

void mogSpecialText::Read(const vrep::LayoutNode& node)
{
    TextComponent::Read(node);
    // A layout without a text type gets row 8, the one-line site address, which is also the
    // default of the member. A row added above it would change both this default and the meaning
    // of the index.
    const QString key = node.Text(QStringLiteral("textType"), QString::fromLatin1(Styles[8].key));
    bool known = false;
    for (const StyleName& entry : Styles)
        if (key == QLatin1String(entry.key)) {
            m_textType = entry.style;
            known = true;
        }
    // An unknown word is refused instead of falling back to the default. By then the base settings
    // have been read, but the style and the suppress settings still hold their old values.
    if (!known)
        throw vrep::FormatError(QStringLiteral("The report layout cannot be read (text type \"%1\").").arg(key));
    m_suppressZeroBlank = node.Bool(QStringLiteral("suppressZeroBlank"));
    m_suppressPipeline = node.Text(QStringLiteral("suppressPipeline"));
    m_suppressField = node.Text(QStringLiteral("suppressDataField"));
}
