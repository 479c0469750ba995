/*
 * Sets up the shared item requirements window for one week, adding only constructor arguments and
 * an object name.
 */
#pragma once

#include "catalog/windows/ItemRequirementsForm.h"

class TBarRequirementsParametersForm final : public TItemRequirementsFormBase {
public:
    explicit TBarRequirementsParametersForm(QWidget* parent = nullptr)
        : TItemRequirementsFormBase(true, vcatalog::RequirementSpan::Week, parent)
    {
        setObjectName(QStringLiteral("BarRequirementsParametersForm"));
    }
};
