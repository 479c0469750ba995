#pragma once

#include "core/windows/RecordEditor.h"

#include <QList>

class QFormLayout;
class QLabel;
class QTabWidget;
class moxBarCalculator;
class moxBaseGrid;
class moxCTEdit;
class moxCheckBox;
class moxEdit;
class moxFormSettings;
class moxLookUpCombo;
class moxNumericEdit;
class moxOrderedTable;
class moxTable;

namespace vcatalog {
class PickerDragSource;
struct BarLineSource;
} // namespace vcatalog

// The editor of one current event bar: "New Bar" while inserting, else the bar's description.
// Opened with the bar's "Transaction Number", the order's number negated for a new bar of that
// order, or 0 for a new bar whose order the user picks. Its calculator keeps the header's totals
// current while lines change; every line posted, from the grid, the line editor or a drop from
// the catalog and template picker, first takes its opening quantity from the guests and its
// consumption. Changing needs "Event Bars" level 2, removing a line level 3; with level 1 the bar
// is shown read-only.
//
// With registerView the same pages show a saved bar of the register, every editor read-only.
class TEventBarForm : public TRecordEditor {
    Q_OBJECT
public:
    static constexpr int OrderMessage = 5; // of clErrorsAndWarnings
    static constexpr int BarTypeMessage = 34;
    static constexpr int CategoryCount = 100; // codes of the sales-category list

    explicit TEventBarForm(QWidget* parent = nullptr) : TEventBarForm(false, parent) {}
    ~TEventBarForm() override;

    // The order shown in "Order #" fills the header; none marks the field in error.
    void OrderChosen();
    // The line editor on the grid's line (newLine false) or for a new line before or after it; the
    // editor's result.
    int OpenLineEditor(bool newLine, bool before);
    void ZoomIn();
    // Removes the grid's line after asking.
    void VoidLine();
    void CopyToNewBar();
    void PrintBar();
    // Whether a drag from the picker may be dropped here now.
    bool AcceptsDrop() const;
    // The dragged record dropped with the mode on the grid row (a row past the lines: after the
    // last one); false when refused or failed, which is said.
    bool DropPickerRecord(const vcatalog::PickerDragSource& source, int mode, int row);
    int LineCount() const;
    bool RegisterView() const { return m_registerView; }

    moxTable* Bar = nullptr;
    moxOrderedTable* BarLines = nullptr;
    moxTable* Orders = nullptr;
    moxTable* Templates = nullptr;
    moxTable* Room = nullptr;
    moxBarCalculator* BarCalculator = nullptr;
    QTabWidget* Pages = nullptr;
    QLabel* lblState = nullptr;
    moxLookUpCombo* cbOrder = nullptr;
    QLabel* lblLongDate = nullptr;
    QLabel* lblFunctionName = nullptr;
    QLabel* lblRoomName = nullptr;
    moxEdit* edtDescription = nullptr;
    moxNumericEdit* edtGuests = nullptr;
    moxCTEdit* cbBarType = nullptr;
    moxCheckBox* chkCorkage = nullptr;
    moxNumericEdit* edtCorkageFee = nullptr;
    QWidget* pnlCorkage = nullptr;
    moxBaseGrid* BarGrid = nullptr;
    moxFormSettings* FormSettings = nullptr;

protected:
    TEventBarForm(bool registerView, QWidget* parent);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* SummaryPage();
    QWidget* DetailsPage();
    void FormShow();
    void FirstShow();
    void LoadCalculator();
    void Recalculated();
    void CorkageToggled();
    void ShowCorkage(bool charged);
    void BarTypeChanged();
    void FillFromOrder();
    void RefreshCaption();
    void LinesChanged();
    void UpdateButtons();
    void GridCellEdited(int row, int col);
    void PrepareLine(vdb::Table& line);
    void LinePosted(vdb::Table& line);
    int ExpectedGuests() const;
    vcatalog::BarLineSource LineSource() const;
    bool StoreHeader();
    bool MaySave() const override;
    void CheckBeforeSave() override;
    void BeforePost() override;
    void RecordSaved() override;
    void ShowRecord() override;
    void Closing() override { HidePicker(); }
    void ShowPicker();
    void HidePicker();
    bool HandleDrag(QEvent& event);

    QFormLayout* pnlCorkageFeeRow = nullptr;
    // The header's totals, shown again after each recalculation.
    QList<moxNumericEdit*> m_totalEditors;
    bool m_registerView;
    bool m_dropAccepted = false;
    bool m_loading = false;
};

// The read-only view of a saved bar, from the register.
class TEventBarRegisterForm final : public TEventBarForm {
    Q_OBJECT
public:
    explicit TEventBarRegisterForm(QWidget* parent = nullptr) : TEventBarForm(true, parent) {}
};
