#pragma once

#include "catalog/windows/RequirementsPeriodForm.h"

// "Ingredient Requirements For Period": the ingredients that the contracts of the period need,
// exploded through the recipes and sub-recipes, under a run of its own; the report is ranged on
// that run and the run's rows go afterwards, also after a failure.
class TIngredientRequirements final : public TRequirementsPeriodForm {
    Q_OBJECT
public:
    explicit TIngredientRequirements(QWidget* parent = nullptr);

    int RunId() const { return m_runId; }

protected:
    void Print() override;

private:
    int m_runId = 0;
};
