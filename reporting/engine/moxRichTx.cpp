/*
 * Adds the merge step to the HTML component: with the flag on, PrintedHtml hands out a merged copy
 * and leaves the stored HTML as it is, so each record merges from the original tags.
 */
#include "reporting/engine/moxRichTx.h"

#include "platform/report/LayoutNode.h"
#include "reporting/engine/mogMerge.h"

moxRichText::moxRichText() : RichTextComponent(QStringLiteral("moxRichText"))
{
    SetWordWrap(true);
}

QString moxRichText::PrintedHtml(vrep::PrintContext& context)
{
    return m_mailMerge ? MergeHtml(Html(), context) : Html();
}

void moxRichText::Write(vrep::LayoutNode& node) const
{
    RichTextComponent::Write(node);
    if (m_mailMerge)
        node.Set(QStringLiteral("mailMerge"), true);
}

void moxRichText::Read(const vrep::LayoutNode& node)
{
    RichTextComponent::Read(node);
    m_mailMerge = node.Bool(QStringLiteral("mailMerge"));
}
