#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>

namespace vkit {

// Fills the kit's message formats: each "%s" or "%d" takes the next argument in turn, "%%" is "%".
// A format with more places than arguments keeps the places it cannot fill.
QString KitFormat(const QString& format, const QVariantList& arguments);

} // namespace vkit
