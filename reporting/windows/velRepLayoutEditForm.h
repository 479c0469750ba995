#pragma once

#include "core/windows/RecordEditor.h"
#include "platform/report/Report.h"
#include "reporting/engine/mgCLModuleLink.h"
#include "reporting/engine/mgGeneralPParameters.h"
#include "reporting/engine/velRepDataViews.h"

#include <functional>
#include <memory>

class QMenu;
class QPushButton;
class moxEdit;
class moxFormattedText;
class moxIndexSelector;
class moxNumericEdit;
class moxTable;
class TmogLayoutEdit;
namespace vrep {
class DataPipeline;
}

// The layout being designed, as the editor hands it to the designer: the report with the class's
// pipelines, and the editor's own File entries.
struct TLayoutDesign {
    TmogLayoutEdit& editor;
    vrep::Report& report;
    QString caption;
    // The designer's Save: the layout into its row; false when refused (the user was told why).
    std::function<bool()> save;
    // "Import Report Layout" and "Export Report Layout" on a file the user chose.
    std::function<bool(const QString& fileName)> importFile;
    std::function<bool(const QString& fileName)> exportFile;
    // Components of an imported layout that name pipelines or fields the class lacks.
    QStringList unknownNames;
};

// "Report Layout Definition": one layout's name, description, copies, copy names and default
// report order; "Copy From" starts it from the empty template or another layout, "Design" opens the
// designer on it with the class's data views. Changes need level 2 of "Report Letterheads" for the
// letterheads and of "Blank Reports" for every other class, Void level 3; a read-only layout is
// shown but never saved or removed. From its first change until it closes the editor holds the
// row's record lock, so a second user's edit or design is refused naming the holder.
class TmogLayoutEdit final : public TRecordEditor, public TGeneralReportHost {
    Q_OBJECT
public:
    static constexpr int HelpContext = 50000;
    static constexpr int NameMessage = 15;       // of clErrorsAndWarnings
    static constexpr int DescriptionMessage = 8; // a warning

    explicit TmogLayoutEdit(QWidget* parent = nullptr);
    ~TmogLayoutEdit() override;

    const QString& ReportClass() const { return m_reportClass; }
    int LayoutId() const { return m_layoutId; }
    moxTable* MainTable() const override { return m_views.MainTable(); }
    const std::vector<moxTable*>& DataTables() const override { return m_views.Tables(); }
    const TReportDataViews& DataViews() const override { return m_views; }
    void SetLimitsText(const QString& text) override;

    // "Copy From": a fresh menu of "Blank Report", the "Blank" layouts and the class's own, shown
    // at the button; CopyFrom is what choosing an item does.
    void CopyFromClick();
    QMenu* CopyFromMenu() const { return m_copyFromMenu; }
    void CopyFrom(const QString& caption);
    void DesignClick();
    void VoidClick();

    // Shows the designer modally on the layout (empty: the platform's designer window).
    using DesignerRunner = std::function<void(TLayoutDesign& design)>;
    static void SetDesignerRunner(DesignerRunner runner);

    moxTable* lLayouts = nullptr;
    moxTable* tLayouts = nullptr;
    std::unique_ptr<moxTable> LetterheadLayouts;
    moxEdit* edtReportName = nullptr;
    moxFormattedText* memReportDescription = nullptr;
    moxFormattedText* memCopyNames = nullptr;
    moxNumericEdit* edtCopies = nullptr;
    moxIndexSelector* DefaultIndex = nullptr;
    QPushButton* btnCopyFrom = nullptr;
    QPushButton* btnDesign = nullptr;
    mogCLModuleLink* Link = nullptr;
    vrep::Report theReport;

private:
    void FormShow();
    void ValidateName();
    void UpdateButtons();
    bool MaySave() const override;
    QString SaveRefusal() const override;
    void RecordSaved() override;
    void Closing() override;
    // The right for the step, said when missing.
    bool Allowed(int level) const;
    // Refuses a read-only layout, saying so.
    bool Writable() const;
    // Takes the row's record lock ahead of a change; false (said) when another holds it.
    bool HoldRow();
    void BuildDataViews();
    void ClearDataViews();
    void EmptyTemplate(const QString& errorPrefix);
    void PrepareReport();
    bool SaveDesign();
    bool ImportLayout(TLayoutDesign& design, const QString& fileName);
    bool ExportLayout(const QString& fileName);
    mogGeneralPParameters* LaunchParameters() const;

    QString m_reportClass;
    mogGeneralPParameters* m_parameters = nullptr;
    TReportDataViews m_views;
    std::unique_ptr<vrep::DataPipeline> m_letterheads;
    QMenu* m_copyFromMenu = nullptr;
    int m_layoutId = 0;
    bool m_designing = false;
};
