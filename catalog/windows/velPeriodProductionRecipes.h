#pragma once

#include "catalog/windows/RequirementsPeriodForm.h"

// "Production Recipes For Period": every recipe the contracts of the period need, sub-recipes at
// any depth, each printed scaled to the summed amount through the "Scaled Recipes" class, under a
// run of its own that goes afterwards, also after a failure.
class TPeriodProductionRecipes final : public TRequirementsPeriodForm {
    Q_OBJECT
public:
    explicit TPeriodProductionRecipes(QWidget* parent = nullptr);

    int RunId() const { return m_runId; }

protected:
    void Print() override;

private:
    int m_runId = 0;
};
