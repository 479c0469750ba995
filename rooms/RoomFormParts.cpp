/*
 * Small helpers for room forms: one places a look-up combo wired to its data field and its list,
 * the other tells a grid's real focus changes from passing ones.
 */
#include "rooms/RoomFormParts.h"

#include <QApplication>
#include <QFocusEvent>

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

// True means the grid gained focus, false that it lost it, and nullopt that the event changes
// nothing for the caller.
std::optional<bool> GridFocusChange(const QWidget& grid, const QEvent& event)
{
    if (event.type() == QEvent::FocusIn)
        return true;
    if (event.type() != QEvent::FocusOut)
        return std::nullopt;
    const Qt::FocusReason reason = static_cast<const QFocusEvent&>(event).reason();
    const QWidget* focus = QApplication::focusWidget();
    // Focus moving into a child of the grid, such as a cell editor, to a popup or to another
    // window still counts as being in the grid.
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason || (focus && grid.isAncestorOf(focus)))
        return std::nullopt;
    return false;
}

} // namespace vrooms
