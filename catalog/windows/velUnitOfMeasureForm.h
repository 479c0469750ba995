#pragma once

#include "catalog/engine/UnitOfMeasureRules.h"
#include "core/windows/RecordEditor.h"

#include <array>

class QComboBox;
class QLabel;
class moxCTEdit;
class moxEdit;
class moxFormattedText;
class moxNumericEdit;
class moxTable;

// The unit of measure editor, opened modally from the unit list: "New Unit Of Measure" while
// entering one, else "Unit Of Measure " + name. A change of an existing unit that can move costs
// (type, system, base units, a metric, U.S. or avoirdupois equivalent) recalculates every recipe
// when the editor closes. Saving needs "Units Of Measure" level 2; with level 1 it only shows.
class TUnitOfMeasureForm final : public TRecordEditor {
    Q_OBJECT
public:
    static constexpr int NameMessage = 15; // of clErrorsAndWarnings
    static constexpr int BaseUnitsMessage = 5;
    static constexpr char UpdatingText[] = "Updating related data . . .";

    explicit TUnitOfMeasureForm(QWidget* parent = nullptr);
    ~TUnitOfMeasureForm() override;

    QComboBox* Choice(vcatalog::UnitChoice choice) const { return m_choices[std::size_t(choice)]; }
    // Picks the entry of the drop-down as the user does.
    void Choose(vcatalog::UnitChoice choice, const QString& name);
    const vcatalog::UnitCostFlag& CostFlag() const { return m_costFlag; }

    moxTable* Unit = nullptr;
    moxTable* Units = nullptr;
    QLabel* lblWarning = nullptr;
    moxEdit* edtUnitName = nullptr;
    moxCTEdit* cbMeasureType = nullptr;
    moxCTEdit* cbSystemOfMeasure = nullptr;
    moxNumericEdit* edtBaseUnits = nullptr;
    moxFormattedText* edtNotes = nullptr;

private:
    void FormShow();
    void UnitLoaded();
    void TypeOrSystemChanged();
    // Refills the six drop-downs, selecting the stored names or, with fromChoices, what they show.
    void FillChoices(bool fromChoices);
    void Chosen(vcatalog::UnitChoice choice);
    void RecordSaved() override;
    void ShowRecord() override { UnitLoaded(); }
    void Closing() override;
    void RefreshCaption();
    int MeasureType() const;
    int SystemOfMeasure() const;

    std::array<QComboBox*, 6> m_choices{};
    vcatalog::UnitCostFlag m_costFlag;
    bool m_filling = false;
};
