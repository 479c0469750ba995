/*
 * Tests the template editor: dropping records from the picker, exchanging lines, package prices,
 * printing and column widths. The fixture builds three templates, of which Lunch includes Buffet,
 * so that a drop can close a circle. StandInDrag replaces the picker and hands the form a table
 * placed on the dragged row. AcceptsDrop asks whether a drop is allowed and DropPickerRecord
 * carries it out, and the tests hold both to the same rules.
 */
#include "catalog/windows/velTemplateForm.h"

#include "catalog/engine/PickerDrag.h"
#include "catalog/windows/PriceListGrid.h"
#include "components/data/mxOrderedTable.h"
#include "components/editors/mxEdit.h"
#include "components/grid/mxBaseGrid.h"
#include "components/toolbar/mxToolBar.h"
#include "core/windows/velGeneralSupport.h"
#include "tests/core/ReportPrintCapture.h"
#include "platform/ui/ScriptedMessageBoxes.h"
#include "tests/orders/velOrdersFixture.h"

#include <QComboBox>
#include <gtest/gtest.h>

namespace {

using namespace vcatalog;

// A drag from the picker as a target sees it: the dragged row of a table of its own.
class StandInDrag final : public PickerDragSource {
public:
    // The kind of drag follows from the file name: TemplateHeaders.DB makes it a template drag,
    // Catalog.DB an item drag.
    StandInDrag(vdb::Database& db, const char* file, const char* field, const char* name, bool copy)
        : m_table(db, QString::fromLatin1(file)),
          m_copy(copy),
          m_template(QString::fromLatin1(file).startsWith("Template"))
    {
        // The table must be open and on the named row before DraggedRecord hands it out by
        // reference. That reference is good only while this object lives.
        m_table.Open();
        m_table.Locate(QString::fromLatin1(field), QString::fromLatin1(name));
    }
    bool IsTemplateDrag() const override { return m_template; }
    const vdb::Table& DraggedRecord() const override { return m_table; }
    int DropMode() const override { return m_mode; }
    void SetDropMode(int mode) override { m_mode = mode; }
    bool CopyFlag() const override { return m_copy; }

private:
    vdb::Table m_table;
    bool m_copy;
    bool m_template;
    int m_mode = 0;
};

class TemplateEditorTest : public vtest::OrdersTest {
protected:
    void SetUp() override
    {
        vtest::OrdersTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        AddPriceList(0, 0);
        AddCatalogItem("Soup");
        m_buffet = AddTemplate("Buffet");
        m_lunch = AddTemplate("Lunch");
        m_dinner = AddTemplate("Dinner");
        // This line makes Lunch include Buffet. Dinner gets two plain lines, so it can be included
        // in or copied into Buffet without a circle.
        AddTemplateLine(m_lunch, 1000000, 1, {{"Sub Template Short Name", "Buffet"}, {"Title", "Buffet"}});
        AddTemplateLine(m_dinner, 1000000, 0, {{"Title", "Bread"}});
        AddTemplateLine(m_dinner, 2000000, 0, {{"Title", "Wine"}});
        InsertRow("PackagePriceAllocationFormulas.db", {{"Name", "Banquet Split"}});
    }

    // Opens the editor on a template, or on a new one for 0. The form keeps a pointer to m_info,
    // so the info is filled in before show and lives in the fixture.
    std::unique_ptr<TTemplateForm> Editor(int id)
    {
        auto form = std::make_unique<TTemplateForm>();
        m_info.Id = id;
        form->SetTagPointer(&m_info);
        form->show();
        return form;
    }

    // Soup is looked up in the catalog, any other name among the templates. A test that
    // dereferences the result within a call keeps the drag alive until that call has ended.
    std::unique_ptr<StandInDrag> Drag(const char* name, bool copy = false)
    {
        if (QString::fromLatin1(name) == QStringLiteral("Soup"))
            return std::make_unique<StandInDrag>(Db(), "Catalog.DB", "Catalog Short Name", name, copy);
        return std::make_unique<StandInDrag>(Db(), "TemplateHeaders.DB", "Template Short Name", name, copy);
    }

    // The static function hides the one of the same name in the base class, so the call has to
    // name the base.
    static QStringList Titles(TTemplateForm& form) { return vtest::OrdersTest::Titles(*form.Lines); }

