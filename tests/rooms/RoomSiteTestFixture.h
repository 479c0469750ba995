#pragma once

#include "components/data/mxTypSupValues.h"
#include "core/engine/VelmoraGlobals.h"
#include "core/engine/velCodeLists.h"
#include "core/engine/velUserRights.h"
#include "tests/rooms/RoomBookTestFixture.h"

#include <initializer_list>
#include <utility>

namespace vtest {

// The list holds exactly these entries, whatever a new site starts it with.
inline void SetCodes(moxCodeList& list, const QStringList& descriptions)
{
    list.SetDoingUpdate(true);
    for (int code = 0; code < list.MaxEntries(); ++code)
        list.SetEntry(code, {.code = code, .description = descriptions.value(code)});
    list.SetDoingUpdate(false);
}

// The room book's site as the rooms windows find it, for their rules with or without a window:
// site security is off unless a test logs a user in with rights.
class RoomSiteTest : public RoomBookTest {
protected:
    void SetUp() override
    {
        RoomBookTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        VelmoraGlobals::Instance().UseSecurity = false;
        VelmoraGlobals::Instance().CloseOnSave = false;
        // Above the numbers of the rows the tests store themselves.
        SetCounter(QStringLiteral("Transaction Number"), 50000);
        SetCodes(Module().CodeLists().clSeatingStyles,
                 {QStringLiteral("Theatre"), QStringLiteral("Classroom"), QStringLiteral("Banquet")});
    }

    void TearDown() override
    {
        SetLoggedInUser({});
        RoomBookTest::TearDown();
    }

    // Security on, the user holding only these levels.
    void LogInWith(std::initializer_list<std::pair<const char*, int>> levels)
    {
        moxCodeList& flags = Module().CodeLists().clSecurityFlags;
        TLoggedInUser user;
        user.TransactionNumber = 1;
        user.Username = QStringLiteral("clerk");
        user.Rights = QByteArray(255, 0);
        for (const auto& [area, level] : levels)
            user.Rights[flags.IndexOfDescription(QString::fromLatin1(area))] = static_cast<char>(level);
        SetLoggedInUser(user);
        VelmoraGlobals::Instance().UseSecurity = true;
    }

    // Shown without a warning or an error.
    static bool Fine(moxMessageStates state)
    {
        return state == moxMessageStates::msNone || state == moxMessageStates::msNormal;
    }
};

} // namespace vtest
