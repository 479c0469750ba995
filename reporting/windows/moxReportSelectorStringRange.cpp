/*
 * Edits both ends of a text limit and checks them again on each text change. Empty text stands for
 * an open end and is handed out as null; a null limit is shown as empty text.
 */
#include "reporting/windows/moxReportSelectorStringRange.h"

#include "components/editors/mxEdit.h"

TvelReportSelectorStringRange::TvelReportSelectorStringRange(QWidget* parent)
    : TvelReportSelectorRange(parent, QStringLiteral("Set From to '' (blank) to include first value on file"),
                              QStringLiteral("Set Thru to '' (blank) to include last value on file"))
{
    strFrom = new moxEdit(this);
    strThru = new moxEdit(this);
    SetEditors(strFrom, strThru);
    for (moxEdit* edit : {strFrom, strThru})
        connect(edit, &QLineEdit::textChanged, this, [this] { CheckThru(); });
}

void TvelReportSelectorStringRange::SetLimits(const vsel::LimitValue& from, const vsel::LimitValue& thru)
{
    strFrom->setText(vsel::ValueOr<QString>(from));
    strThru->setText(vsel::ValueOr<QString>(thru));
}

vsel::LimitValue TvelReportSelectorStringRange::FromLimit() const
{
    return vsel::NullWhenZero(strFrom->text());
}

vsel::LimitValue TvelReportSelectorStringRange::ThruLimit() const
{
    return vsel::NullWhenZero(strThru->text());
}

bool TvelReportSelectorStringRange::CheckThru()
{
    // From "Smith" with Thru "adams" is an error, since case is ignored and s sorts after a. Equal
    // ends pass, and a blank Thru passes with any From. A blank From sorts before all other text,
    // so it needs no test of its own.
    const bool error = !strThru->text().isEmpty() && strFrom->text().compare(strThru->text(), Qt::CaseInsensitive) > 0;
    ShowThruError(*strThru, error);
    return error;
}

#include "moc_moxReportSelectorStringRange.cpp"