    TFormLaunchInfo m_info;
    int m_buffet = 0;
    int m_lunch = 0;
    int m_dinner = 0;
};

TEST_P(TemplateEditorTest, DropsAddCatalogItemsSubTemplatesAndCopiedLines)
{
    auto form = Editor(m_buffet);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Template Buffet - Buffet"));
    // The first row beneath the locked heading rows, where the first line will appear.
    const int below = form->TemplateLines->LockedRows();
    ASSERT_TRUE(form->DropPickerRecord(*Drag("Soup"), CRREPLACE, below)); // no lines: insert below
    ASSERT_TRUE(form->DropPickerRecord(*Drag("Dinner"), CRINSERTABOVE, below));
    // Dropped above the first line, Dinner comes before the item. It stands as one line because it
    // is included, not copied.
    EXPECT_EQ(Titles(*form), (QStringList{QStringLiteral("Dinner"), QStringLiteral("Item <Catalog.Title>")}));
    // The copy flag brings in Dinner's own lines, Bread and Wine, in place of another Dinner line.
    // They go below the second row, giving 2 + 2 = 4 lines.
    ASSERT_TRUE(form->DropPickerRecord(*Drag("Dinner", true), CRCOPYBELOW, below + 1));
    EXPECT_EQ(Titles(*form), (QStringList{QStringLiteral("Dinner"), QStringLiteral("Item <Catalog.Title>"),
                                          QStringLiteral("Bread"), QStringLiteral("Wine")}));
    EXPECT_EQ(form->LineCount(), 4);
}

TEST_P(TemplateEditorTest, AnIncludeOrACopyThatWouldMakeTheTemplateIncludeItselfIsRefused)
{
    auto form = Editor(m_buffet);
    EXPECT_FALSE(form->AcceptsDrop(*Drag("Buffet"), false)) << "itself";
    EXPECT_FALSE(form->AcceptsDrop(*Drag("Lunch"), false)) << "Lunch includes Buffet";
    // Copying takes over Lunch's line, and that line names Buffet as sub template, so the circle
    // would close without Lunch being included at all.
    EXPECT_FALSE(form->AcceptsDrop(*Drag("Lunch", true), true)) << "its copied line would include Buffet";
    EXPECT_TRUE(form->AcceptsDrop(*Drag("Dinner"), false));
    EXPECT_TRUE(form->AcceptsDrop(*Drag("Soup"), false));
    // The drop itself refuses too, even if AcceptsDrop was not asked first, and leaves the
    // template empty.
    EXPECT_FALSE(form->DropPickerRecord(*Drag("Lunch", true), CRCOPYBELOW, 1));
    EXPECT_EQ(form->LineCount(), 0);
}

TEST_P(TemplateEditorTest, ExchangingTwoLinesSwapsOnlyTheirSequenceNumbers)
{
    AddTemplateLine(m_dinner, 3000000, 0, {{"Title", "Cheese"}});
    auto form = Editor(m_dinner);
    const int first = form->TemplateLines->LockedRows();
    // Swaps the first line with the third: Bread gets 3000000 and Cheese 1000000, while Wine
    // between them keeps 2000000.
    form->ExchangeLines(first, first + 2);
    EXPECT_EQ(Titles(*form), (QStringList{QStringLiteral("Cheese"), QStringLiteral("Wine"), QStringLiteral("Bread")}));
    QList<int> numbers;
    for (form->Lines->First(); !form->Lines->Eof(); form->Lines->Next())
        numbers << form->Lines->FieldByName(QStringLiteral("Sequence Number")).AsInteger();
    // The same three numbers in rising order show that nothing was renumbered.
    EXPECT_EQ(numbers, (QList<int>{1000000, 2000000, 3000000}));
}

TEST_P(TemplateEditorTest, ANewTemplateStartsWithTheSiteMethodAndAFormulaShowsThePackagePrices)
{
    auto form = Editor(0);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("New Template"));
    EXPECT_EQ(form->cbCalculationMethod->currentText(), QStringLiteral("Standard"));
    EXPECT_TRUE(form->PackagePricing->isHidden());
    form->cbCalculationMethod->setCurrentIndex(form->cbCalculationMethod->findText(QStringLiteral("Banquet Split")));
    // Qt does not send activated for an index set in code, so it is emitted here to let the form
    // show the package prices.
    emit form->cbCalculationMethod->activated(form->cbCalculationMethod->currentIndex());
    EXPECT_FALSE(form->PackagePricing->isHidden());
    form->edtShortName->setText(QStringLiteral("Gala"));
    // Text set in code does not count as modified, so the flag is raised before the name is
    // written to the field.
    form->edtShortName->setModified(true);
    form->edtShortName->WriteToField();
    ASSERT_TRUE(form->Save());
    const auto stored = Open("TemplateHeaders.DB");
    ASSERT_TRUE(stored->Locate(QStringLiteral("Template Short Name"), QStringLiteral("Gala")));
    EXPECT_EQ(stored->FieldByName(QStringLiteral("Package Pricing")).AsInteger(), form->SelectedMethod());
    // A formula from the table has a method number above 1, and this same number is what the
    // header stores.
    EXPECT_GT(form->SelectedMethod(), 1);
}

