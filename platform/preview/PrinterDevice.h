#pragma once

#include "platform/report/Device.h"

#include <QString>
#include <functional>

class QPrinter;
class QWidget;

namespace vrep {

// What the print dialog chose besides the printer.
struct PrintChoice {
    bool printToFile = false; // a PDF file
    QString fileName;
    bool printToArchive = false; // a report archive instead of paper
    QString archiveFileName;
};

// The printer through Qt's print support (CUPS): the print dialog with print-to-file and a
// print-to-archive choice, then the pages in print order with a cancel window.
class PrinterDevice final : public Device {
public:
    explicit PrinterDevice(QWidget* parent = nullptr) : m_parent(parent) {}

    DeviceType Type() const override { return DeviceType::Printer; }
    void Print(const Document& document) override;

    void SetShowPrintDialog(bool show) { m_showDialog = show; }
    void SetAllowPrintToFile(bool allow) { m_allowFile = allow; }
    void SetAllowPrintToArchive(bool allow) { m_allowArchive = allow; }
    void SetShowCancelWindow(bool show) { m_showCancel = show; }
    // Replaces the print dialog (false: cancelled); tests and scripted runs use it.
    using Chooser = std::function<bool(QPrinter& printer, PrintChoice& choice)>;
    void SetChooser(Chooser chooser) { m_chooser = std::move(chooser); }

    bool Cancelled() const { return m_cancelled; }               // by the dialog or the cancel window
    const QString& PrinterName() const { return m_printerName; } // of the last print

private:
    bool RunDialog(QPrinter& printer, PrintChoice& choice);

    QWidget* m_parent;
    bool m_showDialog = true;
    bool m_allowFile = true;
    bool m_allowArchive = true;
    bool m_showCancel = true;
    Chooser m_chooser;
    bool m_cancelled = false;
    QString m_printerName;
};

} // namespace vrep
