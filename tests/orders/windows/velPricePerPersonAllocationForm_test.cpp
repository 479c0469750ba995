/*
 * Drives the price-per-person allocation formula editor through its window and checks what ends up
 * in the sheet, the order header and the formula table. A shared fixture stores two library
 * formulas, opens the form with a chosen caller and id, and types into cells the way a user would.
 * One suite opens the form mainly from an order editor, where the workbook belongs to the header.
 * The other opens it from the formula list, where the workbook is a library row. Tests queue the
 * answer to the save question before they close the form, then read the stored data back through
 * separate table and workbook objects. The form and its launch info live in the fixture, so one
 * form is open at a time and the test resets it before it undoes the data.
 */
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
#include "platform/preview/PrinterDevice.h"
#include "tests/orders/windows/OrderEditorTotalsFixture.h"

#include "tests/support/PdfText.h"

#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace {

using T = moxToolBarButtonTypes;
using vsheet::CellRef;
using vui::ModalResult;

// Row first, then column, both counted from 1, so {5, 2} is B5. The tests enter the price per
// person in B5 and read it back in B1. B2 is the check cell that turns blue or red, and C3 stays
// locked for every caller that is tested on it.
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
    // A skip or fatal failure inside the base SetUp only returns from that function, so it has to
    // be tested for here before any rows are inserted.
    void SetUp() override
    {
        OrderEditorTotalsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        RegisterOrderWindows();
        vsheet::Workbook bar;
        // The second workbook is the blank one with a single extra text, so reading G20 is enough
        // to tell which of the two formulas is loaded.
        bar.Read(DesignedBlankWorkbook());
        bar.SheetAt(0).SetText(G20, QStringLiteral("Bar"));
        InsertRow("PackagePriceAllocationFormulas.db",
                  {{"Transaction Number", 117}, {"Name", "Buffet"}, {"Package Formula", DesignedBlankWorkbook()}});
        InsertRow("PackagePriceAllocationFormulas.db",
                  {{"Transaction Number", 205}, {"Name", "Bar Package"}, {"Package Formula", bar.Write()}});
        // The rows went in through InsertRow, not through this table, so it is refreshed before
        // any form is opened.
        Module().PackageFormulas.Refresh();
    }

    void TearDown() override
    {
        // The form goes before the base fixture tears down what the form works on. Left to the
        // member destructors, it would be destroyed only after TearDown had finished.
        m_form.reset();
        OrderEditorTotalsTest::TearDown();
    }

    // The editor as its launchers open it, through the window registry.
    TPricePerPersonAllocation& OpenFormula(vui::Form* caller, int id)
    {
        std::unique_ptr<vui::Form> made = WindowRegistry().CreateForm(QStringLiteral("TPricePerPersonAllocation"));
        // Ownership moves from the registry's base pointer to m_form. A form from an earlier call
        // is destroyed here, while m_formInfo still holds that form's launch data, so references
        // returned earlier are dead from this point on.
        m_form.reset(static_cast<TPricePerPersonAllocation*>(made.release()));
        m_formInfo = TFormLaunchInfo{};
        m_formInfo.Caller = caller;
        m_formInfo.Form = m_form.get();
        m_formInfo.Id = id;
        m_formInfo.Modal = true; // the test owns the form
        // The form keeps a pointer to the fixture's member, not a copy. Caller, Form, Id and Modal
        // are therefore filled in before the form is shown, and tests can read m_formInfo.Result
        // afterwards.
        m_form->SetTagPointer(&m_formInfo);
        m_form->show();
        // Lets the events posted by show() run, so that the caller reads a form that has finished
        // opening.
        QApplication::processEvents();
        return *m_form;
    }

    // Asks the grid's model, which is what decides whether a user can open the cell. The model
    // counts from 0 and CellRef from 1, so B5 {5, 2} becomes index (4, 1).
    static bool Editable(TPricePerPersonAllocation& form, CellRef cell)
    {
        const QModelIndex index = form.F1Book1->Model().index(cell.row - 1, cell.col - 1);
        return form.F1Book1->Model().flags(index).testFlag(Qt::ItemIsEditable);
    }

    static vsheet::Sheet& SheetOf(TPricePerPersonAllocation& form) { return form.Book().SheetAt(0); }

    // Typed into the cell, the entry still open as a close finds it.
    static void TypeInto(TPricePerPersonAllocation& form, CellRef cell, const QString& text)
    {
        const QModelIndex index = form.F1Book1->Model().index(cell.row - 1, cell.col - 1);
        form.F1Book1->setCurrentIndex(index);
        form.F1Book1->edit(index);
        // An item view creates its cell editor as a child of the viewport, so the open entry is
        // looked up there.
        auto* entry = form.F1Book1->viewport()->findChild<QLineEdit*>();
        // ASSERT macros need a void function and leave only this helper when they fail, so the
        // calling test would still carry on.
        ASSERT_NE(entry, nullptr) << "the cell's entry is open";
        entry->setText(text);
        // Proves that the text exists only in the open entry. The text passed in must therefore
        // differ from what the cell already holds, or this assertion fails.
        ASSERT_NE(SheetOf(form).Entry(cell), text) << "not yet in the sheet";
    }

    static constexpr char SaveQuestion[] = "Save the changes to Price Per Person Sales Allocation Formula?";

    // Opens its own table on each call, so it sees what has been posted and not the edit buffer of
    // the form under test. A number that is not found fails the test without stopping it.
    QByteArray StoredFormula(int number)
    {
        vdb::Table formulas(Db(), QStringLiteral("PackagePriceAllocationFormulas.db"));
        formulas.Open();
        EXPECT_TRUE(formulas.Locate(QStringLiteral("Transaction Number"), number));
        return formulas.FieldByName(QStringLiteral("Package Formula")).AsBytes();
    }

    // The stored formulas' names.
    QStringList StoredNames()
    {
        vdb::Table formulas(Db(), QStringLiteral("PackagePriceAllocationFormulas.db"));
        formulas.Open();
        QStringList names;
        for (formulas.First(); !formulas.Eof(); formulas.Next())
            names << formulas.FieldByName(QStringLiteral("Name")).AsString();
        // Sorted so that comparisons do not depend on row order: the untouched table gives "Bar
        // Package", "Buffet".
        names.sort();
        return names;
    }

    // Decodes a stored block into a workbook of its own, so the result owes nothing to the sheet
    // open in the form. The result is the cell's entry as text, such as "48", not its computed
    // number.
    static QString EntryIn(const QByteArray& block, CellRef cell)
    {
        vsheet::Workbook book;
        book.Read(block);
        return book.SheetAt(0).Entry(cell);
    }

    // Members are destroyed in reverse order, m_formInfo before m_form, although the form points
    // at m_formInfo. The reset in TearDown keeps that order from mattering.
    std::unique_ptr<TPricePerPersonAllocation> m_form;
    TFormLaunchInfo m_formInfo;
};

