#include "installers/kit/cmp_TTranslator.h"

#include "installers/kit/KitFormat.h"

namespace vkit {
namespace {

TTranslator* g_active = nullptr;

} // namespace

void TTranslator::AddMessage(const QString& english, const QString& translated)
{
    m_messages.insert(english, translated);
}

QString TTranslator::TranslateMessage(const QString& message) const
{
    return m_messages.value(message, message);
}

TTranslator* ActiveTranslator()
{
    return g_active;
}

void SetActiveTranslator(TTranslator* translator)
{
    g_active = translator;
}

QString TranslateMessage(const QString& message)
{
    return g_active ? g_active->TranslateMessage(message) : message;
}

IException::IException(const QString& message) : ECustomCobblewayAbnormal(TranslateMessage(message))
{
}

IException::IException(const QString& format, const QVariantList& arguments)
    : ECustomCobblewayAbnormal(KitFormat(TranslateMessage(format), arguments))
{
}

} // namespace vkit
