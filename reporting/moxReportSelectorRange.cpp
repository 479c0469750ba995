/*
 * Builds a modal from/thru dialog whose two editors come from outside. The constructor lays out an
 * empty editor area, the hint lines and the buttons; SetEditors then fills that area, and
 * ShowThruError marks the upper editor and can block OK. SetEditors is meant for one call, since
 * each call adds two more rows.
 */
#include "reporting/moxReportSelectorRange.h"

#include "components/mxEditProtocol.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TvelReportSelectorRange::TvelReportSelectorRange(QWidget* parent, const QString& fromHint, const QString& thruHint)
    : vui::Form(parent)
{
    setWindowTitle(QStringLiteral("Set Range"));
    auto* layout = new QVBoxLayout(this);
    m_editors = new QFormLayout;
    layout->addLayout(m_editors);
    auto* hints = new QWidget(this);
    // A plain child widget does not paint its own background by default, so without this the
    // tooltip colour set below would not show.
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
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btnOK = new QPushButton(QStringLiteral("&OK"), this);
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, [this] { SetModalResult(vui::ModalResult::Ok); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { SetModalResult(vui::ModalResult::Cancel); });
}

void TvelReportSelectorRange::SetEditors(QWidget* from, QWidget* thru)
{
    auto* fromLabel = new QLabel(QStringLiteral("&From"), this);
    auto* thruLabel = new QLabel(QStringLiteral("&Thru"), this);
    fromLabel->setBuddy(from);
    thruLabel->setBuddy(thru);
    // Adding the rows makes this form the parent of both editors, so they are destroyed with it.
    m_editors->addRow(fromLabel, from);
    m_editors->addRow(thruLabel, thru);
    setFocusProxy(from);
    from->setFocus(Qt::OtherFocusReason);
}

// With disableOK false the OK button stays as it is, even if an earlier call disabled it; it takes
// a call with disableOK true and error false to enable it again.
void TvelReportSelectorRange::ShowThruError(moxDataEditor& thru, bool error, bool disableOK)
{
    thru.SetMsgState(error ? moxMessageStates::msError : moxMessageStates::msNormal);
    if (disableOK)
        btnOK->setEnabled(!error);
}
