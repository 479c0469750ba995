/*
 * Writes a finished document to files as PDF, JPEG or delimited text. Each device takes the pages
 * in the document's print order and builds a file's bytes in memory before handing them to the
 * atomic file writer. PDF and text produce one file for the document, while JPEG saves page by
 * page. Failures in making the PDF or an image surface as std::runtime_error naming the file.
 */
#include "platform/report/ExportDevices.h"

#include "platform/os/AtomicFile.h"
#include "platform/report/PagePainter.h"
#include "platform/report/Units.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageWriter>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <map>
#include <stdexcept>

namespace vrep {

namespace {

[[noreturn]] void CannotWrite(const QString& fileName, const QString& why)
{
    throw std::runtime_error(QStringLiteral("Cannot write \"%1\" (%2).").arg(fileName, why).toStdString());
}

JpegDevice::WriteFault& TestWriteFault()
{
    static JpegDevice::WriteFault fault;
    return fault;
}

QPageSize PageSizeOf(const Page& page)
{
    // Page units become millimetres, and the exact match keeps a custom size from snapping to a
    // nearby standard one.
    return QPageSize(QSizeF(page.width / double(UnitsPerMm), page.height / double(UnitsPerMm)), QPageSize::Millimeter,
                     QString(), QPageSize::ExactMatch);
}

} // namespace

void PdfDevice::Print(const Document& document)
{
    // Made in memory and saved at once: a failed export leaves a file of that name as it was.
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    {
        // The inner block ends the writer's life before the buffer is saved. The painter is
        // declared after the writer, so it is destroyed first even when an exception leaves the
        // block.
        QPdfWriter writer(&pdf);
        writer.setResolution(600);
        writer.setTitle(document.setup.documentName);
        writer.setCreator(QStringLiteral("Velmora"));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        const std::vector<int> order = document.PrintOrder();
        // Beginning to paint opens the first page, so its size must be set before that. Later
        // pages set their size just before newPage for the same reason.
        if (!order.empty())
            writer.setPageSize(PageSizeOf(document.pages[static_cast<size_t>(order.front())]));
        QPainter painter;
        if (!painter.begin(&writer))
            CannotWrite(m_fileName, QStringLiteral("the PDF file cannot be created"));
        bool first = true;
        for (const int index : order) {
            const Page& page = document.pages[static_cast<size_t>(index)];
            if (!first) {
                writer.setPageSize(PageSizeOf(page));
                writer.newPage();
            }
            first = false;
            PaintPage(painter, page, writer.resolution());
        }
        painter.end();
    }
    vos::WriteFileAtomically(m_fileName, pdf.data(), vos::NewFileAccess::ByUmask);
}

QString JpegDevice::PageFileName(const QString& fileName, int page)
{
    // QFileInfo looks for the suffix in the last path part only, so a dot in a folder name is not
    // mistaken for one. "a.b.jpg" as page 12 gives "a.b0012.jpg", and numbers above 9999 simply
    // grow longer.
    const QFileInfo info(fileName);
    const QString suffix = info.suffix();
    const QString stem = suffix.isEmpty() ? fileName : fileName.left(fileName.size() - suffix.size() - 1);
    const QString number = QStringLiteral("%1").arg(page, 4, 10, QLatin1Char('0'));
    return suffix.isEmpty() ? stem + number : stem + number + QLatin1Char('.') + suffix;
}

void JpegDevice::SetTestWriteFault(WriteFault fault)
{
    TestWriteFault() = std::move(fault);
}

void JpegDevice::Print(const Document& document)
{
    // The list holds just the files saved by this run. When a page fails, the earlier pages stay
    // on disk and stay listed.
    m_written.clear();
    int number = 0;
    for (const int index : document.PrintOrder()) {
        // Numbers count from 1 in print order, whatever the page's index in the document.
        const QString name = PageFileName(m_fileName, ++number);
        QBuffer jpeg;
        jpeg.open(QIODevice::WriteOnly);
        QImageWriter writer(&jpeg, "jpeg");
        writer.setQuality(90);
        if (!writer.write(RenderPage(document.pages[static_cast<size_t>(index)], m_dpi)))
            CannotWrite(name, writer.errorString());
        // Asked after encoding and before saving, so a forced failure leaves an existing file of
        // that name untouched.
        if (const WriteFault& fault = TestWriteFault()) {
            if (const QString why = fault(name, number); !why.isEmpty())
                CannotWrite(name, why);
        }
        vos::WriteFileAtomically(name, jpeg.data(), vos::NewFileAccess::ByUmask);
        m_written << name;
    }
}

QString DelimitedTextDevice::Field(const QString& text)
{
    QString field = text;
    // The apostrophe goes in before the quoting test, which then always quotes such a field: =1+2
    // becomes "'=1+2".
    if (!field.isEmpty() && QStringLiteral("=+-@").contains(field[0]))
        field.prepend(QLatin1Char('\''));
    const bool quote = field.contains(QLatin1Char(',')) || field.contains(QLatin1Char('"')) ||
                       field.contains(QLatin1Char('\n')) || field.contains(QLatin1Char('\r')) ||
                       field.startsWith(QLatin1Char('\''));
    if (!quote)
        return field;
    // Inner quotes are doubled before the outer ones are added, so a"b becomes "a""b".
    field.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + field + QLatin1Char('"');
}

QByteArray DelimitedTextDevice::Render(const Document& document)
{
    QByteArray out;
    for (const int index : document.PrintOrder()) {
        const Page& page = document.pages[static_cast<size_t>(index)];
        // band -> component -> (left, lines)
        std::map<int, std::vector<std::pair<int, QString>>> bands;
        // Maps a band and component to the index of its field. An index stays valid when the
        // vector grows, where a pointer might not.
        std::map<std::pair<int, QString>, size_t> positions;
        for (const DrawCommand& command : page.commands) {
            if (command.kind != DrawCommand::Kind::Text)
                continue;
            auto& fields = bands[command.band];
            const auto key = std::make_pair(command.band, command.component);
            const auto found = positions.find(key);
            // Further texts of the same component in a band, such as wrapped lines, join its first
            // field with a space and keep that field's left position. Texts without a component
            // name each get their own field.
            if (found == positions.end() || command.component.isEmpty()) {
                positions[key] = fields.size();
                fields.emplace_back(command.rect.left(), command.text);
            } else {
                fields[found->second].second += QLatin1Char(' ') + command.text;
            }
        }
        // The map yields bands in rising number, and a band without texts never entered it, so it
        // gives no line.
        for (auto& [band, fields] : bands) {
            // Stable sorting keeps texts with the same left edge in the order they were drawn.
            std::stable_sort(fields.begin(), fields.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
            QStringList line;
            for (const auto& field : fields)
                line << Field(field.second);
            out += line.join(QLatin1Char(',')).toUtf8() + "\r\n";
        }
    }
    return out;
}

void DelimitedTextDevice::Print(const Document& document)
{
    vos::WriteFileAtomically(m_fileName, Render(document), vos::NewFileAccess::ByUmask);
}

} // namespace vrep
