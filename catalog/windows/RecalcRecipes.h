#pragma once

#include "catalog/engine/RecipeCostMaintenance.h"
#include "platform/ui/Form.h"

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTimer;
class moxToolBar;

// "Re-Calculate Recipe Costs": relinks ingredient lines by title and recalculates every recipe,
// alone on the database. While it is shown the control panel is disabled; S T O P ends the run
// before the next record. The lines left as they were and the recipes that failed are listed at
// the end.
class TRecalcRecipeForm final : public vui::Form {
    Q_OBJECT
public:
    static constexpr char OtherUsersText[] =
        "More than one user is working in the software. This function can only be used if you are the only active "
        "user.";

    explicit TRecalcRecipeForm(QWidget* parent = nullptr);
    ~TRecalcRecipeForm() override;

    void StartWorkClick();
    bool Running() const { return m_running; }

    // Between records: the tests press S T O P here, as a user would between two window messages.
    std::function<void(vcatalog::RecipeCostPass pass, int done)> OnStep;

    moxToolBar* ToolBar = nullptr;
    QLabel* Banner = nullptr;
    QPushButton* StartWork = nullptr;
    QPushButton* Stop = nullptr;
    QLabel* Working = nullptr;
    QProgressBar* Progress = nullptr;
    QPlainTextEdit* Problems = nullptr;
    QTimer* Animation = nullptr;

private:
    void Reset();

    bool m_running = false;
};
