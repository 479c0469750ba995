#pragma once

#include <QString>

#include <functional>

class moxTable;

namespace vcatalog {

// The short name of the n-th copy of a template: the source name cut so that " (n)" fits in width
// characters, then " (n)".
QString CopyName(const QString& source, int n, int width);
// The first copy name that taken refuses, for n = 1, 2, ...
QString FirstFreeCopyName(const QString& source, int width, const std::function<bool(const QString&)>& taken);

// Copies the template at the cursor of headers (on "TemplateHeaders.DB") with all its lines, in
// one transaction: every field but a new "Transaction Number" and fresh creation stamps, the first
// free copy name, the lines in order with their sequence numbers. headers ends on the copy; the
// copy's "Transaction Number". A failure leaves nothing behind and reaches the caller.
int CopyTemplate(moxTable& headers);

// Whether the template at the cursor of headers may have its lines copied into the template named
// target: not when it is target or includes target at any depth, which would make target include
// itself.
bool LinesMayBeCopiedInto(moxTable& headers, const QString& target);

} // namespace vcatalog
