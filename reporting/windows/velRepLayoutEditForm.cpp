/*
 * Edits one stored report layout: the descriptive fields directly in its row, the design through
 * the designer. lLayouts stands on the edited row, while tLayouts is a second cursor on the same
 * table for the name check, the template and copying, so these searches do not move the edited
 * row. FormShow reads the report class and builds its data views; DesignClick then loads the row's
 * layout into theReport, runs the designer and reads the row again. Changes made in the designer
 * reach the table only through SaveDesign. CopyFrom and SaveDesign both pass the right, the
 * read-only mark and the record lock before they write.
 */
#include "reporting/windows/velRepLayoutEditForm.h"

#include "components/data/mxTable.h"
#include "components/data/mxTypSupUser.h"
#include "components/data/mxTypSupValues.h"
#include "components/editors/mxEdit.h"
#include "components/editors/mxNumericEdit.h"
#include "components/grid/mxIndexSelector.h"
#include "components/textformats/mxFormattedText.h"
#include "components/toolbar/mxToolBar.h"
#include "core/engine/velCodeLists.h"
#include "core/engine/velGeneralSupportTables.h"
#include "core/engine/velMainDatabase.h"
#include "core/windows/velGeneralSupport.h"
#include "core/windows/velWindowRegistry.h"
#include "platform/db/Errors.h"
#include "platform/db/Field.h"
#include "platform/report/DataPipeline.h"
#include "platform/report/LayoutFormat.h"
#include "platform/ui/MessageBoxes.h"
#include "reporting/engine/mogLetterHead.h"
#include "reporting/engine/velRepCodeListSupport.h"
#include "reporting/engine/velRepLayoutRules.h"
#include "reporting/windows/velRepGeneralReportForm.h"
#include "reporting/windows/velRepLayoutDesigner.h"
#include "reporting/windows/velRepLayoutOrder.h"
#include "reporting/windows/velReportSupportMenus.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using T = moxToolBarButtonTypes;
using S = moxMessageStates;

const QString EditorIndex = QStringLiteral("by Report Class and Name");
const QString EditorNameField = QStringLiteral("Report Name");
const QString EditorLayoutField = QStringLiteral("Report Layout");
const QString EditorNumberField = QStringLiteral("Transaction Number");
// Compared with the chosen menu caption in CopyFrom, so it must stay equal to the text of that
// menu item.
const QString BlankReportItem = QStringLiteral("Blank Report");

// One runner shared by all editors, created on first use. While it is empty, DesignClick opens the
// real designer.
TmogLayoutEdit::DesignerRunner& DesignerRunnerSlot()
{
    static TmogLayoutEdit::DesignerRunner runner;
    return runner;
}

QString ErrorText(const std::exception& error)
{
    // Matches toStdString, which DesignClick uses for its own messages and which also yields
    // UTF-8.
    return QString::fromUtf8(error.what());
}

// Runs a step and shows its failure as prefix + message + ")".
bool GuardStep(const QString& prefix, const std::function<void()>& step)
{
    // The failure ends here, so a caller that must not go on has to test the result, as
    // DesignClick does for PrepareReport.
    try {
        step();
        return true;
    } catch (const std::exception& error) {
        vui::ShowMessage(prefix + ErrorText(error) + QLatin1Char(')'));
        return false;
    }
}

// A layout with at least one component; one that cannot be read counts as designed, so that it is
// never replaced without asking.
bool HasDesign(const QByteArray& layout)
{
    if (layout.isEmpty())
        return false;
    // A scratch report, so that looking into the stored bytes leaves theReport untouched.
    vrep::Report report;
    try {
        vrep::LoadLayout(layout, report);
    } catch (const std::exception&) {
        return true;
    }
    // Bands alone are no design: a layout with empty bands gives false, and CopyFrom then replaces
    // it without a question.
    for (const auto& band : report.Bands())
        if (!band->Components().empty())
            return true;
    for (const auto& group : report.Groups())
        if (!group->Header().Components().empty() || !group->Footer().Components().empty())
            return true;
    return false;
}

