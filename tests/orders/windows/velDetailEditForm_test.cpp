#include "components/data/mxTaxCalculator.h"
#include "components/editors/mxCTEdit.h"
#include "components/editors/mxCheckBox.h"
#include "components/editors/mxCheckList.h"
#include "components/editors/mxDateEdit.h"
#include "components/editors/mxEdit.h"
#include "components/editors/mxNumericEdit.h"
#include "components/toolbar/mxToolBar.h"
#include "orders/windows/velDetailEditForm.h"
#include "tests/orders/windows/OrderEditorFixture.h"

#include <QKeyEvent>
#include <QLabel>
#include <QTabWidget>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

using vorders::OrderEditor;

class DetailEditForm : public vtest::OrderEditorTest {
protected:
    OrderEditor& OrderWithLines(const QStringList& titles)
    {
        const int id = AddHeader(
            {{Kind().numberField, 12}, {"Expected Guest Total", 40}, {"Function Date", vbase::EncodeDate(2024, 6, 1)}});
        AddLines(id, titles);
        return Open(id);
    }

    // The line editor for the caller's current line (id above 0) or a new line, as the order
    // editor's Zoom In and Insert Before/After launch it.
    TDetailForm& LineEditor(OrderEditor& editor, bool newLine, bool before = false)
    {
        m_lineEditor = std::make_unique<TDetailForm>();
        m_lineInfo = TFormLaunchInfo{};
        m_lineInfo.Caller = &editor;
        m_lineInfo.Form = m_lineEditor.get();
        const int header = editor.Header->FieldByName(QStringLiteral("Transaction Number")).AsInteger();
        m_lineInfo.Id = newLine ? -header : header;
        m_lineInfo.DetailTable = editor.Details;
        m_lineInfo.InsertBefore = before;
        m_lineInfo.Modal = true;
        m_lineEditor->SetTagPointer(&m_lineInfo);
        m_lineEditor->show();
        return *m_lineEditor;
    }

    void TearDown() override
    {
        m_lineEditor.reset();
        vtest::OrderEditorTest::TearDown();
    }

    std::unique_ptr<TDetailForm> m_lineEditor;
    TFormLaunchInfo m_lineInfo;
};

TEST_P(DetailEditForm, ANewLineStandsWhereAskedOrGoesAwayOnCancel)
{
    OrderEditor& editor = OrderWithLines({"One", "Two"});
    editor.Details->Last();
    TDetailForm& before = LineEditor(editor, true, true);
    EXPECT_TRUE(before.NewLine());
    before.ItemTitle->setText(QStringLiteral("New"));
    before.ItemTitle->setModified(true);
    before.ItemTitle->WriteToField();
    before.ToolBarSave();
    EXPECT_GT(m_lineInfo.Result, 0);
    editor.Details->Refresh();
    EXPECT_EQ(Titles(*editor.Details), (QStringList{"One", "New", "Two"}));
    before.close();

    editor.Details->First();
    TDetailForm& cancelled = LineEditor(editor, true, false);
    cancelled.ToolBarCancel();
    EXPECT_EQ(m_lineInfo.Result, -1);
    editor.Details->Refresh();
    EXPECT_EQ(Titles(*editor.Details), (QStringList{"One", "New", "Two"}));
    EXPECT_EQ(RowCount(QStringLiteral("DetailLines.DB")), 3);
}

