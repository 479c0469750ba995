#include "platform/preview/PrinterDevice.h"

#include "platform/os/AtomicFile.h"
#include "platform/report/Archive.h"
#include "platform/report/PagePainter.h"
#include "platform/report/Units.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFormLayout>
#include <QLineEdit>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <algorithm>
#include <optional>
#include <stdexcept>

namespace vrep {

namespace {

// The copies chosen in the print dialog, where the printer does not make them itself (a PDF file):
// the pages once per copy, each copy whole when collated, else each page's copies together.
std::vector<int> CopiesOrder(const std::vector<int>& pages, const QPrinter& printer)
{
    const int copies = printer.supportsMultipleCopies() ? 1 : std::clamp(printer.copyCount(), 1, 999);
    if (copies == 1)
        return pages;
    std::vector<int> order;
    order.reserve(pages.size() * static_cast<size_t>(copies));
    if (printer.collateCopies()) {
        for (int copy = 0; copy < copies; ++copy)
            order.insert(order.end(), pages.begin(), pages.end());
    } else {
        for (const int page : pages)
            order.insert(order.end(), static_cast<size_t>(copies), page);
    }
    return order;
}

} // namespace

bool PrinterDevice::RunDialog(QPrinter& printer, PrintChoice& choice)
{
    QPrintDialog dialog(&printer, m_parent);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, m_allowFile);
    QWidget* archiveTab = nullptr;
    QCheckBox* toArchive = nullptr;
    QLineEdit* archiveName = nullptr;
    if (m_allowArchive) {
        archiveTab = new QWidget;
        archiveTab->setWindowTitle(QObject::tr("Archive"));
        auto* form = new QFormLayout(archiveTab);
        toArchive = new QCheckBox(QObject::tr("Print to &archive file"), archiveTab);
        archiveName = new QLineEdit(archiveTab);
        archiveName->setPlaceholderText(QObject::tr("Report.raf"));
        form->addRow(toArchive);
        form->addRow(QObject::tr("Archive &file:"), archiveName);
        dialog.setOptionTabs({archiveTab});
    }
    if (dialog.exec() != QDialog::Accepted)
        return false;
    if (toArchive && toArchive->isChecked() && !archiveName->text().trimmed().isEmpty()) {
        choice.printToArchive = true;
        choice.archiveFileName = archiveName->text().trimmed();
    }
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        choice.printToFile = true;
        choice.fileName = printer.outputFileName();
    }
    return true;
}

void PrinterDevice::Print(const Document& document)
{
    m_cancelled = false;
    QPrinter printer(QPrinter::HighResolution);
    const PageSetup& setup = document.setup;
    if (setup.printerName.compare(QLatin1String("Default"), Qt::CaseInsensitive) != 0 && !setup.printerName.isEmpty())
        printer.setPrinterName(setup.printerName);
    printer.setDocName(setup.documentName);
    printer.setFullPage(true);
    // The paper upright and turned by the orientation, as the print dialog reads it: a paper of no
    // name wider than high matched nothing there and went back upright.
    const double width = setup.paperWidth / double(UnitsPerMm);
    const double height = setup.paperHeight / double(UnitsPerMm);
    printer.setPageLayout(QPageLayout(QPageSize(QSizeF(std::min(width, height), std::max(width, height)),
                                                QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch),
                                      width > height ? QPageLayout::Landscape : QPageLayout::Portrait,
                                      QMarginsF(0, 0, 0, 0)));
    PrintChoice choice;
    if (m_showDialog || m_chooser) {
        const bool chosen = m_chooser ? m_chooser(printer, choice) : RunDialog(printer, choice);
        if (!chosen) {
            m_cancelled = true;
            return;
        }
    }
    m_printerName = printer.printerName();
    if (choice.printToArchive && m_allowArchive) {
        SaveArchive(document, choice.archiveFileName);
        return;
    }
    // Qt would write the chosen file in place, through whatever link has its name: the PDF is made
    // in a private folder and saved like every export, whole, with the umask's permissions.
    std::optional<QTemporaryDir> pdfFolder;
    if (choice.printToFile && m_allowFile) {
        pdfFolder.emplace();
        if (!pdfFolder->isValid())
            throw std::runtime_error(
                QObject::tr("Cannot print to \"%1\": %2").arg(choice.fileName, pdfFolder->errorString()).toStdString());
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdfFolder->filePath(QStringLiteral("print.pdf")));
    }
    QPainter painter;
    if (!painter.begin(&printer))
        throw std::runtime_error(QObject::tr("The printer cannot be opened.").toStdString());
    const std::vector<int> order = CopiesOrder(document.PrintOrder(), printer);
    std::unique_ptr<QProgressDialog> cancelWindow;
    if (m_showCancel) {
        cancelWindow = std::make_unique<QProgressDialog>(QObject::tr("Printing . . ."), QObject::tr("Cancel"), 0,
                                                         static_cast<int>(order.size()), m_parent);
        cancelWindow->setWindowTitle(QObject::tr("Printing"));
        cancelWindow->setWindowModality(Qt::ApplicationModal);
        cancelWindow->setMinimumDuration(0);
    }
    int printed = 0;
    for (const int index : order) {
        if (cancelWindow) {
            cancelWindow->setLabelText(QObject::tr("Printing page %1 of %2").arg(printed + 1).arg(order.size()));
            cancelWindow->setValue(printed);
            QApplication::processEvents();
            if (cancelWindow->wasCanceled()) {
                m_cancelled = true;
                printer.abort();
                return;
            }
        }
        if (printed > 0)
            printer.newPage();
        PaintPage(painter, document.pages[static_cast<size_t>(index)], printer.resolution());
        ++printed;
    }
    painter.end();
    if (pdfFolder) {
        QFile pdf(printer.outputFileName());
        if (!pdf.open(QIODevice::ReadOnly))
            throw std::runtime_error(
                QObject::tr("Cannot print to \"%1\": %2").arg(choice.fileName, pdf.errorString()).toStdString());
        vos::WriteFileAtomically(choice.fileName, pdf.readAll(), vos::NewFileAccess::ByUmask);
    }
    if (cancelWindow) {
        // A cancel window gone before the window manager focused it leaves no window active, and
        // the keyboard would reach nothing until the user clicks: give the window back its focus.
        cancelWindow.reset();
        if (m_parent && m_parent->window()->isVisible() && !QApplication::activeWindow())
            m_parent->window()->activateWindow();
    }
}

} // namespace vrep
