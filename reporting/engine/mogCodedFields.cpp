/*
 * Turns stored values into printed text for three report components: a code into its list
 * description, a logical value into one of two texts, and a record's key into a phone number. Code
 * lists and the phone table are reached through the module link of the main report; without a
 * link, codes print as they are stored and phone numbers print blank. A code list that was looked
 * up is kept from record to record and looked up again after StartRun or a change of data field.
 */
#include "reporting/engine/mogCodedFields.h"

#include "components/data/mxCodeList.h"
#include "components/data/mxTable.h"
#include "platform/report/DataPipeline.h"
#include "platform/report/LayoutNode.h"
#include "platform/report/Report.h"
#include "reporting/engine/mgCLModuleLink.h"
#include "reporting/engine/mogSupport.h"

moxCodeList* mogCodedField::CodeList(vrep::PrintContext& context)
{
    if (m_listField != DataField()) {
        m_listField = DataField();
        m_listLooked = false;
        m_codeList = nullptr;
    }
    // The flag is set before the callback runs, so a search that finds nothing or throws is not
    // repeated for each record. Without a pipeline or field it stays unset, and the search happens
    // once both are there.
    if (!m_listLooked && Pipeline() && !DataField().isEmpty()) {
        m_listLooked = true;
        m_codeList = nullptr;
        if (const mogCLModuleLink* link = ModuleLinkOf(context.MainReport()); link && link->OnFindCodeList) {
            try {
                m_codeList = link->OnFindCodeList(Pipeline()->Table().TableName(), DataField());
            } catch (const std::exception&) {
                m_codeList = nullptr; // nothing is reported while a report prints
            }
        }
    }
    return m_codeList;
}

void mogCodedField::StartRun(vrep::PrintContext& context)
{
    TextComponent::StartRun(context);
    m_listLooked = false;
}

QString mogCodedField::Text(vrep::PrintContext& context)
{
    if (!Pipeline())
        return {};
    const QString text = Pipeline()->FieldValue(DataField()).AsString();
    if (text.isEmpty())
        return {};
    bool isCode = false;
    // Blanks around the number are accepted, so " 12 " is code 12, while "A1" prints the error
    // text.
    const int code = text.trimmed().toInt(&isCode);
    if (!isCode)
        return ErrorText();
    moxCodeList* list = CodeList(context);
    if (!list)
        return text;
    // A code the site has no entry for (code 0 of a list where it means "none") prints blank.
    const QString description = list->GetDescription(code);
    return description == moxCodeList::NotUsedText() ? QString() : description;
}

vrep::Piece mogCodedField::Generate(vrep::PrintContext& context, const vrep::Slot& slot)
{
    vrep::Piece piece = TextComponent::Generate(context, slot);
    // The engine's repeat suppression compares the code, so two codes that share a description
    // still both print.
    if (Pipeline())
        piece.value = Pipeline()->FieldValue(DataField()).AsString();
    return piece;
}

mogLogicalField::mogLogicalField() : TextComponent(QStringLiteral("mogLogicalField"))
{
    SetAlignment(vrep::Alignment::Center);
    SetAutoSize(true);
}

QString mogLogicalField::Text(vrep::PrintContext&)
{
    // A field not bound to data prints the true text, whereas a bound field with a null value
    // prints the false text.
    if (!Pipeline() || DataField().isEmpty())
        return m_trueText;
    const vbase::Variant value = Pipeline()->FieldValue(DataField());
    if (value.IsNullOrEmpty())
        return m_falseText;
    try {
        return value.AsBoolean() ? m_trueText : m_falseText;
    } catch (const std::exception&) {
        return m_falseText;
    }
}

void mogLogicalField::Write(vrep::LayoutNode& node) const
{
    TextComponent::Write(node);
    node.Set(QStringLiteral("trueText"), m_trueText);
    node.Set(QStringLiteral("falseText"), m_falseText);
}

void mogLogicalField::Read(const vrep::LayoutNode& node)
{
    TextComponent::Read(node);
    m_trueText = node.Text(QStringLiteral("trueText"), QStringLiteral("yes"));
    m_falseText = node.Text(QStringLiteral("falseText"), QStringLiteral("no"));
}

QStringList mogPhoneNumber::PhoneTypeNames(moxCodeList* phoneTypes)
{
    QStringList names;
    if (phoneTypes)
        for (int code = 0, count = phoneTypes->UsedEntries(); code < count; ++code)
            names << phoneTypes->GetDescription(code);
    return names;
}

QString mogPhoneNumber::Text(vrep::PrintContext& context)
{
    const mogCLModuleLink* link = ModuleLinkOf(context.MainReport());
    moxTable* phones = link ? link->PhoneTable.data() : nullptr;
    // Without a pipeline of its own the component uses the main report's pipeline, and its
    // DataField is then ignored in favour of "Transaction Number".
    vrep::DataPipeline* owner = Pipeline() ? Pipeline() : context.FindPipeline(context.MainReport().DataPipelineName());
    const QString field = Pipeline() ? DataField() : QStringLiteral("Transaction Number");
    if (!phones || !phones->Active() || !owner || field.isEmpty() || !owner->HasRecords())
        return {};
    try {
        // Both key parts have to match, owner and phone type; the number is then read from the row
        // Locate stopped at.
        if (!phones->Locate(QStringLiteral("Owner Transaction Number;Phone Type"),
                            {owner->FieldValue(field), vbase::Variant(m_phoneType)}))
            return {};
        return phones->FieldByName(QStringLiteral("Phone Number")).AsString();
    } catch (const std::exception&) {
        return {};
    }
}

void mogPhoneNumber::Write(vrep::LayoutNode& node) const
{
    TextComponent::Write(node);
    node.Set(QStringLiteral("phoneType"), m_phoneType);
}

void mogPhoneNumber::Read(const vrep::LayoutNode& node)
{
    TextComponent::Read(node);
    m_phoneType = node.Int(QStringLiteral("phoneType"));
}
