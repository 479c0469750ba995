#pragma once

#include "components/editors/mxCheckBox.h"
#include "components/grid/mxBaseTableCell.h"
#include "platform/ui/ImageList.h"

#include <memory>

class moxCheckBoxCell;

// The check-box cell's in-cell editor: Space and Escape stay with it, other keys the grid takes go
// to the grid.
class moxCheckBoxEdit : public moxCellEditor<moxCheckBox> {
    Q_OBJECT
public:
    moxCheckBoxEdit(moxCheckBoxCell& cell, QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// A Boolean shown as a tick on checked rows only; the active cell shows a framed box, ticked or
// not. Data: bool.
class moxCheckBoxCell : public moxBaseTableCell {
    Q_OBJECT
public:
    static constexpr int IndexChecked = 0;
    static constexpr int IndexNotChecked = 1;
    static constexpr int IndexCheckedDisabled = 2;
    static constexpr int IndexNotCheckedDisabled = 3;

    explicit moxCheckBoxCell(QObject* owner = nullptr);
    ~moxCheckBoxCell() override;

    moxCheckBoxEdit* Editor() const { return m_editor; }
    // The four glyphs, owned by the cell; the same list serves an enabled and a disabled grid.
    vui::ImageList* Images() const { return m_images.get(); }

    int ImageMargin() const { return m_imageMargin; }
    void SetImageMargin(int margin);
    const QString& Caption() const { return m_caption; }
    void SetCaption(const QString& caption);

    // The value of the row: from the data when given, else the record's; false when unreadable.
    bool RowValue(vui::CellData data) const;

    QWidget* EditorControl() const override;
    void Paint(QPainter& canvas, const QRect& rect, int row, int col, const moxCellAttributes& attributes,
               vui::CellData data) override;
    void StartEditing(int row, int col, const QRect& rect, const moxCellAttributes& attributes,
                      vui::CellData data) override;
    void SaveEditedData(vui::CellData data) override;
    void ValidateCell(QObject* sender) override;
    int RowHeightFor(const moxCellAttributes& attributes, int width) override;

protected:
    moxDataEditor* BoundEditor() const override { return m_editor; }

private:
    QPointer<moxCheckBoxEdit> m_editor;
    std::unique_ptr<vui::ImageList> m_images;
    int m_imageMargin = 0;
    QString m_caption;
};