// A suite of its own so that it can run once per order kind, while the library tests run for a
// single kind.
class FormulaEditorCallers : public FormulaEditorTest {};

TEST_P(FormulaEditorCallers, TheCallerChoosesTableCalculatorAndRights)
{
    // The price and the guest total are header fields beside the stored workbook. They are
    // expected to turn up in cells B5 and E18 when the form opens from the order editor.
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
    // The index counts from 0, so row 4 is sheet row 5.
    EXPECT_EQ(fromEditor.F1Book1->currentIndex().row(), 4) << "B5 is the active cell";

    // Closing asks; Yes writes the workbook and B1 into the header, which its editor posts.
    SheetOf(fromEditor).Enter(B5, QStringLiteral("48"));
    m_boxes.Answer(vui::ModalResult::Yes);
    fromEditor.close();
    EXPECT_EQ(m_boxes.LastText(), QStringLiteral("Save the changes to Price Per Person Sales Allocation Formula?"));
    // The form leaves the header in edit state with the new values and does not post them, so the
    // changes can still be withdrawn.
    EXPECT_TRUE(editor.Header->Editing());
    EXPECT_EQ(Stored(editor, "Package Formula PPP"), Money(48));
    EXPECT_EQ(EntryIn(editor.Header->FieldByName(QStringLiteral("Package Formula")).AsBytes(), B5),
              QStringLiteral("48"));
    m_form.reset();
    // Drops the 48 from the header's edit buffer. The read-only part below relies on this when it
    // expects 42.5 again.
    editor.Header->Cancel();

    // From a register view everything is read-only.
    vtest_callers::TContractRegisterEntryForm registerView;
    // Stands in for the order editor's header: a table named "Header", placed on the same order,
    // from which the form can take its price.
    auto* row = new moxTable(Db(), QString::fromLatin1(Kind().headerFile), &registerView);
    row->setObjectName(QStringLiteral("Header"));
    row->Open();
    ASSERT_TRUE(row->Locate(QStringLiteral("Transaction Number"), id));
    TPricePerPersonAllocation& readOnly = OpenFormula(&registerView, -1);
    EXPECT_FALSE(readOnly.SaveEnabled());
    EXPECT_FALSE(readOnly.ToolBar->ShownButtons().Contains(T::tbbSave));
    EXPECT_FALSE(readOnly.ToolBar->EnabledButtons().Contains(T::tbbSave));
    EXPECT_DOUBLE_EQ(SheetOf(readOnly).Number(B5), 42.5);
    // B5, B7 and G20 were editable from the order editor and must now be locked. Both the grid's
    // flags and the sheet's own protection are checked, since either could be open while the other
    // is closed.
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
    // The login comes before the order editor and the form are opened, so both start under these
    // rights. The outcome is expected to be the same for contracts and quotes.
    LogInWith({{"Package Formulas", 2}, {"Contracts", 1}, {"Quotes", 2}});
    const int id = AddDatedHeader({{"Package Pricing", 117}, {"Package Formula PPP", Money(40)}});
    vorders::OrderEditor& editor = OpenOnDetails(id);
    TPricePerPersonAllocation& form = OpenFormula(&editor, -1);
    EXPECT_FALSE(form.MaySaveToHeader());
    EXPECT_FALSE(form.SaveEnabled());
    EXPECT_FALSE(Editable(form, B5));
    EXPECT_FALSE(Editable(form, B7)) << "formula rights alone do not change a header's copy";
}

