#pragma once

#include <QDialog>

class QComboBox;

namespace vrep {

class DataCalc;
class Report;

// "Calculation": what a running calculation works out (count, sum, minimum, maximum, average)
// and the group whose every break starts it again, or the whole report.
class DesignerCalcDialog final : public QDialog {
    Q_OBJECT
public:
    DesignerCalcDialog(const Report& report, DataCalc& calc, QWidget* parent);

    // What OK does: the choices into the calculation.
    void Apply();

    QComboBox* cbxCalculation = nullptr;
    QComboBox* cbxResetGroup = nullptr;

private:
    DataCalc& m_calc;
};

} // namespace vrep
