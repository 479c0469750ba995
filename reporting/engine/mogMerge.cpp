/*
 * Replaces tags in plain text and in HTML with values from the report's pipelines or from site and
 * user settings. MergeText and MergeHtml both let ScanTags find the tags and MergeTagValue resolve
 * each one, which sends "*" tags to SystemValue and the others through TagPipeline to FieldValue.
 * A tag whose pipeline, field or field type cannot be used becomes an error text in the output, so
 * the rest of the document still merges.
 */
#include "reporting/engine/mogMerge.h"

#include "components/data/mxCodeList.h"
#include "components/data/mxTypSupUser.h"
#include "components/data/mxTypSupValues.h"
#include "core/engine/VelmoraGlobals.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "platform/report/DataPipeline.h"
#include "platform/report/DisplayFormat.h"
#include "platform/report/PrintContext.h"
#include "platform/report/Report.h"
#include "reporting/engine/mgCLModuleLink.h"
#include "reporting/engine/mogSupport.h"

#include <QTextCursor>
#include <QTextDocument>

#include <functional>

namespace {

QString SystemValue(const QString& spec, const vrep::PrintContext& context)
{
    // Only the first colon separates name and format, so "Current Date:h:nn" keeps "h:nn" whole.
    // Without a colon indexOf gives -1, and left(-1) returns the entire text as the name.
    const qsizetype colon = spec.indexOf(QLatin1Char(':'));
    const QString name = spec.left(colon).trimmed();
    const QString format = colon < 0 ? QString() : spec.mid(colon + 1).trimmed();
    const VelmoraGlobals& site = VelmoraGlobals::Instance();
    const auto is = [&](const char* text) { return name.compare(QLatin1String(text), Qt::CaseInsensitive) == 0; };
    if (is("Site Address"))
        return site.SiteAddress;
    if (is("Site Phone"))
        return site.SitePhoneNumber;
    if (is("Site Toll Free"))
        return site.Site800Number;
    if (is("Site Fax"))
        return site.SiteFaxNumber;
    if (is("Site Web Page"))
        return site.SiteWebPage;
    if (is("Current Username"))
        return CurrentUserName();
    if (is("Current User Full Name"))
        return format.compare(QLatin1String("/N"), Qt::CaseInsensitive) == 0
                   ? ReverseBackslashParts(CurrentUserFullName())
                   : CurrentUserFullName();
    // The time comes from the print context and not from the clock at the moment the tag is
    // merged.
    if (is("Current Date"))
        return vrep::FormatDateTime(format.isEmpty() ? QStringLiteral("dddd, mmmm d, yyyy @ h:nn am/pm") : format,
                                    context.PrintStarted());
    return {};
}

vrep::DataPipeline* TagPipeline(const QString& name, const vrep::PrintContext& context)
{
    if (name.isEmpty())
        return context.FindPipeline(context.MainReport().DataPipelineName());
    if (vrep::DataPipeline* pipeline = context.FindPipeline(name))
        return pipeline;
    // A name the report does not have falls back to the first of these pipelines that exists, so
    // the order matters: a tag written for "Order" still resolves in a report that only has
    // "Quotes".
    for (const char* fallback : {"Order", "Orders", "Templates", "Quotes"})
        if (vrep::DataPipeline* pipeline = context.FindPipeline(QString::fromLatin1(fallback)))
            return pipeline;
    return nullptr;
}

QString FieldValue(const vdb::Field& field, const QString& format, const vrep::DataPipeline& pipeline,
                   const vrep::PrintContext& context, MergeFlavour flavour, const QString& inner)
{
    using vdb::FieldType;
    // A format in the tag wins; otherwise each field type supplies its own default.
    const auto orDefault = [&](const char* fallback) {
        return format.isEmpty() ? QString::fromLatin1(fallback) : format;
    };
    switch (field.DataType()) {
    case FieldType::String: {
        const QString text = field.AsString();
        return !field.IsNull() && format.contains(QLatin1String("/N"), Qt::CaseInsensitive)
                   ? ReverseBackslashParts(text)
                   : text;
    }
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::Word:
    case FieldType::AutoInc: {
        // A whole number may be a code. If the module link finds a list for this table and field,
        // the description is returned and the tag's format is not used. Auto-increment fields skip
        // the lookup and print as numbers.
        if (field.DataType() != FieldType::AutoInc)
            if (const mogCLModuleLink* link = ModuleLinkOf(context.MainReport()); link && link->OnFindCodeList)
                if (moxCodeList* list = link->OnFindCodeList(pipeline.Table().TableName(), field.FieldName()))
                    return list->GetDescription(field.AsInteger());
        return vrep::FormatNumber(orDefault("%d"), field.AsInteger());
    }
    case FieldType::Boolean: {
        // The part left of the bar stands for false and the part right of it for true, with null
        // counting as false. A format without a bar, such as "Paid", prints for true and leaves
        // false empty.
        const QString pattern = orDefault("no|yes");
        const qsizetype bar = pattern.indexOf(QLatin1Char('|'));
        const bool value = !field.IsNull() && field.AsBoolean();
        if (bar < 0)
            return value ? pattern : QString();
        return value ? pattern.mid(bar + 1) : pattern.left(bar);
    }
    case FieldType::Float: return vrep::FormatNumber(orDefault("%g"), field.AsFloat());
    case FieldType::Currency:
    case FieldType::BCD: return vrep::FormatCurrency(orDefault("%m"), field.AsCurrency());
    case FieldType::Date:
    case FieldType::DateTime:
        return field.IsNull() ? QString() : vrep::FormatDateTime(orDefault("dddd, mmmm d, yyyy"), field.AsDateTime());
    case FieldType::Time:
        return field.IsNull() ? QString() : vrep::FormatDateTime(orDefault("h:nn am/pm"), field.AsDateTime());
    case FieldType::Memo:
    case FieldType::FormattedMemo: return field.AsString();
    case FieldType::Blob:
    case FieldType::Graphic:
    case FieldType::Bytes:
        // Binary fields give content only in the rich-text flavour; in the text flavour they leave
        // the switch and end in the error text below.
        if (flavour == MergeFlavour::RichText)
            return field.AsString();
        break;
    }
    return QStringLiteral("Error unsupported field type ") + inner;
}

// Calls replace(start, end) for each tag [start, end] (end at the ">") from the left; replace
// returns where the scan goes on.
void ScanTags(const QString& text, const std::function<qsizetype(qsizetype, qsizetype)>& replace)
{
    // The callback must return a position past the tag's start, or the loop would not advance. In
    // "a > b <Title>" the ">" at 2 comes before the "<" at 6, so the scan resumes at 3 and then
    // reports the tag from 6 to 12.
    qsizetype from = 0;
    while (from < text.size()) {
        const qsizetype open = text.indexOf(QLatin1Char('<'), from);
        const qsizetype close = text.indexOf(QLatin1Char('>'), from);
        if (open < 0 || close < 0)
            return;
        if (close < open) {
            from = close + 1; // a ">" before any "<" is ordinary text
            continue;
        }
        from = replace(open, close);
    }
}

} // namespace

