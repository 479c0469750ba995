/*
 * Constructs range descriptors, numbering their object names.
 */
#include "reporting/engine/velRangeDescriptor.h"

namespace {

int g_descriptorCounter = 0;

} // namespace

velRangeDescriptor::velRangeDescriptor(QObject* owner) : QObject(owner)
{
    // Incrementing first makes the first name "brdxx1".
    setObjectName(QStringLiteral("brdxx%1").arg(++g_descriptorCounter));
}

#include "moc_velRangeDescriptor.cpp"
