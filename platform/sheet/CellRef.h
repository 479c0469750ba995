#pragma once

#include <QString>
#include <QStringView>
#include <compare>
#include <optional>

namespace vsheet {

// A cell by row and column, both counted from 1 (column A is 1).
struct CellRef {
    int row = 1;
    int col = 1;

    // "B5" or "$B$5"; raises SheetError for anything else or a cell outside the sheet.
    static CellRef FromA1(QStringView text);
    QString ToA1() const;
    bool IsValid() const;

    auto operator<=>(const CellRef&) const = default;
};

// An inclusive rectangle of cells; a single cell converts to one.
struct Range {
    CellRef first; // top left
    CellRef last;  // bottom right

    Range() = default;
    Range(CellRef cell) : first(cell), last(cell) {}
    Range(CellRef a, CellRef b); // any two opposite corners

    // "B7:B262" or "B5"; raises SheetError like CellRef::FromA1.
    static Range FromA1(QStringView text);
    QString ToA1() const;

    int Rows() const { return last.row - first.row + 1; }
    int Cols() const { return last.col - first.col + 1; }
    qint64 CellCount() const { return qint64(Rows()) * Cols(); }
    bool Contains(CellRef cell) const;
    bool IsValid() const;

    bool operator==(const Range&) const = default;
};

// A cell as a formula names it, each part relative or absolute ("$B5").
struct CellAddress {
    CellRef cell;
    bool absRow = false;
    bool absCol = false;

    // The whole of text must be an address inside the sheet.
    static std::optional<CellAddress> Parse(QStringView text);
    QString ToString() const;

    bool operator==(const CellAddress&) const = default;
};

QString ColumnName(int col); // 1 -> "A", 27 -> "AA"

} // namespace vsheet
