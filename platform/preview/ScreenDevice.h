#pragma once

#include "platform/report/Device.h"

#include <functional>
#include <memory>

class QWidget;

namespace vrep {

class PreviewWindow;

// The screen: the pages in a preview window, modal unless told otherwise.
class ScreenDevice final : public Device {
public:
    explicit ScreenDevice(QWidget* parent = nullptr) : m_parent(parent) {}
    ~ScreenDevice() override;

    DeviceType Type() const override { return DeviceType::Screen; }
    void Print(const Document& document) override;
    // Takes the report's OnPreviewFormCreate.
    void TakeReportEvents(const Report& report) override;

    void SetModal(bool modal) { m_modal = modal; }
    void SetMaximized(bool maximized) { m_maximized = maximized; }
    // The window of the last print while it is open (a window shown without waiting).
    PreviewWindow* Window() const { return m_window.get(); }

    std::function<void(PreviewWindow&)> OnPreviewFormCreate; // the report's, given by TakeReportEvents
    std::function<void()> OnPrint;                           // the preview's print button

private:
    QWidget* m_parent;
    bool m_modal = true;
    bool m_maximized = false;
    std::unique_ptr<PreviewWindow> m_window;
};

} // namespace vrep
