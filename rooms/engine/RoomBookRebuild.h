#pragma once

#include "platform/base/DateTime.h"

#include <QString>
#include <stdexcept>

// The rebuild of the minute vectors from the bookings on file, for the sole user of the database.
// On the way it repairs bookings with missing times or numbers, voids (with the reason in the
// register) the bookings of rooms no longer in the room book and, with consent, the bookings that
// cannot be placed any more, and books the orders and quotes that have no booking, joining a
// booking of the same client that holds the window.
namespace vrooms {

// What the rebuild tells the window that shows its progress; the defaults show nothing.
class RebuildProgress {
public:
    virtual ~RebuildProgress() = default;
    virtual void Phase(const QString& /*status*/, int /*steps*/) {}
    virtual void Step() {}
    virtual void ShowDate(vbase::TDateTime /*date*/) {}
    // Asked between steps, after pending window messages were handled.
    virtual bool StopRequested() { return false; }
};

// An end of the rebuild before it was complete; the vectors are then only partly rebuilt.
class RebuildCancelled final : public std::runtime_error {
public:
    RebuildCancelled();
};

inline constexpr char ExclusiveSystemKey[] = "EXCLUSIVE SYSTEM";
inline constexpr char RebuildCancelledText[] = "Room book re-build cancelled by user. Must be re-run.";

enum class RebuildOutcome { Done, LockRefused, OtherUsers, NotConfirmed };

// The whole run behind "START WORK": takes "EXCLUSIVE SYSTEM" and releases it on every exit,
// asks the user through vbase::Ask and vbase::Confirm. Raises RebuildCancelled or the error that
// ended the work.
RebuildOutcome RebuildRoomBook(RebuildProgress& progress);

} // namespace vrooms
