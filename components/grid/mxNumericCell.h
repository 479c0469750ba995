#pragma once

#include <optional>

#include "components/editors/mxNumericEdit.h"
#include "components/grid/mxBaseTableCell.h"

class moxNumericCell;

// The numeric cell's in-cell editor.
class moxNumericCellEdit : public moxCellEditor<moxNumericEdit> {
    Q_OBJECT
public:
    moxNumericCellEdit(moxNumericCell& cell, QWidget* parent);

protected:
    bool JudgesTypedText() const override { return false; }
    void keyPressEvent(QKeyEvent* event) override;
};

// Integers, percentages, money and quantities, right-aligned in the kind's format with
// DPointsDisplay decimals; 0 shows blank with BlankIfZero. Data: int for ntInteger, else Currency.
class moxNumericCell : public moxBaseTableCell {
    Q_OBJECT
public:
    explicit moxNumericCell(QObject* owner = nullptr);
    ~moxNumericCell() override;

    moxNumericCellEdit* Editor() const { return m_editor; }
    // The integer typed into the editor, before it is made; read it before the record moves, as
    // the editor follows the record and shows the stored number again.
    std::optional<int> TypedInteger() const;

    moxNumericTypes NumericType() const { return m_numericType; }
    // Before the first edit a change of kind gives both ends the kind's defaults.
    void SetNumericType(moxNumericTypes type);
    vbase::Currency RangeHi() const { return m_rangeHi; }
    void SetRangeHi(vbase::Currency value);
    vbase::Currency RangeLo() const { return m_rangeLo; }
    void SetRangeLo(vbase::Currency value);
    int DPointsDisplay() const { return m_dPointsDisplay; }
    void SetDPointsDisplay(int decimals);
    bool BlankIfZero() const { return m_blankIfZero; }
    void SetBlankIfZero(bool blank);

    // The text a value is drawn with.
    QString DisplayText(vbase::Currency value) const;

    QWidget* EditorControl() const override;
    void Paint(QPainter& canvas, const QRect& rect, int row, int col, const moxCellAttributes& attributes,
               vui::CellData data) override;
    void StartEditing(int row, int col, const QRect& rect, const moxCellAttributes& attributes,
                      vui::CellData data) override;
    void SaveEditedData(vui::CellData data) override;
    void EditMove(const QRect& rect) override;
    void ValidateCell(QObject* sender) override;

protected:
    moxDataEditor* BoundEditor() const override { return m_editor; }

private:
    void CreateEditor();

    QPointer<moxNumericCellEdit> m_editor;
    moxNumericTypes m_numericType = moxNumericTypes::ntInteger;
    vbase::Currency m_rangeHi;
    vbase::Currency m_rangeLo;
    int m_dPointsDisplay = 2;
    bool m_blankIfZero = true;
};
