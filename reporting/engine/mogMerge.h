#pragma once

#include <QString>
#include <QStringList>

namespace vrep {
class PrintContext;
}

// Mail merge: tags in angle brackets name a pipeline, a field and a format ("<Order.Function
// Date:d-mmm-yyyy>", "<Title>") or, after "*", a system value ("<*Current Date>"). Tags resolve only
// against the report's own pipelines. A value put in is never scanned again, so a value that holds
// its own tag cannot loop; a "<" or ">" that bounds no tag stays as it is.

enum class MergeFlavour {
    Text,     // the merge text field
    RichText, // the cover letter: blob fields give their content, an empty pipeline gives nothing
};

// The value of one tag's inner text (without the brackets).
QString MergeTagValue(const QString& inner, vrep::PrintContext& context, MergeFlavour flavour);
// The text with every tag replaced.
QString MergeText(const QString& text, vrep::PrintContext& context, MergeFlavour flavour);
// The HTML document with every tag of its text replaced; each value takes the format of its tag.
QString MergeHtml(const QString& html, vrep::PrintContext& context);
// The system values a tag names after "*", as the rich-text editor offers them.
QStringList MergeSystemValueNames();
