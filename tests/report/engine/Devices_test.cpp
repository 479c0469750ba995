/*
 * Checks what the output devices make of the same generated list: archive, PDF, JPEG, delimited
 * text and a painted page. A report is either printed straight to a device or first generated as a
 * document, which can be stored, damaged, read back and drawn without the report. Files go into
 * the fixture's temporary directory. The damage test patches raw bytes at fixed offsets, so a
 * change to the archive layout or to the list's document name moves what it hits.
 */
#include "tests/report/DevicesFixture.h"

#include "platform/report/Archive.h"
#include "platform/report/LayoutFormat.h"
#include "platform/report/ExportDevices.h"
#include "platform/report/FormatError.h"
#include "platform/report/PagePainter.h"
#include "tests/support/FileSizeLimit.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QtEndian>

#include <sys/stat.h>

#include <functional>
#include <utility>
#include <vector>

using namespace vreptest;
using vrep::BandKind;

namespace {

TEST_F(DevicesTest, AnArchiveRoundTripsByteForByteAndPrintsWithoutTheData)
{
    auto report = ListReport();
    // Generated for the same kind of device that Print writes to below, so that the document read
    // back can be compared whole.
    const vrep::Document document = report->Generate(vrep::DeviceType::Archive);
    ASSERT_EQ(document.pages.size(), 2u);
    vrep::ArchiveDevice device(Path("list.raf"));
    report->Print(device);
    const vrep::Document read = vrep::LoadArchive(Path("list.raf"));
    EXPECT_EQ(read, document);
    const QByteArray bytes = vrep::WriteArchive(document);
    EXPECT_EQ(vrep::WriteArchive(vrep::ReadArchive(bytes)), bytes);
    // From the archive alone to PDF.
    vrep::PdfDevice pdf(Path("again.pdf"));
    pdf.Print(read);
    QFile file(Path("again.pdf"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().startsWith("%PDF-"));
}

TEST_F(DevicesTest, DamagedArchivesAreRefusedWithAMessage)
{
    vrep::Document document = ListReport()->Generate();
    const QByteArray bytes = vrep::WriteArchive(document);
    // Gives the reader's message, or an empty text when the bytes were accepted. Another kind of
    // exception is not caught and fails the test.
    const auto refused = [](const QByteArray& damaged) {
        try {
            vrep::ReadArchive(damaged);
        } catch (const vrep::FormatError& error) {
            return error.Message();
        }
        return QString();
    };
    // Cut anywhere.
    for (qsizetype length = 0; length < bytes.size(); length += 7)
        EXPECT_FALSE(refused(bytes.left(length)).isEmpty()) << "cut at " << length;
    // The loop steps by seven bytes and may miss the last one, so a single missing byte is tried
    // here, and then a single extra one.
    EXPECT_FALSE(refused(bytes.left(bytes.size() - 1)).isEmpty());
    EXPECT_FALSE(refused(bytes + "x").isEmpty());
    // Another version.
    QByteArray version = bytes;
    version[4] = 2;
    EXPECT_EQ(refused(version), "The report archive has an unsupported version (2).");
    EXPECT_EQ(refused("PK\3\4 not an archive"), "This is not a report archive.");
    // A length that claims more than is there: the first text (the paper name) and the page count.
    QByteArray length = bytes;
    qToLittleEndian<quint32>(0x7fffffff, length.data() + 6);
    EXPECT_EQ(refused(length), "The report archive is damaged (cut short).");
    QByteArray pages = bytes;
    const qsizetype at = bytes.indexOf(QByteArray("Clients")) + 7 + 8; // document name, page count, copies
    // Proves that the offset still points at the page count, 2 for this list; otherwise the next
    // lines would damage some other value.
    ASSERT_EQ(qFromLittleEndian<quint32>(bytes.constData() + at), 2u);
    qToLittleEndian<quint32>(5000000, pages.data() + at);
    EXPECT_EQ(refused(pages), "The report archive is damaged (a count out of range).");
    QByteArray kind = bytes;
    // The kind lies 24 bytes after the start of the page count: 4 for the count itself, then 16
    // and 4 more.
    kind[at + 4 + 16 + 4] = char(99); // the first page's first command
    EXPECT_EQ(refused(kind), "The report archive is damaged (an unknown drawing).");
    // Positions and sizes no page has, which drawing would overflow on.
    const std::vector<std::pair<const char*, std::function<void(vrep::Document&)>>> sizes{
        {"paper width", [](vrep::Document& d) { d.setup.paperWidth = 2'000'000'000; }},
        {"margin", [](vrep::Document& d) { d.setup.marginLeft = -2'000'000'000; }},
        {"page height", [](vrep::Document& d) { d.pages[1].height = 1'500'000'000; }},
        {"drawing's left", [](vrep::Document& d) { d.pages[0].commands[0].rect.moveLeft(1'040'187'392); }},
        {"drawing's width", [](vrep::Document& d) { d.pages[0].commands[0].rect.setWidth(200'000'000); }},
    };
    for (const auto& [name, damage] : sizes) {
        // A fresh copy each time, so one value alone is out of range. The writer stores it as it
        // is, and the reader has to refuse it.
        vrep::Document large = document;
        damage(large);
        EXPECT_EQ(refused(vrep::WriteArchive(large)),
                  "The report archive is damaged (a position or size out of range).")
            << name;
    }
}

// An export that cannot be written whole, as on a full disk, leaves the file it would replace.
TEST_F(DevicesTest, AnExportCutShortLeavesTheFileItWouldReplace)
{
    auto report = ListReport();
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("exports")));
    const QString pdfName = Path("exports/list.pdf");
    const QString jpegPage = Path("exports/page0001.jpg");
    for (const QString& name : {pdfName, jpegPage}) {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("previous export");
    }
    // Neither export fits in 512 bytes, so both have to fail partway. The outcomes come back as
    // text and are compared outside the limited function.
    const std::string reply = UnderFileSizeLimit(512, [&] {
        vrep::PdfDevice pdf(pdfName);
        vrep::JpegDevice jpeg(Path("exports/page.jpg"), 100);
        std::string results;
        for (vrep::Device* device : std::initializer_list<vrep::Device*>{&pdf, &jpeg}) {
            try {
                report->Print(*device);
                results += "written ";
            } catch (const std::exception&) {
                results += "refused ";
            }
        }
        return results;
    });
    EXPECT_EQ(reply, "refused refused ");
    for (const QString& name : {pdfName, jpegPage}) {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), "previous export") << name.toStdString();
    }
    // Hidden files are listed too, so a temporary file left behind would show.
    EXPECT_EQ(QDir(Path("exports")).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{"list.pdf", "page0001.jpg"}));
}

TEST_F(DevicesTest, PdfAndJpegPagesAreWritten)
{
    auto report = ListReport();
    vrep::PdfDevice pdf(Path("list.pdf"));
    report->Print(pdf);
    QFile file(Path("list.pdf"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    EXPECT_TRUE(content.startsWith("%PDF-"));
    // The character after Page is part of the search, so the /Type /Pages tree node is not
    // counted.
    EXPECT_EQ(content.count("/Type /Page\n") + content.count("/Type /Page "), 2);

    vrep::JpegDevice jpeg(Path("Report Page .JPG"), 100);
    report->Print(jpeg);
    // The page number goes before the extension, whose capitals are kept, as is the space in the
    // name.
    ASSERT_EQ(jpeg.WrittenFiles(), (QStringList{Path("Report Page 0001.JPG"), Path("Report Page 0002.JPG")}));
    QImageReader reader(jpeg.WrittenFiles()[0]);
    EXPECT_EQ(reader.format(), "jpeg");
    const QImage page = reader.read();
    EXPECT_EQ(page.size(), QSize(850, 315)); // 215.9 x 80 mm at 100 dpi
    EXPECT_EQ(vrep::JpegDevice::PageFileName("/x/page", 12), "/x/page0012");
}

// Every export is the user's file: in a directory anyone may write, the umask decides who reads it.
TEST_F(DevicesTest, EveryExportFollowsTheUmask)
{
    const QString shared = Path("shared");
    ASSERT_TRUE(QDir().mkdir(shared));
    // Read, write and execute for owner, user, group and others, so the directory itself holds
    // nobody back.
    ASSERT_TRUE(QFile::setPermissions(shared, QFileDevice::Permissions(0x7777)));
    auto report = ListReport();
    // The umask belongs to the whole process. It is put back before the assertions on the files,
    // since a failing ASSERT returns at once.
    const mode_t before = umask(077);
    vrep::PdfDevice pdf(shared + QStringLiteral("/list.pdf"));
    report->Print(pdf);
    vrep::JpegDevice jpeg(shared + QStringLiteral("/page"), 50);
    report->Print(jpeg);
    vrep::DelimitedTextDevice text(shared + QStringLiteral("/list.txt"));
    report->Print(text);
    vrep::SaveArchive(report->Generate(vrep::DeviceType::Archive), shared + QStringLiteral("/list.raf"));
    vrep::SaveLayoutToFile(*report, shared + QStringLiteral("/list.layout"));
    umask(before);
    QStringList files = jpeg.WrittenFiles();
    files << shared + QStringLiteral("/list.pdf") << shared + QStringLiteral("/list.txt")
          << shared + QStringLiteral("/list.raf") << shared + QStringLiteral("/list.layout");
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        struct stat info {};
        ASSERT_EQ(stat(QFile::encodeName(file).constData(), &info), 0);
        // Files created with mode 0666 under umask 077 end up as 0600; masking with 0777 drops the
        // file type bits.
        EXPECT_EQ(info.st_mode & 0777, mode_t(0600));
    }
}

TEST_F(DevicesTest, TheRenderedPageShowsItsDrawCommands)
{
    const vrep::Document document = ListReport()->Generate();
    const QImage image = vrep::RenderPage(document.pages[0], 100);
    // The picture's red square (180 mm from the margin) and black text near the top left.
    const QPoint logo(int((6.35 + 184) / 25.4 * 100), int((6.35 + 4) / 25.4 * 100));
    // The picture spans 180 to 188 mm, so its middle is at 184 plus the 6.35 mm margin: 190.35 /
    // 25.4 * 100 gives pixel 749 across, and 10.35 mm gives 40 down.
    EXPECT_EQ(image.pixelColor(logo), QColor(Qt::red));
    // The 6.35 mm margin is 25 pixels at 100 dpi, so the search starts where the title's box does
    // and stops at the first dark pixel.
    bool ink = false;
    for (int x = 25; x < 200 && !ink; ++x)
        for (int y = 25; y < 45 && !ink; ++y)
            ink = qGray(image.pixel(x, y)) < 100;
    EXPECT_TRUE(ink);
}

TEST_F(DevicesTest, DelimitedTextQuotesAwkwardTextsAndNeutralisesFormulas)
{
    struct Case {
        const char* text;
        const char* field;
    };
    // A comma, quotation mark or line break makes the field quoted. A leading =, +, - or @ also
    // gets an apostrophe, so that a spreadsheet reads it as text; an apostrophe inside a word, as
    // in O'Brien, needs no quoting.
    const Case cases[] = {
        {"plain", "plain"},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {"=1+2", "\"'=1+2\""},
        {"+49 30", "\"'+49 30\""},
        {"-12.50", "\"'-12.50\""},
        {"@SUM(A1)", "\"'@SUM(A1)\""},
        {"O'Brien", "O'Brien"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vrep::DelimitedTextDevice::Field(QString::fromUtf8(c.text)).toStdString(), c.field) << c.text;

    auto report = ListReport();
    // Without a named index the range applies to the primary key, so 1 to 2 means ids; under "by
    // City" the bounds would be compared with city names.
    m_clients->SetIndexName({});
    m_clients->SetRange({1}, {2});
    m_clients->First();
    m_clients->Edit();
    m_clients->FieldByName("Name").SetAsString("Smith, Jones & \"Co\"");
    m_clients->Post();
    vrep::DelimitedTextDevice text(Path("list.csv"));
    report->Print(text);
    QFile file(Path("list.csv"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Rows end in CR LF, and the rule, shape, picture and rich text leave no field.
    EXPECT_EQ(file.readAll(), QByteArray("\"Clients, \"\"all\"\" of them\"\r\n"
                                         "\"Smith, Jones & \"\"Co\"\"\",$1.25\r\n"
                                         "Client 02,$2.50\r\n"));
}

} // namespace
