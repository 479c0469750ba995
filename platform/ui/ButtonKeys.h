#pragma once

#include <vector>

class QAbstractButton;

namespace vui {

// Keyboard use of a column of buttons such as the control panel's: Up and Down move the focus to
// the previous or next button that is shown and enabled (round the ends), Home and End to the
// first and last, Enter and Return click the focused button. The buttons take the focus.
void EnableButtonColumnKeys(const std::vector<QAbstractButton*>& buttons);

// Gives each caption a mnemonic letter no other of the buttons has: the first free initial of
// one of its words, else its first free letter; a caption that has one keeps it.
void AssignMnemonics(const std::vector<QAbstractButton*>& buttons);

} // namespace vui
