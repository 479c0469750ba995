#pragma once

#include "catalog/engine/ItemRequirements.h"
#include "catalog/windows/RequirementsPeriodForm.h"
#include "core/windows/velWindowRegistry.h"

class QGroupBox;
class moxCheckList;

// The catalog and event bar item requirement windows: the period, five check lists limiting the
// lines, and Print, which writes the qualifying lines under a run of its own, prints the report
// class ranged on that run and removes the run's rows, also after a failure. The control panel's
// current and history entries choose the source.
class TItemRequirementsFormBase : public TRequirementsPeriodForm, public TCurrentOnlySwitch {
    Q_OBJECT
public:
    void SetCurrentOnly(bool currentOnly) override;
    bool UseCurrent() const { return m_useCurrent; }
    vcatalog::RequirementSource Source() const;
    int RunId() const { return m_runId; }
    // The lists' ticks and descriptions as the collector reads them.
    vcatalog::RequirementChoices Choices() const;

    moxCheckList* ItemTypes = nullptr;
    moxCheckList* ContractCategories = nullptr;
    moxCheckList* WOCategories = nullptr;
    moxCheckList* SalesCategories = nullptr;
    moxCheckList* Facilities = nullptr;
    QGroupBox* GroupBox1 = nullptr;

protected:
    TItemRequirementsFormBase(bool bars, vcatalog::RequirementSpan span, QWidget* parent);

    void Print() override;

private:
    void SetCaption();

    bool m_bars;
    vcatalog::RequirementSpan m_span;
    bool m_useCurrent = true;
    int m_runId = 0;
};
