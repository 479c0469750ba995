/*
 * Holds the shared steps of the rooms windows that need care with focus, posting or dragging.
 * PlaceLookUp sets up a look-up editor, GridFocusChange sorts real focus changes from passing
 * ones, WriteCellEdit takes an in-cell edit through to the table, and RunPickerDrag starts a drag
 * known by its MIME type.
 */
#include "rooms/windows/RoomFormParts.h"

#include "components/editors/mxEditProtocol.h"
#include "components/grid/mxBaseGrid.h"
#include "core/windows/velGeneralSupport.h"

#include <QApplication>
#include <QDrag>
#include <QFocusEvent>
#include <QMimeData>

namespace vrooms {

moxLookUpCombo* PlaceLookUp(QWidget* page, moxTable* data, const char* field, moxTable* list, const char* key,
                            const char* columns, const char* caption, QRect bounds)
{
    auto* combo = new moxLookUpCombo(page);
    combo->setGeometry(bounds);
    combo->SetDataSource(data);
    combo->SetDataField(QString::fromLatin1(field));
    combo->SetListSource(list);
    combo->SetKeyField(QString::fromLatin1(key));
    combo->SetListField(QString::fromLatin1(columns));
    combo->SetEsLabelCaption(QString::fromLatin1(caption));
    combo->SetEsLabelVisible(true);
    return combo;
}

std::optional<bool> GridFocusChange(const QWidget& grid, const QEvent& event)
{
    if (event.type() == QEvent::FocusIn)
        return true;
    if (event.type() != QEvent::FocusOut)
        return std::nullopt;
    const Qt::FocusReason reason = static_cast<const QFocusEvent&>(event).reason();
    const QWidget* focus = QApplication::focusWidget();
    // Opening an in-cell editor moves the focus to a child of the grid; treating that as a loss
    // would disable the caller's buttons in the middle of an edit.
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason || (focus && grid.isAncestorOf(focus)))
        return std::nullopt;
    return false;
}

void WriteCellEdit(moxBaseGrid& grid, moxTable& table, int col, const std::function<bool(const moxTable&)>& accept)
{
    vui::TableCell* cell = grid.ColDefaultCell(col);
    // A column without a cell, or with an editor of another kind, gives nullptr; the write is then
    // skipped, but a record already in Edit is still judged and posted.
    auto* editor = cell ? dynamic_cast<moxDataEditor*>(cell->EditorControl()) : nullptr;
    grid.RunUserAction([&] {
        if (editor)
            editor->WriteToField();
        // Outside the Edit state there is no change to post, so accept is not asked either.
        if (table.State() != vdb::DataSetState::Edit)
            return;
        // The judgement comes after the write, so accept sees the new value in the record, and
        // before Post, so a refused value is never stored.
        if (accept && !accept(table)) {
            table.Cancel();
            grid.viewport()->update();
            return;
        }
        table.Post();
    });
}

void RunPickerDrag(QWidget& source, const char* mimeType, const std::function<void(QDrag&)>& run)
{
    auto* drag = new QDrag(&source);
    auto* data = new QMimeData;
    // The data is empty because the format name alone tells a drop target what is dragged.
    data->setData(QString::fromLatin1(mimeType), QByteArray());
    drag->setMimeData(data);
    if (run)
        run(*drag);
    else
        drag->exec(Qt::CopyAction, Qt::CopyAction);
}

} // namespace vrooms
