#pragma once

#include "components/toolbar/mxToolBar.h"
#include "core/windows/velGeneralSupport.h"
#include "core/windows/velMainControlPanel.h"
#include "platform/ui/Form.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <initializer_list>

#include <memory>
#include <utility>

// What the windows of the whole-database runs share: the warning they open with, and the control
// panel kept disabled while one is shown, so nothing else is started beside the run.

// The warning, white on red across the window.
inline QLabel* MaintenanceWarning(const QString& text, QWidget* parent)
{
    auto* warning = new QLabel(text, parent);
    warning->setWordWrap(true);
    warning->setAlignment(Qt::AlignCenter);
    warning->setStyleSheet(
        QStringLiteral("QLabel { background: #c00000; color: white; font-weight: bold; padding: 8px; }"));
    return warning;
}

// Lays the form out: the toolbar on top, then within a margin the warning and the buttons centred
// under it. What follows is the caller's to add to the layout returned.
inline QVBoxLayout* MaintenanceLayout(vui::Form& form, moxToolBar& toolBar, QLabel& warning,
                                      std::initializer_list<QPushButton*> buttons)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton* button : buttons)
        row->addWidget(button);
    row->addStretch();
    auto* layout = new QVBoxLayout(&form);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(&toolBar);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(10, 10, 10, 10);
    body->addWidget(&warning);
    body->addLayout(row);
    layout->addLayout(body, 1);
    return body;
}

// Each show disables the control panel and gives start the focus, the first one centring the form
// in the work area; closing the form, or its going without a close, enables the panel again. Call
// it once the form's own OnShow and OnClose are set: they run as well.
inline void DisableControlPanelWhileShown(vui::Form& form, const moxToolBar& toolBar, QWidget* start)
{
    const auto enable = [](bool enabled) {
        if (TMainControlPanelForm* panel = MainControlPanel())
            panel->setEnabled(enabled);
    };
    auto centred = std::make_shared<bool>(false);
    form.OnShow = [&form, &toolBar, start, enable, centred, shown = form.OnShow] {
        if (!std::exchange(*centred, true))
            CenterFormInWorkArea(&form, toolBar.ControlPanel());
        enable(false);
        start->setFocus();
        if (shown)
            shown();
    };
    form.OnClose = [enable, closed = form.OnClose](vui::CloseAction& action) {
        if (closed)
            closed(action);
        enable(true);
    };
    QObject::connect(&form, &QObject::destroyed, [enable] { enable(true); });
}
