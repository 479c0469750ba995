#pragma once

#include "platform/ui/AttachedLabel.h"

#include <QRect>
#include <QString>

class moxTable;
class QWidget;

namespace vclients {

// A data-aware editor of the client editors at its design place, bound to the field and captioned
// by its attached label above it (no label for an empty caption), whose letter is the editor's.
template <class Editor>
Editor* PlaceEditor(QWidget* parent, moxTable* table, const QString& field, const QString& caption, const QRect& bounds)
{
    auto* editor = new Editor(parent);
    editor->setObjectName(QString(field).remove(QLatin1Char(' ')));
    editor->setGeometry(bounds);
    editor->SetDataTable(table);
    editor->SetDataField(field);
    if (!caption.isEmpty()) {
        editor->SetEsLabelCaption(caption);
        editor->SetEsLabelVisible(true);
        // The caption's letter takes the focus to its editor.
        editor->EsLabel()->setBuddy(editor);
    }
    return editor;
}

} // namespace vclients
