#pragma once

#include "catalog/windows/TemplateLineEditor.h"

class QLabel;
class moxBaseGrid;
class moxCTEdit;
class moxFormSettings;
class moxLookUpCombo;

// "Included Template": a template line that includes another template, with that template's lines
// shown below. A template that is the edited one or includes it at any depth is refused.
class TTemplateItemSubTemplateForm final : public vcatalog::TemplateLineEditor {
    Q_OBJECT
public:
    static constexpr int RequiredMessage = 5; // of clErrorsAndWarnings

    explicit TTemplateItemSubTemplateForm(QWidget* parent = nullptr);

    // Whether the chosen template may be included; shows or hides its title and lines.
    void EvaluateChoice();

    moxTable* SubTemplates = nullptr;
    moxOrderedTable* IncludedLines = nullptr;
    moxLookUpCombo* cbIncludedTemplate = nullptr;
    QLabel* lblTitle = nullptr;
    moxCTEdit* cbShowPricesFor = nullptr;
    moxBaseGrid* SubLines = nullptr;
    moxFormSettings* FormSettings = nullptr;

private:
    void LineLoaded() override;
    void BeforeLinePost() override;
    bool ChoiceAllowed();
};
