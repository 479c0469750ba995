#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace vrep {

class ReportDesigner;

// "Groups": the report's groups, outermost first, and a new one with its name and the field of
// the report's main pipeline it breaks on. Add makes the group (with its header and footer) as one
// step of the designer's undo.
class DesignerGroupsDialog final : public QDialog {
    Q_OBJECT
public:
    explicit DesignerGroupsDialog(ReportDesigner& designer);

    // Adds the group typed; false (said in the dialog) for an empty or used name or no field.
    bool AddGroup();
    void Refill();

    QListWidget* lstGroups = nullptr;
    QLineEdit* edtName = nullptr;
    QComboBox* cbxBreakField = nullptr;
    QPushButton* btnAdd = nullptr;
    QLineEdit* lblProblem = nullptr;

private:
    ReportDesigner& m_designer;
};

} // namespace vrep
