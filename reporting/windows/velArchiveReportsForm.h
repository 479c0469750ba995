#pragma once

#include "platform/preview/ArchiveReader.h"
#include "platform/ui/Form.h"

class QLabel;
class QToolBar;
class QToolButton;
class moxControlPanel;
class moxToolBar;
namespace vrep {
class PageSpinner;
class PageViewer;
} // namespace vrep

// "Print/Preview Archived Reports": opens a report archive written by the report window, shows its
// pages and prints them again, without the data. A file that cannot be read leaves the window as
// it was.
class TArchivedReportsForm final : public vui::Form {
    Q_OBJECT
public:
    static constexpr char StartStatus[] = "Select Report To Print/Preview";

    explicit TArchivedReportsForm(QWidget* parent = nullptr);
    ~TArchivedReportsForm() override;

    void SetControlPanel(moxControlPanel* panel);

    void SelectReportClick();
    void PrintClick();
    void PreviewClick();
    // What "Select Report" does once a file is chosen; false when it cannot be read.
    bool OpenArchive(const QString& fileName);

    moxToolBar* ToolBar = nullptr;
    QLabel* lblFileName = nullptr;
    vrep::PageSpinner* Spinner = nullptr;
    vrep::PageViewer* Viewer = nullptr;
    QLabel* pnlStatus = nullptr;
    QToolBar* ReportButtons = nullptr;
    QToolButton* btnPrint = nullptr;
    QToolButton* btnPreview = nullptr;
    QToolButton* btnSelectReport = nullptr;
    vrep::ArchiveReader Reader;
    vrep::ArchiveFileDialog OpenDialog;

private:
    void FormShow();
    QToolButton* AddReportButton(const QString& caption, int image, void (TArchivedReportsForm::*click)());

    bool m_shown = false;
};
