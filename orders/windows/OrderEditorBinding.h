#pragma once

#include "components/data/mxTable.h"
#include "components/textformats/mxFormattedText.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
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

// "Fixed Comments" on a panel of its own (the memo's parent) that leaves room right of the memo
// for its formatting button, which stays disabled: the text prints in the format it has.
inline moxFormattedText* FixedCommentsEditor(QWidget* parent, moxTable* table)
{
    auto* panel = new QWidget(parent);
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(0, 0, moxAttachedButton::Width + 4, 0);
    auto* memo = Bound<moxFormattedText>(panel, table, "Fixed Comments");
    memo->Button().SetEnabled(false);
    memo->Button().SetVisible(true);
    layout->addWidget(memo);
    panel->setFocusProxy(memo);
    return memo;
}

} // namespace vorders
