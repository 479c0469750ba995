// Timings of the default order documents: 100 contracts of 20 lines each (two rooms, four
// categories, a discount, service charge and two taxes) printed to PDF, one file per contract, and
// the same contracts generated without a device.
#include "bench/BenchSite.h"
#include "platform/report/ExportDevices.h"
#include "platform/report/LayoutFormat.h"
#include "platform/report/Report.h"
#include "reporting/engine/mgCLModuleLink.h"
#include "reporting/engine/mogSupport.h"
#include "reporting/engine/velOrderDocuments.h"
#include "reporting/engine/velRepCodeListSupport.h"
#include "reporting/engine/velRepDataViews.h"
#include "reporting/engine/velReportDefaults.h"
#include "tests/reporting/OrderDocumentFixture.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFontDatabase>
#include <cstdio>
#include <vector>

namespace {

constexpr int Contracts = 100;

// Takes the finished pages and adds up their number without drawing or writing anything. It gives
// its type as Pdf, so the report sees the same device type as in the PDF run. The count is not
// reset between prints, so one instance used for all contracts holds their total.
class Pages final : public vrep::Device {
public:
    vrep::DeviceType Type() const override { return vrep::DeviceType::Pdf; }
    void Print(const vrep::Document& document) override { pages += static_cast<int>(document.pages.size()); }
    int pages = 0;
};

// Reads the timer without stopping it, so a caller has to restart it before timing the next step.
double Ms(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"));
    vbench::Site newSite;
    TMainDatabase& module = newSite.Module();
    vtest::OrderDocumentSite site(module);
    RegisterReportFields();
    // Both tables are written before views.Build and LoadLayoutFromTable read them below.
    WriteMissingDataViews(module.ReportDataViews);
    WriteMissingReportLayouts(module.ReportLayouts);

    QElapsedTimer timer;
    timer.start();
    std::vector<vdb::Bookmark> orders;
    // Keeps the table returned by the last AddEvent. The print lambda moves this one table to
    // every bookmark, which relies on AddEvent handing out the same table each time.
    moxTable* headers = nullptr;
    for (int i = 0; i < Contracts; ++i) {
        headers = &site.AddEvent();
        orders.push_back(headers->GetBookmark());
    }
    const double setUp = Ms(timer);

    // The shipped contract on the shipped data views, as the report window prints it.
    TReportDataViews views;
    views.Build(QStringLiteral("Orders"), module.ReportDataViews, module.dbReports(), {});
    // Parent of the link object, which is deleted with it. Being declared before the report, it
    // outlives the report that has it as owner.
    QObject linkOwner;
    auto* link = new mogCLModuleLink(&linkOwner);
    link->CodeLists = &module.CodeLists();
    link->OnFindCodeList = ReportFieldCodeList;
    vrep::Report report;
    report.SetOwner(&linkOwner);
    vrep::LoadLayoutFromTable(module.ReportLayouts, QStringLiteral("Orders:Contract"), report);
    // The report receives references to pipelines held by views, so views must live as long as the
    // report.
    for (const auto& pipeline : views.Pipelines())
        report.AddPipeline(*pipeline);
    report.SetTwoPass(true);
    FollowDocumentRows(views);
    moxTable& main = *views.MainTable();
    // Prints one contract: the bookmark finds the order header, its transaction number is read,
    // and a range with equal ends narrows the main table to that number before the report runs.
    // Without the range the report would not be limited to the one order.
    const auto print = [&](const vdb::Bookmark& order, vrep::Device& device) {
        headers->GotoBookmark(order);
        const vbase::Variant number = headers->FieldByName(QStringLiteral("Transaction Number")).AsVariant();
        main.SetRange({number}, {number});
        report.Print(device);
    };

    // One counter serves all contracts, so its total after the loop is the page count printed
    // below.
    Pages counted;
    timer.restart();
    for (const vdb::Bookmark& order : orders)
        print(order, counted);
    const double generated = Ms(timer);

    qint64 bytes = 0;
    // Restarted so that the generation above is left out. This loop generates the pages again, and
    // therefore its time includes generation as well as writing.
    timer.restart();
    for (size_t i = 0; i < orders.size(); ++i) {
        const QString file = QDir(newSite.Directory()).filePath(QStringLiteral("contract%1.pdf").arg(i));
        vrep::PdfDevice pdf(file);
        print(orders[i], pdf);
        // The device still exists here, so the size is right only because Print has finished the
        // file when it returns. The lookup of the size falls inside the timed loop.
        bytes += QFileInfo(file).size();
    }
    const double toPdf = Ms(timer);

    std::printf("order documents: %d contracts of 20 lines, %d pages\n", Contracts, counted.pages);
    std::printf("  setting up the orders (lines posted, totals engine): %.0f ms\n", setUp);
    std::printf("  generating the pages (both passes, no device): %.0f ms, %.1f ms per contract\n", generated,
                generated / Contracts);
    std::printf("  printing to PDF, one file each: %.0f ms, %.1f ms per contract, %.0f KB per file\n", toPdf,
                toPdf / Contracts, double(bytes) / Contracts / 1024);
    return 0;
}
