/*
 * Runs the report window: the user picks a layout of one report class, an order and limits, then
 * prints, previews, e-mails or edits the layout. SetReportClass fills the names and builds the
 * data views, and NameChange and ReportOrderChange lead to SetReportParameters, which puts limits,
 * ranges and bookmarks on the main table. The output buttons run inside RunBusy and call
 * SetReportParameters, LoadLayout and RunPrint in that order, since RunPrint clears the layout and
 * used bookmarks. FindLayout leaves Layouts on the chosen record, from which later steps read. The
 * layout editor needs the views released and rebuilt around it.
 */
#include "reporting/windows/velRepGeneralReportForm.h"

#include "components/grid/mxBaseGrid.h"
#include "components/grid/mxIndexSelector.h"
#include "components/grid/mxTableSearcher.h"
#include "components/forms/mxTypSup.h"
#include "core/engine/VelmoraGlobals.h"
#include "core/windows/velGeneralSupport.h"
#include "core/engine/velMainDatabase.h"
#include "core/engine/velUserRights.h"
#include "platform/base/DateTime.h"
#include "platform/db/Session.h"
#include "platform/report/ExportDevices.h"
#include "platform/report/LayoutFormat.h"
#include "platform/preview/PreviewWindow.h"
#include "platform/preview/PrinterDevice.h"
#include "platform/preview/ScreenDevice.h"
#include "platform/ui/HourGlass.h"
#include "platform/ui/MessageBoxes.h"
#include "reporting/engine/mogLetterHead.h"
#include "reporting/engine/velReportSupportInterfaceObjects.h"
#include "reporting/windows/moxReportSelector.h"
#include "reporting/windows/velRepLayoutEditForm.h"
#include "reporting/windows/velRepLayoutOrder.h"
#include "reporting/engine/velRepLayoutRules.h"
#include "reporting/engine/velRepCodeListSupport.h"
#include "reporting/engine/velRepEMail.h"
#include "reporting/windows/velRepEMailSendForm.h"
#include "reporting/engine/velReportSupport.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

const QString LayoutsIndex = QStringLiteral("by Report Class and Name");
const QString LetterheadsClass = QStringLiteral("Letterheads");
const QString BlankReportsArea = QStringLiteral("Blank Reports");

// This holder and the two below are shared by all windows of the class and start empty. Empty
// means that no chooser is called before printing, that the preview uses a ScreenDevice, and that
// the e-mail form is shown modally.
TmogGeneralReportForm::PrinterChooser& Chooser()
{
    static TmogGeneralReportForm::PrinterChooser chooser;
    return chooser;
}

TmogGeneralReportForm::PreviewFactory& Preview()
{
    static TmogGeneralReportForm::PreviewFactory factory;
    return factory;
}

TmogGeneralReportForm::EMailFormRunner& EMailRunner()
{
    static TmogGeneralReportForm::EMailFormRunner runner;
    return runner;
}

QString Message(const std::exception& error)
{
    return QString::fromUtf8(error.what());
}

// Runs a step and shows its failure as prefix + message + suffix.
void Guard(const QString& prefix, const QString& suffix, const std::function<void()>& step)
{
    // The exception ends here, so the caller continues with its next statement. With the prefix
    // "Show error (" and the suffix ")", an error "no table" is shown as "Show error (no table)".
    try {
        step();
    } catch (const std::exception& error) {
        vui::ShowMessage(prefix + Message(error) + suffix);
    }
}

// Begins with a blank and ends with a full stop, ready to follow a phrase: "Reporting (print)
// error" becomes "Reporting (print) error "no paper".".
QString Quoted(const std::exception& error)
{
    return QStringLiteral(" \"") + Message(error) + QStringLiteral("\".");
}

} // namespace

// Hands the reporting engine a function that opens this window, so the engine can ask for it
// without knowing the form class.
void InstallReportWindowRunner()
{
    SetReportWindowRunner([](QObject& caller, mogGeneralPParameters& parameters) {
        TGeneralReportLaunch launch(parameters);
        TFormLaunchOptions options;
        // Gives null if the caller is not a Form. CallerName is then empty, and the user's
        // defaults are stored under an empty program name.
        options.Caller = qobject_cast<vui::Form*>(&caller);
        options.Id = 0;
        // Stored as TReportParameters*, the exact type to which FirstShow casts Data back before
        // its dynamic_cast looks for the launch object.
        options.Data = static_cast<TReportParameters*>(&launch);
        ShowModalForm(FormClassOf<TmogGeneralReportForm>(), options);
    });
}

void TmogGeneralReportForm::SetPrinterChooser(PrinterChooser chooser)
{
    Chooser() = std::move(chooser);
}

