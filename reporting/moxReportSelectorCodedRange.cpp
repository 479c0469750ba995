/*
 * Builds a modal dialog in which the user ticks entries of a code list, and turns a row back into
 * its code. SetCodeList gives the same list to the check list and to the form, so it has to run
 * before EntryCode can find anything.
 */
#include "reporting/moxReportSelectorCodedRange.h"

#include "components/mxCheckList.h"
#include "components/mxCodeList.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TvelReportSelectorCodedRange::TvelReportSelectorCodedRange(QWidget* parent) : vui::Form(parent)
{
    setWindowTitle(QStringLiteral("Set Included Values"));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("Check &Included Values"), this);
    valsSelected = new moxCheckList(this);
    label->setBuddy(valsSelected);
    valsSelected->setSelectionMode(QAbstractItemView::ExtendedSelection);
    layout->addWidget(label);
    layout->addWidget(valsSelected);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btnOK = new QPushButton(QStringLiteral("&OK"), this);
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    // Neither button touches the ticks, so changed ticks are still in valsSelected after Cancel
    // and a caller must go by the modal result.
    connect(btnOK, &QPushButton::clicked, this, [this] { SetModalResult(vui::ModalResult::Ok); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { SetModalResult(vui::ModalResult::Cancel); });
    setFocusProxy(valsSelected);
}

void TvelReportSelectorCodedRange::SetCodeList(moxCodeList* codeList)
{
    m_codeList = codeList;
    valsSelected->SetCodeList(codeList);
}

// The row's position is not taken as its code; its text is looked up among the list's
// descriptions. Without a code list the answer is -1.
int TvelReportSelectorCodedRange::EntryCode(int entry) const
{
    return m_codeList ? m_codeList->IndexOfDescription(valsSelected->ItemText(entry)) : -1;
}
