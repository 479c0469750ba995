/*
 * Sets up the shared item requirements window for any period; the base does the work, this class
 * adds an object name.
 */
#pragma once

#include "catalog/windows/ItemRequirementsForm.h"

class TItemRequirementsParametersAnyPeriodForm final : public TItemRequirementsFormBase {
public:
    explicit TItemRequirementsParametersAnyPeriodForm(QWidget* parent = nullptr)
        : TItemRequirementsFormBase(false, vcatalog::RequirementSpan::AnyPeriod, parent)
    {
        setObjectName(QStringLiteral("ItemRequirementsParametersAnyPeriodForm"));
    }
};
