#pragma once

#include <QPointer>
#include <QWidget>

#include <initializer_list>
#include <utility>
#include <vector>

namespace vui {

// Disables the widgets for a scope (a modal window runs over them) and gives each its own state
// back afterwards: one disabled before stays disabled, one enabled only by its parent stays
// enabled. Null and destroyed widgets are passed over.
class DisabledScope final {
public:
    DisabledScope(std::initializer_list<QWidget*> widgets)
    {
        for (QWidget* widget : widgets) {
            if (!widget)
                continue;
            m_widgets.emplace_back(widget, !widget->testAttribute(Qt::WA_ForceDisabled));
            widget->setEnabled(false);
        }
    }
    ~DisabledScope()
    {
        for (const auto& [widget, enabled] : m_widgets)
            if (widget)
                widget->setEnabled(enabled);
    }
    DisabledScope(const DisabledScope&) = delete;
    DisabledScope& operator=(const DisabledScope&) = delete;

private:
    std::vector<std::pair<QPointer<QWidget>, bool>> m_widgets;
};

} // namespace vui