void TmogGeneralReportForm::SetPreviewFactory(PreviewFactory factory)
{
    Preview() = std::move(factory);
}

// The caller owns the returned device. An installed factory replaces the maximized screen device
// entirely.
std::unique_ptr<vrep::Device> TmogGeneralReportForm::MakePreviewDevice(QWidget* parent)
{
    if (const PreviewFactory& factory = Preview())
        return factory(parent);
    auto screen = std::make_unique<vrep::ScreenDevice>(parent);
    screen->SetMaximized(true);
    return screen;
}

void TmogGeneralReportForm::SetEMailFormRunner(EMailFormRunner runner)
{
    EMailRunner() = std::move(runner);
}

TmogGeneralReportForm::TmogGeneralReportForm(QWidget* parent) : vui::Form(parent)
{
    setObjectName(QStringLiteral("mogGeneralReportForm"));
    setWindowTitle(QStringLiteral("Report"));
    TMainDatabase& module = RequireMainDatabase();
    // The link is shared by the selector and the printing code: it carries code lists, phone data,
    // the limits text and the copy number and names.
    Link = new mogCLModuleLink(this);
    theReport.SetOwner(this);
    Link->CodeLists = &module.CodeLists();
    Link->OnFindCodeList = ReportFieldCodeList;

    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* nameLabel = new QLabel(QStringLiteral("Select &Report"), this);
    cbxSelectReport = new QComboBox(this);
    cbxSelectReport->setMaxVisibleItems(15);
    nameLabel->setBuddy(cbxSelectReport);
    memReportDescription = new QTextEdit(this);
    memReportDescription->setReadOnly(true);
    memReportDescription->setTabChangesFocus(true);
    memReportDescription->hide();
    grpReportLimits = new QGroupBox(QStringLiteral("Report Limits"), this);
    lblReportLimits = new QLabel(QStringLiteral("All"), grpReportLimits);
    lblReportLimits->setWordWrap(true);
    (new QVBoxLayout(grpReportLimits))->addWidget(lblReportLimits);
    left->addWidget(nameLabel);
    left->addWidget(cbxSelectReport);
    left->addWidget(memReportDescription, 1);
    left->addWidget(grpReportLimits);
    auto* buttons = new QHBoxLayout;
    btnPrint = new QPushButton(QStringLiteral("&Print"), this);
    btnPreview = new QPushButton(QStringLiteral("Pre&view"), this);
    btnEMail = new QPushButton(QStringLiteral("&E-Mail"), this);
    btnModify = new QPushButton(QStringLiteral("&Modify"), this);
    btnNew = new QPushButton(QStringLiteral("&New"), this);
    btnClose = new QPushButton(QStringLiteral("&Close"), this);
    // F11 beside the button's Alt+C: a shortcut set on the button would replace its mnemonic.
    connect(new QShortcut(QKeySequence(Qt::Key_F11), this), &QShortcut::activated, btnClose, &QPushButton::click);
    // Escape closes it as Close does: nothing here is lost by closing.
    SetEscapeCancels(true);
    for (QPushButton* button : {btnPrint, btnPreview, btnEMail, btnModify, btnNew, btnClose})
        buttons->addWidget(button);
    left->addLayout(buttons);
    layout->addLayout(left, 1);

    grpSelectionCriteria = new QGroupBox(QStringLiteral("Selection Criteria"), this);
    auto* criteria = new QVBoxLayout(grpSelectionCriteria);
    auto* orderLabel = new QLabel(QStringLiteral("Report &Order"), grpSelectionCriteria);
    reportOrder = new moxIndexSelector(grpSelectionCriteria);
    reportOrder->setMaxVisibleItems(12);
    orderLabel->setBuddy(reportOrder);
    auto* limitsLabel = new QLabel(QStringLiteral(" &Limits"), grpSelectionCriteria);
    ReportRangeSelections = new velReportSelector(grpSelectionCriteria);
    ReportRangeSelections->setObjectName(QStringLiteral("ReportRangeSelections"));
    limitsLabel->setBuddy(ReportRangeSelections);
    ReportRangeSelections->SetCodedFieldTable(&module.CodeListFields);
    ReportRangeSelections->SetPercentFieldTable(&module.PercentFields);
    ReportRangeSelections->SetModuleLink(Link);
    auto* hint = new QLabel(QStringLiteral("Right Click To Set/Remove Selection Limits"), grpSelectionCriteria);
    hint->setToolTip(QStringLiteral("The menu key or Shift+F10 opens the same menu. A record whose field is "
                                    "empty passes that field's limit."));
    btnAdvancedOptions = new QPushButton(QStringLiteral("Advanced Options"), grpSelectionCriteria);
    btnAdvancedOptions->hide();
    criteria->addWidget(orderLabel);
    criteria->addWidget(reportOrder);
    criteria->addWidget(limitsLabel);
    criteria->addWidget(ReportRangeSelections, 1);
    criteria->addWidget(hint);
    layout->addWidget(grpSelectionCriteria, 1);
    resize(900, 560);

    Layouts = std::make_unique<moxTable>(module.dbReports(), QStringLiteral("ReportLayouts.DB"));
    Layouts->SetIndexName(LayoutsIndex);
    // Runs at each post and takes the class from m_reportClass at that moment. For class "Sales"
    // and report "Monthly" the Unique Name is "Sales:Monthly", the same form of key that
    // LoadLayout builds, so the two must stay alike.
    Layouts->BeforePost = [this](vdb::Table& table) {
        table.FieldByName(QStringLiteral("Report Class")).SetAsString(m_reportClass);
        table.FieldByName(QStringLiteral("Unique Name"))
            .SetAsString(m_reportClass + QLatin1Char(':') +
                         table.FieldByName(QStringLiteral("Report Name")).AsString());
    };
    Layouts->Open();
    // A second handle on the same file, because it needs a fixed range on the letterheads while
    // Layouts is ranged to the window's report class.
    LetterheadLayouts = std::make_unique<moxTable>(module.dbReports(), QStringLiteral("ReportLayouts.DB"));
    LetterheadLayouts->SetIndexName(LayoutsIndex);
    LetterheadLayouts->BeforePost = [](vdb::Table& table) {
        table.FieldByName(QStringLiteral("Report Class")).SetAsString(LetterheadsClass);
        table.FieldByName(QStringLiteral("Unique Name"))
            .SetAsString(LetterheadsClass + QLatin1Char(':') +
                         table.FieldByName(QStringLiteral("Report Name")).AsString());
    };
    LetterheadLayouts->Open();
    // The index ignores case, so the range takes in "Letterheads" as stored.
    LetterheadLayouts->SetRange({QStringLiteral("LETTERHEADS")}, {QStringLiteral("LETTERHEADS")});
    m_letterheads = std::make_unique<vrep::DataPipeline>(LetterheadsClass, *LetterheadLayouts);
    m_letterheads->SetPrintWithoutRecords(true);
    PhoneNumbers = std::make_unique<moxTable>(module.dbReports(), QStringLiteral("PhoneNumbers.DB"));
    PhoneNumbers->SetIndexName(QStringLiteral("by Owner"));
    PhoneNumbers->Open();
    // The link gets a plain pointer; the form keeps ownership of the table.
    Link->PhoneTable = PhoneNumbers.get();
    Link->PhoneTypeList = &module.CodeLists().clPhoneTypes;
    ReportDefaults = std::make_unique<moxTable>(module.db(), QStringLiteral("ReportDefaults.db"));
    ReportDefaults->Open();

    // Connected after the tables are open, since NameChange and the order change read Layouts and
    // the data views.
    connect(cbxSelectReport, &QComboBox::currentIndexChanged, this, [this] { NameChange(); });
    reportOrder->OnAfterChange = [this](QObject*) { ReportOrderChange(); };
    connect(btnPrint, &QPushButton::clicked, this, [this] { PrintClick(); });
    connect(btnPreview, &QPushButton::clicked, this, [this] { PreviewClick(); });
    connect(btnEMail, &QPushButton::clicked, this, [this] { EMailClick(); });
    connect(btnModify, &QPushButton::clicked, this, [this] { ModifyClick(); });
    connect(btnNew, &QPushButton::clicked, this, [this] { NewClick(); });
    connect(btnClose, &QPushButton::clicked, this, [this] { close(); });
    connect(btnAdvancedOptions, &QPushButton::clicked, this, [this] {
        // Looked up at click time, because m_parameters is not set until FirstShow.
        if (m_parameters && m_parameters->OnOptionsClick)
            m_parameters->OnOptionsClick();
    });
    OnShow = [this] { FirstShow(); };
    OnClose = [this](vui::CloseAction&) {
        // Defaults are saved before the data views go, while the selector is still attached to its
        // table. With no report selected nothing is saved, so earlier defaults remain.
        if (cbxSelectReport->currentIndex() >= 0)
            Guard(QStringLiteral("Error: "), {}, [this] { SaveUserDefaults(); });
        ClearDataViews();
    };
    m_applier = std::make_unique<vsel::SelectionApplier>(*ReportRangeSelections);
    UpdateButtons();
}

