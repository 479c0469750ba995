#pragma once
// Questions that many editing windows ask in the same words.

namespace vcore {

inline constexpr char ErrorsQuestion[] = "There are errors on the form, any edits will be lost. Is this what you want?";

} // namespace vcore
