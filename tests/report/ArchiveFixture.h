#pragma once

#include "platform/preview/PrinterDevice.h"
#include "platform/report/Archive.h"
#include "platform/report/ExportDevices.h"
#include "tests/report/DevicesFixture.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPrinter>
#include <QProcess>

namespace vreptest {

// Archives of the devices' list report as the report window writes them (its printer's
// print-to-archive choice), on short paper so that it runs to several pages, and the means to
// compare what is printed from one with the report itself.
class ArchiveTest : public DevicesTest {
protected:
    std::unique_ptr<vrep::Report> SeveralPagesReport()
    {
        auto report = ListReport();
        report->PrinterSetup().paperHeight = Mm(50);
        return report;
    }

    // The report printed through the printer with the archive chosen in its dialog.
    QString WriteArchive(vrep::Report& report, const QString& name)
    {
        vrep::PrinterDevice printer;
        printer.SetShowCancelWindow(false);
        const QString path = Path(name);
        printer.SetChooser([&path](QPrinter&, vrep::PrintChoice& choice) {
            choice.printToArchive = true;
            choice.archiveFileName = path;
            return true;
        });
        report.Print(printer);
        return path;
    }

    static QByteArray Bytes(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static void Write(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    // A printer choice that prints to the PDF file, with the copies given.
    static vrep::PrinterDevice::Chooser PdfChoice(const QString& path, int copies = 1)
    {
        return [path, copies](QPrinter& printer, vrep::PrintChoice& choice) {
            printer.setCopyCount(copies);
            choice.printToFile = true;
            choice.fileName = path;
            return true;
        };
    }

    // The PDF's pages as pictures (poppler's pdftoppm), at a resolution low enough to compare.
    std::vector<QImage> Rasterise(const QString& pdf)
    {
        const QString stem = pdf + QStringLiteral(".page");
        QProcess poppler;
        poppler.start(QStringLiteral("pdftoppm"),
                      {QStringLiteral("-r"), QStringLiteral("48"), QStringLiteral("-png"), pdf, stem});
        if (!poppler.waitForFinished(60000) || poppler.exitCode() != 0) {
            ADD_FAILURE() << "pdftoppm failed: " << poppler.readAllStandardError().toStdString();
            return {};
        }
        std::vector<QImage> pages;
        const QFileInfo stemInfo(stem);
        const QStringList names =
            QDir(stemInfo.absolutePath())
                .entryList({stemInfo.fileName() + QStringLiteral("-*.png")}, QDir::Files, QDir::Name);
        for (const QString& name : names)
            pages.push_back(QImage(QDir(stemInfo.absolutePath()).filePath(name)).convertToFormat(QImage::Format_RGB32));
        return pages;
    }

    // The share of pixels whose colour differs by more than anti-aliasing explains.
    static double DifferentShare(const QImage& a, const QImage& b)
    {
        if (a.size() != b.size() || a.isNull())
            return 1.0;
        qint64 different = 0;
        for (int y = 0; y < a.height(); ++y) {
            const auto* left = reinterpret_cast<const QRgb*>(a.constScanLine(y));
            const auto* right = reinterpret_cast<const QRgb*>(b.constScanLine(y));
            for (int x = 0; x < a.width(); ++x) {
                const int delta =
                    std::max({std::abs(qRed(left[x]) - qRed(right[x])), std::abs(qGreen(left[x]) - qGreen(right[x])),
                              std::abs(qBlue(left[x]) - qBlue(right[x]))});
                different += delta > 96 ? 1 : 0;
            }
        }
        return double(different) / (double(a.width()) * a.height());
    }
};

} // namespace vreptest
