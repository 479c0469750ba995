#pragma once

#include "platform/sheet/Cell.h"

#include <optional>
#include <vector>

namespace vsheet {

// Cells copied from a sheet, or text from elsewhere, ready to be pasted. A copy keeps contents,
// formats and the values shown, and moves relative references when pasted at another place.
class Clipboard final {
public:
    Clipboard() = default;
    // Tab between cells, a line break after each row; each piece is read as a typed entry.
    // Raises SheetError when the text has more cells than a workbook holds.
    static Clipboard FromText(const QString& text);

    bool IsEmpty() const { return m_rows == 0; }
    int Rows() const { return m_rows; }
    int Cols() const { return m_cols; }
    // The entries (formulas as "=..."), tab between cells, a line break after each row.
    QString Text() const;

private:
    friend class Sheet;

    struct Item {
        int row = 0; // from the top left, 0-based
        int col = 0;
        CellContent content;
        Value value;                      // what Paste Values puts
        std::optional<CellFormat> format; // none for text from elsewhere
        QString entry;
    };

    std::vector<Item> m_items; // row by row
    int m_rows = 0;
    int m_cols = 0;
    std::optional<CellRef> m_origin; // where a copy came from
};

} // namespace vsheet
