#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vdb {
class Database;
}

// The counters of "Counters.DB" a site administrator may see and set in the configuration
// program: the visible numbers of business records. The others (transaction numbers, run and batch
// numbers, file names) are the program's own and are hidden.
class TSequenceCounters final {
public:
    struct Use {
        QString table;
        QString field;
    };

    // One of the hidden names, letter case ignored.
    static bool IsHidden(const QString& counterName);
    // The tables and fields that hold the counter's numbers; none for a counter of unknown uses.
    static std::vector<Use> UsesOf(const QString& counterName);
    // The highest number the counter's uses hold; nothing when none does or its uses are unknown.
    static std::optional<int> HighestInUse(vdb::Database& database, const QString& counterName);

    enum class Outcome {
        Written,
        BelowInUse,      // the value would hand out a number in use again
        OnlyRaise,       // a counter of unknown uses may only be raised
        ChangedMeanwhile // another program drew a number since the value was read
    };
    struct Result {
        Outcome outcome = Outcome::Written;
        int current = 0;      // the row's value after the attempt
        int highestInUse = 0; // for BelowInUse
        QString Message(const QString& counterName, int wanted) const;
    };

    // Sets the counter's next number from shown (the value the user saw) to wanted, a
    // compare-and-set on the counter row under its record lock inside one transaction, so that a
    // number drawn meanwhile by another program is never handed out twice. Raises the engine's
    // error when the row cannot be taken.
    static Result SetNextNumber(vdb::Database& database, const QString& counterName, int shown, int wanted);
};
