#pragma once

#include "components/editors/mxCTEdit.h"
#include "components/grid/mxBaseTableCell.h"

#include <QStringList>

class moxCTEditCell;

// The code-table cell's in-cell editor.
class moxCTEditCellEdit : public moxCellEditor<moxCTEdit> {
    Q_OBJECT
public:
    moxCTEditCellEdit(moxCTEditCell& cell, QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// A code of a code list shown as its description (blank codes coloured by the list's blank rules),
// or without a code list an entry of Items: the field holds the entry's index, or for a string
// field its text. Data: int.
class moxCTEditCell : public moxBaseTableCell {
    Q_OBJECT
public:
    explicit moxCTEditCell(QObject* owner = nullptr);
    ~moxCTEditCell() override;

    moxCTEditCellEdit* Editor() const { return m_editor; }

    moxCodeList* CodeList() const { return m_codeList; }
    void SetCodeList(moxCodeList* list);
    bool ShowBitMaps() const { return false; }
    void SetShowBitMaps(bool) {}
    QStringList& Items() { return m_items; }
    const QStringList& Items() const { return m_items; }

    // The text a row shows: from the data when given, else from the record at hand.
    QString RowText(vui::CellData data) const;

    QWidget* EditorControl() const override;
    void Paint(QPainter& canvas, const QRect& rect, int row, int col, const moxCellAttributes& attributes,
               vui::CellData data) override;
    void StartEditing(int row, int col, const QRect& rect, const moxCellAttributes& attributes,
                      vui::CellData data) override;
    void SaveEditedData(vui::CellData data) override;
    void ResolveAttributes(int row, int col, moxCellAttributes& attributes) override;
    void ValidateCell(QObject* sender) override;
    // A blank code is drawn in the blank's state whether or not the row was judged.
    moxMessageStates RowMsgState(int row) const override;
    int RowHeightFor(const moxCellAttributes& attributes, int width) override;

protected:
    moxDataEditor* BoundEditor() const override { return m_editor; }

private:
    QString ItemText(qint64 index) const;
    // The state a blank code has under the code list's rules.
    moxMessageStates BlankState() const;
    // The record's code, the list's default standing in for a null.
    int RecordCode() const;
    void ShowRecordEntry();

    QPointer<moxCTEditCellEdit> m_editor;
    QPointer<moxCodeList> m_codeList;
    QStringList m_items;
};
