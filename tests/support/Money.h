#pragma once
// An amount written as the tests write it ("12.34"), exact.
#include "platform/base/Currency.h"

#include <QString>

namespace vtest {

inline vbase::Currency Money(const char* text)
{
    return vbase::Currency::Parse(QString::fromLatin1(text));
}

} // namespace vtest
