/*
 * Adds a row of controls to a page column, leaving room above it for the tallest caption. Captions
 * are looked for among the direct children of each control's parent.
 */
#include "clients/windows/ClientEditorControls.h"

#include <QBoxLayout>
#include <QWidget>

#include <algorithm>

namespace vclients {

QHBoxLayout* AddCaptionedRow(QVBoxLayout& column, std::initializer_list<QWidget*> controls, int stretch)
{
    int captionHeight = 0;
    for (QWidget* control : controls) {
        const QWidget* parent = control->parentWidget();
        if (!parent)
            continue;
        for (const auto* label : parent->findChildren<vui::AttachedLabel*>(Qt::FindDirectChildrenOnly))
            if (label->Control() == control)
                captionHeight = std::max(captionHeight, label->sizeHint().height());
    }
    if (captionHeight > 0)
        column.addSpacing(captionHeight);
    auto* row = new QHBoxLayout;
    // Widths serve as stretch factors: 200 and 100 share the row two to one. The minimum of 1
    // keeps a share for a control of no width.
    for (QWidget* control : controls)
        row->addWidget(control, std::max(1, control->width()));
    column.addLayout(row, stretch);
    return row;
}

} // namespace vclients
