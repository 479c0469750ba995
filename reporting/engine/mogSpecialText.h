#pragma once

#include "platform/report/TextComponent.h"

#include <QStringList>

namespace vrep {
class DataPipeline;
}

enum class mogSpecialTextStyles {
    stCopyName,
    stLoggedUserName,
    stLoggedUserFullName,
    stReportName,
    stReportDescription,
    stReportIndex,
    stReportParameters,
    stSiteAddress,
    stSiteAddressOneLine,
    stSiteAddressAndPhonesOneLine,
    stSitePhoneNumbersOneLine,
    stSitePhoneNumber,
    stSitePhoneNumberDesc,
    stSite800Number,
    stSite800NumberDesc,
    stSiteFaxNumber,
    stSiteFaxNumberDesc,
    stSiteWebPage,
    stSiteWebPageDesc,
    stSoftwareShortName,
    stSoftwareTitle,
    stSoftwareCopyright,
    stSoftwareAddress1,
    stSoftwareAddress2,
    stSoftwareVersion,
    stTax1LongName,
    stTax1ShortName,
    stTax1RegNo,
    stTax1RegNoDesc,
    stTax2LongName,
    stTax2ShortName,
    stTax2RegNo,
    stTax2RegNoDesc,
    stTaxGratuityLongName,
    stTaxGratuityShortName,
    stUserKeyPrompt,
    stUserDatePrompt,
    stUserCodePrompt,
};

// Site, user, report and tax texts that are in no table.
class mogSpecialText final : public vrep::TextComponent {
public:
    mogSpecialText();

    mogSpecialTextStyles TextType() const { return m_textType; }
    void SetTextType(mogSpecialTextStyles type) { m_textType = type; }
    // Prints nothing and takes no space when the suppress field is zero or blank.
    bool SuppressZeroBlank() const { return m_suppressZeroBlank; }
    void SetSuppressZeroBlank(bool on) { m_suppressZeroBlank = on; }
    const QString& SuppressPipeline() const { return m_suppressPipeline; }
    void SetSuppressPipeline(const QString& name) { m_suppressPipeline = name; }
    const QString& SuppressDataField() const { return m_suppressField; }
    void SetSuppressDataField(const QString& name) { m_suppressField = name; }

    // The layout editor's value list of TextType, in value order (the client code prompt is not offered).
    static QStringList TextTypeNames();

    QString Text(vrep::PrintContext& context) override;
    void Write(vrep::LayoutNode& node) const override;
    void Read(const vrep::LayoutNode& node) override;

protected:
    bool TakesNoSpace(vrep::PrintContext& context, const QString& text) override;

private:
    QString ChosenText(vrep::PrintContext& context) const;

    mogSpecialTextStyles m_textType = mogSpecialTextStyles::stSiteAddressOneLine;
    bool m_suppressZeroBlank = false;
    QString m_suppressPipeline;
    QString m_suppressField;
};

// A field value counts as zero or blank for suppression by its field type.
bool IsZeroOrBlankField(const vrep::DataPipeline& pipeline, const QString& field);
