#pragma once

#include "core/windows/velWindowRegistry.h"
#include "platform/report/Report.h"
#include "platform/ui/Form.h"
#include "reporting/engine/mgCLModuleLink.h"
#include "reporting/engine/mgGeneralPParameters.h"
#include "reporting/engine/velRepDataViews.h"
#include "reporting/engine/velRepSelection.h"

#include <functional>
#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTextEdit;
class TRepEMailSend;
class moxIndexSelector;
class velReportSelector;
namespace vrep {
class Device;
class PrinterDevice;
} // namespace vrep

// The report window's launch data from an interface object: the class, as every caller gives it,
// and the whole parameters. The control panel's own launch data carries only the class.
class TGeneralReportLaunch final : public TReportParameters {
public:
    explicit TGeneralReportLaunch(mogGeneralPParameters& parameters) : Parameters(parameters)
    {
        ReportClass = parameters.ReportClass;
    }
    mogGeneralPParameters& Parameters;
};

// The report window's runner for the interface objects: the window modally for the caller (a
// form), its parameters as launch data. Installed with the reporting windows and by their tests.
void InstallReportWindowRunner();

// The report window: the layouts of a report class, the class's data views, the report order and
// the selection limits; Print, Preview, E-Mail, Modify and New. Opened modally with the report
// parameters as launch data.
class TmogGeneralReportForm final : public vui::Form, public TGeneralReportHost {
    Q_OBJECT

public:
    static constexpr int HelpContext = 50000;

    explicit TmogGeneralReportForm(QWidget* parent = nullptr);
    ~TmogGeneralReportForm() override;

    const QString& ReportClass() const { return m_reportClass; }
    mogGeneralPParameters* Parameters() const { return m_parameters; }
    moxTable* MainTable() const override { return m_views.MainTable(); }
    vrep::DataPipeline* MainPipeline() const { return m_views.MainPipeline(); }
    const std::vector<moxTable*>& DataTables() const override { return m_views.Tables(); }
    const TReportDataViews& DataViews() const override { return m_views; }
    bool BookmarksUsed() const { return m_bookmarksUsed; }
    QString LastPrinterName = QStringLiteral("Default");

    void SetReportClass(const QString& reportClass);
    // The "Report Limits" text, which the report components print through the link as well.
    void SetLimitsText(const QString& text) override;
    // The report-order step: the limits on the order's key fields are marked, then the selection
    // is applied.
    void ReportOrderChange();
    void SetReportParameters();
    void PrintClick();
    void PreviewClick();
    void NewClick();
    void ModifyClick();
    // Renders the layout into page images of a directory of its own, opens "Send E-Mail" with them
    // attached and removes them when it closes.
    void EMailClick();

    // The report's devices; tests and scripted runs put their own in (empty: the printer with its
    // dialog, the maximised preview).
    using PrinterChooser = std::function<void(vrep::PrinterDevice& printer)>;
    static void SetPrinterChooser(PrinterChooser chooser);
    using PreviewFactory = std::function<std::unique_ptr<vrep::Device>(QWidget* parent)>;
    static void SetPreviewFactory(PreviewFactory factory);
    // The preview the report window and the designer show: the factory's, else the maximised screen.
    static std::unique_ptr<vrep::Device> MakePreviewDevice(QWidget* parent);
    // Shows the "Send E-Mail" form (empty: modally); tests drive it here while the images exist.
    using EMailFormRunner = std::function<void(TRepEMailSend& form)>;
    static void SetEMailFormRunner(EMailFormRunner runner);
    static constexpr int EMailResolution = 200; // dpi: small print stays legible

    QComboBox* cbxSelectReport = nullptr;
    QTextEdit* memReportDescription = nullptr;
    QGroupBox* grpSelectionCriteria = nullptr;
    moxIndexSelector* reportOrder = nullptr;
    velReportSelector* ReportRangeSelections = nullptr;
    QGroupBox* grpReportLimits = nullptr;
    QLabel* lblReportLimits = nullptr;
    QPushButton* btnAdvancedOptions = nullptr;
    QPushButton* btnPrint = nullptr;
    QPushButton* btnPreview = nullptr;
    QPushButton* btnEMail = nullptr;
    QPushButton* btnModify = nullptr;
    QPushButton* btnNew = nullptr;
    QPushButton* btnClose = nullptr;

    std::unique_ptr<moxTable> Layouts;
    // The letterhead layouts, which the letterhead component reads through the "Letterheads" pipeline.
    std::unique_ptr<moxTable> LetterheadLayouts;
    std::unique_ptr<moxTable> ReportDefaults;
    std::unique_ptr<moxTable> PhoneNumbers;
    mogCLModuleLink* Link = nullptr;
    vrep::Report theReport;

private:
    void FirstShow();
    void FillReportNames();
    void NameChange();
    void SelectDefaultOrder();
    void BuildDataViews();
    void ClearDataViews();
    bool FindLayout();
    // The layout editor modally for the layout (below 1: a new one); afterwards the names and views again.
    void OpenLayoutEditor(int id, const QString& errorPrefix);
    void LayoutEditorClosed(int result);
    void LoadLayout();
    // False when printing failed (the failure was shown).
    bool RunPrint(vrep::Device& device);
    void UpdateButtons();
    void LoadUserDefaults();
    void SaveUserDefaults();
    QString CallerName() const;
    void RunBusy(const std::function<void()>& step);

    QString m_reportClass;
    mogGeneralPParameters* m_parameters = nullptr;
    std::unique_ptr<mogGeneralPParameters> m_ownParameters;
    TReportDataViews m_views;
    std::unique_ptr<vsel::SelectionApplier> m_applier;
    std::unique_ptr<vrep::DataPipeline> m_letterheads;
    bool m_busy = false;
    bool m_shown = false;
    bool m_secondPass = false;
    bool m_bookmarksUsed = false;
};
