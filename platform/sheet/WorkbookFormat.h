#pragma once

#include "platform/sheet/Cell.h"

#include <QByteArray>
#include <QByteArrayView>
#include <optional>
#include <vector>

namespace vsheet {

struct CellData {
    CellRef cell;
    CellContent content;
    CellFormat format;
};

struct SheetData {
    QString name;
    bool isProtected = false;
    bool showFormulas = false;
    std::optional<Range> printArea;
    std::vector<CellData> cells; // row by row
};

struct WorkbookData {
    std::vector<SheetData> sheets;
};

// The stored workbook, little-endian: "VWBK", version (u16), body length (u32), body. Every
// version ever written stays readable. Bytes after the body may only be zeros, the padding of a
// fixed-size transfer block.
//
// Version 1 body: sheet count (u16); per sheet: name (str16), flags (u8: 1 protected, 2 formulas
// shown, 4 print area), print area when flagged (u32 row, u16 col, u32 row, u16 col), cell count
// (u32), cells in row order; per cell: row (u32), col (u16), kind (u8: 0 format only, 1 number,
// 2 text, 3 formula), number (f64) or text (str32) or formula without "=" (str16), number format
// (str8), alignment (u8), font and lock flags (u8: 1 bold, 2 italic, 4 locked), font colour (u32),
// background (u32). strN: byte length (uN), then UTF-8.
inline constexpr quint16 WorkbookFormatVersion = 1;

QByteArray EncodeWorkbook(const WorkbookData& workbook); // SheetError when over limits::MaxBlockSize
// Checks every count, length and value against the limits before it allocates; SheetError.
WorkbookData DecodeWorkbook(QByteArrayView block);

} // namespace vsheet
