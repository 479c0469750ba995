#include "components/editors/mxEdit.h"
#include "core/engine/VelmoraGlobals.h"
#include "core/engine/velCodeLists.h"
#include "core/engine/velUserRights.h"
#include "rooms/windows/velDayNameProperties.h"
#include "tests/rooms/RoomBookTestFixture.h"

#include <gtest/gtest.h>

namespace {

using vbase::Variant;

class DayNamePropertiesTest : public vtest::RoomBookTestOn<> {
protected:
    void TearDown() override
    {
        SetLoggedInUser({});
        RoomBookTestOn::TearDown();
    }

    void LogIn(int level)
    {
        VelmoraGlobals::Instance().UseSecurity = true;
        QByteArray rights(255, 0);
        rights[Module().CodeLists().clSecurityFlags.IndexOfDescription(QStringLiteral("Day Names"))] =
            static_cast<char>(level);
        SetLoggedInUser({.TransactionNumber = 1, .Username = "ann", .FullName = "Ann", .Rights = rights});
    }

    // The name stored for the day after the form was opened on it, the name typed and the form closed;
    // "-" for no row.
    std::string NameAfter(const char* typed)
    {
        {
            TDayNameProperties form;
            form.SetDayDate(m_date);
            form.show();
            if (typed) {
                form.edtName->setFocus();
                form.edtName->selectAll();
                form.edtName->insert(QString::fromLatin1(typed));
            }
            form.close();
        }
        vdb::Table days(Db(), QStringLiteral("SpecialDays.db"));
        days.Open();
        if (!days.FindKey({Variant::FromDateTime(m_date)}))
            return "-";
        return days.FieldByName(QStringLiteral("Name")).AsString().toStdString();
    }
};

TEST_P(DayNamePropertiesTest, ClosingKeepsNamedDaysAndDropsEmptiedOnesByRights)
{
    struct Case {
        const char* name;
        const char* before; // nullptr: no row for the day
        const char* typed;  // nullptr: nothing typed
        int level;
        const char* after;
    };
    const Case cases[] = {
        {"NewDayNamed", nullptr, "Flag Day", 2, "Flag Day"},
        {"NewDayLeftEmptyDeletes", nullptr, nullptr, 3, "-"},
        {"NewDayLeftEmptyCancels", nullptr, nullptr, 2, "-"},
        {"RenamedDay", "Old", "New", 2, "New"},
        {"RenameWithoutTheRightIsLost", "Old", "New", 1, "Old"},
        {"EmptiedDayDeletedWithLevelThree", "Old", "", 3, "-"},
        {"EmptiedDayKeptWithoutLevelThree", "Old", "", 2, "Old"},
    };
    for (const Case& c : cases) {
        vdb::Table days(Db(), QStringLiteral("SpecialDays.db"));
        days.EmptyTable();
        if (c.before)
            Store(QStringLiteral("SpecialDays.db"), {{QStringLiteral("Date"), Variant::FromDateTime(m_date)},
                                                     {QStringLiteral("Name"), QString::fromLatin1(c.before)}});
        LogIn(c.level);
        EXPECT_EQ(NameAfter(c.typed), c.after) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Storages, DayNamePropertiesTest, vtest::Storages(), vtest::CaseName());

} // namespace
