#pragma once

#include "components/editors/mxDateEdit.h"
#include "components/editors/mxTimeEdit.h"
#include "components/grid/mxBaseTableCell.h"

class moxDateCell;
class moxTimeCell;

// The date cell's in-cell editor.
class moxDateCellEdit : public moxCellEditor<moxDateEdit> {
    Q_OBJECT
public:
    moxDateCellEdit(moxDateCell& cell, QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// A date in the short date format, or with IsTimeStamp a read-only date and time
// ("d-MMM-yyyy h:nn:ss am/pm"); 0 shows empty. Data: double (a TDateTime).
class moxDateCell : public moxBaseTableCell {
    Q_OBJECT
public:
    explicit moxDateCell(QObject* owner = nullptr);
    ~moxDateCell() override;

    moxDateCellEdit* Editor() const { return m_editor; }

    bool IsTimeStamp() const { return m_isTimeStamp; }
    // Setting it makes the cell read-only.
    void SetIsTimeStamp(bool timeStamp);

    QString DisplayText(vbase::TDateTime value) const;
    int FittingWidth(const QFontMetrics& metrics) const override;

    QWidget* EditorControl() const override;
    void Paint(QPainter& canvas, const QRect& rect, int row, int col, const moxCellAttributes& attributes,
               vui::CellData data) override;
    void StartEditing(int row, int col, const QRect& rect, const moxCellAttributes& attributes,
                      vui::CellData data) override;
    void EditMove(const QRect& rect) override;
    void SaveEditedData(vui::CellData data) override;
    void ValidateCell(QObject* sender) override;

protected:
    moxDataEditor* BoundEditor() const override { return m_editor; }

private:
    QPointer<moxDateCellEdit> m_editor;
    bool m_isTimeStamp = false;
};

// The time cell's in-cell editor: the time edit with its quick entry.
class moxTimeCellEdit : public moxCellEditor<moxTimeEdit> {
    Q_OBJECT
public:
    moxTimeCellEdit(moxTimeCell& cell, QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// A time of day in the short time format, right-aligned; 0 shows empty. Data: double (a TDateTime).
class moxTimeCell : public moxBaseTableCell {
    Q_OBJECT
public:
    explicit moxTimeCell(QObject* owner = nullptr);
    ~moxTimeCell() override;

    moxTimeCellEdit* Editor() const { return m_editor; }

    QString DisplayText(vbase::TDateTime value) const;

    QWidget* EditorControl() const override;
    void Paint(QPainter& canvas, const QRect& rect, int row, int col, const moxCellAttributes& attributes,
               vui::CellData data) override;
    void StartEditing(int row, int col, const QRect& rect, const moxCellAttributes& attributes,
                      vui::CellData data) override;
    void SaveEditedData(vui::CellData data) override;
    void ValidateCell(QObject* sender) override;

protected:
    moxDataEditor* BoundEditor() const override { return m_editor; }

private:
    QPointer<moxTimeCellEdit> m_editor;
};
