/*
 * Builds the frame that the from/thru editors share and shows the outcome of their check. The
 * constructor lays out an empty editor area, the hints and the buttons; a subclass then creates
 * its two editors and hands them to SetEditors. Its CheckThru compares the ends and passes the
 * result to ShowThruError, which marks the Thru editor and can lock OK.
 */
#include "reporting/windows/moxReportSelectorRange.h"

#include "components/editors/mxEditProtocol.h"
#include "core/engine/velCodeLists.h"
#include "core/engine/velMainDatabase.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

void AddOKCancelButtons(vui::Form& form, QBoxLayout& layout, QPushButton*& ok, QPushButton*& cancel)
{
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    ok = new QPushButton(QStringLiteral("&OK"), &form);
    ok->setDefault(true);
    cancel = new QPushButton(QStringLiteral("&Cancel"), &form);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout.addLayout(buttons);
    QObject::connect(ok, &QPushButton::clicked, &form, [&form] { form.SetModalResult(vui::ModalResult::Ok); });
    QObject::connect(cancel, &QPushButton::clicked, &form, [&form] { form.SetModalResult(vui::ModalResult::Cancel); });
}

TvelReportSelectorRange::TvelReportSelectorRange(QWidget* parent, const QString& fromHint, const QString& thruHint)
    : vui::Form(parent)
{
    setWindowTitle(QStringLiteral("Set Range"));
    auto* layout = new QVBoxLayout(this);
    // Added while still empty to hold the place above the hints; SetEditors fills in the rows
    // later.
    m_editors = new QFormLayout;
    layout->addLayout(m_editors);
    auto* hints = new QWidget(this);
    // A plain child widget paints no background of its own, so without this the tooltip base
    // colour would not show.
    hints->setAutoFillBackground(true);
    QPalette palette = hints->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::ToolTipBase));
    palette.setColor(QPalette::WindowText, palette.color(QPalette::ToolTipText));
    hints->setPalette(palette);
    auto* hintLayout = new QVBoxLayout(hints);
    lblFromHint = new QLabel(fromHint, hints);
    lblThruHint = new QLabel(thruHint, hints);
    hintLayout->addWidget(lblFromHint);
    hintLayout->addWidget(lblThruHint);
    layout->addWidget(hints);
    AddOKCancelButtons(*this, *layout, btnOK, btnCancel);
}

void TvelReportSelectorRange::SetEditors(QWidget* from, QWidget* thru)
{
    auto* fromLabel = new QLabel(QStringLiteral("&From"), this);
    auto* thruLabel = new QLabel(QStringLiteral("&Thru"), this);
    // The buddy gives the label's mnemonic a target: Alt+F goes to From, Alt+T to Thru.
    fromLabel->setBuddy(from);
    thruLabel->setBuddy(thru);
    m_editors->addRow(fromLabel, from);
    m_editors->addRow(thruLabel, thru);
    setFocusProxy(from);
    from->setFocus(Qt::OtherFocusReason);
}

void TvelReportSelectorRange::ShowThruError(moxDataEditor& thru, bool error, bool disableOK)
{
    // The error says why; the message table is the site's, where there is one.
    if (TMainDatabase* module = MainDatabase(); module && !thru.MsgTable()) {
        // Runs once per editor, since afterwards it has a table. An editor that came with its own
        // table keeps that and its message number.
        thru.SetMsgTable(&module->CodeLists().clErrorsAndWarnings);
        thru.SetMsgError(ThruBeforeFromMessage);
    }
    thru.SetMsgState(error ? moxMessageStates::msError : moxMessageStates::msNormal);
    // With disableOK false the button is left as it is, so the caller has to deal with the error
    // when OK is pressed.
    if (disableOK)
        btnOK->setEnabled(!error);
}

#include "moc_moxReportSelectorRange.cpp"
