#pragma once

#include "components/forms/mxTypSup.h"
#include "core/windows/velGeneralSupport.h"
#include "platform/preview/PrinterDevice.h"
#include "platform/os/IniFile.h"
#include "reporting/engine/velReportSupportInterfaceObjects.h"
#include "reporting/windows/velRepGeneralReportForm.h"
#include "tests/reporting/ReportSiteFixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTimer>

#include <functional>

namespace vtest {

// The report site with the report window: the window's runner installed and the printer's choice
// the archive file "out.raf" of the test's directory.
class ReportWindowBase : public ReportSiteBase {
protected:
    void SetUpSite(Storage storage)
    {
        ReportSiteBase::SetUpSite(storage);
        if (IsSkipped() || HasFatalFailure())
            return;
        InstallReportWindowRunner();
        TmogGeneralReportForm::SetPrinterChooser([this](vrep::PrinterDevice& printer) {
            printer.SetShowCancelWindow(false);
            printer.SetChooser([this](QPrinter&, vrep::PrintChoice& choice) {
                choice.printToArchive = true;
                choice.archiveFileName = ArchiveFile();
                ++m_prints;
                return true;
            });
        });
    }

    void TearDownSite()
    {
        TmogGeneralReportForm::SetPrinterChooser({});
        TmogGeneralReportForm::SetPreviewFactory({});
        ReportSiteBase::TearDownSite();
    }

    // Runs open, which shows a report window modally, and works that window while it is shown.
    static void WorkReportWindow(const std::function<void()>& open,
                                 const std::function<void(TmogGeneralReportForm&)>& work)
    {
        bool worked = false;
        QTimer::singleShot(0, [&] {
            auto* window = qobject_cast<TmogGeneralReportForm*>(QApplication::activeModalWidget());
            if (!window) {
                ADD_FAILURE() << "no report window";
                return;
            }
            work(*window);
            worked = true;
            window->close();
        });
        open();
        EXPECT_TRUE(worked);
    }

    // Runs the report for the caller and works its window; every table the report took is given
    // back when the window closes.
    static void RunInWindow(vui::Form& caller, velReportSupportInterfaceObject& report,
                            const std::function<void(TmogGeneralReportForm&)>& work)
    {
        WorkReportWindow([&] { report.RunReport(caller); }, work);
        EXPECT_EQ(report.UseCount, 0);
    }

    int m_prints = 0;
};

class ReportWindowTest : public ReportWindowBase, public ::testing::WithParamInterface<Storage> {
protected:
    void SetUp() override { SetUpSite(GetParam()); }
    void TearDown() override { TearDownSite(); }
};

} // namespace vtest