QString MergeTagValue(const QString& innerText, vrep::PrintContext& context, MergeFlavour flavour)
{
    const QString inner = innerText.trimmed();
    if (inner.startsWith(QLatin1Char('*')))
        return SystemValue(inner.mid(1), context);
    try {
        // "Order.Function Date:d-mmm-yyyy" splits into pipeline "Order", field "Function Date" and
        // format "d-mmm-yyyy". A tag without a dot has an empty pipeline name, which selects the
        // main report's pipeline.
        const qsizetype dot = inner.indexOf(QLatin1Char('.'));
        vrep::DataPipeline* pipeline = TagPipeline(dot < 0 ? QString() : inner.left(dot).trimmed(), context);
        const QString rest = dot < 0 ? inner : inner.mid(dot + 1);
        const qsizetype colon = rest.indexOf(QLatin1Char(':'));
        const QString fieldName = rest.left(colon).trimmed();
        const QString format = colon < 0 ? QString() : rest.mid(colon + 1).trimmed();
        if (!pipeline)
            return QStringLiteral("ERROR invalid pipeline: ") + inner;
        const vdb::Field* field = pipeline->FindField(fieldName);
        if (!field)
            return QStringLiteral("Error invalid Field ") + inner;
        // This comes after the field check, so a misspelt field shows its error even when the
        // pipeline is empty, while a correct tag then merges to nothing.
        if (!pipeline->HasRecords())
            return {};
        return FieldValue(*field, format, *pipeline, context, flavour, inner);
    } catch (const std::exception&) {
        return QStringLiteral("ERROR invalid pipeline: ") + inner;
    }
}

QString MergeText(const QString& text, vrep::PrintContext& context, MergeFlavour flavour)
{
    QString merged;
    qsizetype copied = 0;
    ScanTags(text, [&](qsizetype open, qsizetype close) {
        // Copies the stretch between the previous tag and this one. In "Dear <Title>, hi" the tag
        // runs from 5 to 11, so five characters are copied, the value follows, and copying goes on
        // from 12.
        merged += QStringView(text).mid(copied, open - copied);
        merged += MergeTagValue(text.mid(open + 1, close - open - 1), context, flavour);
        copied = close + 1;
        return close + 1;
    });
    return merged += QStringView(text).mid(copied);
}

QString MergeHtml(const QString& html, vrep::PrintContext& context)
{
    QTextDocument document;
    document.setHtml(html);
    // Tags are sought in the plain text because the HTML source has angle brackets of its own. The
    // offsets found there are used below as document positions.
    const QString text = document.toPlainText();
    qsizetype shift = 0; // how far the document has moved against the scanned text
    bool changed = false;
    ScanTags(text, [&](qsizetype open, qsizetype close) {
        const QString value = MergeTagValue(text.mid(open + 1, close - open - 1), context, MergeFlavour::RichText);
        QTextCursor cursor(&document);
        cursor.setPosition(static_cast<int>(open + shift));
        cursor.setPosition(static_cast<int>(close + 1 + shift), QTextCursor::KeepAnchor);
        cursor.insertText(value);
        // Replacing the seven characters of "<Title>" by "Mr" adds -5, so a later tag found at 20
        // is selected at 15 in the document.
        shift += value.size() - (close + 1 - open);
        changed = true;
        return close + 1;
    });
    // Without a tag the caller's HTML goes back untouched instead of being rewritten by
    // QTextDocument.
    return changed ? document.toHtml() : html;
}

QStringList MergeSystemValueNames()
{
    // These names have to agree with the ones SystemValue compares; a name it does not know merges
    // to nothing.
    return {QStringLiteral("Site Address"),           QStringLiteral("Site Phone"),
            QStringLiteral("Site Toll Free"),         QStringLiteral("Site Fax"),
            QStringLiteral("Site Web Page"),          QStringLiteral("Current Username"),
            QStringLiteral("Current User Full Name"), QStringLiteral("Current Date")};
}