TEST_P(DetailEditForm, ANewLineWhoseSaveFailsStaysInTheFormAsTyped)
{
    OrderEditor& editor = OrderWithLines({"One", "Two"});
    editor.Details->First();
    TDetailForm& form = LineEditor(editor, true, false);
    form.ItemTitle->setText(QStringLiteral("New"));
    form.ItemTitle->setModified(true);
    moxTable& central = Module().DetailLines;
    const vdb::Table::NotifyEvent rules = central.BeforePost;
    central.BeforePost = [](vdb::Table&) { throw std::runtime_error("Disk full."); };
    form.ToolBar->ButtonClick(moxToolBarButtonTypes::tbbSave);
    central.BeforePost = rules;
    EXPECT_TRUE(m_boxes.LastText().contains(QStringLiteral("Disk full.")));
    EXPECT_EQ(RowCount(QStringLiteral("DetailLines.DB")), 2);
    EXPECT_TRUE(form.NewLine());
    EXPECT_EQ(form.Detail->State(), vdb::DataSetState::Insert);
    EXPECT_EQ(form.ItemTitle->text(), QStringLiteral("New"));
    EXPECT_EQ(form.Detail->FieldByName(QStringLiteral("Title")).AsString(), QStringLiteral("New"));

    form.ToolBar->ButtonClick(moxToolBarButtonTypes::tbbSave);
    EXPECT_GT(m_lineInfo.Result, 0);
    EXPECT_EQ(form.Detail->FieldByName(QStringLiteral("Transaction Number")).AsInteger(), m_lineInfo.Result);
    editor.Details->Refresh();
    EXPECT_EQ(Titles(*editor.Details), (QStringList{"One", "New", "Two"}));
}

TEST_P(DetailEditForm, AnExistingLineClosedUnchangedStaysAsItWas)
{
    OrderEditor& editor = OrderWithLines({"One"});
    editor.Details->First();
    const int line = editor.Details->FieldByName(QStringLiteral("Transaction Number")).AsInteger();
    TDetailForm& form = LineEditor(editor, false);
    EXPECT_FALSE(form.NewLine());
    form.close();
    EXPECT_EQ(m_lineInfo.Result, line);
    editor.Details->Refresh();
    EXPECT_EQ(Titles(*editor.Details), QStringList{"One"});
}

TEST_P(DetailEditForm, AmountsQuantitiesAndReturnsFollowTheRules)
{
    OrderEditor& editor = OrderWithLines({"Soup"});
    editor.Details->First();
    editor.Details->Edit();
    editor.Details->FieldByName(QStringLiteral("Guest Multiplier")).SetAsCurrency(Money(1));
    editor.Details->FieldByName(QStringLiteral("Quantity")).SetAsCurrency(Money(40));
    editor.Details->Post();
    TDetailForm& form = LineEditor(editor, false);

    // A unit price computes the extension, which is then read-only.
    form.UnitPrice->SetAsCurrency(Money(3));
    form.UnitPrice->Validate();
    EXPECT_EQ(form.ExtendedPrice->GetAsCurrency(), Money(120));
    form.ExtendedPriceEnter();
    EXPECT_TRUE(form.ExtendedPrice->isReadOnly());

    // A key typed into the quantity detaches the line from the guests.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_5, Qt::NoModifier, QStringLiteral("5"));
    QApplication::sendEvent(form.Quantity, &key);
    EXPECT_EQ(form.Detail->FieldByName(QStringLiteral("Guest Multiplier")).AsCurrency(), Money(0));

    // Must be returned takes the function date; a return date ticks the box.
    form.MustReturn->SetChecked(true);
    EXPECT_EQ(form.Detail->FieldByName(QStringLiteral("Return By")).AsDateTime(), vbase::EncodeDate(2024, 6, 1));
    form.MustReturn->SetChecked(false);
    EXPECT_EQ(form.Detail->FieldByName(QStringLiteral("Return By")).AsDateTime(), 0);
    form.ReturnBy->SetDate(vbase::EncodeDate(2024, 6, 3));
    form.ReturnBy->Validate();
    EXPECT_TRUE(form.Detail->FieldByName(QStringLiteral("Must Be Returned")).AsBoolean());
    form.ToolBarSave();
    editor.Details->Refresh();
    EXPECT_EQ(editor.Details->FieldByName(QStringLiteral("Extended Price")).AsCurrency(),
              editor.Details->FieldByName(QStringLiteral("Quantity")).AsCurrency() * 3)
        << "the typed quantity, extended by the caller's line rules on the post";
}

