#include "orders/windows/velPricePerPersonAllocationForm.h"

#include "components/data/mxTable.h"
#include "components/data/mxTaxCalculatorFormula.h"
#include "components/editors/mxEdit.h"
#include "components/toolbar/mxToolBar.h"
#include "core/windows/velWindowRegistry.h"
#include "orders/windows/FormulaSheetView.h"
#include "orders/windows/velOrderWindows.h"
#include "orders/engine/velPricePerPersonAllocation.h"
#include "platform/sheet/Sheet.h"
#include "platform/sheet/Workbook.h"
#include "tests/orders/windows/OrderEditorTotalsFixture.h"

#include <QFile>
#include <QMenu>
#include <gtest/gtest.h>

namespace {

using T = moxToolBarButtonTypes;
using vsheet::CellRef;

constexpr CellRef B1{1, 2};
constexpr CellRef B2{2, 2};
constexpr CellRef B5{5, 2};
constexpr CellRef B7{7, 2};
constexpr CellRef B10{10, 2};
constexpr CellRef G20{20, 7}; // a working cell the blank workbook leaves empty
constexpr CellRef C3{3, 3};

// Library formulas 117 "Buffet" (the blank workbook) and 205 "Bar Package" (G20 reads "Bar").
class FormulaEditorTest : public vtest::OrderEditorTotalsTest {
protected:
    void SetUp() override
    {
        OrderEditorTotalsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        RegisterOrderWindows();
        vsheet::Workbook bar;
        bar.Read(DesignedBlankWorkbook());
        bar.SheetAt(0).SetText(G20, QStringLiteral("Bar"));
        InsertRow("PackagePriceAllocationFormulas.db",
                  {{"Transaction Number", 117}, {"Name", "Buffet"}, {"Package Formula", DesignedBlankWorkbook()}});
        InsertRow("PackagePriceAllocationFormulas.db",
                  {{"Transaction Number", 205}, {"Name", "Bar Package"}, {"Package Formula", bar.Write()}});
        Module().PackageFormulas.Refresh();
    }

    void TearDown() override
    {
        m_form.reset();
        OrderEditorTotalsTest::TearDown();
    }

    // The editor as its launchers open it, through the window registry.
    TPricePerPersonAllocation& OpenFormula(vui::Form* caller, int id)
    {
        std::unique_ptr<vui::Form> made = WindowRegistry().CreateForm(QStringLiteral("TPricePerPersonAllocation"));
        m_form.reset(static_cast<TPricePerPersonAllocation*>(made.release()));
        m_formInfo = TFormLaunchInfo{};
        m_formInfo.Caller = caller;
        m_formInfo.Form = m_form.get();
        m_formInfo.Id = id;
        m_formInfo.Modal = true; // the test owns the form
        m_form->SetTagPointer(&m_formInfo);
        m_form->show();
        QApplication::processEvents();
        return *m_form;
    }

    static bool Editable(TPricePerPersonAllocation& form, CellRef cell)
    {
        const QModelIndex index = form.F1Book1->Model().index(cell.row - 1, cell.col - 1);
        return form.F1Book1->Model().flags(index).testFlag(Qt::ItemIsEditable);
    }

    static vsheet::Sheet& SheetOf(TPricePerPersonAllocation& form) { return form.Book().SheetAt(0); }

    QByteArray StoredFormula(int number)
    {
        vdb::Table formulas(Db(), QStringLiteral("PackagePriceAllocationFormulas.db"));
        formulas.Open();
        EXPECT_TRUE(formulas.Locate(QStringLiteral("Transaction Number"), number));
        return formulas.FieldByName(QStringLiteral("Package Formula")).AsBytes();
    }

    static QString EntryIn(const QByteArray& block, CellRef cell)
    {
        vsheet::Workbook book;
        book.Read(block);
        return book.SheetAt(0).Entry(cell);
    }

