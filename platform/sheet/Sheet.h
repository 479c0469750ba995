#pragma once

#include "platform/sheet/Cell.h"
#include "platform/sheet/Clipboard.h"

#include <functional>
#include <map>
#include <optional>

namespace vsheet {

class Workbook;
struct SheetData;

// One sheet of a workbook: cells by row and column, their formats, protection, selection.
//
// The Set... writes are the program's: protection limits what the user does (Enter, Cut, Paste,
// Paste Values), never the program. With automatic recalculation on, every change of contents
// recalculates the workbook before it returns; format changes need no recalculation.
class Sheet final {
public:
    Sheet(const Sheet&) = delete;
    Sheet& operator=(const Sheet&) = delete;

    const QString& Name() const { return m_name; }

    // Contents. A cell outside the sheet raises std::out_of_range; a new cell beyond what a
    // workbook holds raises SheetError.
    void SetNumber(CellRef cell, double number);           // std::invalid_argument when not finite
    void SetText(CellRef cell, const QString& text);       // "" empties the cell
    void SetFormula(CellRef cell, const QString& formula); // with or without "="; SheetError
    void SetEntry(CellRef cell, const QString& entry);     // as typed, see CellContent::FromEntry
    void ClearContents(const Range& range);
    void Clear(const Range& range); // contents and formats

    CellKind Kind(CellRef cell) const;
    Value ValueAt(CellRef cell) const;
    // The cell's number; 0 for an empty cell, a text, a logical value or an error.
    double Number(CellRef cell) const;
    QString Entry(CellRef cell) const;
    // The value in its number format; a formula's entry while formulas are shown.
    QString DisplayText(CellRef cell) const;

    // Formats.
    CellFormat Format(CellRef cell) const;
    void SetNumberFormat(const Range& range, const QString& pattern); // SheetError for an unknown pattern
    void SetAlignment(const Range& range, Alignment alignment);
    void SetFont(const Range& range, const Font& font);
    void SetBackground(const Range& range, quint32 colour);
    void SetLocked(const Range& range, bool locked);

    // Protection.
    bool IsProtected() const { return m_protected; }
    void SetProtected(bool on) { m_protected = on; }
    bool IsEditable(CellRef cell) const; // false for a locked cell of a protected sheet
    // The user's entry: SetEntry, refused with SheetError for a cell that is not editable.
    void Enter(CellRef cell, const QString& entry);

    // Clipboard. Cut, Paste and Paste Values refuse (SheetError, nothing changed) when a cell they
    // would change is not editable. A paste covers the clipboard's size from topLeft: cells the
    // copy left empty are emptied. Paste takes contents (relative references moved) and formats,
    // except that each cell keeps its own locked flag; Paste Values takes the values shown.
    Clipboard Copy(const Range& range) const;
    Clipboard Cut(const Range& range); // copies, then clears contents and formats
    void Paste(CellRef topLeft, const Clipboard& clipboard);
    void PasteValues(CellRef topLeft, const Clipboard& clipboard);

    // Selection: a range and its active cell, which lies inside it (std::invalid_argument).
    const Range& Selection() const { return m_selection; }
    CellRef ActiveCell() const { return m_activeCell; }
    void Select(const Range& range, CellRef active);

    bool ShowFormulas() const { return m_showFormulas; }
    void SetShowFormulas(bool on) { m_showFormulas = on; }
    const std::optional<Range>& PrintArea() const { return m_printArea; }
    void SetPrintArea(const std::optional<Range>& area);
    // The smallest range holding every stored cell; none for a blank sheet.
    std::optional<Range> UsedRange() const;

    const Cell* FindCell(CellRef cell) const;
    // Calls visit for each stored cell in range, row by row, until it returns false. Gives the
    // number of look-ups made besides the visits, which the evaluator counts as work.
    qint64 ForEachCell(const Range& range, const std::function<bool(CellRef, const Cell&)>& visit) const;
    qsizetype StoredCellCount() const { return qsizetype(m_cells.size()); }

private:
    friend class Workbook;
    friend class Recalculation;

    Sheet(Workbook& book, QString name);

    static quint64 Key(CellRef cell) { return (quint64(cell.row) << 16) | quint64(cell.col); }
    static CellRef FromKey(quint64 key) { return CellRef{int(key >> 16), int(key & 0xFFFF)}; }
    static void CheckCell(CellRef cell);
    static void CheckRange(const Range& range);

    void SetContent(CellRef cell, CellContent content);
    // Creates the cells of range that do not exist yet, when the workbook has room for them.
    void Reserve(const Range& range);
    template <typename Change>
    void ChangeFormats(const Range& range, Change change);
    void DropIfBlank(std::map<quint64, Cell>::iterator it);
    void CheckEditable(const Range& range) const;
    Range PasteArea(CellRef topLeft, const Clipboard& clipboard) const;
    void Changed();

    SheetData ToData() const;
    void Restore(const SheetData& data);

    Workbook* m_book;
    QString m_name;
    std::map<quint64, Cell> m_cells; // row by row
    bool m_protected = false;
    bool m_showFormulas = false;
    std::optional<Range> m_printArea;
    Range m_selection;
    CellRef m_activeCell;
};

} // namespace vsheet