TmogGeneralReportForm::~TmogGeneralReportForm()
{
    // Covers a form destroyed without its OnClose having run; the tables obtained from the caller
    // still have to be released.
    ClearDataViews();
}

// Names the form that opened this window. It is part of the key for the user's defaults, so the
// same report class can have different defaults for different callers.
QString TmogGeneralReportForm::CallerName() const
{
    const TFormLaunchInfo* info = FormLaunchInfo(*this);
    return info && info->Caller ? info->Caller->objectName() : QString();
}

void TmogGeneralReportForm::FirstShow()
{
    // The refresh runs at every show, unlike the rest, and has its own Guard so that a failure
    // here does not prevent the first setup.
    Guard(QStringLiteral("Error: "), {}, [this] {
        Layouts->Refresh();
        LetterheadLayouts->Refresh();
    });
    if (m_shown)
        return;
    m_shown = true;
    Guard(QStringLiteral("Show error ("), QStringLiteral(")"), [this] {
        const TFormLaunchInfo* info = FormLaunchInfo(*this);
        auto* given = info ? static_cast<TReportParameters*>(info->Data) : nullptr;
        // Null if the window was opened with other parameters than a general report launch.
        const auto* launch = dynamic_cast<TGeneralReportLaunch*>(given);
        // Points at the launch object's parameters without owning them, so that object has to
        // outlive the form's use of them.
        m_parameters = launch ? &launch->Parameters : nullptr;
        if (!m_parameters && given) {
            // The control panel's own parameters carry only the class: its reports are lists.
            m_ownParameters = std::make_unique<mogGeneralPParameters>();
            m_ownParameters->ReportClass = given->ReportClass;
            m_ownParameters->SetShowRangePalette(true);
            m_ownParameters->SetShowRangeSelectors(true);
            m_parameters = m_ownParameters.get();
        }
        if (m_parameters) {
            SetReportClass(m_parameters->ReportClass);
            grpSelectionCriteria->setVisible(m_parameters->ShowRangePalette());
            reportOrder->setVisible(m_parameters->ShowIndexSelector());
            btnAdvancedOptions->setVisible(static_cast<bool>(m_parameters->OnOptionsClick));
            // Without the criteria group the right half would be blank, so the width is halved:
            // 900 becomes 450.
            if (!m_parameters->ShowRangePalette())
                resize(width() / 2, height());
        }
        CenterFormInWorkArea(this, nullptr);
        // Comes after SetReportClass, because the names must be in the list before the saved one
        // can be found. NameChange is called explicitly since the saved name is selected with
        // signals blocked, and selecting an index that is already current emits nothing.
        LoadUserDefaults();
        NameChange();
    });
    UpdateButtons();
}

