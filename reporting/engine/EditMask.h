#pragma once

#include <QString>

// A text through an edit mask, as an edit box with that mask would show it.
//
// The mask has up to three parts separated by ";": the mask characters, "0" when the stored text
// holds only the typed characters (the literals are put in) or anything else when it holds the
// literals too, and the character an edit box shows for a missing one, which prints as a blank.
// Mask characters: L l (letter), A a (letter or digit), C c (any character), 0 9 (digit), # (digit
// or sign); capitals must be typed, the others may be left out. ">" turns what follows to capitals,
// "<" to small letters, "<>" stops either. "\" takes the next character as a literal, "_" prints a
// blank, "!" fills missing characters from the left instead of the right. Every other character is
// a literal, ":" and "/" included, so the text is the same under every locale.
QString FormatMaskText(const QString& editMask, const QString& text);
