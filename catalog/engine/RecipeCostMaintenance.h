#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// "Re-Calculate Recipe Costs": relinks the ingredient lines of every recipe to the ingredient
// whose description is the line's title, then recalculates every recipe from the bottom up. Run
// alone on the database, under "EXCLUSIVE SYSTEM"; each recipe is recalculated in a transaction
// of its own, so a stop or a failure leaves every recipe either recalculated or untouched.
namespace vcatalog {

enum class RecipeCostPass { Ingredients, Relink, Recalculate };
enum class RecipeCostOutcome { Done, Stopped, NoRight, LockRefused, OtherUsers };

inline constexpr char RecipeCostRight[] = "Recipes";
inline constexpr int RecipeCostLevel = 3;

class RecipeCostMaintenance final {
public:
    // Before a pass's first record, with its record count.
    std::function<void(RecipeCostPass pass, int records)> OnPassStart;
    // Before every record, with the records done so far; false stops the run there.
    std::function<bool(RecipeCostPass pass, int done)> OnStep;

    // The whole run: the right, the lock and the sole user are checked first.
    RecipeCostOutcome Run();

    // The passes alone, for a caller that holds the database already; false when stopped.
    bool RelinkLines();
    bool RecalculateRecipes();

    // A line per recipe line left as it was for want of one ingredient of its title, and per recipe
    // whose recalculation failed, with why.
    const QStringList& Report() const { return m_report; }
    int Relinked() const { return m_relinked; }
    int Recalculated() const { return m_recalculated; }

private:
    bool Step(RecipeCostPass pass, int done);
    void Start(RecipeCostPass pass, int records);

    QStringList m_report;
    int m_relinked = 0;
    int m_recalculated = 0;
};

} // namespace vcatalog
