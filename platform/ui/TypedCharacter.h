#pragma once

class QKeyEvent;

namespace vui {

// A typed character, not a navigation or editing key or a shortcut.
bool IsTypedCharacter(const QKeyEvent& key);

} // namespace vui
