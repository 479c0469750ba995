/*
 * Lets the user choose the function of a calculation and the group that restarts it. The
 * constructor fills both boxes from the report and the current settings. Nothing is written to the
 * calculation until Apply runs, so Cancel leaves it as it was.
 */
#include "platform/report/designer/DesignerCalcDialog.h"

#include "platform/report/DataCalc.h"
#include "platform/report/Report.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>

namespace vrep {

namespace {

// The order must match CalcType, since the box index is cast to and from that enum.
constexpr const char* CalcNames[] = {"Count", "Sum", "Minimum", "Maximum", "Average"};
const QString WholeReport = QStringLiteral("(the whole report)");

} // namespace

DesignerCalcDialog::DesignerCalcDialog(const Report& report, DataCalc& calc, QWidget* parent)
    : QDialog(parent), m_calc(calc)
{
    setObjectName(QStringLiteral("DesignerCalcDialog"));
    setWindowTitle(QStringLiteral("Calculation"));
    auto* form = new QFormLayout(this);
    cbxCalculation = new QComboBox(this);
    for (const char* name : CalcNames)
        cbxCalculation->addItem(QString::fromLatin1(name));
    cbxCalculation->setCurrentIndex(int(calc.Calculation()));
    form->addRow(QStringLiteral("&Calculate"), cbxCalculation);
    cbxResetGroup = new QComboBox(this);
    cbxResetGroup->addItem(WholeReport);
    for (const auto& group : report.Groups())
        cbxResetGroup->addItem(group->Name());
    const int reset = cbxResetGroup->findText(calc.ResetGroup(), Qt::MatchFixedString);
    // An empty reset group, or one the report does not have, shows as the whole report. The lookup
    // ignores case.
    cbxResetGroup->setCurrentIndex(calc.ResetGroup().isEmpty() || reset < 0 ? 0 : reset);
    form->addRow(QStringLiteral("&Start again at each"), cbxResetGroup);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        Apply();
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void DesignerCalcDialog::Apply()
{
    m_calc.SetCalculation(static_cast<CalcType>(cbxCalculation->currentIndex()));
    // Entry 0 is a caption, not a group, so it is stored as an empty name. Testing the index
    // avoids comparing captions.
    m_calc.SetResetGroup(cbxResetGroup->currentIndex() <= 0 ? QString() : cbxResetGroup->currentText());
}

} // namespace vrep
