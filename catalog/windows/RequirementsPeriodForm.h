#pragma once

#include "platform/base/DateTime.h"
#include "platform/ui/Form.h"

#include <QStringList>

class QLabel;
class QVBoxLayout;
class moxDateEdit;
class moxToolBar;

// What the production reports' parameter windows share: a start date, for a period also an end
// date, the period in words, and a toolbar whose Print runs only for a valid period and a user
// with the rights. The rights are checked when the window shows and again at Print.
class TRequirementsPeriodForm : public vui::Form {
    Q_OBJECT
public:
    static constexpr int InvalidDateMessage = 5; // of the errors-and-warnings list
    // What the ingredient and production recipe reports need: "Item Requirements" and "Recipes".
    static QList<std::pair<QString, int>> RecipeReportRights()
    {
        return {{QStringLiteral("Item Requirements"), 1}, {QStringLiteral("Recipes"), 1}};
    }
    enum class PeriodKind { Week, AnyPeriod };
    struct PeriodRules {
        PeriodKind kind = PeriodKind::Week;
        QString startLabel = QStringLiteral("Requirements For Period Starting");
        // Any period: both dates on one day read "For <date>", and a start after the end empties the
        // label; otherwise the label keeps the last valid period.
        bool sameDayInWords = false;
        // The end date the window starts with, in days after the start; negative: empty.
        int endDays = 0;
        int startMessage = -1;                 // of the errors-and-warnings list, for an invalid start date
        QList<std::pair<QString, int>> rights; // the areas and levels the window needs, each of them
        QString explanation;                   // the bottom label, when the window has one
    };

    ~TRequirementsPeriodForm() override;

    // Sets the label, the date edits' states and Print from the dates.
    void WeekStartChange();
    bool PeriodValid() const { return m_valid; }
    vbase::TDateTime PeriodStart() const;
    vbase::TDateTime PeriodFinish() const; // the week's seventh day, or the end date
    void ToolBarPrint();

    moxToolBar* ToolBar = nullptr;
    moxDateEdit* WeekStart = nullptr;
    moxDateEdit* PeriodEnd = nullptr; // none for a week
    QLabel* FNDateLabel = nullptr;
    QLabel* Label1 = nullptr; // the explanation

protected:
    TRequirementsPeriodForm(const PeriodRules& rules, QWidget* parent);

    // Where a window adds its own parts, below the dates.
    QVBoxLayout* Body() const { return m_body; }
    // Collects, prints and cleans up; the failures reach the base's error box.
    virtual void Print() = 0;
    // Tells the user which sub-recipe lines were left out because they close a cycle; nothing
    // for none.
    static void ShowRecipeCycles(const QStringList& cycles);

private:
    void FormShow();
    bool HasRights() const;
    QString RightsRefusal() const;

    PeriodRules m_rules;
    QVBoxLayout* m_body = nullptr;
    bool m_valid = false;
    bool m_shown = false;
};