// Looks for the record of this user, report class and caller. Without one, the first report is
// selected and the limits are left alone.
void TmogGeneralReportForm::LoadUserDefaults()
{
    const bool found = ReportDefaults->Locate(QStringLiteral("User Name;Report Class;Program Name"),
                                              {CurrentUserName(), m_reportClass, CallerName()});
    if (!found) {
        if (cbxSelectReport->count() > 0)
            cbxSelectReport->setCurrentIndex(0);
        return;
    }
    const int name = cbxSelectReport->findText(ReportDefaults->FieldByName(QStringLiteral("Report Name")).AsString());
    const QSignalBlocker quiet(cbxSelectReport);
    // A saved name that no longer exists leaves the selection as it is; the saved limits are
    // loaded all the same.
    if (name >= 0)
        cbxSelectReport->setCurrentIndex(name);
    ReportRangeSelections->LoadLimits(ReportDefaults->FieldByName(QStringLiteral("Report Limits")).AsBytes());
}

// Keeps one record per user, report class and caller: an existing one is edited, and the key
// fields are written only for a new one.
void TmogGeneralReportForm::SaveUserDefaults()
{
    const QString user = CurrentUserName();
    if (ReportDefaults->Locate(QStringLiteral("User Name;Report Class;Program Name"),
                               {user, m_reportClass, CallerName()})) {
        ReportDefaults->Edit();
    } else {
        ReportDefaults->Append();
        ReportDefaults->FieldByName(QStringLiteral("User Name")).SetAsString(user);
        ReportDefaults->FieldByName(QStringLiteral("Report Class")).SetAsString(m_reportClass);
        ReportDefaults->FieldByName(QStringLiteral("Program Name")).SetAsString(CallerName());
    }
    ReportDefaults->FieldByName(QStringLiteral("Report Name")).SetAsString(cbxSelectReport->currentText());
    ReportDefaults->FieldByName(QStringLiteral("Report Limits")).SetAsBytes(ReportRangeSelections->SaveLimits());
    ReportDefaults->Post();
}

