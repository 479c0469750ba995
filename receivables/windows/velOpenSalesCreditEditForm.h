#pragma once

#include "core/windows/RecordEditor.h"

class QGroupBox;
class QLabel;
class moxBaseGrid;
class moxCTEdit;
class moxEdit;
class moxFormattedText;
class moxLookUpCombo;
class moxNumericEdit;
class moxOrderedTable;
class moxTable;
namespace vcatalog {
class PickerDragSource;
}

// "Sales Credit": one open credit, its invoice and its lines; "New Sales Credit" while inserting.
// Opened through the form launcher with the credit's "Transaction Number", or -1 for a new one.
// Its lines grid takes catalog items and templates dragged from the picker, before, after or onto
// a line, or taken from the picker's current row by Enter (after the current line) or Insert
// (before it). Every change of its lines (a line saved in the line editor, dropped, removed, repriced) goes through the
// headless credit routines, which store the credit's totals with it in one transaction; the totals
// shown are the stored ones. Changing needs "Sales Credits" level 2.
class TOpenSalesCreditEditForm final : public TRecordEditor {
    Q_OBJECT
public:
    static constexpr int RequiredMessage = 5; // of clErrorsAndWarnings

    explicit TOpenSalesCreditEditForm(QWidget* parent = nullptr);
    ~TOpenSalesCreditEditForm() override;

    // The invoice chosen in the look-up: the credit takes its client and accounting fields, and the
    // client's default price list when it has one (the lines keep their prices).
    void InvoiceNumberClick();
    void InvoiceNumberClear();
    // A price list chosen by the user: with lines, "Change prices of existing details?" and, on
    // Yes, every line priced again from it.
    void PriceListChange();
    // The line editor on the current line, or on a new line before or after it; its result.
    int OpenLineEditor(bool newLine, bool before);
    // The current line after "Remove line <title>?".
    void RemoveLine();
    // The catalog item or template dragged from the picker, landing by the drop mode beside or on
    // the line of the grid row (a row past the lines for the last one); false when refused.
    bool DropPickerRecord(const vcatalog::PickerDragSource& source, int mode, int row);
    int LineCount() const;
    // Whether the notice "Sales Credit totals should be negative" is shown in red.
    bool TotalWarns() const;

    moxTable* SalesCredit = nullptr;
    moxOrderedTable* Details = nullptr;
    moxTable* Invoices = nullptr;
    moxTable* Client = nullptr;

    moxEdit* CreditNumber = nullptr;
    moxEdit* Reference = nullptr;
    moxFormattedText* Notes = nullptr;
    moxCTEdit* priceList = nullptr;
    moxLookUpCombo* InvoiceNumber = nullptr;
    QWidget* InvoiceFields = nullptr;
    moxNumericEdit* SubTotal = nullptr;
    moxNumericEdit* Gratuity = nullptr;
    moxNumericEdit* Tax1 = nullptr;
    moxNumericEdit* Tax2 = nullptr;
    moxNumericEdit* Total = nullptr;
    QLabel* NegativeNotice = nullptr;
    moxBaseGrid* DetailList = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    void ShowPicker();
    void HidePicker();
    void Closing() override { HidePicker(); }
    void HeaderLoaded();
    void ShowRecord() override { HeaderLoaded(); }
    void RecordSaved() override;
    void InvoiceShown();
    void ShowTotals();
    void RefreshCaption();
    // The header stored before its lines change; false when it could not be (the editor said why).
    bool HeaderStored();
    int CreditTno() const;
    void LinesChanged(int currentLine);
    void UpdateLineButtons();
    void Print();

    QLabel* m_gratuityLabel = nullptr;
    QLabel* m_tax1Label = nullptr;
    QLabel* m_tax2Label = nullptr;
    int m_loadedPriceList = -1;
    bool m_dropAccepted = false;
};
