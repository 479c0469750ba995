#pragma once

#include "components/data/mxCodeList.h"
#include "components/grid/mxBaseGrid.h"
#include "components/grid/mxEditCell.h"
#include "components/toolbar/mxToolBarLinks.h"
#include "platform/ui/TableGrid.h"

#include <QPixmap>
#include <QPointer>
#include <functional>

// The code-list grid's pictures, drawn on a transparent background: "CLDEFAULTENABLED" marks the
// default code, "CLSELECTOR" the active row. A null pixmap for any other name.
QPixmap CodeListGridPicture(const QString& name);

// The description cell of the code-list grid: an edit kept is saved to the list's file at once.
// Enter ends the edit with what was typed and moves to the next entry.
class moxCLGString : public moxEditCell {
    Q_OBJECT
public:
    explicit moxCLGString(QObject* owner = nullptr);

    void StartEditing(int row, int col, const QRect& rect, const moxCellAttributes& attributes,
                      vui::CellData data) override;
    // Stopping an edit with its value kept stores it through here.
    void SaveEditedData(vui::CellData data) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// The grid in which a site edits the descriptions of a code list and picks its default: row r shows
// the entry of code r - 1, every entry up to the list's capacity. Column 0 marks the default code
// and the active row; moving into it on an entry with a description makes that entry the default,
// unless the grid is read-only. In a list whose editors take code 0 for "none" (FlagsBlank) the row
// of code 0 is shown greyed and is neither typed into nor made the default: an entry there would
// read as blank in every editor.
class moxCodeListGrid : public vui::TableGrid, public moxToolBarControl {
    Q_OBJECT
    Q_INTERFACES(moxToolBarControl)
public:
    explicit moxCodeListGrid(QWidget* parent = nullptr);
    ~moxCodeListGrid() override;

    moxCodeList* CodeList() const { return m_codeList; }
    // Ends a description edit under way in the list it was typed for, then rebuilds the grid. A list
    // that goes away drops the edit and leaves the grid rebuilt without one.
    void SetCodeList(moxCodeList* list);
    bool ShowSelector() const { return m_showSelector; }
    void SetShowSelector(bool show);
    bool ShowDefault() const { return m_showDefault; }
    void SetShowDefault(bool show);
    const QString& UserFieldName() const { return m_userFieldName; }
    void SetUserFieldName(const QString& name) { m_userFieldName = name; }

    moxMessageStates MsgState() const { return m_status.MsgState(); }
    void SetMsgState(moxMessageStates state) { m_status.SetMsgState(state); }
    moxGridStatus& Status() { return m_status; }
    void SetEsLabelCaption(const QString& caption) { m_status.SetEsLabelCaption(caption); }

    moxCLGString* DescriptionCell() const { return m_description; }
    // The row of the first code a user can give an entry: that of code 1 where code 0 means "none".
    int FirstEntryRow() const;
    // The row of code 0 in a list where it means "none".
    bool IsNoneRow(int row) const;
    void Rebuild();
    // Fires OnValidate.
    void Validate();
    // End of the form's set-up.
    void Loaded();

    // What the form's toolbar asks: leaving the form ends the description edit. Ins and Del are the
    // grid's own.
    moxToolBarControlKind ToolBarControlKind() const override { return moxToolBarControlKind::CodeListGrid; }
    bool EditingCell() const override { return InEditingState(); }
    // Ends a description edit keeping the text, or discarding it when the cell refuses.
    void EndCellEdit() override;

    std::function<void(QObject* sender)> OnValidate;

    void AdjustAttributes(int row, int col, moxCellAttributes& attributes) const override;

protected:
    void DoActiveCellChanged(int row, int col) override;
    void DoBeginEdit(int row, int col, bool& allowIt) override;
    vui::CellData DoGetCellData(int row, int col) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void Build();
    void PaintRowHeader(QPainter& canvas, const QRect& rect, int row, bool& done) const;

    QPointer<moxCodeList> m_codeList;
    QMetaObject::Connection m_listDestroyed;
    vui::ColumnHeadingCell* m_headings = nullptr;
    vui::TableCell* m_rowHeaders = nullptr;
    moxCLGString* m_description = nullptr;
    moxGridStatus m_status;
    QPixmap m_defaultPicture;
    QPixmap m_selectorPicture;
    QString m_userFieldName;
    QString m_noneText = QStringLiteral("(none)");
    bool m_built = false;
    bool m_showSelector = true;
    bool m_showDefault = true;
};
