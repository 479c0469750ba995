/*
 * Lets the user check which codes of a code list a limit includes. SetCodeList fills the entries
 * and must come before EntryCode, which otherwise returns -1 for every entry.
 */
#include "reporting/windows/moxReportSelectorCodedRange.h"

#include "components/editors/mxCheckList.h"
#include "components/data/mxCodeList.h"
#include "reporting/windows/moxReportSelectorRange.h"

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
    AddOKCancelButtons(*this, *layout, btnOK, btnCancel);
    // Focus given to the form goes on to the list.
    setFocusProxy(valsSelected);
}

void TvelReportSelectorCodedRange::SetCodeList(moxCodeList* codeList)
{
    m_codeList = codeList;
    valsSelected->SetCodeList(codeList);
}

// Looks the code up by the entry's text, so two entries with the same description give the same
// code.
int TvelReportSelectorCodedRange::EntryCode(int entry) const
{
    return m_codeList ? m_codeList->IndexOfDescription(valsSelected->ItemText(entry)) : -1;
}

#include "moc_moxReportSelectorCodedRange.cpp"
