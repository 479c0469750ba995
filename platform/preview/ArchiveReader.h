#pragma once

#include "platform/preview/PreviewWindow.h" // the screen device holds its window
#include "platform/preview/PrinterDevice.h"
#include "platform/preview/ScreenDevice.h"
#include "platform/report/PageModel.h"

#include <QString>
#include <QStringList>
#include <functional>

class QFileDialog;
class QWidget;

namespace vrep {

// A report archive opened to show and print again. The pages are read whole when it opens, so a
// file changed or removed afterwards changes nothing shown or printed; a file that cannot be read
// changes nothing at all. Printing goes to the device type: the screen is the engine's preview
// window, maximised at page width; the printer prints after its dialog (a PDF file allowed, never
// another archive) with its cancel window.
class ArchiveReader final {
public:
    explicit ArchiveReader(QWidget* parent = nullptr);
    ~ArchiveReader();
    ArchiveReader(const ArchiveReader&) = delete;
    ArchiveReader& operator=(const ArchiveReader&) = delete;

    // Reads the archive; FormatError, naming the file and why, on one it cannot read.
    void Open(const QString& fileName);
    bool IsOpen() const { return !m_fileName.isEmpty(); }
    const QString& ArchiveFileName() const { return m_fileName; }
    const Document& GetDocument() const { return m_document; }

    DeviceType GetDeviceType() const { return m_deviceType; }
    void SetDeviceType(DeviceType type); // Screen or Printer
    // Does nothing before an archive is open. Raises what the device raises.
    void Print();

    // Tests and scripted runs set these up (the screen modeless, the printer's chooser).
    ScreenDevice& Screen() { return m_screen; }
    PrinterDevice& Printer() { return m_printer; }

private:
    QString m_fileName;
    Document m_document;
    DeviceType m_deviceType = DeviceType::Screen;
    ScreenDevice m_screen;
    PrinterDevice m_printer;
};

// The user's Documents folder when it exists, else empty.
QString DocumentsFolder();

// The open dialog of report archives: existing files only, ".raf" in any letter case, the
// extension added when the user typed none.
class ArchiveFileDialog final {
public:
    ArchiveFileDialog(QString title, QString filterName);

    QString Folder() const { return m_folder; }
    void SetFolder(const QString& folder) { m_folder = folder; }
    QString FileName() const { return m_fileName; }
    void SetFileName(const QString& fileName) { m_fileName = fileName; }
    QStringList NameFilters() const;

    // Runs the dialog; the chosen file (also kept as FileName), empty when cancelled.
    QString Execute(QWidget* parent);

    // Replaces running the set-up dialog (an empty answer is a cancel); tests use it.
    using Chooser = std::function<QString(QFileDialog& dialog)>;
    static void SetChooser(Chooser chooser);

private:
    QString m_title;
    QString m_filterName;
    QString m_folder;
    QString m_fileName;
};

} // namespace vrep