TEST_P(DetailEditForm, ABlankLineIsSavedWithoutQuantity)
{
    OrderEditor& editor = OrderWithLines({});
    TDetailForm& form = LineEditor(editor, true);
    form.Detail->FieldByName(QStringLiteral("Quantity")).SetAsCurrency(Money(4));
    form.Detail->FieldByName(QStringLiteral("Guest Multiplier")).SetAsCurrency(Money(1));
    form.ToolBarSave();
    vdb::Table stored(Db(), QStringLiteral("DetailLines.DB"));
    stored.Open();
    ASSERT_EQ(stored.RecordCount(), 1);
    EXPECT_EQ(stored.FieldByName(QStringLiteral("Quantity")).AsCurrency(), Money(0));
    EXPECT_EQ(stored.FieldByName(QStringLiteral("Guest Multiplier")).AsCurrency(), Money(0));
}

TEST_P(DetailEditForm, PickingAnItemRefillsTheLineAndWarnsBelowTheMinimumOrder)
{
    vdb::Table catalog(Db(), QStringLiteral("Catalog.DB"));
    catalog.Open();
    ASSERT_TRUE(catalog.Locate(QStringLiteral("Catalog Short Name"), QStringLiteral("CAKE")));
    catalog.Edit();
    catalog.FieldByName(QStringLiteral("Minimum Order Quantity")).SetAsCurrency(Money(50));
    catalog.Post();
    OrderEditor& editor = OrderWithLines({"Plain"});
    editor.Details->First();
    TDetailForm& form = LineEditor(editor, false);
    QLabel* minimumLabel = nullptr;
    for (QLabel* label : form.findChildren<QLabel*>())
        if (label->buddy() == form.MinOrderQuantity)
            minimumLabel = label;
    ASSERT_NE(minimumLabel, nullptr);
    EXPECT_FALSE(form.MinOrderQuantity->isVisibleTo(&form));
    EXPECT_FALSE(minimumLabel->isVisibleTo(&form));
    Choose(*form.CatalogShortName, QStringLiteral("CAKE"));
    EXPECT_EQ(form.Detail->FieldByName(QStringLiteral("Title")).AsString(), QStringLiteral("Cake"));
    EXPECT_TRUE(form.MinOrderQuantity->isVisibleTo(&form));
    EXPECT_TRUE(minimumLabel->isVisibleTo(&form)) << "the minimum shows with its label";
    EXPECT_TRUE(form.pickSynch->isEnabled());
    form.Quantity->SetAsQuantity(Money(10));
    form.QuantityValidate();
    EXPECT_EQ(form.Quantity->MsgState(), moxMessageStates::msWarn);
    form.Quantity->SetAsQuantity(Money(60));
    form.QuantityValidate();
    EXPECT_NE(form.Quantity->MsgState(), moxMessageStates::msWarn);
}

TEST_P(DetailEditForm, ThePrintOnListNeedsItsRights)
{
    struct Case {
        int level;
        bool shown, changeable;
    };
    for (const Case c : {Case{0, false, false}, Case{1, true, false}, Case{2, true, true}}) {
        LogInWith({{Kind().rightsArea, 2}, {"Print On Flags", c.level}});
        OrderEditor& editor = OrderWithLines({"One"});
        editor.Details->First();
        TDetailForm& form = LineEditor(editor, false);
        EXPECT_EQ(!form.PrintOn->isHidden(), c.shown) << c.level;
        EXPECT_EQ(form.PrintOn->isEnabled(), c.changeable) << c.level;
        form.close();
        m_lineEditor.reset();
        m_editor.reset();
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, DetailEditForm, ::testing::Values(&vorders::ContractKind(), &vorders::QuoteKind()),
                         [](const auto& tested) { return std::string(tested.param->isOrder ? "Contract" : "Quote"); });

} // namespace
