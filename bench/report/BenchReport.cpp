// Timings of the report engine: a 1,000-record list report (about 25 pages) generated for the
// archive and for PDF, the first pass alone and both passes, beside reading the same records
// through the cursor.
#include "platform/db/Database.h"
#include "platform/db/Table.h"
#include "platform/report/Archive.h"
#include "platform/report/DataPipeline.h"
#include "platform/report/ExportDevices.h"
#include "platform/report/Report.h"
#include "platform/report/TextComponents.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

constexpr int RecordCount = 1000;
// Odd, so that the sorted times have a single middle element, index 2 of 0 to 4.
constexpr int Runs = 5;

// The field names are the link to the rest of the program: main fills the records by these texts
// and the report's fields look them up by the same ones, so a renamed field must change in all
// three places.
vdb::TableDef ClientsTable()
{
    using vdb::FieldType;
    vdb::TableDef def;
    def.fileName = QStringLiteral("ClientList.DB");
    def.fields = {{QStringLiteral("Customer Number"), FieldType::Integer, 0, true},
                  {QStringLiteral("Company Name"), FieldType::String, 40, false},
                  {QStringLiteral("City"), FieldType::String, 30, false},
                  {QStringLiteral("Balance"), FieldType::Currency, 0, false},
                  {QStringLiteral("Since"), FieldType::Date, 0, false}};
    def.primaryKey = {QStringLiteral("Customer Number")};
    return def;
}

