/*
 * Drives the report designer and its dialogs with mouse, keys and direct calls, and checks what
 * comes of it in the report. Apart from the calculation dialog's test, each opens a designer on a
 * report, acts, and then looks at the selection, the components, the menu or the saved layout. The
 * designer edits the caller's report itself, so the report is made first and outlives it. Where
 * SaveLayout is taken before an edit and again after Undo, equal bytes show that one step took
 * back the whole edit.
 */
#include "tests/report/ReportFixture.h"

#include "platform/report/LayoutFormat.h"
#include "platform/report/DataCalc.h"
#include "platform/report/designer/DesignerCalcDialog.h"
#include "platform/report/designer/DesignerGroupsDialog.h"
#include "platform/report/designer/DesignerPageDialog.h"
#include "platform/report/designer/ReportDesigner.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {

using vreptest::Mm;

// Lengths are in thousandths of a millimetre, which Mm makes from millimetres: A4's long side is
// 297000. The helpers let a test speak of millimetres and names where the designer deals in pixels
// and components.
class ReportDesignerTest : public vreptest::ReportTest {
protected:
    // A detail band 40 mm high with three labels: a at (10,5), b at (50,20) and c at (120,30) mm.
    std::unique_ptr<vrep::Report> ThreeLabels()
    {
        auto report = NewReport();
        vrep::Band& detail = report->AddBand(vrep::BandKind::Detail);
        detail.SetHeight(Mm(40));
        // The top comes before the left here: Mm(5), Mm(10) puts a 5 mm down and 10 mm across, 30
        // mm wide and 5 mm high.
        AddLabel(detail, QStringLiteral("a"), QStringLiteral("A"), Mm(5), Mm(10), Mm(30), Mm(5));
        AddLabel(detail, QStringLiteral("b"), QStringLiteral("B"), Mm(20), Mm(50), Mm(20), Mm(8));
        AddLabel(detail, QStringLiteral("c"), QStringLiteral("C"), Mm(30), Mm(120), Mm(40), Mm(4));
        return report;
    }

    // The canvas pixel of a point given in millimetres within the detail band.
    static QPoint At(vrep::ReportDesigner& designer, double xMm, double yMm)
    {
        // Across, the left margin is added before scaling, because component positions start from
        // it; down, BandTop is in pixels already and only the offset within the band is scaled.
        // The result holds for the present zoom only, so work it out again after a zoom change.
        // The report must have a detail band, since the result of FindBand is dereferenced.
        const vrep::DesignerCanvas& canvas = *designer.Canvas();
        const vrep::Band& detail = *designer.DesignedReport().FindBand(vrep::BandKind::Detail);
        return {canvas.ToPixels(designer.DesignedReport().PrinterSetup().marginLeft + Mm(xMm)),
                canvas.BandTop(detail) + canvas.ToPixels(Mm(yMm))};
    }

    static QStringList Selected(const vrep::ReportDesigner& designer)
    {
        QStringList names;
        for (const vrep::Component* component : designer.Selection())
            names << component->Name();
        return names;
    }
};

TEST_F(ReportDesignerTest, DraggingFromEmptyPageSelectsWhatTheRectangleTouches)
{
    auto report = ThreeLabels();
    vrep::ReportDesigner designer(*report, {});
    designer.show();
    QWidget* canvas = designer.Canvas();
    // The press must miss the labels: a starts at (10,5), so (5,2) is empty page. The rectangle to
    // (55,22) takes in the whole of a but only a corner of b, which runs from (50,20) to (70,28);
    // c, at 120 mm, stays out.
    QTest::mousePress(canvas, Qt::LeftButton, {}, At(designer, 5, 2));
    QTest::mouseMove(canvas, At(designer, 55, 22));
    EXPECT_FALSE(designer.Canvas()->RubberBand().isEmpty());
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, At(designer, 55, 22));
    EXPECT_EQ(Selected(designer), (QStringList{"a", "b"}));
    EXPECT_TRUE(designer.Canvas()->RubberBand().isEmpty());

    // This drag runs right and upwards, so its start is not the top left corner of the rectangle.
    // It begins below c, whose bottom is at 34 mm, and reaches into it at (125,33).
    QTest::mousePress(canvas, Qt::LeftButton, Qt::ShiftModifier, At(designer, 119, 39));
    QTest::mouseMove(canvas, At(designer, 125, 33));
    QTest::mouseRelease(canvas, Qt::LeftButton, Qt::ShiftModifier, At(designer, 125, 33));
    EXPECT_EQ(Selected(designer), (QStringList{"a", "b", "c"})) << "Shift adds";

    QTest::mouseClick(canvas, Qt::LeftButton, {}, At(designer, 100, 2));
    EXPECT_TRUE(designer.Selection().empty()) << "a click on empty page clears";
}