// Rebuilds everything that depends on the class if the class differs, ignoring case, or if there
// are no views yet. The old views are released first, while the old class still stands, and the
// order is applied last because it needs the new main table.
void TmogGeneralReportForm::SetReportClass(const QString& reportClass)
{
    if (reportClass.compare(m_reportClass, Qt::CaseInsensitive) != 0 || m_views.Empty()) {
        ClearDataViews();
        m_reportClass = reportClass;
        if (Layouts->Active())
            Layouts->SetRange({reportClass}, {reportClass});
        FillReportNames();
        BuildDataViews();
        ReportOrderChange();
    }
    ReportRangeSelections->SetDataSet(MainTable());
}

// Refills the list with signals blocked, so that clearing and adding do not run NameChange for
// passing states.
void TmogGeneralReportForm::FillReportNames()
{
    const QSignalBlocker quiet(cbxSelectReport);
    const int position = cbxSelectReport->currentIndex();
    cbxSelectReport->clear();
    try {
        cbxSelectReport->addItems(ReportNamesOfClass(*Layouts, m_reportClass));
    } catch (const std::exception&) {
        cbxSelectReport->clear();
        // The partly filled list is emptied and the original error is replaced by a general one,
        // which the calling Guard shows.
        throw velmoraException(QStringLiteral("Error building report list."));
    }
    // The row number is kept, not the name: row 3 stays selected among 5 names, but among 2 names
    // the selection goes to row 0, and an empty list gives -1.
    cbxSelectReport->setCurrentIndex(position >= 0 && position < cbxSelectReport->count() ? position
                                     : cbxSelectReport->count() > 0                       ? 0
                                                                                          : -1);
    cbxSelectReport->setVisible(cbxSelectReport->count() > 0);
}

// Does nothing while a main table exists, so callers may call it freely; to rebuild,
// ClearDataViews has to come first. OnGetTables lets the opener supply or change the tables.
void TmogGeneralReportForm::BuildDataViews()
{
    if (MainTable() || m_reportClass.isEmpty())
        return;
    TMainDatabase& module = RequireMainDatabase();
    m_views.Build(m_reportClass, module.ReportDataViews, module.dbReports(),
                  [this](moxTable*& mainTable, std::vector<moxTable*>& tables) {
                      if (m_parameters && m_parameters->OnGetTables)
                          m_parameters->OnGetTables(*this, mainTable, tables);
                  });
    // The table has to be set before the index list is loaded, because the list comes from that
    // table.
    reportOrder->SetDataTable(MainTable());
    reportOrder->LoadIndexList();
}

// Detaches the users of the tables around their release: the order selector and the report's
// pipelines go before the views are cleared, so neither keeps pointing at something gone.
// OnReleaseTables is the counterpart of OnGetTables.
void TmogGeneralReportForm::ClearDataViews()
{
    if (reportOrder)
        reportOrder->SetDataTable(nullptr);
    theReport.ClearPipelines();
    m_views.Clear([this](moxTable*& mainTable, std::vector<moxTable*>& tables) {
        if (m_parameters && m_parameters->OnReleaseTables)
            m_parameters->OnReleaseTables(*this, mainTable, tables);
    });
    if (ReportRangeSelections)
        ReportRangeSelections->SetDataSet(nullptr);
}

// Besides answering whether the layout exists, it moves Layouts to that record. NameChange,
// LoadLayout and ModifyClick then read fields from it, so nothing may move the table in between.
bool TmogGeneralReportForm::FindLayout()
{
    return cbxSelectReport->currentIndex() >= 0 && Layouts->Active() &&
           Layouts->Locate(QStringLiteral("Report Class;Report Name"), {m_reportClass, cbxSelectReport->currentText()},
                           {.caseInsensitive = true});
}

void TmogGeneralReportForm::NameChange()
{
    if (FindLayout()) {
        memReportDescription->setPlainText(Layouts->FieldByName(QStringLiteral("Report Description")).AsString());
        memReportDescription->show();
        // Lays the window out at once with the description now visible, instead of waiting for the
        // event loop.
        layout()->activate();
        SelectDefaultOrder();
    }
    // Runs whether or not a layout was found or a default order chosen, so limits and bookmarks
    // are brought up to date in either case.
    ReportOrderChange();
    UpdateButtons();
}

// Relies on NameChange having found the layout, since Default Index is read from the current
// record.
void TmogGeneralReportForm::SelectDefaultOrder()
{
    if (reportOrder->count() == 0 || !MainTable())
        return;
    try {
        SelectLayoutOrder(*reportOrder, Layouts->FieldByName(QStringLiteral("Default Index")).AsString());
    } catch (const std::exception&) {
        // If the layout's index cannot be used, no order is shown and the main table falls back to
        // an empty index name. Signals are blocked because NameChange calls ReportOrderChange
        // right afterwards.
        const QSignalBlocker quiet(reportOrder);
        reportOrder->setCurrentIndex(-1);
        MainTable()->SetIndexName(QString());
    }
}