void CopyField(const vdb::Table& from, vdb::Table& to, const QString& field)
{
    CopyFieldContents(from.FieldByName(field), to.FieldByName(field));
}

} // namespace

void TmogLayoutEdit::SetDesignerRunner(DesignerRunner runner)
{
    // Applies to every editor opened afterwards; an empty runner brings back RunLayoutDesigner.
    DesignerRunnerSlot() = std::move(runner);
}

// The report class is unknown until FormShow reads the launch parameters, so the rights area is
// given without one. The editor's own checks ask for the right with m_reportClass instead.
TmogLayoutEdit::TmogLayoutEdit(QWidget* parent)
    : TRecordEditor({.RightsArea = vlayouts::RightsArea(QString()),
                     .Records = QStringLiteral("report layouts"),
                     .Record = QStringLiteral("report layout")},
                    parent)
{
    TMainDatabase& module = RequireMainDatabase();
    TCodeLists& lists = module.CodeLists();
    setObjectName(QStringLiteral("mogLayoutEdit"));
    setWindowTitle(QStringLiteral("Report Layout Definition"));
    SetHelpContext(this, HelpContext);
    Link = new mogCLModuleLink(this);
    Link->CodeLists = &lists;
    Link->OnFindCodeList = ReportFieldCodeList;
    theReport.SetOwner(this);

    lLayouts = new moxTable(module.db(), QStringLiteral("ReportLayouts.DB"), this);
    lLayouts->setObjectName(QStringLiteral("lLayouts"));
    lLayouts->SetIndexName(EditorIndex);
    lLayouts->SetMonitor(&module.ReportLayouts);
    // Runs before each post of this table, SaveDesign's included, and reads the class and the
    // selected order at that moment. The test for DefaultIndex is needed because the selector is
    // created further down.
    lLayouts->BeforePost = [this](vdb::Table& row) {
        vlayouts::StampRow(row, m_reportClass, DefaultIndex ? LayoutOrderName(*DefaultIndex) : QString());
    };
    SetRecord(*lLayouts);
    tLayouts = new moxTable(module.db(), QStringLiteral("ReportLayouts.DB"), this);
    tLayouts->setObjectName(QStringLiteral("tLayouts"));
    tLayouts->SetIndexName(EditorIndex);
    LetterheadLayouts = std::make_unique<moxTable>(module.dbReports(), QStringLiteral("ReportLayouts.DB"));
    LetterheadLayouts->SetIndexName(EditorIndex);
    LetterheadLayouts->Open();
    // Low and high bound are equal, so the letterhead pipeline sees only the rows of this one
    // class. The index must be chosen before the range is set on it.
    LetterheadLayouts->SetRange({QStringLiteral("LETTERHEADS")}, {QStringLiteral("LETTERHEADS")});
    m_letterheads = std::make_unique<vrep::DataPipeline>(QStringLiteral("Letterheads"), *LetterheadLayouts);

    ToolBar->SetShownButtons(
        {T::tbbHelp, T::tbbSpell, T::tbbSave, T::tbbCancel, T::tbbVoid, T::tbbClose, T::tbbStatus});
    ToolBar->OnVoid = [this](moxToolBar&) { VoidClick(); };

    auto* body = new QWidget(this);
    auto* form = new QFormLayout(body);
    edtReportName = new moxEdit(body);
    edtReportName->setObjectName(QStringLiteral("edtReportName"));
    edtReportName->SetDataTable(lLayouts);
    edtReportName->SetDataField(EditorNameField);
    edtReportName->SetMsgTable(&lists.clErrorsAndWarnings);
    edtReportName->SetMsgError(NameMessage);
    edtReportName->OnValidate = [this](QObject*) { ValidateName(); };
    // Loading a row changes the text as well, so changes are checked only once the form has been
    // shown; FormShow makes the first check itself.
    connect(edtReportName, &QLineEdit::textChanged, this, [this] {
        if (Shown())
            ValidateName();
    });
    form->addRow(QStringLiteral("Report &Name"), edtReportName);
    memReportDescription = new moxFormattedText(body);
    memReportDescription->setObjectName(QStringLiteral("memReportDescription"));
    memReportDescription->SetDataTable(lLayouts);
    memReportDescription->SetDataField(QStringLiteral("Report Description"));
    memReportDescription->SetMsgTable(&lists.clErrorsAndWarnings);
    memReportDescription->SetMsgWarn(DescriptionMessage);
    // A description of blanks only gives a warning, whereas a missing name is an error.
    memReportDescription->OnValidate = [this](QObject*) {
        memReportDescription->SetMsgState(memReportDescription->toPlainText().trimmed().isEmpty() ? S::msWarn
                                                                                                  : S::msNormal);
    };
    connect(memReportDescription, &QPlainTextEdit::textChanged, this, [this] {
        if (Shown())
            memReportDescription->Validate();
    });
    form->addRow(QStringLiteral("Report &Description"), memReportDescription);
    memCopyNames = new moxFormattedText(body);
    memCopyNames->setObjectName(QStringLiteral("memCopyNames"));
    memCopyNames->SetDataTable(lLayouts);
    memCopyNames->SetDataField(QStringLiteral("Copy Names"));
    memCopyNames->setMaximumHeight(90);
    form->addRow(QStringLiteral("Cop&y Names"), memCopyNames);
    ToolBar->OfferSpellCheck({memReportDescription, memCopyNames});
    edtCopies = new moxNumericEdit(body);
    edtCopies->setObjectName(QStringLiteral("edtCopies"));
    edtCopies->SetNumericType(moxNumericTypes::ntInteger);
    // The range 1 to 99 binds what is typed here; PrepareReport still handles a stored count that
    // is null or below 1.
    edtCopies->SetRangeLo(vbase::Currency::FromInt(1));
    edtCopies->SetRangeHi(vbase::Currency::FromInt(99));
    edtCopies->SetDataTable(lLayouts);
    edtCopies->SetDataField(QStringLiteral("Copies"));
    form->addRow(QStringLiteral("&Copies"), edtCopies);
    DefaultIndex = new moxIndexSelector(body);
    DefaultIndex->setObjectName(QStringLiteral("DefaultIndex"));
    DefaultIndex->setMaxVisibleItems(12);
    form->addRow(QStringLiteral("Default &Index"), DefaultIndex);
    // Qt sends activated for the user's choice only, so an order set by code does not put the row
    // into edit.
    connect(DefaultIndex, qOverload<int>(&QComboBox::activated), this, [this] {
        // The order is stored by the post's stamp, so a change puts the row into edit.
        if (Shown() && Allowed(2) && HoldRow())
            lLayouts->Edit();
    });

    auto* buttons = new QHBoxLayout;
    btnCopyFrom = new QPushButton(QStringLiteral("Copy &From"), body);
    btnCopyFrom->setObjectName(QStringLiteral("btnCopyFrom"));
    btnCopyFrom->setFlat(true);
    btnDesign = new QPushButton(QStringLiteral("D&esign"), body);
    btnDesign->setObjectName(QStringLiteral("btnDesign"));
    btnDesign->setFlat(true);
    buttons->addWidget(btnCopyFrom);
    buttons->addWidget(btnDesign);
    buttons->addStretch();
    form->addRow(buttons);
    connect(btnCopyFrom, &QPushButton::clicked, this, [this] { CopyFromClick(); });
    connect(btnDesign, &QPushButton::clicked, this, [this] { DesignClick(); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ToolBar);
    layout->addWidget(body, 1);
    resize(560, 440);

    // Connected after the buttons exist, because UpdateButtons uses btnDesign and btnCopyFrom
    // without testing them.
    ToolBar->OnErrorCountChange = [this](moxToolBar&) { UpdateButtons(); };
    OnShow = [this] { FormShow(); };
    LoadControls();
    // Both cursors must be open before the first show: FormShow looks up the template in one and
    // reads and sets fields in the other.
    tLayouts->Open();
    lLayouts->Open();
}

TmogLayoutEdit::~TmogLayoutEdit()
{
    // Repeated here for an editor that is destroyed without going through Closing.
    ClearDataViews();
}

void TmogLayoutEdit::SetLimitsText(const QString& text)
{
    Link->LimitsText = text;
}

// Launch data is taken as the base type and then narrowed, so data carrying only the class gives
// null, as does a form without launch information. The parameters belong to the caller and are
// only borrowed.
mogGeneralPParameters* TmogLayoutEdit::LaunchParameters() const
{
    const TFormLaunchInfo* info = FormLaunchInfo(*this);
    auto* given = info ? static_cast<TReportParameters*>(info->Data) : nullptr;
    const auto* launch = dynamic_cast<TGeneralReportLaunch*>(given);
    return launch ? &launch->Parameters : nullptr;
}

void TmogLayoutEdit::FormShow()
{
    // A later show only reads both cursors again; the views, the row and the selected order are
    // kept.
    if (Shown()) {
        GuardStep(QStringLiteral("FrmShw error ("), [this] {
            lLayouts->Refresh();
            tLayouts->Refresh();
        });
        return;
    }
    bool found = true;
    // An id of 1 or more opens a stored layout; anything below starts a new one.
    const bool existing = LaunchId() >= 1;
    GuardStep(QStringLiteral("FrmShw error ("), [this] {
        m_parameters = LaunchParameters();
        if (m_parameters) {
            m_reportClass = m_parameters->ReportClass;
            // The views come before the order is selected below, since they fill the index list
            // that SelectLayoutOrder chooses from.
            BuildDataViews();
        }
        EmptyTemplate(QStringLiteral("IRep error ("));
    });
    if (!StartAtFirstShow(Placement::Centred))
        found = false;
    if (found && existing) {
        GuardStep(QStringLiteral("FrmShw error ("), [this] {
            SelectLayoutOrder(*DefaultIndex, lLayouts->FieldByName(QStringLiteral("Default Index")).AsString());
        });
        // The result names the layout from the start, so it is set even if nothing is saved;
        // VoidClick later replaces it with -1.
        SetResult(LaunchId());
    } else if (found) {
        lLayouts->FieldByName(QStringLiteral("Report Class")).SetAsString(m_reportClass);
        lLayouts->FieldByName(QStringLiteral("Copies")).SetAsInteger(1);
        lLayouts->FieldByName(QStringLiteral("Default Index")).Clear();
        // The template is optional: without one the layout field is left alone, and the designer
        // can start from an empty report.
        if (vlayouts::FindTemplateRow(*tLayouts))
            CopyField(*tLayouts, *lLayouts, EditorLayoutField);
        if (DefaultIndex->count() > 0)
            SelectLayoutOrder(*DefaultIndex, QString());
        // The fields were set behind the controls, which show the new values only after this call.
        lLayouts->RefreshControls();
    }
    if (!MaySave())
        ShowReadOnly(*this, *ToolBar);
    setWindowTitle(m_reportClass.isEmpty() ? QStringLiteral("Report Layout Definition")
                                           : m_reportClass + QStringLiteral(" Report Layout Definition"));
    // Text changes before the show were ignored, so the first message states are set here.
    ValidateName();
    memReportDescription->Validate();
    edtReportName->setFocus();
}

void TmogLayoutEdit::BuildDataViews()
{
    // An existing main table means the views are already built, and without a class there is
    // nothing to build.
    if (MainTable() || m_reportClass.isEmpty())
        return;
    TMainDatabase& module = RequireMainDatabase();
    m_views.Build(m_reportClass, module.ReportDataViews, module.dbReports(),
                  [this](moxTable*& mainTable, std::vector<moxTable*>& tables) {
                      // The caller receives the main table and the list by reference and may add
                      // its own tables or change the choice.
                      if (m_parameters && m_parameters->OnGetTables)
                          m_parameters->OnGetTables(*this, mainTable, tables);
                  });
    // The table is set first because the index list is read from it.
    DefaultIndex->SetDataTable(MainTable());
    DefaultIndex->LoadIndexList();
}

// The selector and the report let go first, because both still refer to tables and pipelines that
// m_views then clears. The caller's release hook is the counterpart of OnGetTables in
// BuildDataViews.
void TmogLayoutEdit::ClearDataViews()
{
    if (DefaultIndex)
        DefaultIndex->SetDataTable(nullptr);
    theReport.ClearPipelines();
    m_views.Clear([this](moxTable*& mainTable, std::vector<moxTable*>& tables) {
        if (m_parameters && m_parameters->OnReleaseTables)
            m_parameters->OnReleaseTables(*this, mainTable, tables);
    });
}

// Leaves theReport without layout or template; the prefix tells the user which step failed.
void TmogLayoutEdit::EmptyTemplate(const QString& errorPrefix)
{
    GuardStep(errorPrefix, [this] {
        theReport.ClearLayout();
        theReport.SetTemplate(nullptr, QString());
    });
}

void TmogLayoutEdit::ValidateName()
{
    if (!Shown())
        return;
    const QString name = edtReportName->text().trimmed();
    // The row's own number goes into the search so that a layout does not collide with itself when
    // it keeps its name. Blanks around the name are ignored: " Standard " is checked as
    // "Standard".
    const int own = lLayouts->FieldByName(EditorNumberField).AsInteger();
    const bool taken = !name.isEmpty() && vlayouts::NameTaken(*tLayouts, m_reportClass, name, own);
    edtReportName->SetMsgState(name.isEmpty() || taken ? S::msError : S::msNormal);
    UpdateButtons();
}

void TmogLayoutEdit::UpdateButtons()
{
    const bool clean = ToolBar->ErrorCount() == 0;
    // Design needs no right to save here, because a read-only layout can still be opened in the
    // designer; SaveDesign refuses to store it.
    btnDesign->setEnabled(clean);
    btnCopyFrom->setEnabled(clean && MaySave());
    if (QAction* save = ToolBar->ButtonAction(T::tbbSave))
        save->setEnabled(clean && MaySave());
}

// Level 2 is the right to change and level 3 the right to remove. This test is silent, for
// enabling buttons; Allowed and Writable tell the user why they refuse.
bool TmogLayoutEdit::MaySave() const
{
    return vlayouts::HasRight(m_reportClass, 2) && !(lLayouts->Active() && vlayouts::IsReadOnly(*lLayouts));
}

QString TmogLayoutEdit::SaveRefusal() const
{
    // The read-only mark is named first, so it is the reason given when the right is missing too.
    // An empty text means that saving is allowed.
    if (lLayouts->Active() && vlayouts::IsReadOnly(*lLayouts))
        return QString::fromLatin1(vlayouts::ReadOnlyText);
    if (!vlayouts::HasRight(m_reportClass, 2))
        return QStringLiteral("You may not change report layouts of the class \"") + m_reportClass +
               QStringLiteral("\"; the changes are kept until you cancel them.");
    return {};
}

bool TmogLayoutEdit::Allowed(int level) const
{
    if (vlayouts::HasRight(m_reportClass, level))
        return true;
    vui::ShowMessage(level >= 3 ? QStringLiteral("You may not remove report layouts of the class \"") + m_reportClass +
                                      QStringLiteral("\".")
                                : QStringLiteral("You may not change report layouts of the class \"") + m_reportClass +
                                      QStringLiteral("\"."));
    return false;
}

bool TmogLayoutEdit::Writable() const
{
    if (!vlayouts::IsReadOnly(*lLayouts))
        return true;
    vui::ShowMessage(QString::fromLatin1(vlayouts::ReadOnlyText));
    return false;
}

bool TmogLayoutEdit::HoldRow()
{
    // A row in edit or already held is not locked a second time.
    if (lLayouts->Editing() || lLayouts->HoldsRecord())
        return true;
    try {
        lLayouts->HoldRecord();
        return true;
    } catch (const vdb::RecordLocked& locked) {
        // Only a lock held elsewhere is reported here; other database errors pass on to the
        // caller.
        vui::ShowMessage(ErrorText(locked));
        return false;
    }
}

void TmogLayoutEdit::RecordSaved()
{
    // A new row has its number by now; DesignClick uses it to find the row again.
    m_layoutId = lLayouts->FieldByName(EditorNumberField).AsInteger();
    // Held again until the editor closes: a second user never designs over a saved change.
    try {
        // A failure is ignored because the row is already stored; only the hold is missing then.
        lLayouts->HoldRecord();
    } catch (const std::exception&) {
    }
    // The saved layout may itself be a letterhead, which this separate cursor shows only after a
    // refresh.
    GuardStep(QStringLiteral("Error: "), [this] { LetterheadLayouts->Refresh(); });
    ValidateName();
}

void TmogLayoutEdit::Closing()
{
    ClearDataViews();
}

void TmogLayoutEdit::CopyFromClick()
{
    ToolBar->CommitActiveEditor();
    if (!Allowed(2) || !Writable())
        return;
    // The menu is built anew for each click, so it lists the layouts that exist now.
    delete m_copyFromMenu;
    m_copyFromMenu = nullptr;
    BuildLayoutMenu(QString::fromLatin1(vlayouts::BlankClass) + QLatin1Char('|') + m_reportClass, this, true,
                    m_copyFromMenu, [this](QAction* item) { CopyFrom(item->text()); });
    // A hidden form gets the menu without the popup, so its items can still be triggered by code.
    if (isVisible())
        m_copyFromMenu->popup(btnCopyFrom->mapToGlobal(QPoint(btnCopyFrom->width(), 0)));
}

void TmogLayoutEdit::CopyFrom(const QString& caption)
{
    if (!Allowed(2) || !Writable())
        return;
    // Asked before anything changes, so a No leaves both the row and theReport as they were.
    const bool designed = HasDesign(lLayouts->FieldByName(EditorLayoutField).AsBytes());
    if (designed && !vui::Confirm(QStringLiteral("This layout has a design. Replace it with the design of \"") +
                                  QString(caption).remove(QLatin1Char('&')) + QStringLiteral("\"?")))
        return;
    EmptyTemplate(QStringLiteral("BOClck error ("));
    const QString chosen = QString(caption).remove(QLatin1Char('&'));
    bool found = false;
    bool blank = chosen == BlankReportItem;
    if (blank) {
        found = vlayouts::FindTemplateRow(*tLayouts);
    } else {
        // The caption reads "class: name" and is split at the first ": ". "Invoices: Standard" has
        // its colon at 8, so the class is left(8), "Invoices", and the name mid(10), "Standard".
        // Without a colon the position is -1 and the search is skipped.
        const qsizetype colon = chosen.indexOf(QStringLiteral(": "));
        const QString fromClass = chosen.left(colon).trimmed();
        const QString fromName = chosen.mid(colon + 2).trimmed();
        // Finds layouts that were saved since this cursor last read the table.
        tLayouts->Refresh();
        found = colon > 0 && tLayouts->Locate(QStringLiteral("Report Class;Report Name"), {fromClass, fromName},
                                              {.caseInsensitive = true});
    }
    if (!found || !HoldRow())
        return;
    // The name and description stay the row's own. Nothing is posted here, so the user can still
    // cancel the copy.
    lLayouts->Edit();
    CopyField(*tLayouts, *lLayouts, QStringLiteral("Copies"));
    CopyField(*tLayouts, *lLayouts, EditorLayoutField);
    CopyField(*tLayouts, *lLayouts, QStringLiteral("Copy Names"));
    // Only the blank report brings its order along; after copying another layout the selected
    // order stays.
    if (blank) {
        // An index position that cannot be read copies as the primary index.
        const vdb::Field& index = tLayouts->FieldByName(QStringLiteral("Default Index"));
        const QString wanted = index.IsNull() ? QString() : index.AsString();
        SelectLayoutOrder(*DefaultIndex, wanted);
    }
    lLayouts->RefreshControls();
}

void TmogLayoutEdit::PrepareReport()
{
    theReport.ClearPipelines();
    // The pipelines are in place before the layout is loaded, so the names in it have something to
    // refer to.
    for (const auto& pipeline : m_views.Pipelines())
        theReport.AddPipeline(*pipeline);
    theReport.AddPipeline(*m_letterheads);
    theReport.ClearLayout();
    const QByteArray layout = lLayouts->FieldByName(EditorLayoutField).AsBytes();
    if (!layout.isEmpty())
        vrep::LoadLayout(layout, theReport);
    // Works on the loaded components, so it has to follow LoadLayout.
    ApplyLetterHeads(theReport);
    if (m_views.MainPipeline())
        theReport.SetDataPipeline(m_views.MainPipeline()->Name());
    // This and the printer settings below come after loading, so they hold whatever the layout
    // itself contains.
    theReport.SetTwoPass(true);
    theReport.PrinterSetup().collation = true;
    const vdb::Field& copies = lLayouts->FieldByName(QStringLiteral("Copies"));
    // A null, zero or negative count prints one copy; 3 stays 3. The link gets the same number.
    theReport.PrinterSetup().copies = copies.IsNull() || copies.AsInteger() < 1 ? 1 : copies.AsInteger();
    Link->CopyNumber = theReport.PrinterSetup().copies;
    // One name per line, with empty lines dropped: "Office", a blank line and "Client" give two
    // names, and "Client" becomes the second.
    Link->CopyNames =
        lLayouts->FieldByName(QStringLiteral("Copy Names")).AsString().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void TmogLayoutEdit::DesignClick()
{
    // The designer runs its own event loop, so the flag stops a second start while one is open.
    if (m_designing || !Allowed(2))
        return;
    ToolBar->CommitActiveEditor();
    // Tested after the commit, because the value just committed can itself be in error.
    if (ToolBar->ErrorCount() > 0)
        return;
    // Designing writes the row, so it holds the lock first: a second user is refused with the holder.
    if (!vlayouts::IsReadOnly(*lLayouts) && !HoldRow())
        return;
    // Pending changes are stored first, since the row is read again after the designer closes. A
    // new row also gets its number this way.
    if (lLayouts->Editing() && !vlayouts::IsReadOnly(*lLayouts) && !SaveRecord())
        return;
    // A row still being inserted has no stored record that could be found again afterwards.
    if (lLayouts->State() == vdb::DataSetState::Insert)
        return;
    m_layoutId = lLayouts->FieldByName(EditorNumberField).AsInteger();
    GuardStep(QStringLiteral("Error: "), [this] { LetterheadLayouts->Refresh(); });
    EmptyTemplate(QStringLiteral("DsgnClick error ("));
    if (!GuardStep(QStringLiteral("DsgnClick error ("), [this] { PrepareReport(); }))
        return;
    m_designing = true;
    TLayoutDesign design{.editor = *this,
                         .report = theReport,
                         .caption = m_reportClass + QStringLiteral(" Report"),
                         .save = [this] { return SaveDesign(); },
                         .importFile = {},
                         .exportFile = [this](const QString& fileName) { return ExportLayout(fileName); },
                         .unknownNames = {}};
    // Set after the struct is built because the callback needs the struct itself, to pass on the
    // unknown names.
    design.importFile = [this, &design](const QString& fileName) { return ImportLayout(design, fileName); };
    try {
        if (const DesignerRunner& runner = DesignerRunnerSlot())
            runner(design);
        else
            RunLayoutDesigner(design);
    } catch (const std::exception&) {
        // The designer's errors while closing are ignored; the layout is read again below.
    }
    m_designing = false;
    // Whatever was not saved in the designer is dropped here; the row keeps the last stored
    // design.
    EmptyTemplate(QStringLiteral("Dsgn2Click error ("));
    GuardStep(QStringLiteral("CloseRL error ("), [this] {
        tLayouts->Refresh();
        lLayouts->Refresh();
        // The throw is caught by GuardStep, so an id of 0 is shown as "CloseRL error (Invalid
        // layout tNo (0).)".
        if (m_layoutId < 1)
            throw std::runtime_error(QStringLiteral("Invalid layout tNo (%1).").arg(m_layoutId).toStdString());
        // The refresh need not leave the cursor on the designed row, so it is found again by
        // number.
        if (!lLayouts->Locate(EditorNumberField, m_layoutId))
            throw std::runtime_error(QStringLiteral("Invalid layout tNo (%1).").arg(m_layoutId).toStdString());
        lLayouts->RefreshControls();
    });
}

bool TmogLayoutEdit::SaveDesign()
{
    // False tells the designer that nothing was stored; each of the three checks has already told
    // the user why.
    if (!Allowed(2) || !Writable() || !HoldRow())
        return false;
    try {
        lLayouts->Edit();
        lLayouts->FieldByName(EditorLayoutField).SetAsBytes(vrep::SaveLayout(theReport));
        // The post also stamps the class and the selected order through BeforePost.
        lLayouts->Post();
    } catch (const std::exception& error) {
        vui::ShowError(error, QStringLiteral("The report layout was not saved: "));
        return false;
    }
    SetResult(lLayouts->FieldByName(EditorNumberField).AsInteger());
    RecordSaved();
    return true;
}

bool TmogLayoutEdit::ImportLayout(TLayoutDesign& design, const QString& fileName)
{
    if (!Allowed(2))
        return false;
    // The file is first read into a report of its own, so one that cannot be read leaves the
    // design as it was.
    vrep::Report imported;
    for (const auto& pipeline : m_views.Pipelines())
        imported.AddPipeline(*pipeline);
    imported.AddPipeline(*m_letterheads);
    try {
        vrep::LoadLayoutFromFile(fileName, imported);
    } catch (const std::exception& error) {
        vui::ShowMessage(QStringLiteral("The report layout \"") + fileName + QStringLiteral("\" was not imported: ") +
                         ErrorText(error));
        return false;
    }
    // Read again into the designed report now that the file is known to be sound.
    const QByteArray text = vrep::SaveLayout(imported);
    theReport.ClearLayout();
    vrep::LoadLayout(text, theReport);
    // Missing names are reported but do not undo the import; the user can correct the components
    // in the designer. The row itself changes only when the design is saved.
    design.unknownNames = UnknownDataNames(theReport);
    if (!design.unknownNames.isEmpty())
        vui::ShowMessage(QStringLiteral("The imported layout names data this report class lacks:\n") +
                         design.unknownNames.join(QLatin1Char('\n')));
    return true;
}

bool TmogLayoutEdit::ExportLayout(const QString& fileName)
{
    try {
        // Writes theReport as it stands in the designer, so changes not yet saved are in the file
        // too.
        vrep::SaveLayoutToFile(theReport, fileName);
        return true;
    } catch (const std::exception& error) {
        vui::ShowMessage(QStringLiteral("The report layout was not exported to \"") + fileName +
                         QStringLiteral("\": ") + ErrorText(error));
        return false;
    }
}

void TmogLayoutEdit::VoidClick()
{
    ToolBar->CommitActiveEditor();
    if (!Allowed(3) || !Writable())
        return;
    if (!vui::Confirm(QStringLiteral("Delete this report layout?")))
        return;
    // A new row was never stored, so cancelling is enough and the other cursors need no refresh.
    if (lLayouts->State() == vdb::DataSetState::Insert) {
        lLayouts->Cancel();
    } else {
        try {
            // Pending changes are cancelled before the row is deleted.
            if (lLayouts->Editing())
                lLayouts->Cancel();
            lLayouts->Delete();
        } catch (const std::exception& error) {
            vui::ShowError(error, QStringLiteral("The report layout was not removed: "));
            // The editor stays open on a failed delete, with its result unchanged.
            return;
        }
        // A failed refresh is shown but does not keep the editor open, since the row is already
        // gone.
        GuardStep(QStringLiteral("Error: "), [this] {
            tLayouts->Refresh();
            LetterheadLayouts->Refresh();
        });
    }
    // Below 1, so the caller cannot take it for the id of a layout.
    SetResult(-1);
    close();
}

#include "moc_velRepLayoutEditForm.cpp"
