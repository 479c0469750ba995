/*
 * Sets up the shared item requirements window for a period of any length, adding only constructor
 * arguments and an object name.
 */
#pragma once

#include "catalog/windows/ItemRequirementsForm.h"

class TBarRequirementsParametersAnyPeriodForm final : public TItemRequirementsFormBase {
public:
    explicit TBarRequirementsParametersAnyPeriodForm(QWidget* parent = nullptr)
        : TItemRequirementsFormBase(true, vcatalog::RequirementSpan::AnyPeriod, parent)
    {
        setObjectName(QStringLiteral("BarRequirementsParametersAnyPeriodForm"));
    }
};
