#pragma once

#include "core/windows/velMainControlPanel.h"
#include "core/windows/velWindowRegistry.h"

#include <QString>

#include <memory>

namespace vrooms {

// Registers a single window whose toolbar returns to the control panel's bar.
template <class FormType>
void RegisterPanelWindow(const char* className)
{
    RegisterWindowClass(QString::fromLatin1(className), [] {
        auto form = std::make_unique<FormType>();
        TMainControlPanelForm* panel = MainControlPanel();
        form->SetControlPanel(panel ? panel->MainControlPanel : nullptr);
        return form;
    });
}

} // namespace vrooms
