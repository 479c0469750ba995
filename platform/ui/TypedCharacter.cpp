/*
 * Tells typed text from shortcuts by the modifiers held and the first character of the key's text.
 */
#include "platform/ui/TypedCharacter.h"

#include <QKeyEvent>

namespace vui {

bool IsTypedCharacter(const QKeyEvent& key)
{
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = key.text();
    return !text.isEmpty() && text.at(0).isPrint();
}

} // namespace vui
