#pragma once

#include "platform/report/Device.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace vrep {

// A PDF file of every page in print order.
class PdfDevice final : public Device {
public:
    explicit PdfDevice(QString fileName) : m_fileName(std::move(fileName)) {}
    DeviceType Type() const override { return DeviceType::Pdf; }
    void Print(const Document& document) override;

private:
    QString m_fileName;
};

// One JPEG file per page, named after the file name with the page's number, four digits, before
// the extension ("Report Page .JPG" gives "Report Page 0001.JPG").
class JpegDevice final : public Device {
public:
    explicit JpegDevice(QString fileName, int dpi = 150) : m_fileName(std::move(fileName)), m_dpi(dpi) {}
    DeviceType Type() const override { return DeviceType::Jpeg; }
    void Print(const Document& document) override;
    const QStringList& WrittenFiles() const { return m_written; }
    static QString PageFileName(const QString& fileName, int page);

    // For tests: a fault for a page's write (the file name, the page from 1); a non-empty answer
    // fails that write with it as the reason, as a full disk would. Empty restores plain writes.
    using WriteFault = std::function<QString(const QString& fileName, int page)>;
    static void SetTestWriteFault(WriteFault fault);

private:
    QString m_fileName;
    int m_dpi;
    QStringList m_written;
};

// A comma-delimited text file: one line per printed band holding texts, its texts from left to
// right as fields. Fields are quoted as RFC 4180 asks; one that begins with "=", "+", "-" or "@"
// gets an apostrophe first, so a spreadsheet opening the file runs no formula.
class DelimitedTextDevice final : public Device {
public:
    explicit DelimitedTextDevice(QString fileName) : m_fileName(std::move(fileName)) {}
    DeviceType Type() const override { return DeviceType::TextFile; }
    void Print(const Document& document) override;
    static QByteArray Render(const Document& document);
    static QString Field(const QString& text);

private:
    QString m_fileName;
};

} // namespace vrep
