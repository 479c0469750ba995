#pragma once

#include <QFileInfo>
#include <QProcess>
#include <QString>

namespace vtest {

// The text of a printed PDF file (poppler's pdftotext); empty while there is none, or it is not
// complete yet.
inline QString PdfText(const QString& file)
{
    if (!QFileInfo::exists(file))
        return {};
    QProcess reader;
    reader.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    if (!reader.waitForFinished(30000) || reader.exitCode() != 0)
        return {};
    return QString::fromUtf8(reader.readAllStandardOutput());
}

} // namespace vtest
