#pragma once

#include <QPointer>
#include <QToolBar>
#include <vector>

class moxStatusBar;
class moxToolBar;

// The tool bar under the form toolbar and the control-panel bar. Disabling the bar (while a modal
// editor runs over its form) leaves every button's own Enabled as it was, so enabling the bar again
// gives each button back exactly that state; enabling a bar that was never disabled changes nothing.
class moxBaseToolBar : public QToolBar {
    Q_OBJECT
public:
    explicit moxBaseToolBar(QWidget* parent = nullptr);
};

// The bar of the main control panel: it knows the main status bar and the form toolbars attached
// to it, and hides or shows its window on request of any of them.
class moxControlPanel : public moxBaseToolBar {
    Q_OBJECT
public:
    explicit moxControlPanel(QWidget* parent = nullptr);

    moxStatusBar* StatusBar() const { return m_statusBar; }
    void SetStatusBar(moxStatusBar* statusBar) { m_statusBar = statusBar; }

    // Hides a shown panel (its window) or shows a hidden one; every attached toolbar's control-panel
    // button then offers the opposite.
    void ToggleVisible();
    bool PanelShown() const;

    // A toolbar already attached is not added again; a detached or destroyed one leaves an empty slot.
    void AttachToolBar(moxToolBar* toolBar);
    void DetachToolBar(moxToolBar* toolBar);
    const std::vector<QPointer<moxToolBar>>& ToolBars() const { return m_toolBars; }

private:
    QPointer<moxStatusBar> m_statusBar;
    std::vector<QPointer<moxToolBar>> m_toolBars;
};
