/*
 * Loads a report archive into memory and hands that document to the screen or the printer device,
 * as the device type says. Open must have succeeded once before Print does anything, and a later
 * Open replaces the document. The file dialog stands apart: it returns a name and opens no archive
 * itself.
 */
#include "platform/preview/ArchiveReader.h"

#include "platform/preview/PageViewer.h"
#include "platform/preview/PreviewWindow.h"
#include "platform/report/Archive.h"

#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>

namespace vrep {

namespace {

ArchiveFileDialog::Chooser& DialogChooser()
{
    // One chooser for the whole process, built on first use. It is empty until SetChooser fills
    // it, and while it is empty the real dialog runs.
    static ArchiveFileDialog::Chooser chooser;
    return chooser;
}

} // namespace

ArchiveReader::ArchiveReader(QWidget* parent) : m_screen(parent), m_printer(parent)
{
    m_screen.SetMaximized(true);
    // ScreenDevice calls this on each print before the window shows, and the mode stays set, so
    // maximising the window refits the page to the new width.
    m_screen.OnPreviewFormCreate = [](PreviewWindow& window) {
        window.Viewer().SetZoomMode(PageViewer::ZoomMode::PageWidth);
    };
    m_printer.SetAllowPrintToArchive(false);
}

ArchiveReader::~ArchiveReader() = default;

void ArchiveReader::Open(const QString& fileName)
{
    // Read into a local first: when this throws, the former document and name both stay.
    Document read = LoadArchive(fileName);
    m_document = std::move(read);
    m_fileName = fileName;
}

void ArchiveReader::SetDeviceType(DeviceType type)
{
    if (type != DeviceType::Screen && type != DeviceType::Printer)
        throw std::invalid_argument("An archive prints to the screen or to the printer.");
    m_deviceType = type;
}

void ArchiveReader::Print()
{
    if (!IsOpen())
        return;
    if (m_deviceType == DeviceType::Screen)
        m_screen.Print(m_document);
    else
        m_printer.Print(m_document);
}

QString DocumentsFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QDir(documents).exists() ? documents : QString();
}

ArchiveFileDialog::ArchiveFileDialog(QString title, QString filterName)
    : m_title(std::move(title)), m_filterName(std::move(filterName))
{
}

QStringList ArchiveFileDialog::NameFilters() const
{
    // A pattern per letter case: the desktop's dialogs match names case-sensitively.
    return {m_filterName + QStringLiteral(" (*.[Rr][Aa][Ff])"), QObject::tr("Any File (*)")};
}

QString ArchiveFileDialog::Execute(QWidget* parent)
{
    QFileDialog dialog(parent, m_title, m_folder);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::ReadOnly);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilters(NameFilters());
    dialog.setDefaultSuffix(QStringLiteral("raf"));
    if (!m_fileName.isEmpty())
        dialog.selectFile(m_fileName);
    QString chosen;
    if (DialogChooser())
        chosen = DialogChooser()(dialog);
    else if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        chosen = dialog.selectedFiles().constFirst();
    // A cancel keeps the former name, so the next run selects it again.
    if (!chosen.isEmpty())
        m_fileName = chosen;
    return chosen;
}

void ArchiveFileDialog::SetChooser(Chooser chooser)
{
    DialogChooser() = std::move(chooser);
}

} // namespace vrep
