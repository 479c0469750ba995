#pragma once

#include "platform/ui/DropGate.h"
#include "catalog/engine/IngredientRules.h"
#include "core/windows/RecordEditor.h"

class QSplitter;
class QTabWidget;
class moxBaseGrid;
class moxEdit;
class moxFormSettings;
class moxFormattedText;
class moxSubTable;
class moxTable;

// The supplier editor: "New Supplier" while entering one, else the supplier's description. Its
// "Summary" holds the fields and the phone numbers, its "Ingredients Supplied" the ingredients it
// is the primary and the secondary supplier of; ingredients dragged from the ingredient picker
// onto either grid get this supplier. Changing the supplier, its phones and its ingredients needs
// "Ingredient Suppliers" level 2; with level 1 the editor only shows.
class TSupplierForm final : public TRecordEditor {
    Q_OBJECT
public:
    static constexpr int ShortNameMessage = 15; // of clErrorsAndWarnings
    static constexpr int RequiredMessage = 5;

    explicit TSupplierForm(QWidget* parent = nullptr);
    ~TSupplierForm() override;

    // The toolbar's Insert, Zoom In and Void act on the grid that had the focus last.
    enum class Area { Other, Phones, PrimaryOf, SecondaryOf };
    Area FocusedArea() const { return m_area; }

    // Each handler asks its right itself and changes nothing without it.
    void InsertPhone();
    void ZoomInPhone();
    void VoidPhone();
    void ZoomInIngredient(vcatalog::SupplierRole role);
    // Takes the active row's ingredient off this supplier in that role, after asking.
    void RemoveIngredient(vcatalog::SupplierRole role);
    // The ingredient dragged from the picker gets this supplier in that role, with no order
    // number, saved through the picker's table. False when it was not done, the user told why.
    bool DropIngredient(vcatalog::SupplierRole role, const QString& ingredientShortName);
    // Whether an ingredient may be dropped on the grids now: a saved supplier, free of errors, that
    // the user may change.
    bool AcceptsIngredients() const;

    moxTable* Supplier = nullptr;
    moxSubTable* Phones = nullptr;
    moxTable* PrimaryOf = nullptr;
    moxTable* SecondaryOf = nullptr;
    moxTable* tIngredient = nullptr;
    QTabWidget* Pages = nullptr;
    moxEdit* edtShortName = nullptr;
    moxEdit* edtCompanyName = nullptr;
    moxEdit* edtSalesperson = nullptr;
    moxEdit* edtAccountingContact = nullptr;
    moxFormattedText* edtNotes = nullptr;
    moxBaseGrid* grdPhones = nullptr;
    moxBaseGrid* grdPrimaryOf = nullptr;
    moxBaseGrid* grdSecondaryOf = nullptr;
    QSplitter* IngredientSplitter = nullptr;
    moxFormSettings* FormSettings = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    void RecordSaved() override { SupplierLoaded(); }
    void ShowRecord() override { SupplierLoaded(); }
    void SupplierLoaded();
    void RefreshCaption();
    void ValidateShortName();
    void FocusChanged(QWidget* now);
    void OfferButtons();
    void RefreshIngredientGrids();
    void ShowPicker();
    void HidePicker();
    bool HandleDrag(moxBaseGrid& grid, QEvent* event);
    QString ShortName() const;
    int EditPhone(int id);
    QWidget* SummaryPage();
    QWidget* IngredientsPage();
    moxBaseGrid* IngredientGrid(QWidget* parent, const char* name, moxTable* table, vcatalog::SupplierRole role);
    moxTable& IngredientsOf(vcatalog::SupplierRole role) const;
    moxBaseGrid& GridOf(vcatalog::SupplierRole role) const;

    Area m_area = Area::Other;
    vui::DropGate m_drops;
};