// Every alignment lines the others up with the first selected, as one step undo takes back.
TEST_F(ReportDesignerTest, AlignmentsFollowTheFirstSelectedAndAreOneStep)
{
    struct Case {
        vrep::DesignerAlign how;
        QRect b; // b's bounds after: left, top, width, height
    };
    // Worked in millimetres from a (left 10, top 5, 30 by 5) and b (left 50, top 20, 20 by 8).
    // Centers: a's middle is 10 + 15 = 25, so b starts at 25 - 10 = 15. Rights: 40 - 20 = 20.
    // Middles: 7.5 - 4 = 3.5. Bottoms: 10 - 8 = 2. The size cases leave b's top left corner where
    // it was.
    const Case cases[] = {
        {vrep::DesignerAlign::Lefts, {Mm(10), Mm(20), Mm(20), Mm(8)}},
        {vrep::DesignerAlign::Centers, {Mm(15), Mm(20), Mm(20), Mm(8)}},
        {vrep::DesignerAlign::Rights, {Mm(20), Mm(20), Mm(20), Mm(8)}},
        {vrep::DesignerAlign::Tops, {Mm(50), Mm(5), Mm(20), Mm(8)}},
        {vrep::DesignerAlign::Middles, {Mm(50), Mm(3.5), Mm(20), Mm(8)}},
        {vrep::DesignerAlign::Bottoms, {Mm(50), Mm(2), Mm(20), Mm(8)}},
        {vrep::DesignerAlign::SameWidth, {Mm(50), Mm(20), Mm(30), Mm(8)}},
        {vrep::DesignerAlign::SameHeight, {Mm(50), Mm(20), Mm(20), Mm(5)}},
        {vrep::DesignerAlign::SameSize, {Mm(50), Mm(20), Mm(30), Mm(5)}},
    };
    for (const Case& each : cases) {
        auto report = ThreeLabels();
        const QByteArray start = vrep::SaveLayout(*report);
        vrep::ReportDesigner designer(*report, {});
        designer.Select(report->FindComponent(QStringLiteral("a")));
        // The true adds b to the selection instead of replacing it. The order matters: a is
        // selected first, so b lines up with it.
        designer.Select(report->FindComponent(QStringLiteral("b")), true);
        designer.AlignSelection(each.how);
        const vrep::Component& a = *report->FindComponent(QStringLiteral("a"));
        const vrep::Component& b = *report->FindComponent(QStringLiteral("b"));
        EXPECT_EQ(QRect(a.Left(), a.Top(), a.Width(), a.Height()), QRect(Mm(10), Mm(5), Mm(30), Mm(5)))
            << "the first stays; case " << int(each.how);
        EXPECT_EQ(QRect(b.Left(), b.Top(), b.Width(), b.Height()), each.b) << "case " << int(each.how);
        // One Undo has to bring back the saved bytes, and CanUndo being false afterwards shows
        // that no second step was recorded.
        designer.Undo();
        EXPECT_EQ(vrep::SaveLayout(*report), start) << "case " << int(each.how);
        EXPECT_FALSE(designer.CanUndo());
    }
    auto report = ThreeLabels();
    vrep::ReportDesigner designer(*report, {});
    designer.Select(report->FindComponent(QStringLiteral("a")));
    designer.AlignSelection(vrep::DesignerAlign::Lefts);
    EXPECT_FALSE(designer.CanUndo()) << "one component has nothing to line up with";
}

