#pragma once

#include "platform/ui/AttachedLabel.h"

#include <QRect>
#include <QString>

#include <initializer_list>

class moxTable;
class QHBoxLayout;
class QVBoxLayout;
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

// Lays a row of controls into a column of a page: side by side, each taking the row's width in
// proportion to its design width (the width it was placed with), under a strip as high as the
// captions (attached labels) the controls carry above them. A row with a stretch takes that share of
// the height the page has to spare; the others keep their own height.
QHBoxLayout* AddCaptionedRow(QVBoxLayout& column, std::initializer_list<QWidget*> controls, int stretch = 0);

} // namespace vclients
