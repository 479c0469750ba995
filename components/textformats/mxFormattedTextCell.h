#pragma once

#include "components/grid/mxBaseTableCell.h"
#include "components/textformats/mxFormattedText.h"

class moxFormattedTextCell;

// The formatted-text cell's in-cell editor: Enter types a new line, Alt+Down opens the format
// picker; the arrows leave it only from the edge of the text they point out of.
class moxFormattedTextCellEdit : public moxCellEditor<moxFormattedText> {
    Q_OBJECT
public:
    moxFormattedTextCellEdit(moxFormattedTextCell& cell, QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// A text drawn word-wrapped in its own format, kept in the companion blob field DataField + "Fmt".
// Data: the 68-byte format record followed by the text.
class moxFormattedTextCell : public moxBaseTableCell {
    Q_OBJECT
public:
    explicit moxFormattedTextCell(QObject* owner = nullptr);
    ~moxFormattedTextCell() override;

    moxFormattedTextCellEdit* Editor() const { return m_editor; }

    int MinLines() const { return m_minLines; }
    // Re-measures the grid's rows.
    void SetMinLines(int lines);
    // Fonts above it (when above 5) are drawn at it; 0: no cap. Re-measures the grid's rows.
    int MaxFontSize() const { return m_maxFontSize; }
    void SetMaxFontSize(int size);

    QWidget* EditorControl() const override;
    void Paint(QPainter& canvas, const QRect& rect, int row, int col, const moxCellAttributes& attributes,
               vui::CellData data) override;
    void StartEditing(int row, int col, const QRect& rect, const moxCellAttributes& attributes,
                      vui::CellData data) override;
    void EditMove(const QRect& rect) override;
    void SaveEditedData(vui::CellData data) override;
    void StopEditing(bool save, vui::CellData data) override;
    void ValidateCell(QObject* sender) override;
    int RowHeightFor(const moxCellAttributes& attributes, int width) override;

protected:
    moxDataEditor* BoundEditor() const override { return m_editor; }

private:
    struct Shown {
        QString text;
        QFont font;
        QColor fontColor;
        QColor background;
        int flags = Qt::AlignLeft;
    };
    // The text and format of the data or of the record at hand, the font capped.
    Shown ShownText(const moxCellAttributes& attributes, vui::CellData data) const;
    void Remeasure();

    QPointer<moxFormattedTextCellEdit> m_editor;
    int m_minLines = 1;
    int m_maxFontSize = 0;
};