// The zoom scales the page, not the layout: a click lands on the same component at every step.
TEST_F(ReportDesignerTest, TheZoomScalesThePageAndClicksStillHitTheirComponent)
{
    auto report = ThreeLabels();
    const QByteArray start = vrep::SaveLayout(*report);
    vrep::ReportDesigner designer(*report, {});
    designer.show();
    // The width at the starting zoom, which is 100: the next step up is 125, and 200 doubles this
    // width. The checks allow one pixel for rounding.
    const int actual = designer.Canvas()->width();
    designer.ZoomIn();
    EXPECT_EQ(designer.Zoom(), 125);
    designer.SetZoom(200);
    EXPECT_NEAR(designer.Canvas()->width(), 2 * actual, 1);
    designer.ZoomIn();
    EXPECT_EQ(designer.Zoom(), 200) << "the largest step holds";
    // At is worked out at the zoom now in force. The point is 1 mm inside c's top left corner.
    QTest::mouseClick(designer.Canvas(), Qt::LeftButton, {}, At(designer, 121, 31));
    EXPECT_EQ(Selected(designer), QStringList{"c"});
    QTest::keyClick(designer.Canvas(), Qt::Key_Right);
    EXPECT_EQ(report->FindComponent(QStringLiteral("c"))->Left(), Mm(121)) << "a key still moves one millimetre";
    for (int step = 0; step < 6; ++step)
        designer.ZoomOut();
    EXPECT_EQ(designer.Zoom(), 50);
    EXPECT_NEAR(designer.Canvas()->width(), actual / 2, 1);
    QTest::mouseClick(designer.Canvas(), Qt::LeftButton, {}, At(designer, 11, 6));
    EXPECT_EQ(Selected(designer), QStringList{"a"});
    // The arrow key's move from 120 to 121 mm is the one edit in this test. A single Undo gives
    // the starting layout only if the zooms and clicks recorded no steps of their own.
    designer.Undo();
    EXPECT_EQ(vrep::SaveLayout(*report), start) << "zooming is no edit";
}

TEST_F(ReportDesignerTest, PageSetupTakesNamedPaperEitherWayRoundAndRefusesMarginsWithoutRoom)
{
    vrep::PageSetup letter;
    vrep::DesignerPageDialog dialog(letter, nullptr);
    EXPECT_EQ(dialog.cbxPaper->currentText(), QStringLiteral("Letter"));
    EXPECT_FALSE(dialog.edtWidth->isEnabled()) << "named paper has its measures";
    // Setting the index in code sends no activated signal, which QComboBox keeps for a choice by
    // the user, so the test emits it itself. The orientation is set the same way; its index 1 is
    // across, which makes the long side, 297000, the width.
    dialog.cbxPaper->setCurrentIndex(dialog.cbxPaper->findText(QStringLiteral("A4")));
    emit dialog.cbxPaper->activated(dialog.cbxPaper->currentIndex());
    dialog.cbxOrientation->setCurrentIndex(1);
    emit dialog.cbxOrientation->activated(1);
    // Read before the margins are changed below, so a4 keeps margins that fit and the designer can
    // take it later.
    vrep::PageSetup a4 = dialog.Setup();
    EXPECT_EQ(a4.paperName, QStringLiteral("A4"));
    EXPECT_EQ(a4.paperWidth, 297000);
    EXPECT_EQ(a4.paperHeight, 210000);
    EXPECT_EQ(a4.copies, letter.copies) << "what the dialog does not show stays";

    // 150 and 150 mm come to 300, more than the 297 mm across. The dialog must be shown before
    // accept, or isVisible could not tell a refusal from a closed dialog.
    dialog.edtLeft->setValue(150);
    dialog.edtRight->setValue(150);
    dialog.show();
    dialog.accept();
    EXPECT_TRUE(dialog.isVisible()) << "no room to print is not taken";
    EXPECT_EQ(dialog.lblProblem->text(),
              QStringLiteral("The left and right margins leave no room on the paper's width."));
    dialog.edtRight->setValue(20);
    EXPECT_TRUE(dialog.lblProblem->text().isEmpty());

    auto report = ThreeLabels();
    const QByteArray start = vrep::SaveLayout(*report);
    vrep::ReportDesigner designer(*report, {});
    vrep::PageSetup bad = a4;
    // 200 mm at the top and at the bottom come to 400 on paper 210 mm high. The refusal must leave
    // nothing to undo.
    bad.marginTop = bad.marginBottom = 200000;
    EXPECT_FALSE(designer.SetPageSetup(bad));
    EXPECT_FALSE(designer.CanUndo());
    ASSERT_TRUE(designer.SetPageSetup(a4));
    EXPECT_EQ(report->PrinterSetup().paperWidth, 297000);
    designer.Undo();
    EXPECT_EQ(vrep::SaveLayout(*report), start);
}

