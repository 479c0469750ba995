#pragma once

#include "platform/preview/PrinterDevice.h"
#include "platform/sheet/Clipboard.h"
#include "platform/ui/Form.h"

#include <QByteArray>
#include <QString>
#include <memory>

class QFrame;
class QMenu;
class moxEdit;
class moxTable;
class moxTaxCalculator;
class moxToolBar;
namespace vdb {
class Field;
class Table;
} // namespace vdb
namespace vsheet {
class Workbook;
}
namespace vorders {
class FormulaSheetView;
}

// "Price Per Person Sales Allocation Formula": a package formula's workbook, of the library or of
// one order or quote, by the class of the window that opened it. The library's formulas are
// edited with "Package Formulas" at level 2; an order's or quote's formula changes only with
// "Contracts" at level 2 and is stored by its editor's save; a registered order or quote is shown
// read-only. Closing follows TEditorClosing: a changed sheet or name asks to be saved, dropped or
// kept open.
class TPricePerPersonAllocation final : public vui::Form {
    Q_OBJECT
public:
    static constexpr int NameMessage = 15; // of clErrorsAndWarnings

    explicit TPricePerPersonAllocation(QWidget* parent = nullptr);
    ~TPricePerPersonAllocation() override;

    // The designed blank workbook.
    vsheet::Workbook& Book() { return *m_book; }

    moxToolBar* ToolBar = nullptr;
    vorders::FormulaSheetView* F1Book1 = nullptr;
    QWidget* Panel1 = nullptr;
    moxEdit* FormulaName = nullptr;
    QFrame* Panel2 = nullptr;
    QMenu* WorkSheetMenu = nullptr;
    QMenu* CopyFormulaMenu = nullptr;
    moxTable* Formulas = nullptr;
    moxTable* tFormulas = nullptr;
    moxTaxCalculator* OwnCalculator = nullptr;

    bool MayEdit() const { return m_mayEdit; }
    bool MaySaveToHeader() const { return m_maySaveToHeader; }
    bool SaveEnabled() const;
    bool EditsLibraryFormula() const;

    void ToolBarSave();
    void ToolBarCancel();
    void ToolBarErrorCountChange();
    // The sheet's print area (or all of it) through the print dialog onto the printer.
    void ToolBarPrint();
    // In place of the print dialog when set (scripted runs and tests).
    vrep::PrinterDevice::Chooser PrintChooser;
    void FormulaNameValidate();
    void F1Book1EndRecalc();
    // The library formula of that name (any letter case) into the sheet; nothing is stored.
    void CopyAllocationFormula(const QString& name);
    // Only a workbook of the sheet's own format within its limits is taken; any other file is
    // refused with a message and the sheet stays as it was.
    bool LoadFromFile(const QString& fileName);
    void SaveToFile(const QString& fileName);
    void CutSelection();
    void CopySelection();
    void PasteSelection(bool valuesOnly);

private:
    void MakeMenu();
    void FormShow();
    void FormClose(vui::CloseAction& action);
    void ChooseCaller();
    void LoadSheet(const vdb::Table* table);
    void ProtectionStep();
    void SaveToTable();
    bool SaveFormula();
    void DropFormula();
    // The sheet as shown, or as last saved, against which a change is told.
    void TakeShownSheet();
    bool SheetChanged() const;
    void FillMenu();
    void ChangeFormats(const std::function<void()>& change);
    void SetResult(int result);

    std::unique_ptr<vsheet::Workbook> m_book;
    QByteArray m_shownSheet;
    vsheet::Clipboard m_clipboard;
    vdb::Table* m_table = nullptr; // whose "Package Formula" is edited
    moxTaxCalculator* m_calculator = nullptr;
    vdb::Field* m_pricePerPerson = nullptr; // the header's "Package Formula PPP"
    bool m_maySaveToHeader = false;
    bool m_mayEdit = false;
    bool m_maySave = false;
    bool m_shownOnce = false;
    bool m_guestCounts = false; // a header's counts fill the sheet
};
