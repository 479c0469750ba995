#pragma once

#include <QtGlobal>

// A workbook is outside input (a file, a blob of a shared table), so everything that sizes
// memory or work has a ceiling. The reader checks each one before it allocates.
namespace vsheet::limits {

inline constexpr int MaxRows = 65536;
inline constexpr int MaxCols = 256; // A .. IV
inline constexpr int MaxSheets = 64;
inline constexpr int MaxSheetNameLength = 31;
inline constexpr qsizetype MaxCells = 100000; // stored cells of a workbook, formatted ones too
inline constexpr int MaxFormulaLength = 2048; // characters, without the "="
inline constexpr int MaxTextLength = 32767;   // characters of a text cell
inline constexpr int MaxNestingDepth = 64;    // brackets, calls and unary operators inside each other
inline constexpr int MaxArguments = 255;
inline constexpr int MaxNumberFormatLength = 64;
inline constexpr qsizetype MaxBlockSize = 16 * 1024 * 1024;
// Cell visits of one recalculation; beyond it the cells not yet computed show #CALC!.
inline constexpr qint64 MaxRecalcSteps = 10000000;

} // namespace vsheet::limits
