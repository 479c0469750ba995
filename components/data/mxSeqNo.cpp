#include "components/data/mxSeqNo.h"

#include "platform/base/Feedback.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/db/Table.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <stdexcept>
#include <thread>

namespace {

const QString CounterTable = QStringLiteral("Counters.DB");

bool g_busy = false;

moxSequenceWait& WaitOverride()
{
    static moxSequenceWait wait;
    return wait;
}

void Pause(std::chrono::milliseconds duration)
{
    if (WaitOverride())
        WaitOverride()(duration);
    else
        std::this_thread::sleep_for(duration);
}

class BusyFlag final {
public:
    BusyFlag() { g_busy = true; }
    ~BusyFlag() { g_busy = false; }
    BusyFlag(const BusyFlag&) = delete;
    BusyFlag& operator=(const BusyFlag&) = delete;
};

void CancelQuietly(vdb::Table& counters)
{
    try {
        counters.Cancel();
    } catch (...) {
    }
}

// Puts the counter's row into edit mode (which locks it), or inserts it; false when that failed.
bool TakeRow(vdb::Table& counters, const QString& counterName)
{
    try {
        counters.Refresh();
        if (counters.Locate(QStringLiteral("Name"), counterName, {.caseInsensitive = true})) {
            counters.Edit();
        } else {
            counters.Insert();
            counters.FieldByName(QStringLiteral("Name")).SetAsString(counterName);
            counters.FieldByName(QStringLiteral("Value")).SetAsInteger(1);
        }
        return true;
    } catch (const std::exception&) {
        CancelQuietly(counters);
        return false;
    }
}

// Hands out the row's value and posts the next one. Nothing when a new row lost to another
// program's insert of the same name: the next attempt finds that row.
std::optional<int> Draw(vdb::Table& counters)
{
    vdb::Field& value = counters.FieldByName(QStringLiteral("Value"));
    const bool inserting = counters.State() == vdb::DataSetState::Insert;
    try {
        const int result = value.IsNull() || value.AsInteger() <= 0 ? 1 : value.AsInteger();
        if (result == std::numeric_limits<int>::max())
            throw std::overflow_error("Integer overflow");
        value.SetAsInteger(result + 1);
        counters.Post();
        return result;
    } catch (const vdb::KeyViolation&) {
        CancelQuietly(counters);
        if (inserting)
            return std::nullopt;
        throw;
    } catch (...) {
        CancelQuietly(counters);
        throw;
    }
}

} // namespace

void SetSequenceWait(moxSequenceWait wait)
{
    WaitOverride() = std::move(wait);
}

int NextSequenceValue(vdb::Database& database, const QString& counterName)
{
    if (g_busy) {
        vbase::Inform(QStringLiteral("SeqNo reentrancy problem."));
        throw std::runtime_error("Rentrancy problem");
    }
    const BusyFlag busy;
    vdb::Table counters(database, CounterTable);
    counters.Open();
    std::chrono::milliseconds waited{0};
    std::chrono::milliseconds pause = SequenceFirstWait;
    for (;;) {
        // The row is taken and posted under the write lock: a program holding the row while it
        // waited for that lock would stall one that holds the lock and waits for the row.
        vdb::Transaction transaction(database);
        if (TakeRow(counters, counterName)) {
            if (const std::optional<int> number = Draw(counters)) {
                transaction.Commit();
                return *number;
            }
        }
        transaction.Rollback();
        if (waited >= SequenceWaitBudget)
            throw std::runtime_error("Unable to allocate sequence number.");
        Pause(pause);
        waited += pause;
        pause = std::min(pause * 2, SequenceLongestWait);
    }
}