// Without the mouse: a palette kind placed by Return, a field by Return in the data tree, Tab
// stepping through the components, Ctrl+Tab leaving the page, Escape dropping an armed kind.
TEST_F(ReportDesignerTest, TheKeyboardPlacesPicksAndStepsThroughComponents)
{
    auto report = ThreeLabels();
    vrep::DesignerHooks hooks;
    hooks.palette = {{QStringLiteral("Label"), QStringLiteral("Standard"), 1, QStringLiteral("Label")}};
    vrep::ReportDesigner designer(*report, hooks);
    designer.show();
    // A widget has the focus only in the active window, so the hasFocus and focusWidget checks
    // below depend on this.
    QApplication::setActiveWindow(&designer);
    QWidget* canvas = designer.Canvas();
    canvas->setFocus();

    // Tab steps through a, b, c and round to a again; Backtab goes from a back to c, which leaves
    // c selected for the placing below.
    QTest::keyClick(canvas, Qt::Key_Tab);
    EXPECT_EQ(Selected(designer), QStringList{"a"});
    QTest::keyClick(canvas, Qt::Key_Tab);
    QTest::keyClick(canvas, Qt::Key_Tab);
    EXPECT_EQ(Selected(designer), QStringList{"c"});
    QTest::keyClick(canvas, Qt::Key_Tab);
    EXPECT_EQ(Selected(designer), QStringList{"a"}) << "round again";
    QTest::keyClick(canvas, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(Selected(designer), QStringList{"c"});

    auto* label = designer.Palette()->findChild<QToolButton*>(QStringLiteral("Label"));
    ASSERT_NE(label, nullptr);
    // Space clicks the button, which arms the kind and moves the focus to the page. While a kind
    // is armed, Escape drops it instead of closing the window.
    QTest::keyClick(label, Qt::Key_Space);
    EXPECT_EQ(designer.ArmedKind(), QStringLiteral("Label"));
    EXPECT_TRUE(label->isChecked());
    EXPECT_TRUE(canvas->hasFocus()) << "the page, to place it";
    QTest::keyClick(canvas, Qt::Key_Escape);
    EXPECT_TRUE(designer.ArmedKind().isEmpty());
    EXPECT_FALSE(label->isChecked());
    EXPECT_TRUE(designer.isVisible()) << "the first Escape only drops the kind";
    // Armed again, since Escape dropped the kind. Return gives no position as a mouse click would,
    // so the band comes from the selected component, and the new label becomes the whole
    // selection.
    QTest::keyClick(label, Qt::Key_Space);
    QTest::keyClick(canvas, Qt::Key_Return);
    ASSERT_EQ(designer.Selection().size(), 1u);
    const vrep::Component& placed = *designer.Selection().front();
    EXPECT_EQ(placed.Kind(), QStringLiteral("Label"));
    EXPECT_EQ(designer.BandOfComponent(placed), report->FindBand(vrep::BandKind::Detail)) << "c's band";
    EXPECT_FALSE(label->isChecked());
    QLineEdit* caption = designer.Property(QStringLiteral("Caption"));
    ASSERT_NE(caption, nullptr);
    ASSERT_TRUE(caption->isEnabled());
    caption->setFocus();
    QTest::keyClicks(caption, QStringLiteral("Guests"));
    QTest::keyClick(caption, Qt::Key_Return);
    EXPECT_EQ(static_cast<const vrep::Label&>(placed).Caption(), QStringLiteral("Guests"));

    QTreeWidget& tree = *designer.DataTree();
    QTreeWidgetItem* city = nullptr;
    for (int field = 0; field < tree.topLevelItem(0)->childCount(); ++field)
        if (tree.topLevelItem(0)->child(field)->text(0) == QStringLiteral("City"))
            city = tree.topLevelItem(0)->child(field);
    ASSERT_NE(city, nullptr);
    tree.setCurrentItem(city);
    tree.setFocus();
    // Return on a field places a component bound to it and selects that alone, so the inspector's
    // caption box, enabled for the label, is now disabled.
    QTest::keyClick(&tree, Qt::Key_Return);
    ASSERT_EQ(designer.Selection().size(), 1u);
    EXPECT_EQ(designer.Selection().front()->DataField(), QStringLiteral("City"));
    EXPECT_TRUE(canvas->hasFocus()) << "back on the page to move it";
    EXPECT_FALSE(caption->isEnabled()) << "a field has no caption";

    // Plain Tab on the page is taken up by stepping through the components, so leaving needs
    // Ctrl+Tab.
    QTest::keyClick(canvas, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), designer.Property(QStringLiteral("Name"))) << "Ctrl+Tab leaves the page";
    // Round the window by Tab: the inspector, the palette, the data and back on the page.
    QStringList passed;
    // Each Tab goes to the widget that has the focus at that moment. The limit of 30 ends the loop
    // if the focus never returns to the page, and the names passed then show in the failure
    // message where it went.
    for (int press = 0; press < 30 && !canvas->hasFocus(); ++press) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        passed << QApplication::focusWidget()->objectName();
    }
    EXPECT_TRUE(canvas->hasFocus()) << passed.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(passed.contains(QStringLiteral("Label")) && passed.contains(QStringLiteral("DataTree")))
        << passed.join(QLatin1Char(' ')).toStdString();
}

