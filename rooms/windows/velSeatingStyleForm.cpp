#include "rooms/windows/velSeatingStyleForm.h"

#include "components/data/mxTable.h"
#include "components/editors/mxCTEdit.h"
#include "components/editors/mxLookUpCombo.h"
#include "components/editors/mxNumericEdit.h"
#include "components/forms/mxTypSup.h"
#include "components/toolbar/mxToolBar.h"
#include "core/engine/VelmoraGlobals.h"
#include "core/engine/velCodeLists.h"
#include "core/windows/velGeneralSupport.h"
#include "core/engine/velMainDatabase.h"
#include "core/engine/velUserRights.h"
#include "platform/db/Field.h"
#include "platform/ui/MessageBoxes.h"
#include "rooms/windows/RoomFormParts.h"
#include "rooms/engine/velRoomConfiguration.h"
#include "components/data/FieldNames.h"
#include "core/engine/FormTexts.h"

#include <QAction>
#include <QLabel>
#include <QVBoxLayout>

namespace {

using T = moxToolBarButtonTypes;
using S = moxMessageStates;

using vcore::ErrorsQuestion;
using vfields::RoomShortName;
using vfields::TransactionNumber;

moxNumericEdit* PlaceWhole(QWidget* page, moxTable* table, const char* field, const char* caption, QRect bounds,
                           int highest)
{
    auto* editor = new moxNumericEdit(page);
    editor->setGeometry(bounds);
    editor->SetNumericType(moxNumericTypes::ntInteger);
    editor->SetRangeLo(vbase::Currency());
    editor->SetRangeHi(vbase::Currency::FromInt(highest));
    editor->SetDataTable(table);
    editor->SetDataField(QString::fromLatin1(field));
    editor->SetEsLabelCaption(QString::fromLatin1(caption));
    editor->SetEsLabelVisible(true);
    return editor;
}

} // namespace

TSeatingStyleForm::TSeatingStyleForm(QWidget* parent) : vui::Form(parent)
{
    TMainDatabase& module = RequireMainDatabase();
    TCodeLists& lists = module.CodeLists();
    SetEscapeCancels(true);

    const auto table = [&](moxTable& central, const char* name) {
        return vrooms::MonitoredTable(this, module.db(), central, name);
    };
    SeatCaps = table(module.SeatingCapacities, "SeatCaps");
    Rooms = table(module.Rooms, "Rooms");
    Templates = table(module.Templates, "Templates");

    ToolBar = new moxToolBar(this);
    ToolBar->SetShownButtons({T::tbbHelp, T::tbbSave, T::tbbCancel, T::tbbClose, T::tbbStatus});

    auto* entries = new QWidget(this);
    entries->setFixedHeight(170);
    SeatingStyle = new moxCTEdit(entries);
    SeatingStyle->setGeometry(10, 24, 200, 24);
    SeatingStyle->SetCodeList(&lists.clSeatingStyles);
    SeatingStyle->SetSorted(true);
    SeatingStyle->SetDataTable(SeatCaps);
    SeatingStyle->SetDataField(QStringLiteral("Seating Style"));
    SeatingStyle->SetEsLabelCaption(QStringLiteral("Seating Style"));
    SeatingStyle->SetEsLabelVisible(true);
    SeatingStyle->SetMsgTable(&lists.clErrorsAndWarnings);
    SeatingStyle->SetMsgError(DuplicateMessage);
    SeatingCapacity = PlaceWhole(entries, SeatCaps, "Seating Capacity", "Seating Capacity", {220, 24, 110, 22}, 999999);
    StandardTemplate = new moxLookUpCombo(entries);
    StandardTemplate->setGeometry(10, 74, 200, 24);
    StandardTemplate->SetDataSource(SeatCaps);
    StandardTemplate->SetDataField(QStringLiteral("Template Short Name"));
    StandardTemplate->SetListSource(Templates);
    StandardTemplate->SetKeyField(QStringLiteral("Template Short Name"));
    StandardTemplate->SetListField(QStringLiteral("Template Short Name;Title"));
    StandardTemplate->SetDropDownWidth(300);
    StandardTemplate->SetEsLabelCaption(QStringLiteral("Standard Template"));
    StandardTemplate->SetEsLabelVisible(true);
    TemplateTitle = new QLabel(entries);
    TemplateTitle->setGeometry(220, 74, 260, 22);
    Setup = PlaceWhole(entries, SeatCaps, "Setup Time", "Setup", {10, 124, 80, 22}, 1440);
    TearDown = PlaceWhole(entries, SeatCaps, "Tear Down Time", "Tear Down", {100, 124, 80, 22}, 1440);
    auto* minutes = new QLabel(QStringLiteral("<<<< number of minutes required"), entries);
    minutes->setGeometry(190, 124, 250, 22);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ToolBar);
    layout->addWidget(entries);
    resize(500, 220);

    SeatingStyle->OnValidate = [this](QObject*) { CheckDuplicateStyle(); };
    connect(SeatingStyle, &QComboBox::activated, this, [this] { CheckDuplicateStyle(); });
    connect(StandardTemplate, &QComboBox::activated, this, [this] { ShowTemplateTitle(); });
    StandardTemplate->OnClear = [this](QObject*) { ShowTemplateTitle(); };
    ToolBar->OnSave = [this](moxToolBar&) { Save(); };
    ToolBar->OnCancel = [this](moxToolBar&) { Cancel(); };
    OnShow = [this] { FormShow(); };
    OnCloseQuery = [this](bool& canClose) { FormCloseQuery(canClose); };
    OnClose = [this](vui::CloseAction& action) { FormClose(action); };

    ToolBar->Loaded();
    for (moxDataEditor* editor : std::initializer_list<moxDataEditor*>{SeatingStyle, SeatingCapacity, Setup, TearDown})
        editor->Loaded();
    StandardTemplate->Loaded();
    OpenFormTables(*this);
}

