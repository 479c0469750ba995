#pragma once

#include "components/data/mxCodeList.h"
#include "components/data/mxTable.h"
#include "components/editors/mxEditProtocol.h"
#include "components/forms/mxTypSup.h"
#include "platform/ui/TableGrid.h"

#include <QPointer>
#include <QString>
#include <functional>
#include <unordered_map>

class QKeyEvent;
class QLineEdit;
class moxBaseGrid;

// The message state last judged for each row of one column; an entry exists once a row has been
// judged, msNone included.
class moxCellStates {
public:
    moxMessageStates GetState(int row) const;
    bool HasState(int row) const { return m_states.contains(row); }
    void SetState(int row, moxMessageStates state) { m_states[row] = state; }
    void Clear() { m_states.clear(); }

private:
    std::unordered_map<int, moxMessageStates> m_states;
};

// What a cell does when its OnValidate handler raises.
enum class moxHandlerErrors { Swallow, MakeError, Propagate };

// The base of every data-aware column cell of a moxBaseGrid: bound to one field of the grid's
// table, it judges each row once, the first time the row is drawn or measured, keeps that state per
// row and draws warnings and errors in their colours. Its in-cell editor is one of the bound
// editors; the cell never writes the field itself: forms call the editor's WriteToField from the
// grid's done-edit handler and post.
class moxBaseTableCell : public vui::TableCell {
    Q_OBJECT
public:
    explicit moxBaseTableCell(QObject* owner = nullptr);
    ~moxBaseTableCell() override;

    moxValidationEvent OnValidate;
    moxCellResolveAttributesEvent OnResolveAttributes;

    moxCodeList* MsgTable() const { return m_msgTable; }
    virtual void SetMsgTable(moxCodeList* table);
    int MsgNormal() const { return m_msgNormal; }
    virtual void SetMsgNormal(int code);
    int MsgWarn() const { return m_msgWarn; }
    virtual void SetMsgWarn(int code);
    int MsgError() const { return m_msgError; }
    virtual void SetMsgError(int code);
    moxMessageStates MsgState() const { return m_msgState; }
    virtual void SetMsgState(moxMessageStates state);
    moxTable* DataTable() const { return m_dataTable; }
    // A field named for another table is dropped when the table is open and lacks it.
    virtual void SetDataTable(moxTable* table);
    const QString& DataField() const { return m_dataField; }
    // Without a table the name is refused; an open table must have the field.
    virtual void SetDataField(const QString& name);
    const QString& ColumnHeading() const { return m_columnHeading; }
    // The grid's headings are rebuilt and its cells repainted.
    void SetColumnHeading(const QString& heading);
    const QString& UserFieldName() const { return m_userFieldName; }
    void SetUserFieldName(const QString& name) { m_userFieldName = name; }
    // End of the form's set-up: the heading becomes the site's prompt for UserFieldName.
    void Loaded();

    // The message of the current state from MsgTable; empty for msNone or a code outside it.
    QString GetMessageText() const;
    // The state a row was judged in, as it is drawn; the grid has the row's record current while
    // it asks.
    virtual moxMessageStates RowMsgState(int row) const;
    // Why a row warns or is in error, for the grid's tool tip and message line: the message table's
    // text for the state's code, else the program's general text; empty for a row in neither state.
    QString RowMessageText(int row) const;
    // Judges the stored value of the record (Sender the cell) or the editor's value (Sender the
    // editor) and sets MsgState.
    virtual void ValidateCell(QObject* sender);
    // The height the cell needs for the record being measured at that column width.
    virtual int RowHeightFor(const moxCellAttributes& attributes, int width);
    // The column width the cell's widest text needs in the metrics' font; 0 when any width serves.
    virtual int FittingWidth(const QFontMetrics&) const { return 0; }

    moxCellStates& States() { return m_states; }
    int EditRow() const { return m_editRow; }
    int EditCol() const { return m_editCol; }
    moxBaseGrid* Grid() const;

