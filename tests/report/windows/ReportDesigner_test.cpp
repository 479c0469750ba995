#include "tests/report/ReportFixture.h"

#include "platform/report/LayoutFormat.h"
#include "platform/report/DataCalc.h"
#include "platform/report/designer/DesignerCalcDialog.h"
#include "platform/report/designer/DesignerGroupsDialog.h"
#include "platform/report/designer/ReportDesigner.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {

using vreptest::Mm;

class ReportDesignerTest : public vreptest::ReportTest {};

// A group made in the groups dialog breaks where the clients' cities change, and undo takes it away.
TEST_F(ReportDesignerTest, AGroupAddedThroughTheDialogBreaksOnItsFieldAndIsOneUndoStep)
{
    auto report = NewReport();
    vrep::Band& detail = report->AddBand(vrep::BandKind::Detail);
    detail.SetHeight(Mm(5));
    AddField(detail, "name", "Name");
    const QByteArray start = vrep::SaveLayout(*report);
    vrep::ReportDesigner designer(*report, {});
    designer.show();

    vrep::DesignerGroupsDialog dialog(designer);
    EXPECT_GE(dialog.cbxBreakField->findText(QStringLiteral("City")), 0);
    dialog.btnAdd->click();
    EXPECT_EQ(dialog.lblProblem->text(), QStringLiteral("A group needs a name."));
    EXPECT_TRUE(report->Groups().empty());
    QTest::keyClicks(dialog.edtName, QStringLiteral("byCity"));
    dialog.cbxBreakField->setCurrentIndex(dialog.cbxBreakField->findText(QStringLiteral("City")));
    dialog.btnAdd->click();
    ASSERT_EQ(report->Groups().size(), 1u);
    EXPECT_EQ(dialog.lstGroups->count(), 1);
    QTest::keyClicks(dialog.edtName, QStringLiteral("BYCITY"));
    EXPECT_FALSE(dialog.AddGroup()) << "a name used already";
    EXPECT_EQ(report->Groups().size(), 1u);

    vrep::Group& city = *report->Groups().front();
    EXPECT_EQ(city.BreakField(), QStringLiteral("City"));
    AddField(city.Header(), "city", "City");
    const QStringList texts = vreptest::AllTexts(report->Generate());
    EXPECT_EQ(texts, (QStringList{"Berlin", "Client 01", "Client 02", "Client 03", "Client 04", "Lyon", "Client 05",
                                  "Client 06", "Client 07", "Client 08", "Oslo", "Client 09", "Client 10", "Client 11",
                                  "Client 12"}));

    designer.Undo();
    EXPECT_EQ(vrep::SaveLayout(*report), start);
}

// The calculations dialog sets what is worked out and the group that starts it again.
TEST_F(ReportDesignerTest, TheCalculationDialogSetsTheCalculationAndItsResetGroup)
{
    auto report = NewReport();
    report->AddGroup(QStringLiteral("byCity"), QStringLiteral("City"));
    vrep::DataCalc calc;
    calc.SetResetGroup(QStringLiteral("BYCITY"));
    vrep::DesignerCalcDialog dialog(*report, calc, nullptr);
    EXPECT_EQ(dialog.cbxCalculation->currentText(), QStringLiteral("Sum"));
    EXPECT_EQ(dialog.cbxResetGroup->currentText(), QStringLiteral("byCity"));
    dialog.cbxCalculation->setCurrentIndex(dialog.cbxCalculation->findText(QStringLiteral("Average")));
    dialog.cbxResetGroup->setCurrentIndex(0);
    dialog.Apply();
    EXPECT_EQ(calc.Calculation(), vrep::CalcType::Average);
    EXPECT_TRUE(calc.ResetGroup().isEmpty()) << "the whole report";
    dialog.cbxCalculation->setCurrentIndex(dialog.cbxCalculation->findText(QStringLiteral("Count")));
    dialog.cbxResetGroup->setCurrentIndex(1);
    dialog.Apply();
    EXPECT_EQ(calc.Calculation(), vrep::CalcType::Count);
    EXPECT_EQ(calc.ResetGroup(), QStringLiteral("byCity"));
}

} // namespace
