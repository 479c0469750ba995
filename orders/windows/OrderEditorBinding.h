#pragma once

#include "components/data/mxTable.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QString>

class QWidget;

namespace vorders {

// An editor of the class on the field of the table, as the order and line editors lay them out.
template <class Editor>
Editor* Bound(QWidget* parent, moxTable* table, const char* field)
{
    auto* editor = new Editor(parent);
    editor->SetDataTable(table);
    editor->SetDataField(QString::fromLatin1(field));
    return editor;
}

// The same, showing its field only: typed texts read-only, the other editors disabled.
template <class Editor>
Editor* BoundReadOnly(QWidget* parent, moxTable* table, const char* field)
{
    Editor* editor = Bound<Editor>(parent, table, field);
    if constexpr (requires { editor->setReadOnly(true); })
        editor->setReadOnly(true);
    else
        editor->setEnabled(false);
    return editor;
}

// A titled box of labelled rows, and the rows' layout of such a box.
inline QGroupBox* FormBox(const QString& title, QWidget* parent)
{
    auto* box = new QGroupBox(title, parent);
    new QFormLayout(box);
    return box;
}

inline QFormLayout* FormOf(QWidget* box)
{
    return static_cast<QFormLayout*>(box->layout());
}

} // namespace vorders