    // Refused while the stored value of the record is in error.
    bool CanStopEditing(bool save) override;
    // Saves the edit when asked, keeps the in-cell editor's message state for the row and hides it.
    void StopEditing(bool save, vui::CellData data) override;
    void ResolveAttributes(int row, int col, moxCellAttributes& attributes) override;

protected:
    // The table whose current record is the row being drawn or measured (nullptr for a row without a
    // record), else the bound table.
    vdb::Table* RecordTable() const;
    // The bound field of that table's current record; nullptr when there is none.
    vdb::Field* RecordField() const;
    // True while a row's stored value is judged for drawing; the editor then keeps its own state.
    bool JudgingDrawnRow() const { return m_judgingDrawnRow; }
    // The state an in-cell editor holds follows the cell's, except while drawn rows are judged.
    void PassStateTo(moxDataEditor* editor) const;
    // The common part of the editor's set-up and of the start of an edit.
    void SetUpEditor(moxDataEditor& editor);
    void BeginEdit(int row, int col);
    void StoreEditState(moxMessageStates state);
    // Runs OnValidate on the value with Rslt preset to msNormal, then SetMsgState.
    void Judge(const vbase::Variant& value, moxHandlerErrors errors);
    // The editor settings that follow the cell's.
    virtual moxDataEditor* BoundEditor() const { return nullptr; }
    // The editor takes the cell's font and colours (the grid's editing colour) and is placed.
    static void DressEditor(QWidget& editor, const moxCellAttributes& attributes);
    bool IsActiveCellOfFocusedGrid(int row, int col) const;
    // Fills the cell in the highlight colours and makes the text colour the highlighted one.
    static void Highlight(QPainter& canvas, const QRect& rect, moxCellAttributes& attributes);
    // Applies the colours of msWarn and msError from MessageStateStyles.
    static void ApplyStateColours(moxMessageStates state, moxCellAttributes& attributes);
    // The text flags the cells draw with for an adjust.
    static int AlignmentFlags(vui::CellAdjust adjust);

private:
    // The message table's text for the state's code; empty for msNone or a code outside it.
    QString TableMessage(moxMessageStates state) const;
    void ApplyRowState(int row, moxCellAttributes& attributes) const;
    void RunResolveHandler(int row, int col, moxCellAttributes& attributes);

    QPointer<moxCodeList> m_msgTable;
    int m_msgNormal = -1;
    int m_msgWarn = -1;
    int m_msgError = -1;
    moxMessageStates m_msgState = moxMessageStates::msNone;
    QPointer<moxTable> m_dataTable;
    QString m_dataField;
    moxCellStates m_states;
    int m_editRow = -1;
    int m_editCol = -1;
    QString m_columnHeading;
    QString m_userFieldName;
    bool m_judgingDrawnRow = false;
};

// What every in-cell editor does for its cell: keys the grid must have go to it, keys it would
// like go to it when the editor's caret rule says so; leaving the editor asks the grid to end the
// edit keeping the value.
class moxCellEditorLink {
public:
    using CaretRule = std::function<bool(const QKeyEvent& key)>;

    explicit moxCellEditorLink(moxBaseTableCell& cell) : m_cell(&cell) {}

    moxBaseTableCell* Cell() const { return m_cell; }
    // True when the key went to the grid.
    bool RouteKey(QKeyEvent& key, const CaretRule& wouldLikeRule) const;
    // Tab and Shift+Tab stay in the editor when the grid takes them.
    bool KeepsTab() const;
    // The editor's end of an in-place edit: asks the grid to stop editing and keep the value.
    bool EndEdit() const;

    // The caret of a line editor.
    static bool AtStart(const QLineEdit& editor);
    static bool AtEnd(const QLineEdit& editor);
    static bool AllSelected(const QLineEdit& editor);

private:
    QPointer<moxBaseTableCell> m_cell;
};

// The in-cell editor of a cell: the data-aware editor Editor inside the grid, whose Tab and end of
// edit go to the grid through its link. Each cell's editor adds which keys it hands to the grid.
template <class Editor>
class moxCellEditor : public Editor {
public:
    moxCellEditor(moxBaseTableCell& cell, QWidget* parent) : Editor(parent), m_link(cell) {}

protected:
    bool focusNextPrevChild(bool next) override { return m_link.KeepsTab() ? false : Editor::focusNextPrevChild(next); }
    bool EndInPlaceEdit() override { return m_link.EndEdit(); }

    moxCellEditorLink m_link;
};
