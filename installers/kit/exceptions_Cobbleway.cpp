/*
 * Gives the kit's exceptions their texts: the root keeps the message both as std::runtime_error's
 * narrow string and as the original QString, and four classes pass fixed wording up to it.
 */
#include "installers/kit/exceptions_Cobbleway.h"

namespace vkit {

Exception::Exception(const QString& message) : std::runtime_error(message.toStdString()), m_message(message)
{
}

EAbort::EAbort() : Exception(QStringLiteral("Operation aborted"))
{
}

EAIUserAbort::EAIUserAbort() : EAI(QStringLiteral("Installation aborted by the user"))
{
}

ECompressDiskFull::ECompressDiskFull() : ECoblCompress(QStringLiteral("The disk is full"))
{
}

ECompressAborted::ECompressAborted() : ECoblCompress(QStringLiteral("Operation aborted by user"))
{
}

} // namespace vkit