// Every way of closing asks when the layout changed; a refused save keeps the work open.
TEST_F(ReportDesignerTest, ClosingWithChangesAsksAndARefusedSaveKeepsTheDesignerOpen)
{
    auto report = ThreeLabels();
    QStringList asked;
    // The hooks capture these by reference, so the test can change the answer and the outcome of
    // saving between closings while the same designer stays in use.
    vrep::DesignerCloseAnswer answer = vrep::DesignerCloseAnswer::Cancel;
    bool saveSucceeds = false;
    int saves = 0;
    vrep::DesignerHooks hooks;
    hooks.save = [&] {
        ++saves;
        return saveSucceeds;
    };
    hooks.askOnClose = [&](const QString& question) {
        asked << question;
        return answer;
    };
    vrep::ReportDesigner designer(*report, hooks);
    designer.show();
    designer.reject();
    EXPECT_TRUE(asked.isEmpty()) << "nothing changed";
    EXPECT_FALSE(designer.isVisible());

    designer.show();
    designer.Select(report->FindComponent(QStringLiteral("a")));
    designer.MoveSelection(Mm(1), 0);
    EXPECT_TRUE(designer.Modified());
    QTest::keyClick(&designer, Qt::Key_Escape);
    EXPECT_EQ(asked, QStringList{vrep::ReportDesigner::CloseQuestion});
    EXPECT_TRUE(designer.isVisible()) << "Cancel";

    answer = vrep::DesignerCloseAnswer::Save;
    EXPECT_FALSE(designer.close()) << "the frame's close, the save refused";
    EXPECT_EQ(saves, 1);
    EXPECT_TRUE(designer.isVisible());

    saveSucceeds = true;
    designer.reject();
    EXPECT_EQ(saves, 2);
    EXPECT_FALSE(designer.isVisible());
    EXPECT_FALSE(designer.Modified());

    designer.show();
    // The selection of a has lasted through the closing, and the successful save cleared Modified,
    // so this move is what makes the last closing ask.
    designer.MoveSelection(Mm(1), 0);
    answer = vrep::DesignerCloseAnswer::Discard;
    designer.reject();
    EXPECT_FALSE(designer.isVisible());
    EXPECT_EQ(saves, 2) << "discarded";
    // The four are Cancel, the refused save, the save that went through and Discard. The first
    // closing, with nothing changed, asked nothing.
    EXPECT_EQ(asked.size(), 4);
}

