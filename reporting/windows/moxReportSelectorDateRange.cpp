/*
 * Edits a date limit in two date edits, where a blank date counts as 0 and leaves that end open.
 * CheckThru runs when either edit is finished and again in OKClick, which alone can accept the
 * form through the OK button.
 */
#include "reporting/windows/moxReportSelectorDateRange.h"

#include "components/editors/mxDateEdit.h"

#include <QPushButton>

TvelReportSelectorDateRange::TvelReportSelectorDateRange(QWidget* parent)
    : TvelReportSelectorRange(parent, QStringLiteral("Set From to blank to include first item on file"),
                              QStringLiteral("Set Thru to blank to include last item on file"))
{
    dateFrom = new moxDateEdit(this);
    dateThru = new moxDateEdit(this);
    for (moxDateEdit* edit : {dateFrom, dateThru}) {
        edit->SetTodayString(QStringLiteral("-"));
        connect(edit, &QLineEdit::editingFinished, this, [this] { CheckThru(); });
    }
    SetEditors(dateFrom, dateThru);
    // Clicking OK leaves the focus in the date edit, so the click does not end the editing there.
    // That is why OKClick runs the check itself.
    btnOK->setFocusPolicy(Qt::NoFocus);
    // Drops every earlier connection of the click; one left in place could close the form before
    // the dates are checked.
    disconnect(btnOK, &QPushButton::clicked, nullptr, nullptr);
    connect(btnOK, &QPushButton::clicked, this, [this] { OKClick(); });
}

void TvelReportSelectorDateRange::SetLimits(const vsel::LimitValue& from, const vsel::LimitValue& thru)
{
    dateFrom->SetDate(vsel::ValueOr<vsel::LimitDate>(from).days);
    dateThru->SetDate(vsel::ValueOr<vsel::LimitDate>(thru).days);
}

vsel::LimitValue TvelReportSelectorDateRange::FromLimit() const
{
    return vsel::NullWhenZero(vsel::LimitDate{dateFrom->Date()});
}

vsel::LimitValue TvelReportSelectorDateRange::ThruLimit() const
{
    return vsel::NullWhenZero(vsel::LimitDate{dateThru->Date()});
}

bool TvelReportSelectorDateRange::CheckThru()
{
    const double thru = dateThru->Date();
    // With From on day 100, a Thru of 90 is an error, while 100 or a blank Thru passes.
    const bool error = thru != 0 && thru < dateFrom->Date();
    ShowThruError(*dateThru, error, false);
    return error;
}

void TvelReportSelectorDateRange::OKClick()
{
    if (CheckThru()) {
        dateThru->setFocus(Qt::OtherFocusReason);
        return;
    }
    SetModalResult(vui::ModalResult::Ok);
}

#include "moc_moxReportSelectorDateRange.cpp"
