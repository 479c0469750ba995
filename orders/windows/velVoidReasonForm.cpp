/*
 * Asks for the reason and notes of a void in a modal dialog and passes them on as a
 * vrooms::VoidReason. AskVoidReason runs the dialog: showing it resets both fields, Save or Cancel
 * on the toolbar sets the modal result, and after Ok the fields are read back through Held. Hold
 * and Held also work without a showing, so the two widgets are the state shared by both ways of
 * use. The first form constructed publishes itself through g_instance and to vrooms, and withdraws
 * from both when destroyed.
 */
#include "orders/windows/velVoidReasonForm.h"

#include "components/editors/mxCTEdit.h"
#include "components/textformats/mxFormattedText.h"
#include "components/toolbar/mxToolBar.h"
#include "core/engine/velCodeLists.h"
#include "core/windows/velGeneralSupport.h"
#include "core/engine/velMainDatabase.h"

#include <QEvent>
#include <functional>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

using T = moxToolBarButtonTypes;

// Not an owner: the form sets it in its constructor and clears it in its destructor, so the
// pointer does not outlast the object.
TVoidReasonForm* g_instance = nullptr;

// Focus in and out of the notes, which alone may be spell-checked.
class NotesFocus final : public QObject {
public:
    NotesFocus(QObject* parent, std::function<void(bool)> changed) : QObject(parent), m_changed(std::move(changed)) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The filter watches without consuming. The base class result lets the event travel on, so
        // the notes still get their caret and focus handling.
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
            m_changed(event->type() == QEvent::FocusIn);
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(bool)> m_changed;
};

} // namespace

TVoidReasonForm* VoidReasonForm()
{
    return g_instance;
}

TVoidReasonForm::TVoidReasonForm(QWidget* parent) : vui::Form(parent)
{
    setObjectName(QStringLiteral("TVoidReasonForm"));
    setWindowTitle(QStringLiteral("Reason For Void"));
    SetEscapeCancels(true);
    ToolBar = new moxToolBar(this);
    ToolBar->SetShownButtons({T::tbbHelp, T::tbbSpell, T::tbbSave, T::tbbCancel, T::tbbStatus});
    // Spell is shown but starts disabled; NotesEnter and NotesExit switch it as focus moves.
    ToolBar->SetEnabledButtons({T::tbbHelp, T::tbbSave, T::tbbCancel, T::tbbStatus});

    Explanation = new QLabel(QStringLiteral("Please provide a reason why you are voiding this item.\n"
                                            "It would also be helpful if you could provide a fuller explanation in "
                                            "the notes section, below.\n"
                                            "If you do not wish to void this item, then click on the Cancel button "
                                            "above."),
                             this);
    Explanation->setWordWrap(true);
    Reason = new moxCTEdit(this);
    Reason->SetCodeList(&RequireMainDatabase().CodeLists().clVoidReasons);
    Reason->SetSorted(true);
    Notes = new moxFormattedText(this);
    Notes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Parented to the form, so the filter is deleted with it and the captured this stays valid for
    // the filter's whole use.
    Notes->installEventFilter(new NotesFocus(this, [this](bool entered) { entered ? NotesEnter() : NotesExit(); }));

    auto* fields = new QFormLayout;
    fields->setContentsMargins(8, 8, 8, 8);
    fields->addRow(Explanation);
    fields->addRow(QStringLiteral("&Reason For Void"), Reason);
    fields->addRow(QStringLiteral("&Explanation/Notes"), Notes);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ToolBar);
    layout->addLayout(fields, 1);
    setTabOrder(Reason, Notes);
    resize(520, 320);

    ToolBar->OnSave = [this](moxToolBar&) { SetModalResult(vui::ModalResult::Ok); };
    ToolBar->OnCancel = [this](moxToolBar&) { SetModalResult(vui::ModalResult::Cancel); };
    OnShow = [this] { FormShow(); };
    ToolBar->Loaded();
    Reason->Loaded();
    Notes->Loaded();
    // A second form made while the first lives still works as a dialog but does not take over the
    // registration.
    if (!g_instance) {
        g_instance = this;
        vrooms::InstallRunVoidReasons(this);
    }
}

TVoidReasonForm::~TVoidReasonForm()
{
    // Without this test, destroying an unregistered second form would withdraw the one still in
    // use.
    if (g_instance == this) {
        g_instance = nullptr;
        vrooms::InstallRunVoidReasons(nullptr);
    }
}

// Every showing starts blank, whatever an earlier use left.
void TVoidReasonForm::FormShow()
{
    // A default code without an entry shows no reason rather than the last one chosen.
    Reason->ReloadItems();
    Reason->setCurrentIndex(-1);
    Reason->SelectDefault();
    Notes->clear();
    CenterFormInWorkArea(this, ToolBar->ControlPanel());
    Reason->setFocus();
}

void TVoidReasonForm::NotesEnter()
{
    // Adds to the current set instead of assigning a fixed one, so the state of the other buttons
    // is kept.
    ToolBar->SetEnabledButtons(ToolBar->EnabledButtons() + T::tbbSpell);
}

void TVoidReasonForm::NotesExit()
{
    ToolBar->SetEnabledButtons(ToolBar->EnabledButtons() - T::tbbSpell);
}

std::optional<vrooms::VoidReason> TVoidReasonForm::AskVoidReason()
{
    if (ShowModal() != vui::ModalResult::Ok)
        return std::nullopt;
    return Held();
}

vrooms::VoidReason TVoidReasonForm::Held() const
{
    return {Reason->GetSelectedCode(), Notes->toPlainText()};
}

// Lasts until the next showing, because FormShow blanks both fields.
void TVoidReasonForm::Hold(const vrooms::VoidReason& reason)
{
    Reason->SetCode(reason.reason);
    Notes->setPlainText(reason.notes);
}

#include "moc_velVoidReasonForm.cpp"
