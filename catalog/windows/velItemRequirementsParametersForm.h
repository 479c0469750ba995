/*
 * Sets up the shared item requirements window for one week; besides the object name, everything
 * comes from the base.
 */
#pragma once

#include "catalog/windows/ItemRequirementsForm.h"

class TItemRequirementsParametersForm final : public TItemRequirementsFormBase {
public:
    explicit TItemRequirementsParametersForm(QWidget* parent = nullptr)
        : TItemRequirementsFormBase(false, vcatalog::RequirementSpan::Week, parent)
    {
        setObjectName(QStringLiteral("ItemRequirementsParametersForm"));
    }
};
