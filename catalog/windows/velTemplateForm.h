#pragma once

#include "core/windows/RecordEditor.h"

class QComboBox;
class QLabel;
class QMenu;
class QTabWidget;
class TPriceListGrid;
class moxBaseGrid;
class moxCTEdit;
class moxCheckBox;
class moxEdit;
class moxFormSettings;
class moxOrderedTable;
class moxTable;

namespace vcatalog {
class PickerDragSource;
}

// The template editor: "New Template" while inserting, else "Template " + short name + " - " +
// title. Opened through the form launcher with the template's "Transaction Number" or 0 for a new
// one. Its lines grid takes drops from the catalog and template picker: catalog items and
// sub-templates as lines, or, dragged with Ctrl, copies of a template's lines. Changing needs
// "Templates" level 2; a refused or failed save says so and keeps the edit.
class TTemplateForm final : public TRecordEditor {
    Q_OBJECT
public:
    static constexpr int TitleMessage = 8; // of clErrorsAndWarnings
    static constexpr int ShortNameMessage = 15;

    explicit TTemplateForm(QWidget* parent = nullptr);
    ~TTemplateForm() override;

    // Exchanges the two lines' sequence numbers, through a negative one so that no two lines share
    // a number at any moment.
    void ExchangeLines(int firstRow, int secondRow);
    // Whether the dragged record may be dropped here (in copy mode for a template dragged with Ctrl).
    bool AcceptsDrop(const vcatalog::PickerDragSource& source, bool copyMode);
    // The drop of the dragged record with the drop mode on the grid row (a row past the lines for
    // the last one); false when it was refused.
    bool DropPickerRecord(const vcatalog::PickerDragSource& source, int mode, int row);
    void VoidLine();
    // Opens the editor of the line type (0 direct, 1 sub-template, 2 catalog item) on the current
    // line, or for a new line before or after it; the editor's result, -1 when nothing was saved.
    int OpenLineEditor(int lineType, bool newLine, bool before);
    int LineCount() const;
    int SelectedMethod() const;

    moxTable* Header = nullptr;
    moxOrderedTable* Lines = nullptr;
    moxTable* SubTemplates = nullptr;
    QTabWidget* Pages = nullptr;
    moxEdit* edtShortName = nullptr;
    moxEdit* edtTitle = nullptr;
    moxCTEdit* cbShowPricesFor = nullptr;
    QLabel* lblLineCount = nullptr;
    moxBaseGrid* TemplateLines = nullptr;
    QComboBox* cbCalculationMethod = nullptr;
    TPriceListGrid* PackagePricing = nullptr;
    moxFormSettings* FormSettings = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    void RecordSaved() override;
    void ShowRecord() override { HeaderLoaded(); }
    void Closing() override { HidePicker(); }
    void HeaderLoaded();
    void MethodChosen();
    void WritePackage();
    void LinesChanged();
    void RefreshCaption();
    void ZoomIn();
    QMenu* InsertMenu(bool before);
    void ShowPicker();
    void HidePicker();
    QString ShortName() const;

    bool m_shown = false;
    bool m_dropAccepted = false;
};