// Marks the fields of the current index in the selector before the limits are applied; a marking
// error is shown and the parameters are still set.
void TmogGeneralReportForm::ReportOrderChange()
{
    if (m_parameters && m_parameters->ShowRangeSelectors() && MainPipeline() && MainTable()) {
        Guard(QStringLiteral("ROAChg error ("), QStringLiteral(")."),
              [this] { m_applier->MarkIndexFields(*MainTable()); });
    }
    SetReportParameters();
}

// Keeps the label and the link in step: the link's text goes into the document name in RunPrint.
void TmogGeneralReportForm::SetLimitsText(const QString& text)
{
    lblReportLimits->setText(text);
    Link->LimitsText = text;
}

// Applies the three ways of choosing records in a fixed order: the user's limits, then the
// opener's ranges, then its bookmarks. It is called again before each output, because RunPrint
// drops the bookmarks it used.
void TmogGeneralReportForm::SetReportParameters()
{
    // The user's limits need a selected order, a pipeline and an opener that allows range
    // selectors; otherwise this step is passed over.
    if (m_parameters && reportOrder->currentIndex() >= 0 && MainPipeline() && m_parameters->ShowRangeSelectors()) {
        Guard(QStringLiteral("Error: "), {}, [this] {
            m_applier->Apply(*MainTable(), m_parameters->OnFilterRecord);
            SetLimitsText(m_applier->LimitsText());
        });
    }
    // Reset before the early return, so a previous run's bookmarks are not taken for current ones.
    m_bookmarksUsed = false;
    if (!MainTable() || !m_parameters)
        return;
    if (m_parameters->OnSetRanges)
        m_parameters->OnSetRanges(*this);
    if (MainPipeline() && m_parameters->OnGetBookmarks) {
        // Old bookmarks go first, so that an empty answer from OnGetBookmarks leaves the report
        // unrestricted by them.
        MainPipeline()->ClearBookmarks();
        std::vector<int> recordNumbers;
        moxTable* mainTable = MainTable();
        m_parameters->OnGetBookmarks(*this, mainTable, recordNumbers);
        if (!recordNumbers.empty()) {
            std::vector<vdb::Bookmark> bookmarks;
            for (const int recordNumber : recordNumbers) {
                // Zero stands for no record and is skipped: the numbers 4, 0 and 9 give two
                // bookmarks. Taking a bookmark moves the main table to that record.
                if (recordNumber == 0)
                    continue;
                MainTable()->SetRecNo(recordNumber);
                bookmarks.push_back(MainTable()->GetBookmark());
            }
            MainPipeline()->SetBookmarks(std::move(bookmarks));
            SetLimitsText(QStringLiteral("Selected Items"));
            m_bookmarksUsed = true;
        }
    }
}

void TmogGeneralReportForm::UpdateButtons()
{
    btnPrint->setEnabled(cbxSelectReport->currentIndex() >= 0);
    btnPreview->setEnabled(btnPrint->isEnabled());
    btnModify->setEnabled(btnPrint->isEnabled());
    // E-mail needs a selected report like the others and also an empty refusal text. EMailClick
    // asks again, as the answer may have changed since.
    btnEMail->setEnabled(btnPrint->isEnabled() && EMailRefusal().isEmpty());
}

// Prepares theReport from nothing: pipelines, layout, letterheads, page setup and copy names. It
// throws if the layout is gone, which RunBusy turns into a message. RunPrint clears the layout, so
// each output needs a new call.
void TmogGeneralReportForm::LoadLayout()
{
    const vui::HourGlass hourGlass;
    // Removed before adding, otherwise a second run would add the same pipelines again.
    theReport.ClearPipelines();
    for (const auto& pipeline : m_views.Pipelines())
        theReport.AddPipeline(*pipeline);
    theReport.AddPipeline(*m_letterheads);
    Guard(QStringLiteral("LoadRdy error ("), QStringLiteral(")"), [this] { theReport.ClearLayout(); });
    if (!FindLayout())
        throw std::runtime_error("Report layout not found.");
    // The key must match the Unique Name written by the BeforePost handler in the constructor.
    vrep::LoadLayoutFromTable(*Layouts, m_reportClass + QLatin1Char(':') + cbxSelectReport->currentText(), theReport);
    ApplyLetterHeads(theReport);
    if (MainPipeline())
        theReport.SetDataPipeline(MainPipeline()->Name());
    // RunPrint depends on this: it counts copies in the second pass, which starts only with
    // two-pass printing.
    theReport.SetTwoPass(true);
    vrep::PageSetup& setup = theReport.PrinterSetup();
    setup.collation = true;
    // Preselects the printer that RunPrint remembered from the last print.
    setup.printerName = LastPrinterName;
    const vdb::Field& copies = Layouts->FieldByName(QStringLiteral("Copies"));
    // An empty field counts as one copy. RunPrint sets the number back to 1 before it starts
    // counting.
    Link->CopyNumber = copies.IsNull() ? 1 : copies.AsInteger();
    // Holds one name per line. "Customer\r\nFile\r\n" is split into two parts, and the trim below
    // removes the carriage returns, leaving "Customer" and "File".
    Link->CopyNames =
        Layouts->FieldByName(QStringLiteral("Copy Names")).AsString().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (QString& name : Link->CopyNames)
        name = name.trimmed();
}

