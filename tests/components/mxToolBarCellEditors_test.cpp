#include "components/textformats/mxFormattedTextCell.h"
#include "components/toolbar/mxToolBar.h"
#include "platform/ui/Form.h"
#include "tests/components/mxBaseGridFixture.h"

#include <QPointer>
#include <QTest>
#include <QVBoxLayout>
#include <functional>

namespace mxgridtest {
namespace {

using T = moxToolBarButtonTypes;

// A lines form as the order editors build it: the toolbar above a grid whose formatted-text cell
// edits in place, with its format button beside the cell editor while an edit is under way. The
// done-edit handler writes and posts the line.
class ToolBarCellEditors : public GridTest {
protected:
    void SetUp() override
    {
        GridTest::SetUp();
        AddRows(3);
        m_table = OpenTable(QStringLiteral("by Number"));
        form = std::make_unique<vui::Form>();
        form->setWindowTitle(QStringLiteral("Lines"));
        auto* layout = new QVBoxLayout(form.get());
        toolBar = new moxToolBar(form.get());
        layout->addWidget(toolBar);
        grid = new moxBaseGrid(form.get());
        layout->addWidget(grid, 1);
        remarks = new moxFormattedTextCell(form.get());
        remarks->setObjectName(QStringLiteral("mgcRemarks"));
        grid->SetColCount(2);
        grid->SetLockedRowsCell(new moxColumnHeadings(form.get()));
        grid->SetColDefaultCell(0, new moxSelectionColumnCell(form.get()));
        grid->SetColDefaultCell(1, remarks);
        grid->SetColWidth(1, 260);
        remarks->SetDataTable(m_table.get());
        remarks->SetDataField(QStringLiteral("Remarks"));
        grid->SetDataTable(m_table.get());
        grid->OnDoneEdit = [this](vui::TableGrid&, int, int) {
            remarks->Editor()->WriteToField();
            if (m_table->Editing())
                m_table->Post();
        };
        form->OnDeactivate = [this] { ++formDeactivations; };
        toolBar->SetShownButtons(moxToolBarButtonSet::All());
        toolBar->Loaded();
        grid->Loaded();
        form->resize(420, 300);
        ASSERT_TRUE(vtest::ShowActive(*form));
    }

    void TearDown() override
    {
        other.reset();
        form.reset();
        m_table.reset();
        GridTest::TearDown();
    }

    // Row 2's remarks typed over, the edit left under way.
    moxFormattedTextCellEdit* EditRemarks(const QString& text)
    {
        grid->setFocus(Qt::MouseFocusReason);
        grid->SetActiveCell(2, 1);
        EXPECT_TRUE(grid->StartEditingState());
        moxFormattedTextCellEdit* memo = remarks->Editor();
        memo->selectAll();
        QTest::keyClicks(memo, text);
        return memo;
    }

    QString StoredRemarks(int number)
    {
        vdb::Table stored(*m_db, QStringLiteral("GridRows.DB"));
        stored.Open();
        EXPECT_TRUE(stored.Locate(QStringLiteral("Number"), number));
        return stored.FieldByName(QStringLiteral("Remarks")).AsString();
    }

    void ShowOther()
    {
        other = std::make_unique<vui::Form>();
        ASSERT_TRUE(vtest::ShowActive(*other));
    }

    std::unique_ptr<moxTable> m_table;
    std::unique_ptr<vui::Form> form;
    std::unique_ptr<vui::Form> other;
    moxToolBar* toolBar = nullptr;
    moxBaseGrid* grid = nullptr;
    moxFormattedTextCell* remarks = nullptr;
    int formDeactivations = 0;
};

// Ending the cell edit frees the format button, a widget of the form the toolbar meets after the
// grid when it looks for cell edits to end: it must never reach the freed button (under the
// sanitizer a use after free), whether another window takes over or a command opens one.
TEST_F(ToolBarCellEditors, LeavingTheFormEndsAFormattedCellEditWithoutTouchingWhatTheEditFrees)
{
    struct Case {
        const char* how;
        std::function<void()> leave;
    };
    toolBar->OnInsertAfter = [this](moxToolBar&) { ShowOther(); };
    const Case cases[] = {
        {"another window", [this] { ShowOther(); }},
        {"Insert After opening a window", [this] { toolBar->ButtonClick(T::tbbInsertAfter); }},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        ++round;
        ASSERT_TRUE(vtest::ShowActive(*form));
        const QString typed = QStringLiteral("Typed %1").arg(round);
        moxFormattedTextCellEdit* memo = EditRemarks(typed);
        const QPointer<QWidget> button = memo->Button().Button();
        ASSERT_TRUE(button) << "the edit shows the format button";
        const int deactivations = formDeactivations;
        c.leave();
        EXPECT_FALSE(grid->InEditingState());
        EXPECT_FALSE(button) << "the button went with the edit";
        EXPECT_EQ(StoredRemarks(2), typed) << "the value was kept";
        EXPECT_EQ(formDeactivations, deactivations + 1) << "the form's own handler still ran";
        other.reset();
    }
}

} // namespace
} // namespace mxgridtest
