#pragma once

#include "components/data/mxTable.h"
#include "components/editors/mxLookUpCombo.h"

#include <QPoint>
#include <QRect>
#include <QString>

#include <functional>
#include <optional>

class QDrag;
class moxBaseGrid;

class QEvent;
class QWidget;

namespace vui {
class Form;
}

// What the editor windows of the rooms subsystem build themselves from.
namespace vrooms {

// A data-aware editor at its place on the page, on the field (none when table is nullptr), with
// its caption above it.
template <class Editor>
Editor* PlaceEditor(QWidget* page, moxTable* table, const char* field, const char* caption, QRect bounds)
{
    auto* editor = new Editor(page);
    editor->setObjectName(QString::fromLatin1(field).remove(QLatin1Char(' ')));
    editor->setGeometry(bounds);
    if (table) {
        editor->SetDataTable(table);
        editor->SetDataField(QString::fromLatin1(field));
    }
    editor->SetEsLabelCaption(QString::fromLatin1(caption));
    editor->SetEsLabelVisible(true);
    return editor;
}

// A look-up keeping the key field of the list's record in the data field, with its caption.
moxLookUpCombo* PlaceLookUp(QWidget* page, moxTable* data, const char* field, moxTable* list, const char* key,
                            const char* columns, const char* caption, QRect bounds);

// A cursor of the form on the central table's file, monitored by it, so that the central rules
// apply to what the form posts.
inline moxTable* MonitoredTable(QObject* form, vdb::Database& database, moxTable& central, const char* name)
{
    auto* made = new moxTable(database, central.TableName(), form);
    made->setObjectName(QString::fromLatin1(name));
    made->SetMonitor(&central);
    return made;
}

inline bool HasRows(const moxTable& table)
{
    return table.Active() && table.RecordCount() > 0;
}

// True when the grid gets the focus, false when it really loses it (not to a pop-up, another
// window or a child of its own), nothing for any other event.
std::optional<bool> GridFocusChange(const QWidget& grid, const QEvent& event);

// The in-cell edit of the column written to the table and posted; accept, when given, judges the
// record as written: refused, the edit is cancelled and the row shows its stored values again.
void WriteCellEdit(moxBaseGrid& grid, moxTable& table, int col,
                   const std::function<bool(const moxTable&)>& accept = {});

// Runs a drag carrying only the MIME type, by run when given (tests), else as a copy.
void RunPickerDrag(QWidget& source, const char* mimeType, const std::function<void(QDrag&)>& run);

} // namespace vrooms