// An entry typed into the header's copy and the editor closed: only Yes writes it into the header,
// Cancel keeps the editor with the entry.
TEST_P(FormulaEditorCallers, ClosingAfterAnEntryAsksAndOnlyYesWritesTheHeader)
{
    const int id = AddDatedHeader({{"Package Pricing", 117},
                                   {"Package Formula PPP", Money("42.50")},
                                   {"Package Formula", DesignedBlankWorkbook()}});
    // One order editor serves all three answers, so each pass has to leave the header as it found
    // it.
    vorders::OrderEditor& editor = OpenOnDetails(id);
    for (const ModalResult answer : {ModalResult::Yes, ModalResult::No, ModalResult::Cancel}) {
        SCOPED_TRACE(int(answer));
        TPricePerPersonAllocation& form = OpenFormula(&editor, -1);
        TypeInto(form, B5, QStringLiteral("48"));
        // The boxes shown accumulate over the passes, so the check is on the difference: exactly
        // one more after closing.
        const std::size_t asked = m_boxes.Shown().size();
        // Queued before close(), because the question is put and answered while close() is
        // running.
        m_boxes.Answer(answer);
        form.close();
        ASSERT_EQ(m_boxes.Shown().size(), asked + 1);
        EXPECT_EQ(m_boxes.LastText(), QString::fromLatin1(SaveQuestion));
        EXPECT_EQ(form.isVisible(), answer == ModalResult::Cancel);
        EXPECT_EQ(editor.Header->Editing(), answer == ModalResult::Yes);
        EXPECT_EQ(Stored(editor, "Package Formula PPP"), answer == ModalResult::Yes ? Money(48) : Money("42.50"));
        if (answer == ModalResult::Cancel) {
            EXPECT_EQ(SheetOf(form).Entry(B5), QStringLiteral("48")) << "the entry is kept";
        }
        m_form.reset();
        // After Yes the header still holds 48 in edit state. Cancelling it is what lets the No and
        // Cancel passes expect 42.50.
        if (editor.Header->Editing())
            editor.Header->Cancel();
    }
}