TEST_F(ReportDesignerTest, PrintPreviewIsOnTheFileMenuOnlyWithTheProgramsPreview)
{
    auto report = ThreeLabels();
    vrep::ReportDesigner plain(*report, {});
    EXPECT_EQ(plain.FileMenu()->findChild<QAction*>(QStringLiteral("PrintPreview")), nullptr);
    int previews = 0;
    vrep::DesignerHooks hooks;
    // Setting this hook is what puts the entry on the menu; the counter shows that triggering the
    // entry calls it once.
    hooks.preview = [&] { ++previews; };
    vrep::ReportDesigner designer(*report, hooks);
    QAction* preview = nullptr;
    for (QAction* action : designer.FileMenu()->actions())
        if (action->objectName() == QStringLiteral("PrintPreview"))
            preview = action;
    ASSERT_NE(preview, nullptr);
    preview->trigger();
    EXPECT_EQ(previews, 1);
}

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
    // The name is still empty at this click, so it brings up the message and adds no group.
    dialog.btnAdd->click();
    EXPECT_EQ(dialog.lblProblem->text(), QStringLiteral("A group needs a name."));
    EXPECT_TRUE(report->Groups().empty());
    QTest::keyClicks(dialog.edtName, QStringLiteral("byCity"));
    dialog.cbxBreakField->setCurrentIndex(dialog.cbxBreakField->findText(QStringLiteral("City")));
    dialog.btnAdd->click();
    ASSERT_EQ(report->Groups().size(), 1u);
    EXPECT_EQ(dialog.lstGroups->count(), 1);
    // Names are compared without regard to case, so BYCITY clashes with byCity and the list of
    // groups stays as it is.
    QTest::keyClicks(dialog.edtName, QStringLiteral("BYCITY"));
    EXPECT_FALSE(dialog.AddGroup()) << "a name used already";
    EXPECT_EQ(report->Groups().size(), 1u);

    vrep::Group& city = *report->Groups().front();
    EXPECT_EQ(city.BreakField(), QStringLiteral("City"));
    // This field goes straight into the group's header, not through the designer, so it makes no
    // undo step and disappears with the group when that is undone.
    AddField(city.Header(), "city", "City");
    // Each city is printed once, ahead of its four clients: 3 headers and 12 details make 15
    // texts.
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
    // Index 0 stands for the whole report and is stored as an empty name; the groups follow from
    // index 1.
    dialog.cbxResetGroup->setCurrentIndex(0);
    dialog.Apply();
    EXPECT_EQ(calc.Calculation(), vrep::CalcType::Average);
    EXPECT_TRUE(calc.ResetGroup().isEmpty()) << "the whole report";
    dialog.cbxCalculation->setCurrentIndex(dialog.cbxCalculation->findText(QStringLiteral("Count")));
    // A group picked from the list is stored in its own spelling, byCity, not the BYCITY that calc
    // began with.
    dialog.cbxResetGroup->setCurrentIndex(1);
    dialog.Apply();
    EXPECT_EQ(calc.Calculation(), vrep::CalcType::Count);
    EXPECT_EQ(calc.ResetGroup(), QStringLiteral("byCity"));
}

} // namespace
