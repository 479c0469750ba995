#pragma once

#include "components/editors/mxEdit.h"
#include "components/grid/mxBaseTableCell.h"

class moxEditCell;
class moxIntIdCell;

// The text cell's in-cell editor. Enter counts as Left: at the start of the text it moves to the
// previous column, elsewhere it moves the caret one character left.
class moxEditCellEdit : public moxCellEditor<moxEdit> {
    Q_OBJECT
public:
    moxEditCellEdit(moxEditCell& cell, QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// Free text, drawn word-wrapped from the top left; rows grow to the wrapped text. Data: QString.
class moxEditCell : public moxBaseTableCell {
    Q_OBJECT
public:
    explicit moxEditCell(QObject* owner = nullptr);
    ~moxEditCell() override;

    moxEditCellEdit* Editor() const { return m_editor; }

    int MaxLength() const { return m_maxLength; }
    // Bound to an open table, a length the string field cannot hold becomes the field's size.
    void SetMaxLength(int length);
    // The in-cell editor refuses characters Windows-1252 lacks.
    void SetCp1252Only(bool only);

    void SetDataTable(moxTable* table) override;
    void SetDataField(const QString& name) override;

    QWidget* EditorControl() const override;
    void Paint(QPainter& canvas, const QRect& rect, int row, int col, const moxCellAttributes& attributes,
               vui::CellData data) override;
    void StartEditing(int row, int col, const QRect& rect, const moxCellAttributes& attributes,
                      vui::CellData data) override;
    void SaveEditedData(vui::CellData data) override;
    // Ending an edit to keep it judges the typed text: a text in error stays in the editor.
    bool CanStopEditing(bool save) override;
    void ValidateCell(QObject* sender) override;
    int RowHeightFor(const moxCellAttributes& attributes, int width) override;

protected:
    moxDataEditor* BoundEditor() const override { return m_editor; }
    // The text of the record at hand; empty without one or when it cannot be read.
    QString RecordText() const;

private:
    int CappedLength(int length) const;

    QPointer<moxEditCellEdit> m_editor;
    int m_maxLength = 0;
    bool m_cp1252Only = false;
};

// The integer-id cell's in-cell editor.
class moxIntIdCellEdit : public moxCellEditor<moxIntIdEdit> {
    Q_OBJECT
public:
    moxIntIdCellEdit(moxIntIdCell& cell, QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// Whole-number identifiers, right-aligned, 0 blank. Leaving an editor whose typed value is in error
// is refused. Data: int.
class moxIntIdCell : public moxBaseTableCell {
    Q_OBJECT
public:
    explicit moxIntIdCell(QObject* owner = nullptr);
    ~moxIntIdCell() override;

    moxIntIdCellEdit* Editor() const { return m_editor; }

    QWidget* EditorControl() const override;
    void Paint(QPainter& canvas, const QRect& rect, int row, int col, const moxCellAttributes& attributes,
               vui::CellData data) override;
    void StartEditing(int row, int col, const QRect& rect, const moxCellAttributes& attributes,
                      vui::CellData data) override;
    void SaveEditedData(vui::CellData data) override;
    // The typed value is judged, not the stored one.
    bool CanStopEditing(bool save) override;
    void ValidateCell(QObject* sender) override;
    int RowHeightFor(const moxCellAttributes& attributes, int width) override;

protected:
    moxDataEditor* BoundEditor() const override { return m_editor; }

private:
    QPointer<moxIntIdCellEdit> m_editor;
};
