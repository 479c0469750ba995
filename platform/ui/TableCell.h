#pragma once

#include "platform/base/Currency.h"

#include <QColor>
#include <QFont>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QStringList>
#include <functional>
#include <variant>

class QKeyEvent;
class QPainter;
class QWidget;

namespace vui {

class TableGrid;

// What a cell lets the user do, from the least to the most restrictive.
enum class CellAccess { otxDefault, otxNormal, otxReadOnly, otxInvisible };
enum class CellAdjust {
    otaDefault,
    otaTopLeft,
    otaTopCenter,
    otaTopRight,
    otaCenterLeft,
    otaCenter,
    otaCenterRight,
    otaBottomLeft,
    otaBottomCenter,
    otaBottomRight
};
enum class CellTextStyle { tsFlat, tsRaised, tsLowered };

// How a cell's editor answers a key: the table does not want it, would like it (the cell's caret
// rule decides), or must have it.
enum class TableKeyWant { No, WouldLike, MustHave };

// What changed in the columns: one column, all, an insert, a delete, or two exchanged.
enum class TableAction { taGeneral, taSingle, taAll, taInsert, taDelete, taExchange };

// The value a cell draws or edits when the table's cell-data event supplies one instead of the
// cell's own source; each kind of cell reads the type it exchanges.
using CellData = std::variant<std::monostate, QString*, int*, vbase::Currency*, double*, bool*, QByteArray*>;

} // namespace vui

// The attributes the table and its cells resolve for each cell drawn or edited.
struct moxCellAttributes {
    vui::CellAccess access = vui::CellAccess::otxDefault;
    vui::CellAdjust adjust = vui::CellAdjust::otaDefault;
    QColor color;
    QFont font;
    QColor fontColor;
    QColor textHiColor;
    vui::CellTextStyle textStyle = vui::CellTextStyle::tsFlat;
};

namespace vui {

// A column cell of a table grid: draws the cells of the columns it is the default cell of and edits
// them through an editor widget it owns. Not a widget itself; owned by its form.
class TableCell : public QObject {
    Q_OBJECT
public:
    explicit TableCell(QObject* owner = nullptr);
    ~TableCell() override;

    TableGrid* Table() const { return m_table; }
    void SetTable(TableGrid* table);

    CellAccess Access() const { return m_access; }
    void SetAccess(CellAccess access);
    CellAdjust Adjust() const { return m_adjust; }
    void SetAdjust(CellAdjust adjust);
    // With TableColor (the default) the cell takes the table's colour, with TableFont its font.
    QColor Color() const { return m_color; }
    void SetColor(const QColor& colour);
    bool TableColor() const { return m_tableColor; }
    void SetTableColor(bool on);
    QFont Font() const { return m_font; }
    void SetFont(const QFont& font);
    QColor FontColor() const { return m_fontColor; }
    void SetFontColor(const QColor& colour);
    bool TableFont() const { return m_tableFont; }
    void SetTableFont(bool on);
    QColor TextHiColor() const { return m_textHiColor; }
    void SetTextHiColor(const QColor& colour);
    CellTextStyle TextStyle() const { return m_textStyle; }
    void SetTextStyle(CellTextStyle style);
    int Margin() const { return m_margin; }
    void SetMargin(int margin);
    // The click that activates a cell also starts its edit.
    bool AcceptActivationClick() const { return m_acceptActivationClick; }
    void SetAcceptActivationClick(bool on) { m_acceptActivationClick = on; }

    // Paints the cell itself and sets done, or leaves done false for the cell's own painting.
    std::function<void(TableCell& cell, QPainter& canvas, const QRect& rect, int row, int col,
                       const moxCellAttributes& attributes, CellData data, bool& done)>
        OnOwnerDraw;

    // The editor while it exists; nullptr for cells that do not edit.
    virtual QWidget* EditorControl() const { return nullptr; }
    // Owner drawing first; the cell's own painting when it did not draw.
    virtual void Paint(QPainter& canvas, const QRect& rect, int row, int col, const moxCellAttributes& attributes,
                       CellData data);
    virtual void EditHide();
    virtual void EditMove(const QRect& rect);
    virtual bool CanStopEditing(bool save);
    // Asks the table whether it wants a key pressed in the editor.
    virtual TableKeyWant FilterTableKey(const QKeyEvent& key) const;
    virtual void SaveEditedData(CellData data);
    virtual void StartEditing(int row, int col, const QRect& rect, const moxCellAttributes& attributes, CellData data);
    virtual void StopEditing(bool save, CellData data);
    virtual bool DoOwnerDraw(QPainter& canvas, const QRect& rect, int row, int col, const moxCellAttributes& attributes,
                             CellData data);
    // The cell's own attributes, then the table's: an unset access becomes the table's or
    // otxNormal, an unset adjust otaCenterLeft.
    virtual void ResolveAttributes(int row, int col, moxCellAttributes& attributes);

protected:
    // Fills the cell with its background; what cells without painting of their own show.
    virtual void PaintCell(QPainter& canvas, const QRect& rect, int row, int col, const moxCellAttributes& attributes,
                           CellData data);
    // Repaints the table's visible cells when a drawn attribute changed.
    void Changed();

private:
    QPointer<TableGrid> m_table;
    CellAccess m_access = CellAccess::otxDefault;
    CellAdjust m_adjust = CellAdjust::otaDefault;
    QColor m_color;
    QFont m_font;
    QColor m_fontColor;
    QColor m_textHiColor;
    CellTextStyle m_textStyle = CellTextStyle::tsFlat;
    int m_margin = 4;
    bool m_tableColor = true;
    bool m_tableFont = true;
    bool m_acceptActivationClick = false;
};

// The heading cell of a table's locked rows: one text per column, drawn in the locked colours,
// or the column letters A, B, C ... when ShowLetters is on.
class ColumnHeadingCell : public TableCell {
    Q_OBJECT
public:
    explicit ColumnHeadingCell(QObject* owner = nullptr);

    const QStringList& Headings() const { return m_headings; }
    void SetHeadings(const QStringList& headings);
    bool ShowLetters() const { return m_showLetters; }
    void SetShowLetters(bool on);
    bool UseWordWrap() const { return m_useWordWrap; }
    void SetUseWordWrap(bool on);

    // Columns moved or were added or removed: the texts follow an exchange of two columns.
    virtual void ColumnsChanged(int col1, int col2, TableAction action);

protected:
    // Replaces the texts without repainting (for a cell that rebuilds them while it paints).
    void ReplaceHeadings(const QStringList& headings) { m_headings = headings; }
    void PaintCell(QPainter& canvas, const QRect& rect, int row, int col, const moxCellAttributes& attributes,
                   CellData data) override;

private:
    QStringList m_headings;
    bool m_showLetters = true;
    bool m_useWordWrap = false;
};

} // namespace vui