    std::unique_ptr<TPricePerPersonAllocation> m_form;
    TFormLaunchInfo m_formInfo;
};

class FormulaEditorCallers : public FormulaEditorTest {};

TEST_P(FormulaEditorCallers, TheCallerChoosesTableCalculatorAndRights)
{
    const int id = AddDatedHeader({{"Package Pricing", 117},
                                   {"Package Formula PPP", Money("42.50")},
                                   {"Package Formula", DesignedBlankWorkbook()},
                                   {"Expected Guest Total", 80}});
    vorders::OrderEditor& editor = OpenOnDetails(id);

    TPricePerPersonAllocation& fromEditor = OpenFormula(&editor, -1);
    EXPECT_FALSE(fromEditor.Panel1->isVisible());
    EXPECT_DOUBLE_EQ(SheetOf(fromEditor).Number(B5), 42.5) << "the header's price per person";
    EXPECT_DOUBLE_EQ(SheetOf(fromEditor).Number({18, 5}), 80) << "the header's guests";
    EXPECT_DOUBLE_EQ(SheetOf(fromEditor).Number({4, 5}), 0.15) << "the editor's gratuity rate";
    EXPECT_EQ(SheetOf(fromEditor).Name(), QStringLiteral("Allocation"));
    EXPECT_TRUE(fromEditor.MaySaveToHeader());
    EXPECT_TRUE(fromEditor.SaveEnabled());
    for (const CellRef cell : {B5, B7, G20})
        EXPECT_TRUE(Editable(fromEditor, cell)) << cell.ToA1().toStdString();
    EXPECT_FALSE(Editable(fromEditor, C3));
    EXPECT_EQ(fromEditor.F1Book1->currentIndex().row(), 4) << "B5 is the active cell";

    // Closing writes the workbook and B1 into the header, which its editor posts.
    SheetOf(fromEditor).Enter(B5, QStringLiteral("48"));
    fromEditor.close();
    EXPECT_TRUE(editor.Header->Editing());
    EXPECT_EQ(Stored(editor, "Package Formula PPP"), Money(48));
    EXPECT_EQ(EntryIn(editor.Header->FieldByName(QStringLiteral("Package Formula")).AsBytes(), B5),
              QStringLiteral("48"));
    m_form.reset();
    editor.Header->Cancel();

    // From a register view everything is read-only.
    vtest_callers::TContractRegisterEntryForm registerView;
    auto* row = new moxTable(Db(), QString::fromLatin1(Kind().headerFile), &registerView);
    row->setObjectName(QStringLiteral("Header"));
    row->Open();
    ASSERT_TRUE(row->Locate(QStringLiteral("Transaction Number"), id));
    TPricePerPersonAllocation& readOnly = OpenFormula(&registerView, -1);
    EXPECT_FALSE(readOnly.SaveEnabled());
    EXPECT_FALSE(readOnly.ToolBar->ShownButtons().Contains(T::tbbSave));
    EXPECT_FALSE(readOnly.ToolBar->EnabledButtons().Contains(T::tbbSave));
    EXPECT_DOUBLE_EQ(SheetOf(readOnly).Number(B5), 42.5);
    for (const CellRef cell : {B5, B7, G20, C3}) {
        EXPECT_FALSE(Editable(readOnly, cell)) << cell.ToA1().toStdString();
        EXPECT_FALSE(SheetOf(readOnly).IsEditable(cell)) << cell.ToA1().toStdString();
    }
    readOnly.close();
    EXPECT_EQ(row->State(), vdb::DataSetState::Browse) << "nothing is written from a register view";
    m_form.reset();

    // Any other window opens the blank workbook with nothing to save into.
    vtest_callers::TSomethingElse other;
    TPricePerPersonAllocation& blank = OpenFormula(&other, -1);
    EXPECT_FALSE(blank.SaveEnabled());
    EXPECT_FALSE(blank.Panel1->isVisible());
}

TEST_P(FormulaEditorCallers, WithoutTheRightToChangeTheHeaderOnlyNothingIsSaved)
{
    LogInWith({{"Package Formulas", 2}, {"Contracts", 1}, {"Quotes", 2}});
    const int id = AddDatedHeader({{"Package Pricing", 117}, {"Package Formula PPP", Money(40)}});
    vorders::OrderEditor& editor = OpenOnDetails(id);
    TPricePerPersonAllocation& form = OpenFormula(&editor, -1);
    EXPECT_FALSE(form.MaySaveToHeader());
    EXPECT_FALSE(form.SaveEnabled());
    EXPECT_FALSE(Editable(form, B5));
    EXPECT_FALSE(Editable(form, B7)) << "formula rights alone do not change a header's copy";
}

class FormulaEditorLibrary : public FormulaEditorTest {};

TEST_P(FormulaEditorLibrary, NamesAreUniqueInAnyLetterCase)
{
    vtest_callers::TPackagePriceAllocationFormulas list;
    TPricePerPersonAllocation& form = OpenFormula(&list, -1);
    EXPECT_TRUE(form.Panel1->isVisible());
    EXPECT_EQ(form.Formulas->State(), vdb::DataSetState::Insert);
    EXPECT_EQ(form.FormulaName->MsgState(), moxMessageStates::msError) << "a new formula has no name yet";
    EXPECT_FALSE(form.SaveEnabled());
    struct Case {
        const char* name;
        moxMessageStates state;
    };
    for (const Case c : {Case{"BUFFET", moxMessageStates::msError}, Case{"bar package", moxMessageStates::msError},
                         Case{"", moxMessageStates::msError}, Case{"Wedding", moxMessageStates::msNormal}}) {
        form.FormulaName->setText(QString::fromLatin1(c.name));
        form.FormulaNameValidate();
        EXPECT_EQ(form.FormulaName->MsgState() == moxMessageStates::msError, c.state == moxMessageStates::msError)
            << c.name;
        EXPECT_EQ(form.SaveEnabled(), c.state != moxMessageStates::msError) << c.name;
    }
    // Its own name is no clash.
    m_form.reset();
    TPricePerPersonAllocation& buffet = OpenFormula(&list, 117);
    EXPECT_EQ(buffet.FormulaName->text(), QStringLiteral("Buffet"));
    buffet.FormulaName->setText(QStringLiteral("buffet"));
    buffet.FormulaNameValidate();
    EXPECT_NE(buffet.FormulaName->MsgState(), moxMessageStates::msError);
}

TEST_P(FormulaEditorLibrary, SaveCancelAndClose)
{
    vtest_callers::TPackagePriceAllocationFormulas list;
    TPricePerPersonAllocation& form = OpenFormula(&list, 117);
    ASSERT_TRUE(form.SaveEnabled());
    for (const CellRef cell : {B5, B7, G20})
        EXPECT_TRUE(Editable(form, cell));

    // Cancel brings the stored workbook back.
    SheetOf(form).Enter(G20, QStringLiteral("draft"));
    form.ToolBarCancel();
    EXPECT_EQ(SheetOf(form).Entry(G20), QString());

    // Save stores the workbook and keeps the form open.
    SheetOf(form).Enter(G20, QStringLiteral("saved"));
    form.ToolBarSave();
    EXPECT_EQ(form.Formulas->State(), vdb::DataSetState::Browse);
    EXPECT_EQ(EntryIn(StoredFormula(117), G20), QStringLiteral("saved"));
    EXPECT_EQ(m_formInfo.Result, 117);

    // Closing saves as well.
    SheetOf(form).Enter(G20, QStringLiteral("closed"));
    form.close();
    EXPECT_EQ(EntryIn(StoredFormula(117), G20), QStringLiteral("closed"));
    m_form.reset();

    // A new formula cancelled goes away with its window; closed with a name it is added.
    TPricePerPersonAllocation& fresh = OpenFormula(&list, -1);
    fresh.ToolBarCancel();
    EXPECT_FALSE(fresh.isVisible());
    m_form.reset();
    TPricePerPersonAllocation& named = OpenFormula(&list, -1);
    named.FormulaName->setText(QStringLiteral("Wedding"));
    named.FormulaNameValidate();
    named.FormulaName->setModified(true);
    named.close();
    Module().PackageFormulas.Refresh();
    EXPECT_TRUE(Module().PackageFormulas.Locate(QStringLiteral("Name"), QStringLiteral("Wedding")));
}

TEST_P(FormulaEditorLibrary, TheCheckCellIsBlueWhenTheAllocationAddsUpElseRed)
{
    vtest_callers::TPackagePriceAllocationFormulas list;
    TPricePerPersonAllocation& form = OpenFormula(&list, 117);
    vsheet::Sheet& sheet = SheetOf(form);
    sheet.Enter(B5, QStringLiteral("50"));
    EXPECT_DOUBLE_EQ(sheet.Number(B1), 50);
    EXPECT_EQ(sheet.Format(B2).font.colour, 0x0000FFu);
    EXPECT_EQ(sheet.Format(B2).background, 0xFFFFFFu);
    sheet.Enter(B10, QStringLiteral("1"));
    EXPECT_NE(sheet.Number(B2), 0);
    EXPECT_EQ(sheet.Format(B2).font.colour, 0xFF0000u);
    EXPECT_EQ(form.F1Book1->Model().data(form.F1Book1->Model().index(1, 1), Qt::ForegroundRole).value<QColor>(),
              QColor(255, 0, 0));
}

TEST_P(FormulaEditorLibrary, CopyAllocationFormulaLoadsAnotherFormulaUntilSaved)
{
    vtest_callers::TPackagePriceAllocationFormulas list;
    TPricePerPersonAllocation& form = OpenFormula(&list, 117);
    QStringList offered;
    emit form.F1Book1->customContextMenuRequested(QPoint(5, 5));
    for (QAction* item : form.CopyFormulaMenu->actions())
        offered << item->text();
    form.WorkSheetMenu->hide();
    EXPECT_EQ(offered, QStringList{QStringLiteral("Bar Package")}) << "every formula but the one edited";
    form.CopyAllocationFormula(QStringLiteral("BAR PACKAGE"));
    EXPECT_EQ(SheetOf(form).Entry(G20), QStringLiteral("Bar"));
    EXPECT_TRUE(Editable(form, B5)) << "the protection is set again";
    EXPECT_EQ(EntryIn(StoredFormula(117), G20), QString()) << "nothing is stored until Save";
}

TEST_P(FormulaEditorLibrary, LoadFromFileTakesOnlyAWorkbook)
{
    vtest_callers::TPackagePriceAllocationFormulas list;
    TPricePerPersonAllocation& form = OpenFormula(&list, 117);
    SheetOf(form).Enter(G20, QStringLiteral("before"));
    const QString saved = m_dir.filePath(QStringLiteral("formula.vwb"));
    form.SaveToFile(saved);
    SheetOf(form).Enter(G20, QStringLiteral("changed"));

    struct Case {
        const char* file;
        QByteArray content;
    };
    for (const Case& c : {Case{"notes.txt", QByteArrayLiteral("Package price per person\t45\n")},
                          Case{"empty.vwb", QByteArray()}, Case{"picture.png", QByteArray("\x89PNG\r\n\x1a\n", 8)}}) {
        const QString path = m_dir.filePath(QString::fromLatin1(c.file));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.content);
        file.close();
        const std::size_t boxes = m_boxes.Shown().size();
        EXPECT_FALSE(form.LoadFromFile(path)) << c.file;
        EXPECT_EQ(m_boxes.Shown().size(), boxes + 1) << c.file;
        EXPECT_EQ(SheetOf(form).Entry(G20), QStringLiteral("changed")) << c.file;
    }
    EXPECT_FALSE(form.LoadFromFile(m_dir.filePath(QStringLiteral("missing.vwb"))));
    EXPECT_TRUE(form.LoadFromFile(saved));
    EXPECT_EQ(SheetOf(form).Entry(G20), QStringLiteral("before"));
    EXPECT_TRUE(Editable(form, B5));
}

const auto AllocationKindName = [](const auto& info) {
    return std::string(info.param->isOrder ? "Contract" : "Quote");
};
INSTANTIATE_TEST_SUITE_P(Kinds, FormulaEditorCallers,
                         ::testing::Values(&vorders::ContractKind(), &vorders::QuoteKind()), AllocationKindName);
INSTANTIATE_TEST_SUITE_P(Library, FormulaEditorLibrary, ::testing::Values(&vorders::ContractKind()),
                         AllocationKindName);

} // namespace