TSeatingStyleForm::~TSeatingStyleForm() = default;

void TSeatingStyleForm::SetResult(int result)
{
    if (TFormLaunchInfo* info = FormLaunchInfo(*this))
        info->Result = result;
}

void TSeatingStyleForm::FormShow()
{
    if (m_loaded)
        return;
    CenterFormInWorkArea(this, ToolBar->ControlPanel());
    const TFormLaunchInfo* info = FormLaunchInfo(*this);
    const int id = info ? info->Id : 0;
    if (id < 1) {
        if (Rooms->Locate(TransactionNumber, -id) && UserHasRight(vrooms::RoomsArea, 2)) {
            const QString room = Rooms->FieldByName(RoomShortName).AsString();
            SeatCaps->Append();
            SeatCaps->FieldByName(RoomShortName).SetAsString(room);
            const int style = vrooms::FreeSeatingStyle(RequireMainDatabase().db(), room,
                                                       RequireMainDatabase().CodeLists().clSeatingStyles);
            SeatCaps->FieldByName(QStringLiteral("Seating Style")).SetAsInteger(std::max(style, 0));
            SeatCaps->RefreshControls();
        }
        SeatingStyle->setFocus(Qt::OtherFocusReason);
    } else if (SeatCaps->Locate(TransactionNumber, id)) {
        SetResult(id);
        SeatCaps->RefreshControls();
        SeatingStyle->SetReadOnly(true);
        SeatingStyle->setFocusPolicy(Qt::NoFocus);
        SeatingCapacity->setFocus(Qt::OtherFocusReason);
    }
    m_loaded = true;
    CheckDuplicateStyle();
    ShowTemplateTitle();
    UpdateCaption();
}

void TSeatingStyleForm::UpdateCaption()
{
    const QString room = SeatCaps->FieldByName(RoomShortName).AsString();
    const QString caption =
        (SeatCaps->State() == vdb::DataSetState::Insert ? QStringLiteral("New Seating Style Definition For Room ")
                                                        : QStringLiteral("Seating Style Definition For Room ")) +
        room;
    setWindowTitle(caption);
    if (TFormLaunchInfo* info = FormLaunchInfo(*this); info && info->MenuItem)
        info->MenuItem->setText(DoubleAmpersands(caption));
}

void TSeatingStyleForm::CheckDuplicateStyle()
{
    if (SeatCaps->State() != vdb::DataSetState::Insert) {
        SeatingStyle->SetMsgState(S::msNormal);
        return;
    }
    const QString room = SeatCaps->FieldByName(RoomShortName).AsString();
    const bool taken = vrooms::HasSeatingStyle(RequireMainDatabase().db(), room, SeatingStyle->GetSelectedCode());
    SeatingStyle->SetMsgState(taken ? S::msError : S::msNormal);
}

void TSeatingStyleForm::ShowTemplateTitle()
{
    const QString name = SeatCaps->FieldByName(QStringLiteral("Template Short Name")).AsString();
    const bool found = !name.isEmpty() && Templates->Locate(QStringLiteral("Template Short Name"), name);
    TemplateTitle->setText(found ? Templates->FieldByName(QStringLiteral("Title")).AsString() : QString());
}

bool TSeatingStyleForm::PostRow()
{
    ToolBar->CommitActiveEditor();
    if (!SeatCaps->Editing())
        return true;
    if (ToolBar->ErrorCount() > 0 || !UserHasRight(vrooms::RoomsArea, 2))
        return false;
    SeatCaps->Post();
    SetResult(SeatCaps->FieldByName(TransactionNumber).AsInteger());
    UpdateCaption();
    return true;
}

void TSeatingStyleForm::Save()
{
    if (VelmoraGlobals::Instance().CloseOnSave) {
        close();
        return;
    }
    try {
        PostRow();
    } catch (const std::exception& error) {
        vui::ShowError(error);
    }
}

void TSeatingStyleForm::Cancel()
{
    const bool inserting = SeatCaps->State() == vdb::DataSetState::Insert;
    if (SeatCaps->Editing())
        SeatCaps->Cancel();
    if (inserting || VelmoraGlobals::Instance().CloseOnSave) {
        m_cancelled = true;
        close();
        m_cancelled = false;
    }
}

void TSeatingStyleForm::FormCloseQuery(bool& canClose)
{
    if (m_cancelled)
        return;
    ToolBar->CommitActiveEditor();
    if (ToolBar->ErrorCount() > 0)
        canClose = vui::Confirm(QString::fromLatin1(ErrorsQuestion), vui::MessageButtons::YesNoCancel);
}

void TSeatingStyleForm::FormClose(vui::CloseAction& action)
{
    try {
        if (SeatCaps->Editing() && ToolBar->ErrorCount() > 0)
            SeatCaps->Cancel();
        else
            PostRow();
    } catch (const std::exception&) {
        SeatCaps->Cancel();
    }
    CloseFormTables(*this);
    action = vui::CloseAction::Free;
}

#include "moc_velSeatingStyleForm.cpp"