TEST_P(TemplateEditorTest, WithoutTemplatesLevelTwoDropsAreRefused)
{
    // The login precedes the form, so the editor opens with the lower right. The same item is
    // accepted under the rights of the other tests.
    LogInWith({{"Templates", 1}});
    auto form = Editor(m_buffet);
    EXPECT_FALSE(form->AcceptsDrop(*Drag("Soup"), false));
    EXPECT_FALSE(form->DropPickerRecord(*Drag("Soup"), CRINSERTBELOW, 1));
}

TEST_P(TemplateEditorTest, PrintNarrowsTheTemplatesReportToTheTemplate)
{
    // The capture has to be in place before the button is clicked, or the print would not be
    // recorded.
    vtest::ReportPrintCapture prints;
    auto form = Editor(m_dinner);
    form->ToolBar->ClickButton(moxToolBarButtonTypes::tbbPrint);
    // Stops the test if nothing was captured, because the next line takes the first print.
    ASSERT_EQ(prints.Prints().size(), 1u);
    const vcore::ReportPrint& printed = prints.Prints()[0].print;
    EXPECT_EQ(printed.reportClass, QStringLiteral("Templates"));
    ASSERT_TRUE(printed.record);
    EXPECT_EQ(printed.record->transactionNumber, m_dinner);
    EXPECT_EQ(printed.record->limitsText, QStringLiteral("Template Dinner - ") + form->edtTitle->text());
}

TEST_P(TemplateEditorTest, BothGridsKeepTheirColumnWidthsPerUser)
{
    {
        // The block closes the first editor before the second opens, so the widths can only come
        // from what was stored.
        auto form = Editor(m_dinner);
        form->TemplateLines->SetColWidth(4, 333);
        form->PackagePricing->SetColWidth(TPriceListGrid::ListColumn, 222);
        form->hide();
    }
    auto again = Editor(m_dinner);
    EXPECT_EQ(again->TemplateLines->ColWidth(4), 333);
    EXPECT_EQ(again->PackagePricing->ColWidth(TPriceListGrid::ListColumn), 222);
    // The first user's editor is hidden and destroyed before the name changes, so its widths
    // cannot be put down to the second user.
    again->hide();
    again.reset();
    // Given back after: the user is the process's, and the next case must start as the first user.
    const QString firstUser = CurrentUserName();
    SetCurrentUserName(QStringLiteral("BORIS"));
    auto other = Editor(m_dinner);
    // These are EXPECT checks so that a mismatch still reaches the line that restores the first
    // user.
    EXPECT_NE(other->TemplateLines->ColWidth(4), 333);
    EXPECT_NE(other->PackagePricing->ColWidth(TPriceListGrid::ListColumn), 222);
    other.reset();
    SetCurrentUserName(firstUser);
}

TEST(PriceListGridLayout, ALayoutOfAnotherShapeIsPassedOver)
{
    TPriceListGrid grid(QStringLiteral("Price"));
    const QString design = grid.ColumnFormatInfo();
    // A layout starts with six digits for the number of columns, followed by one group per column
    // that ends in a bar.
    EXPECT_EQ(design.left(6), QStringLiteral("000005"));
    // Each text breaks the layout in its own way: a count of four, five announced but two given, a
    // width that is no number, nothing at all, and plain nonsense. The grid must keep its design
    // each time, with no column changed halfway.
    for (const char* layout : {"000004NIL,1,0|NIL,2,0|NIL,3,0|NIL,4,0|", "000005NIL,1,0|NIL,2,0|",
                               "000005NIL,1,0|NIL,x,0|NIL,3,0|NIL,4,0|NIL,5,0|", "", "garbage"}) {
        grid.SetColumnFormatInfo(QString::fromLatin1(layout));
        EXPECT_EQ(grid.ColumnFormatInfo(), design) << layout;
    }
    // A well-formed layout is taken over. The second value of a group is the width, so the fifth
    // group sets the last column to 50.
    grid.SetColumnFormatInfo(QStringLiteral("000005NIL,10,0|NIL,20,0|NIL,30,0|NIL,40,0|NIL,50,0|"));
    EXPECT_EQ(grid.ColWidth(TPriceListGrid::LastSetColumn), 50);
}

INSTANTIATE_TEST_SUITE_P(Storages, TemplateEditorTest, vtest::Storages(), vtest::CaseName());

} // namespace