// Showing the formula, moving about the sheet and the name is no change.
TEST_P(FormulaEditorCallers, AnUntouchedFormulaClosesWithoutAQuestionAndANewOneIsNotStored)
{
    const int id = AddDatedHeader({{"Package Pricing", 117}, {"Package Formula", DesignedBlankWorkbook()}});
    vorders::OrderEditor& editor = OpenOnDetails(id);
    vtest_callers::TPackagePriceAllocationFormulas list;
    struct Case {
        const char* name;
        vui::Form* caller;
        int id;
    };
    // Covers the two kinds of library opening, an existing row and a new one, and the header's
    // copy. An id of -1 means a new formula for the list but the header's own workbook for the
    // order editor.
    for (const Case& c : {Case{"a library formula", &list, 117}, Case{"a new library formula", &list, -1},
                          Case{"a header's formula", &editor, -1}}) {
        SCOPED_TRACE(c.name);
        const QByteArray before = StoredFormula(117);
        TPricePerPersonAllocation& form = OpenFormula(c.caller, c.id);
        // Moves the current cell and passes the focus from grid to name field, so that code
        // reacting to selection or to leaving a control has its chance to mark a change by
        // mistake.
        form.F1Book1->SelectCell(G20);
        form.F1Book1->setFocus();
        form.FormulaName->setFocus();
        form.close();
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(StoredFormula(117), before);
        // For the new formula this shows that the row begun when the form opened was never posted.
        EXPECT_EQ(StoredNames(), (QStringList{QStringLiteral("Bar Package"), QStringLiteral("Buffet")}));
        EXPECT_FALSE(editor.Header->Editing());
        m_form.reset();
    }
    // Checked once after the loop, so a question in any of the three cases fails here.
    EXPECT_TRUE(m_boxes.Shown().empty()) << m_boxes.LastText().toStdString();
}

class FormulaEditorLibrary : public FormulaEditorTest {
protected:
    // Back to the two formulas as stored.
    void RestoreFormulas()
    {
        vdb::Table formulas(Db(), QStringLiteral("PackagePriceAllocationFormulas.db"));
        formulas.Open();
        // The loop has no step of its own because Delete already leaves the cursor on the
        // following row. With rows 117, 206, 205, deleting 206 makes 205 current, and a further
        // Next would skip it.
        for (formulas.First(); !formulas.Eof();) {
            const int number = formulas.FieldByName(QStringLiteral("Transaction Number")).AsInteger();
            if (number != 117 && number != 205) {
                formulas.Delete();
                continue;
            }
            // Only the workbook of 117 is put back. Its name and the whole of row 205 are left
            // alone, so a test that changes those cannot rely on this method.
            if (number == 117) {
                formulas.Edit();
                formulas.FieldByName(QStringLiteral("Package Formula")).SetAsBytes(DesignedBlankWorkbook());
                formulas.Post();
            }
            formulas.Next();
        }
    }
};

// Checks the name rule through its two visible effects, the message state on the field and whether
// Save is enabled, which must change together.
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
    // "BUFFET" and "bar package" clash with stored names once case is ignored, and an empty name
    // is refused too. Only "Wedding" passes, and it comes last to show that an earlier error is
    // cleared.
    for (const Case c : {Case{"BUFFET", moxMessageStates::msError}, Case{"bar package", moxMessageStates::msError},
                         Case{"", moxMessageStates::msError}, Case{"Wedding", moxMessageStates::msNormal}}) {
        form.FormulaName->setText(QString::fromLatin1(c.name));
        // Called directly, since the text is set by code and no user leaves the field.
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

// Runs one formula through cancel, save and close in turn, each with a different text in G20, so
// that a value left over from an earlier step cannot pass for the expected one.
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
    // Back in browse state means the row was posted, not just filled in.
    EXPECT_EQ(form.Formulas->State(), vdb::DataSetState::Browse);
    EXPECT_EQ(EntryIn(StoredFormula(117), G20), QStringLiteral("saved"));
    // The launch info carries the saved formula's number back to whoever opened the form.
    EXPECT_EQ(m_formInfo.Result, 117);

    // Closing asks, and Yes saves.
    SheetOf(form).Enter(G20, QStringLiteral("closed"));
    m_boxes.Answer(vui::ModalResult::Yes);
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
    // Qt's setText clears a line edit's modified flag, so it is set by hand to make the name count
    // as typed.
    named.FormulaName->setModified(true);
    m_boxes.Answer(vui::ModalResult::Yes);
    named.close();
    // The form's save reached the stored table by another route, so this table is refreshed before
    // the search.
    Module().PackageFormulas.Refresh();
    EXPECT_TRUE(Module().PackageFormulas.Locate(QStringLiteral("Name"), QStringLiteral("Wedding")));
}

