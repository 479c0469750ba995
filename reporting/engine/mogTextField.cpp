/*
 * Prints a database text whose look can come from the record itself. Text fetches the field,
 * merges its tags and turns names around; Generate borrows the font, colours and alignment of the
 * companion format field for one record and then puts the component's own back. Write and Read
 * store only the settings that differ from their defaults.
 */
#include "reporting/engine/mogTextField.h"

#include "components/data/mxColorComboBoxColors.h"
#include "components/data/mxTypSupValues.h"
#include "components/data/mxFormattedTextFormat.h"
#include "platform/db/Field.h"
#include "platform/report/DataPipeline.h"
#include "platform/report/LayoutNode.h"
#include "reporting/engine/mogMerge.h"

#include <QColor>

namespace {

quint32 Argb(moxColor color)
{
    return ColorToQColor(color).rgba();
}

} // namespace

mogTextField::mogTextField() : DataMemo(QStringLiteral("mogTextField"))
{
    SetTransparent(false);
}

// Without the override the record's background colour is used, so the component is made opaque.
// Switching the override on leaves the transparency as it is.
void mogTextField::SetOverrideFieldFormatting(bool on)
{
    m_overrideFormatting = on;
    if (!on)
        SetTransparent(false);
}

QString mogTextField::Text(vrep::PrintContext& context)
{
    if (!Pipeline() || !Pipeline()->HasRecords())
        return {};
    QString text = Pipeline()->FieldValue(DataField()).AsString();
    // Tags are merged before the name is turned around, so a backslash that comes in with a merged
    // value counts too.
    if (!m_doNotMerge)
        text = MergeText(text, context, MergeFlavour::Text);
    if (m_isName && !text.isEmpty())
        text = ReverseBackslashParts(text);
    return text;
}

vrep::Piece mogTextField::Generate(vrep::PrintContext& context, const vrep::Slot& slot)
{
    std::optional<TextFormatRecord> format;
    // The format sits beside the text under the field's name plus "Fmt": "Title" has "TitleFmt".
    // Without that field, or when it cannot be decoded, the component prints in its own look.
    if (!m_overrideFormatting && Pipeline() && Pipeline()->HasRecords())
        if (const vdb::Field* field = Pipeline()->FindField(DataField() + QStringLiteral("Fmt")))
            format = DecodeTextFormat(field->AsBytes());
    if (!format)
        return DataMemo::Generate(context, slot);
    // The record's format holds for this record only.
    const vrep::FontSpec ownFont = Font();
    const quint32 ownColor = Color();
    const quint32 ownFill = FillColor();
    const vrep::Alignment ownAlignment = TextAlignment();
    vrep::FontSpec font;
    font.family = format->FontName.isEmpty() ? ownFont.family : format->FontName;
    // The record keeps whole points and the component hundredths: 10 becomes 1000. A size of 0 or
    // less keeps the component's own.
    font.size = format->FontSize > 0 ? format->FontSize * 100 : ownFont.size;
    font.bold = format->FontStyle & moxFontStyles::Bold;
    font.italic = format->FontStyle & moxFontStyles::Italic;
    font.underline = format->FontStyle & moxFontStyles::Underline;
    SetFont(font);
    SetColor(Argb(format->FontColor));
    SetFillColor(Argb(format->BackColor));
    SetAlignment(format->Alignment == moxTextAlignment::Right    ? vrep::Alignment::Right
                 : format->Alignment == moxTextAlignment::Center ? vrep::Alignment::Center
                                                                 : vrep::Alignment::Left);
    vrep::Piece piece = DataMemo::Generate(context, slot);
    // The same component prints the next record, which may have no format, so its own look must be
    // back by then.
    SetFont(ownFont);
    SetColor(ownColor);
    SetFillColor(ownFill);
    SetAlignment(ownAlignment);
    return piece;
}

void mogTextField::Write(vrep::LayoutNode& node) const
{
    DataMemo::Write(node);
    // Written only when off, because Read takes a missing entry as on.
    if (!m_overrideFormatting)
        node.Set(QStringLiteral("overrideFieldFormatting"), false);
    if (m_doNotMerge)
        node.Set(QStringLiteral("doNotMergeDataFields"), true);
    if (m_isName)
        node.Set(QStringLiteral("isName"), true);
}

void mogTextField::Read(const vrep::LayoutNode& node)
{
    DataMemo::Read(node);
    m_overrideFormatting = node.Bool(QStringLiteral("overrideFieldFormatting"), true);
    m_doNotMerge = node.Bool(QStringLiteral("doNotMergeDataFields"));
    m_isName = node.Bool(QStringLiteral("isName"));
}
