#pragma once

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>

namespace vtest {

// Whether the printer has finished the file: its trailer's end mark is written last. poppler
// rebuilds a cut file's cross-references, so reading one early gives only the pages written yet.
inline bool PdfComplete(const QString& file)
{
    QFile pdf(file);
    if (!pdf.open(QIODevice::ReadOnly) || pdf.size() < 16)
        return false;
    pdf.seek(qMax<qint64>(0, pdf.size() - 64));
    return pdf.readAll().trimmed().endsWith("%%EOF");
}

// The text of a printed PDF file (poppler's pdftotext); empty while there is none, or it is not
// complete yet.
inline QString PdfText(const QString& file)
{
    if (!QFileInfo::exists(file) || !PdfComplete(file))
        return {};
    QProcess reader;
    reader.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    if (!reader.waitForFinished(30000) || reader.exitCode() != 0)
        return {};
    return QString::fromUtf8(reader.readAllStandardOutput());
}

} // namespace vtest