TEST_P(FormulaEditorLibrary, PrintSendsTheSheetUnderItsTitleToThePrinterChosen)
{
    vtest_callers::TPackagePriceAllocationFormulas list;
    TPricePerPersonAllocation& form = OpenFormula(&list, 205);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("formula.pdf"));
    bool print = true;
    int asked = 0;
    // Takes the place of the print dialog: it directs the output to a PDF that can be read back.
    // It captures by reference, so setting print to false later makes the same chooser act as a
    // cancelled dialog.
    form.PrintChooser = [&](QPrinter&, vrep::PrintChoice& choice) {
        ++asked;
        choice.printToFile = true;
        choice.fileName = pdf;
        return print;
    };
    // The entry still open is what prints.
    TypeInto(form, G20, QStringLiteral("Bar and canapés"));
    ASSERT_TRUE(form.ToolBar->ClickButton(T::tbbPrint));
    EXPECT_EQ(asked, 1);
    const QString text = vtest::PdfText(pdf);
    EXPECT_TRUE(text.contains(form.windowTitle() + QStringLiteral(": Bar Package"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Bar and canapés"))) << text.toStdString();

    // The dialog cancelled prints nothing.
    QFile::remove(pdf);
    print = false;
    ASSERT_TRUE(form.ToolBar->ClickButton(T::tbbPrint));
    EXPECT_EQ(asked, 2);
    EXPECT_FALSE(QFileInfo::exists(pdf));
    EXPECT_TRUE(m_boxes.Shown().empty());
}

// Colours are 0xRRGGBB, so 0x0000FF is blue and 0xFF0000 red. With 50 in B5 and nothing else
// entered the check cell B2 is blue. A 1 in B10 makes B2 differ from 0, and it turns red.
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
    // The sheet's format is not enough, because the user sees what the model hands to the view.
    // Index (1, 1) is B2.
    EXPECT_EQ(form.F1Book1->Model().data(form.F1Book1->Model().index(1, 1), Qt::ForegroundRole).value<QColor>(),
              QColor(255, 0, 0));
}

TEST_P(FormulaEditorLibrary, CopyAllocationFormulaLoadsAnotherFormulaUntilSaved)
{
    vtest_callers::TPackagePriceAllocationFormulas list;
    TPricePerPersonAllocation& form = OpenFormula(&list, 117);
    QStringList offered;
    // The copy menu's entries are read after the context menu request, so the signal is emitted by
    // hand. Formula 117 is being edited, which leaves only "Bar Package" on offer.
    emit form.F1Book1->customContextMenuRequested(QPoint(5, 5));
    for (QAction* item : form.CopyFormulaMenu->actions())
        offered << item->text();
    form.WorkSheetMenu->hide();
    EXPECT_EQ(offered, QStringList{QStringLiteral("Bar Package")}) << "every formula but the one edited";
    // Given in capitals to show that the formula is found whatever the letter case.
    form.CopyAllocationFormula(QStringLiteral("BAR PACKAGE"));
    EXPECT_EQ(SheetOf(form).Entry(G20), QStringLiteral("Bar"));
    EXPECT_TRUE(Editable(form, B5)) << "the protection is set again";
    EXPECT_EQ(EntryIn(StoredFormula(117), G20), QString()) << "nothing is stored until Save";
}

TEST_P(FormulaEditorLibrary, LoadFromFileTakesOnlyAWorkbook)
{
    vtest_callers::TPackagePriceAllocationFormulas list;
    TPricePerPersonAllocation& form = OpenFormula(&list, 117);
    // Two marks tell the states apart: the file holds "before" and the open sheet "changed". A
    // refused file must leave "changed" in place, and only loading the saved file brings "before"
    // back.
    SheetOf(form).Enter(G20, QStringLiteral("before"));
    const QString saved = m_dir.filePath(QStringLiteral("formula.vwb"));
    form.SaveToFile(saved);
    SheetOf(form).Enter(G20, QStringLiteral("changed"));

    struct Case {
        const char* file;
        QByteArray content;
    };
    // Plain text, an empty file with the right extension and an image header: each must be refused
    // with exactly one message.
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

// Every way of closing a library formula after an entry: the entry reaches the sheet first, then
// the answer saves the formula, drops it or keeps the editor with the entry.
TEST_P(FormulaEditorLibrary, TypingThenEveryWayOfClosingAsksAndTheAnswerSavesDropsOrStays)
{
    struct Way {
        const char* name;
        int id; // -1: a new formula, named "Wedding"
        // Written to the global Close On Save setting before the form opens.
        bool closeOnSave;
        std::function<void(TPricePerPersonAllocation&)> close;
    };
    // The inner lambda copies the button type, because it is called long after this outer call has
    // returned.
    const auto button = [](T type) {
        return [type](TPricePerPersonAllocation& form) { form.ToolBar->ClickButton(type); };
    };
    const auto escape = [](TPricePerPersonAllocation& form) {
        form.F1Book1->CommitEntry(); // Escape in the cell itself takes the entry back
        QTest::keyClick(&form, Qt::Key_Escape);
    };
    // Six ways times three answers gives 18 passes. Cancel on a stored formula otherwise just
    // reloads the workbook and leaves the form open, so that way needs Close On Save. Cancel on a
    // new formula closes the window without it.
    const Way ways[] = {
        {"the close box", 117, false, [](TPricePerPersonAllocation& form) { form.close(); }},
        {"Close", 117, false, button(T::tbbClose)},
        {"Escape", 117, false, escape},
        {"Cancel with Close On Save", 117, true, button(T::tbbCancel)},
        {"the close box on a new formula", -1, false, [](TPricePerPersonAllocation& form) { form.close(); }},
        {"Cancel on a new formula", -1, false, button(T::tbbCancel)},
    };
    vtest_callers::TPackagePriceAllocationFormulas list;
    for (const Way& way : ways) {
        for (const ModalResult answer : {ModalResult::Yes, ModalResult::No, ModalResult::Cancel}) {
            SCOPED_TRACE(testing::Message() << way.name << ", answer " << int(answer));
            VelmoraGlobals::Instance().CloseOnSave = way.closeOnSave;
            TPricePerPersonAllocation& form = OpenFormula(&list, way.id);
            if (way.id < 1) {
                // A new formula can be saved only under a valid name. The name is set, marked as
                // typed, written to the record and then validated, so that a Yes can succeed.
                form.FormulaName->setText(QStringLiteral("Wedding"));
                form.FormulaName->setModified(true);
                form.FormulaName->WriteToField();
                form.FormulaNameValidate();
            }
            TypeInto(form, G20, QStringLiteral("typed"));
            const std::size_t asked = m_boxes.Shown().size();
            m_boxes.Answer(answer);
            way.close(form);
            ASSERT_EQ(m_boxes.Shown().size(), asked + 1) << "one question";
            EXPECT_EQ(m_boxes.LastText(), QString::fromLatin1(SaveQuestion));
            EXPECT_EQ(form.isVisible(), answer == ModalResult::Cancel);
            // Only Yes may change stored data. No and Cancel both leave it alone and differ in
            // whether the window stays open.
            const bool saved = answer == ModalResult::Yes;
            if (way.id < 1) {
                EXPECT_EQ(StoredNames().contains(QStringLiteral("Wedding")), saved);
            } else {
                EXPECT_EQ(EntryIn(StoredFormula(117), G20), saved ? QStringLiteral("typed") : QString());
                if (saved) {
                    EXPECT_EQ(m_formInfo.Result, 117);
                }
            }
            if (answer == ModalResult::Cancel) {
                EXPECT_EQ(SheetOf(form).Entry(G20), QStringLiteral("typed")) << "the entry is kept";
            }
            // The form goes first, since after a Cancel answer it is still open on the row that is
            // about to be rewritten or on a new one.
            m_form.reset();
            // Without this, "typed" would still be in formula 117 on the next pass, and a stored
            // "Wedding" would clash with the next new formula of that name.
            RestoreFormulas();
        }
    }
}

// Turns the parameter, a pointer, into a readable test name. Names must be unique within a suite,
// which holds because the two kinds differ in isOrder.
const auto AllocationKindName = [](const auto& info) {
    return std::string(info.param->isOrder ? "Contract" : "Quote");
};
INSTANTIATE_TEST_SUITE_P(Kinds, FormulaEditorCallers,
                         ::testing::Values(&vorders::ContractKind(), &vorders::QuoteKind()), AllocationKindName);
// These tests open no order, so one kind is enough. A parameter is still needed because they are
// written as TEST_P.
INSTANTIATE_TEST_SUITE_P(Library, FormulaEditorLibrary, ::testing::Values(&vorders::ContractKind()),
                         AllocationKindName);

} // namespace
