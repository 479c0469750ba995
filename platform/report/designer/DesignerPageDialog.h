#pragma once

#include "platform/report/PageSetup.h"

#include <QDialog>

class QComboBox;
class QDoubleSpinBox;
class QLabel;

namespace vrep {

// "Page Setup": the paper by name or measure, its orientation and the four margins, in
// millimetres. OK takes a setup only when it leaves room to print; otherwise it says why.
class DesignerPageDialog final : public QDialog {
    Q_OBJECT
public:
    DesignerPageDialog(const PageSetup& setup, QWidget* parent);

    // The setup as the dialog's fields give it.
    PageSetup Setup() const;
    // Why the fields' setup cannot print; empty when it can.
    QString Problem() const;
    void accept() override;

    QComboBox* cbxPaper = nullptr;
    QComboBox* cbxOrientation = nullptr;
    QDoubleSpinBox* edtWidth = nullptr;
    QDoubleSpinBox* edtHeight = nullptr;
    QDoubleSpinBox* edtLeft = nullptr;
    QDoubleSpinBox* edtTop = nullptr;
    QDoubleSpinBox* edtRight = nullptr;
    QDoubleSpinBox* edtBottom = nullptr;
    QLabel* lblProblem = nullptr;

private:
    void PaperChosen();
    void OrientationChosen();

    PageSetup m_setup;
};

} // namespace vrep
