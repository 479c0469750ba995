/*
 * Marks picker windows with a dynamic property on the widget itself, so that they can be found
 * among the top-level windows and hidden without a separate list of them.
 */
#include "core/windows/velFloatingPickers.h"

#include <QApplication>
#include <QWidget>

namespace {

constexpr char PickerProperty[] = "velFloatingPicker";

} // namespace

void MarkFloatingPicker(QWidget& picker)
{
    picker.setProperty(PickerProperty, true);
}

bool IsFloatingPicker(const QWidget& window)
{
    return window.property(PickerProperty).toBool();
}

void HideFloatingPickers()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && IsFloatingPicker(*window))
            window->hide();
}
