/*
 * Builds the form that asks for a void reason and notes, and runs it modally for the caller. The
 * two buttons set the modal result, and AskVoidReason turns anything but OK into an empty answer.
 */
#include "rooms/VoidReasonDialog.h"

#include "components/editors/mxCTEdit.h"
#include "core/velCodeLists.h"
#include "core/velMainDatabase.h"
#include "platform/ui/ButtonKeys.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vrooms {

VoidReasonDialog::VoidReasonDialog(QWidget* parent) : vui::Form(parent)
{
    setWindowTitle(QStringLiteral("Reason For Void"));
    SetEscapeCancels(true);
    Reason = new moxCTEdit(this);
    Reason->SetCodeList(&RequireMainDatabase().CodeLists().clVoidReasons);
    Reason->SelectDefault();
    Notes = new QPlainTextEdit(this);
    // Without this Tab would type a tab character into the notes, and the keyboard could not move
    // on to the buttons.
    Notes->setTabChangesFocus(true);
    auto* form = new QFormLayout;
    auto* reasonLabel = new QLabel(QStringLiteral("&Reason For Void"), this);
    // The buddy is what makes the label's & mnemonic move the focus to its editor.
    reasonLabel->setBuddy(Reason);
    auto* notesLabel = new QLabel(QStringLiteral("Void Explanation/&Notes"), this);
    notesLabel->setBuddy(Notes);
    form->addRow(reasonLabel, Reason);
    form->addRow(notesLabel, Notes);
    auto* buttons = new QDialogButtonBox(this);
    btnOk = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    btnCancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    btnOk->setDefault(true);
    vui::AssignMnemonics({btnOk, btnCancel});
    // The roles only arrange the buttons; the result comes from these click handlers.
    connect(btnOk, &QPushButton::clicked, this, [this] { SetModalResult(vui::ModalResult::Ok); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { SetModalResult(vui::ModalResult::Cancel); });
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    resize(420, 220);
}

std::optional<VoidReason> DialogVoidReasons::AskVoidReason()
{
    VoidReasonDialog dialog;
    if (dialog.ShowModal() != vui::ModalResult::Ok)
        return std::nullopt;
    // The values are copied out here because the dialog and its editors end with this function.
    return VoidReason{dialog.Reason->GetSelectedCode(), dialog.Notes->toPlainText()};
}

} // namespace vrooms
