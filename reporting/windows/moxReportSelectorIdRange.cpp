/*
 * Edits both ends of an id limit as whole numbers and checks the pair again on each text change. A
 * null limit comes in as zero, and a zero goes out as null.
 */
#include "reporting/windows/moxReportSelectorIdRange.h"

#include "components/editors/mxEdit.h"

TvelReportSelectorIdRange::TvelReportSelectorIdRange(QWidget* parent)
    : TvelReportSelectorRange(parent, QStringLiteral("Set From to 0 (zero) to include the first value on file"),
                              QStringLiteral("Set Thru to 0 (zero) to include the last value on file"))
{
    idFrom = new moxIntIdEdit(this);
    idThru = new moxIntIdEdit(this);
    SetEditors(idFrom, idThru);
    for (moxIntIdEdit* edit : {idFrom, idThru})
        connect(edit, &QLineEdit::textChanged, this, [this] { CheckThru(); });
    // The first check runs as the form opens, so the Thru state and OK fit the limits before
    // anything is typed.
    OnShow = [this] { CheckThru(); };
}

void TvelReportSelectorIdRange::SetLimits(const vsel::LimitValue& from, const vsel::LimitValue& thru)
{
    idFrom->SetAsInteger(vsel::ValueOr<qint32>(from));
    idThru->SetAsInteger(vsel::ValueOr<qint32>(thru));
}

vsel::LimitValue TvelReportSelectorIdRange::FromLimit() const
{
    return vsel::NullWhenZero(qint32(idFrom->GetAsInteger()));
}

vsel::LimitValue TvelReportSelectorIdRange::ThruLimit() const
{
    return vsel::NullWhenZero(qint32(idThru->GetAsInteger()));
}

bool TvelReportSelectorIdRange::CheckThru()
{
    const int thru = idThru->GetAsInteger();
    // From 20 with Thru 10 is an error; From 20 with Thru 0 is not, as zero leaves that end open.
    const bool error = thru != 0 && thru < idFrom->GetAsInteger();
    ShowThruError(*idThru, error);
    return error;
}

#include "moc_moxReportSelectorIdRange.cpp"
