/*
 * Lists the report's groups and adds new ones through the designer. The constructor builds the
 * widgets, offers the fields of the main pipeline's table and fills the list. AddGroup checks the
 * input, changes the report inside the designer's Edit and then refills the list from the report.
 * The dialog keeps no copy of the groups, so Refill has to follow a change to them.
 */
#include "platform/report/designer/DesignerGroupsDialog.h"

#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "platform/report/DataPipeline.h"
#include "platform/report/Report.h"
#include "platform/report/designer/ReportDesigner.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace vrep {

DesignerGroupsDialog::DesignerGroupsDialog(ReportDesigner& designer) : QDialog(&designer), m_designer(designer)
{
    setObjectName(QStringLiteral("DesignerGroupsDialog"));
    setWindowTitle(QStringLiteral("Groups"));
    auto* layout = new QVBoxLayout(this);
    lstGroups = new QListWidget(this);
    layout->addWidget(lstGroups);
    auto* form = new QFormLayout;
    edtName = new QLineEdit(this);
    form->addRow(QStringLiteral("&Name"), edtName);
    cbxBreakField = new QComboBox(this);
    form->addRow(QStringLiteral("&Break on"), cbxBreakField);
    layout->addLayout(form);
    // A read-only, frameless line edit serves as the message line.
    lblProblem = new QLineEdit(this);
    lblProblem->setReadOnly(true);
    lblProblem->setFrame(false);
    layout->addWidget(lblProblem);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    btnAdd = buttons->addButton(QStringLiteral("&Add"), QDialogButtonBox::ActionRole);
    layout->addWidget(buttons);
    connect(btnAdd, &QPushButton::clicked, this, [this] { AddGroup(); });
    // The Close button has the reject role, so closing arrives as rejected. Groups already added
    // stay in the report.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    const Report& report = m_designer.DesignedReport();
    // Without a main pipeline or with its table inactive the box stays empty, and AddGroup then
    // refuses for want of a field.
    if (const DataPipeline* main = report.FindPipeline(report.DataPipelineName()); main && main->Table().Active()) {
        for (int index = 0; index < main->Table().FieldCount(); ++index)
            cbxBreakField->addItem(main->Table().Fields(index).FieldName());
    }
    Refill();
}

void DesignerGroupsDialog::Refill()
{
    lstGroups->clear();
    for (const auto& group : m_designer.DesignedReport().Groups())
        lstGroups->addItem(group->Name() + QStringLiteral(" (") + group->BreakField() + QLatin1Char(')'));
}

bool DesignerGroupsDialog::AddGroup()
{
    const QString name = edtName->text().trimmed();
    const QString field = cbxBreakField->currentText();
    QString problem;
    if (name.isEmpty())
        problem = QStringLiteral("A group needs a name.");
    else if (field.isEmpty())
        problem = QStringLiteral("A group needs a field of the report's data to break on.");
    // Names are compared without regard to case, so "customer" is refused beside "Customer". This
    // loop runs even after an earlier problem, and a duplicate name then replaces the message
    // about a missing field.
    for (const auto& group : m_designer.DesignedReport().Groups())
        if (group->Name().compare(name, Qt::CaseInsensitive) == 0)
            problem = QStringLiteral("The report has a group \"%1\" already.").arg(name);
    // Set even when there is no problem, which clears the message of an earlier failed try.
    lblProblem->setText(problem);
    if (!problem.isEmpty())
        return false;
    // The checks come before Edit, so a refused group does not open an edit step.
    m_designer.Edit([&] {
        Group& group = m_designer.DesignedReport().AddGroup(name, field);
        // Header and footer start 6000 micrometres high, which is 6 mm.
        group.Header().SetHeight(6000);
        group.Footer().SetHeight(6000);
    });
    edtName->clear();
    Refill();
    return true;
}

} // namespace vrep