// Prints the prepared report to a given device and clears up afterwards, also when printing fails.
// Returns false if Print threw; the error has then already been shown.
bool TmogGeneralReportForm::RunPrint(vrep::Device& device)
{
    theReport.BeforePrint = [this] {
        Link->CopyNumber = 1;
        m_secondPass = false;
    };
    theReport.OnStartSecondPass = [this] { m_secondPass = true; };
    theReport.OnEndPage = [this](const vrep::PageEnd& end) {
        // First-pass pages are ignored, or the number would already be too high when the real
        // output starts. Two last pages in the second pass take it from 1 to 3; it is reset after
        // printing.
        if (m_secondPass && end.lastPage)
            ++Link->CopyNumber;
    };
    // One line: the name titles the preview, the print job and the PDF; limits may come on two.
    theReport.PrinterSetup().documentName =
        cbxSelectReport->currentText() + QStringLiteral(": ") + Link->LimitsText.simplified();
    bool printed = true;
    try {
        theReport.Print(device);
    } catch (const std::exception& error) {
        printed = false;
        vui::ShowMessage(QStringLiteral("Reporting (print) error") + Quoted(error));
    }
    // The bookmarks serve one run. SetReportParameters asks for them again before the next output.
    if (m_bookmarksUsed && MainPipeline())
        MainPipeline()->ClearBookmarks();
    // The name is kept only for a real printer device that has one, so previews and image output
    // do not change the remembered printer.
    if (auto* printer = dynamic_cast<vrep::PrinterDevice*>(&device); printer && !printer->PrinterName().isEmpty())
        LastPrinterName = printer->PrinterName();
    Link->CopyNumber = theReport.PrinterSetup().copies;
    theReport.ClearLayout();
    return printed;
}

// Wraps the button actions. Dialogs opened by a step process events, so a second click can arrive
// while the first is still running; m_busy makes it return without effect.
void TmogGeneralReportForm::RunBusy(const std::function<void()>& step)
{
    if (m_busy)
        return;
    m_busy = true;
    // Choosing another report during the step would change the record and limits it is working
    // with.
    cbxSelectReport->setEnabled(false);
    btnClose->setFocus(Qt::OtherFocusReason);
    try {
        step();
    } catch (const std::exception& error) {
        // Errors stop here, so the lines below still run and the window does not stay locked.
        vui::ShowMessage(QStringLiteral("Error: ") + Message(error));
    }
    m_busy = false;
    cbxSelectReport->setEnabled(true);
}

void TmogGeneralReportForm::PrintClick()
{
    RunBusy([this] {
        SetReportParameters();
        LoadLayout();
        const vdb::Field& copies = Layouts->FieldByName(QStringLiteral("Copies"));
        // An empty field or a number below 1 gives one copy: 3 stays 3, while 0 becomes 1.
        theReport.PrinterSetup().copies = copies.IsNull() || copies.AsInteger() < 1 ? 1 : copies.AsInteger();
        vrep::PrinterDevice printer(this);
        if (const PrinterChooser& chooser = Chooser())
            chooser(printer);
        RunPrint(printer);
    });
}

void TmogGeneralReportForm::PreviewClick()
{
    RunBusy([this] {
        SetReportParameters();
        LoadLayout();
        // A preview shows a single copy, whatever number the layout asks for.
        theReport.PrinterSetup().copies = 1;
        std::unique_ptr<vrep::Device> device;
        try {
            device = MakePreviewDevice(this);
        } catch (const std::exception& error) {
            // Handled apart from RunBusy's general message, so the user sees that the device and
            // not the report was the problem.
            vui::ShowMessage(QStringLiteral("Preview create error (") + Message(error) + QStringLiteral(")."));
            return;
        }
        RunPrint(*device);
    });
}

