/*
 * Builds a new preview window for each print, applies the hooks and then shows it, waiting for it
 * to close when modal.
 */
#include "platform/preview/ScreenDevice.h"

#include "platform/preview/PreviewWindow.h"
#include "platform/report/Report.h"

namespace vrep {

// Defined here because the unique_ptr needs the complete PreviewWindow to delete it.
ScreenDevice::~ScreenDevice() = default;

void ScreenDevice::TakeReportEvents(const Report& report)
{
    OnPreviewFormCreate = report.OnPreviewFormCreate;
}

void ScreenDevice::Print(const Document& document)
{
    m_window = std::make_unique<PreviewWindow>(document, m_parent);
    if (OnPrint)
        m_window->SetOnPrint(OnPrint);
    if (OnPreviewFormCreate)
        OnPreviewFormCreate(*m_window);
    if (m_maximized)
        m_window->setWindowState(m_window->windowState() | Qt::WindowMaximized);
    // A modeless window stays held until the next print replaces it or the device goes.
    if (!m_modal) {
        m_window->show();
        return;
    }
    m_window->exec();
    m_window.reset();
}

} // namespace vrep
