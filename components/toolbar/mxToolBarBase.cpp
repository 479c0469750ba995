/*
 * Keeps the tool bars fixed in place and off the keyboard focus, and lets a control panel toggle
 * its window and tell the attached toolbars.
 */
#include "components/toolbar/mxToolBarBase.h"

#include "components/toolbar/mxToolBar.h"

#include <algorithm>

moxBaseToolBar::moxBaseToolBar(QWidget* parent) : QToolBar(parent)
{
    setMovable(false);
    setFloatable(false);
    setFocusPolicy(Qt::NoFocus);
}

moxControlPanel::moxControlPanel(QWidget* parent) : moxBaseToolBar(parent)
{
}

bool moxControlPanel::PanelShown() const
{
    return window()->isVisible();
}

void moxControlPanel::ToggleVisible()
{
    // Worked out before setVisible, since PanelShown gives the new state afterwards.
    const bool show = !PanelShown();
    window()->setVisible(show);
    for (const QPointer<moxToolBar>& toolBar : m_toolBars)
        if (toolBar)
            toolBar->ShowControlPanelButton(show);
}

void moxControlPanel::AttachToolBar(moxToolBar* toolBar)
{
    if (!toolBar || std::find(m_toolBars.begin(), m_toolBars.end(), toolBar) != m_toolBars.end())
        return;
    m_toolBars.emplace_back(toolBar);
}

void moxControlPanel::DetachToolBar(moxToolBar* toolBar)
{
    // The slot is emptied, not erased, so the vector keeps its size and ToggleVisible skips the
    // empty place.
    const auto slot = std::find(m_toolBars.begin(), m_toolBars.end(), toolBar);
    if (slot != m_toolBars.end())
        *slot = nullptr;
}

#include "moc_mxToolBarBase.cpp"
