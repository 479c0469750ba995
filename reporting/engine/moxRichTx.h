#pragma once

#include "platform/report/RichTextComponent.h"

// The cover letter: an HTML document that stretches over pages and, with MailMerge on, has its
// tags replaced by the current record's values before it prints.
class moxRichText final : public vrep::RichTextComponent {
public:
    moxRichText();

    bool MailMerge() const { return m_mailMerge; }
    void SetMailMerge(bool on) { m_mailMerge = on; }

    QString PrintedHtml(vrep::PrintContext& context) override;
    void Write(vrep::LayoutNode& node) const override;
    void Read(const vrep::LayoutNode& node) override;

private:
    bool m_mailMerge = false;
};