// The median of Runs timings of work, in milliseconds.
double Median(const std::function<void()>& work)
{
    std::vector<double> times;
    for (int run = 0; run < Runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[Runs / 2];
}

// Places a text component bound to one field at the top of the band. The field name also serves as
// the component name, and the height of 6000 fills the detail band exactly.
void AddField(vrep::Band& band, const QString& field, int left, int width, const QString& format = {})
{
    auto text = std::make_unique<vrep::DataText>();
    text->SetName(field);
    text->SetDataPipeline(QStringLiteral("Clients"));
    text->SetDataField(field);
    text->SetDisplayFormat(format);
    text->SetBounds(left, 0, width, 6000);
    band.Add(std::move(text));
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The fonts need an application object, and the GUI one is enough because no widget is
    // created.
    QGuiApplication application(argc, argv);
    // If the font cannot be loaded, the run goes on with the fonts Qt finds; times taken with
    // different fonts do not compare well.
    QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    // Declared before the database and the table, so it is destroyed after them and the directory
    // is removed once they are gone.
    QTemporaryDir dir;
    vdb::Database db(dir.path());
    db.EnsureTables({ClientsTable()});
    vdb::Table table(db, QStringLiteral("ClientList.DB"));
    table.Open();
    // One transaction around all the posts spares a commit for each of the 1,000 records.
    db.BeginTransaction();
    for (int i = 1; i <= RecordCount; ++i) {
        table.Append();
        table.FieldByName(QStringLiteral("Customer Number")).SetAsInteger(i);
        table.FieldByName(QStringLiteral("Company Name")).SetAsString(QStringLiteral("Company %1 and Sons").arg(i));
        table.FieldByName(QStringLiteral("City")).SetAsString(QStringLiteral("City %1").arg(i % 37));
        table.FieldByName(QStringLiteral("Balance")).SetAsCurrency(vbase::Currency::FromRaw(i * 123457LL));
        // Adding a number to a date adds days: record 1 gets January 2, 2020 and record 1000 gets
        // September 27, 2022.
        table.FieldByName(QStringLiteral("Since")).SetAsDateTime(vbase::EncodeDate(2020, 1, 1) + i);
        table.Post();
    }
    db.Commit();

    // The name must equal the one given to SetDataPipeline on the report and on each field. The
    // pipeline and its table are declared before the report and so outlive it.
    vrep::DataPipeline pipeline(QStringLiteral("Clients"), table);
    vrep::Report report;
    report.SetDataPipeline(QStringLiteral("Clients"));
    report.AddPipeline(pipeline);
    vrep::Band& header = report.AddBand(vrep::BandKind::Header);
    header.SetHeight(8000);
    auto title = std::make_unique<vrep::Label>();
    title->SetCaption(QStringLiteral("Client List"));
    title->SetBounds(0, 0, 100000, 7000);
    header.Add(std::move(title));
    vrep::Band& footer = report.AddBand(vrep::BandKind::Footer);
    footer.SetHeight(6000);
    auto pages = std::make_unique<vrep::SystemVariable>();
    // The text needs the total number of pages, which is known only after the whole report has
    // been laid out once; this is what the first pass is for.
    pages->SetVariable(vrep::SystemVariable::Variable::PageNofM);
    pages->SetBounds(0, 0, 60000, 6000);
    footer.Add(std::move(pages));
    vrep::Band& detail = report.AddBand(vrep::BandKind::Detail);
    detail.SetHeight(6000);
    // The columns leave gaps of 2000 between them: 0 to 20000, 22000 to 92000, 94000 to 134000,
    // 136000 to 166000 and 168000 to 198000.
    AddField(detail, QStringLiteral("Customer Number"), 0, 20000);
    AddField(detail, QStringLiteral("Company Name"), 22000, 70000);
    AddField(detail, QStringLiteral("City"), 94000, 40000);
    AddField(detail, QStringLiteral("Balance"), 136000, 30000, QStringLiteral("%m"));
    AddField(detail, QStringLiteral("Since"), 168000, 30000, QStringLiteral("mm/dd/yyyy"));

    // Collects the text lengths and page counts and is printed at the end, so the work of reading
    // has a visible result and cannot be optimized away. It grows with every run and therefore
    // depends on Runs.
    qint64 checksum = 0;
    const double read = Median([&] {
        // The previous run left the cursor at the end; without going back to the first record, the
        // later runs would time an empty loop.
        table.First();
        while (!table.Eof()) {
            for (int f = 0; f < table.FieldCount(); ++f)
                checksum += table.Fields(f).AsString().size();
            table.Next();
        }
    });
    int pageCount = 0;
    const double firstPass = Median([&] { pageCount = report.CountPages(); });
    vrep::Document document;
    // Each run replaces the document, and the one from the last run is kept for the PDF timing
    // without generation further down.
    const double bothPasses = Median([&] { document = report.Generate(vrep::DeviceType::Archive); });
    const QString archive = QDir(dir.path()).filePath(QStringLiteral("list.raf"));
    const double toArchive = Median([&] {
        // The device is created inside the work, so its construction and destruction count as
        // well. Every run writes the same path.
        vrep::ArchiveDevice device(archive);
        report.Print(device);
    });
    // Reads the file left by the last run above, so this step has to come after the archive has
    // been written.
    const double readArchive = Median([&] { checksum += vrep::LoadArchive(archive).pages.size(); });
    const QString pdf = QDir(dir.path()).filePath(QStringLiteral("list.pdf"));
    const double toPdf = Median([&] {
        vrep::PdfDevice device(pdf);
        report.Print(device);
    });
    // Prints the kept document again without the report engine. The difference from the time
    // before it is roughly the cost of generating the pages.
    const double pdfOnly = Median([&] {
        vrep::PdfDevice device(pdf);
        device.Print(document);
    });

    std::printf("%d records, %d pages (checksum %lld)\n\n", RecordCount, pageCount, checksum);
    std::printf("| step | time (median of %d) |\n|---|---|\n", Runs);
    std::printf("| reading the records through the cursor, every field as text | %.1f ms |\n", read);
    std::printf("| first pass (page count) | %.1f ms |\n", firstPass);
    std::printf("| both passes into draw commands | %.1f ms |\n", bothPasses);
    std::printf("| both passes and the archive file written | %.1f ms |\n", toArchive);
    std::printf("| archive read back | %.1f ms |\n", readArchive);
    std::printf("| both passes and the PDF file written | %.1f ms |\n", toPdf);
    std::printf("| PDF file from the generated pages alone | %.1f ms |\n", pdfOnly);
    return 0;
}