// Prints the report to JPEG files in the session's private directory and opens the e-mail form
// with them attached. The files go when the step ends, so sending has to be finished before the
// form or the installed runner returns.
void TmogGeneralReportForm::EMailClick()
{
    RunBusy([this] {
        if (const QString refusal = EMailRefusal(); !refusal.isEmpty()) {
            vui::ShowMessage(refusal);
            return;
        }
        SetReportParameters();
        LoadLayout();
        const vdb::Field& copies = Layouts->FieldByName(QStringLiteral("Copies"));
        theReport.PrinterSetup().copies = copies.IsNull() || copies.AsInteger() < 1 ? 1 : copies.AsInteger();
        // Removed with everything in it when this step ends, sent or not, or on an error.
        TEMailPageImages images(RequireMainDatabase().MainSession_1().PrivateDirectory(),
                                m_parameters ? m_parameters->EMailPrefix : QString());
        vrep::JpegDevice device(images.FileName(), EMailResolution);
        // After a print error or without a page there is nothing to attach, so the form is not
        // opened.
        if (!RunPrint(device) || device.WrittenFiles().isEmpty())
            return;
        TRepEMailSend form(this);
        form.EMailToTNo = m_parameters ? m_parameters->EMailToTNo : 0;
        form.EMailSubject = m_parameters ? m_parameters->EMailSubject : QString();
        form.EMailFiles = device.WrittenFiles();
        if (const EMailFormRunner& runner = EMailRunner())
            runner(form);
        else
            form.ShowModal();
    });
}

// Asks for the right to the report class before opening the editor; -1 stands in for a record
// number because there is no layout yet.
void TmogGeneralReportForm::NewClick()
{
    RunBusy([this] {
        if (!vlayouts::HasRight(m_reportClass, 2)) {
            vui::ShowMessage(QStringLiteral("You may not change report layouts of the class \"") + m_reportClass +
                             QStringLiteral("\"."));
            return;
        }
        OpenLayoutEditor(-1, QStringLiteral("NClick error ("));
    });
}

void TmogGeneralReportForm::ModifyClick()
{
    RunBusy([this] {
        // Moves Layouts to the chosen record, whose Transaction Number is handed to the editor
        // below. If the layout is no longer there, nothing happens.
        if (!FindLayout())
            return;
        if (!vlayouts::HasRight(m_reportClass, 2)) {
            vui::ShowMessage(QStringLiteral("You may not change report layouts of the class \"") + m_reportClass +
                             QStringLiteral("\"."));
            return;
        }
        OpenLayoutEditor(Layouts->FieldByName(QStringLiteral("Transaction Number")).AsInteger(),
                         QStringLiteral("BtnMod error ("));
    });
}

// Releases the views, a pending edit and the loaded layout before the editor opens, then restores
// the window through LayoutEditorClosed. Without parameters no editor is shown, and the result of
// -1 still has the views rebuilt.
void TmogGeneralReportForm::OpenLayoutEditor(int id, const QString& errorPrefix)
{
    ClearDataViews();
    if (Layouts->Editing())
        Layouts->Cancel();
    Guard(errorPrefix, QStringLiteral(")"), [this] { theReport.ClearLayout(); });
    cbxSelectReport->setEnabled(false);
    int result = -1;
    if (m_parameters) {
        // Lives on the stack, which is enough because the editor is modal and has ended before
        // this block does.
        TGeneralReportLaunch launch(*m_parameters);
        TFormLaunchOptions options;
        options.Caller = this;
        options.Id = id;
        options.Data = static_cast<TReportParameters*>(&launch);
        result = ShowModalForm(FormClassOf<TmogLayoutEdit>(), options);
    }
    LayoutEditorClosed(result);
}

// Rebuilds the window after the editor. A result of 1 or more is taken as the Transaction Number
// of the layout to select, 0 keeps the row position, and a negative one falls back to the first
// report.
void TmogGeneralReportForm::LayoutEditorClosed(int result)
{
    Guard(QStringLiteral("Error: "), {}, [this] {
        Layouts->Refresh();
        LetterheadLayouts->Refresh();
    });
    if (result < 0)
        cbxSelectReport->setCurrentIndex(-1);
    // The names and views come first, because the order, the selector and the lookup of the edited
    // layout depend on them. An error skips the remaining steps in this block.
    Guard(QStringLiteral("Error: "), {}, [this, result] {
        FillReportNames();
        BuildDataViews();
        ReportOrderChange();
        ReportRangeSelections->SetDataSet(MainTable());
        if (result >= 1 && Layouts->Locate(QStringLiteral("Transaction Number"), result)) {
            // The selection is made silently, since NameChange runs just below for every result.
            const QSignalBlocker quiet(cbxSelectReport);
            cbxSelectReport->setCurrentIndex(
                cbxSelectReport->findText(Layouts->FieldByName(QStringLiteral("Report Name")).AsString()));
        }
        NameChange();
    });
    // With an empty list there is nothing to choose, so the box is enabled according to the number
    // of names.
    cbxSelectReport->setEnabled(cbxSelectReport->count() > 0);
    UpdateButtons();
}

#include "moc_velRepGeneralReportForm.cpp"
