#pragma once

#include "platform/ui/Form.h"

#include <QPointer>
#include <QString>

class TBrandPanel;
class VelmoraGlobals;
class moxControlPanel;
class moxLabel;
class moxToolBar;

// The About window: the program's identity from the site settings and the versions of the layers
// it runs on. The control panel's bar stays disabled while it is shown.
class TAboutForm final : public vui::Form {
    Q_OBJECT
public:
    static constexpr int HelpContextNumber = 600;

    // The settings must outlive the window; the control panel is not owned.
    TAboutForm(moxControlPanel* controlPanel, const VelmoraGlobals& globals);

    moxToolBar* ToolBar = nullptr;
    TBrandPanel* Panel = nullptr;
    moxLabel* Label1 = nullptr;
    moxLabel* Label5 = nullptr;

private:
    void FormShow();
    void FormClose(vui::CloseAction& action);

    QPointer<moxControlPanel> m_controlPanel;
    const VelmoraGlobals& m_globals;
    bool m_placed = false;
};
