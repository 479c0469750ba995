#pragma once

#include "clients/engine/velGroupSupport.h"
#include "components/data/mxOrderBlobs.h"
#include "rooms/engine/velRoomBookSupport.h"
#include "tests/clients/ClientsFixture.h"
#include "tests/support/RowSnapshot.h"
#include "tests/support/Money.h"
#include "tests/support/ScriptedFeedback.h"

#include <QStringList>

#include <initializer_list>
#include <optional>
#include <string>

namespace vtest {

// The void-reason dialog as a script: the reason it gives, or a cancel; and whether it was asked.
class ScriptedVoidReasons final : public vrooms::VoidReasonProvider {
public:
    std::optional<vrooms::VoidReason> AskVoidReason() override
    {
        ++asked;
        return reason;
    }
    std::optional<vrooms::VoidReason> reason = vrooms::VoidReason{3, QStringLiteral("moved to spring")};
    int asked = 0;
};

// A site with groups: rows stored straight into the files, and a snapshot of every table a group
// touches.
class GroupsTest : public ClientsTest {
protected:
    static constexpr int Group = 7;
    static constexpr int GroupTno = 700;

    // The current group 7, with its register row unless told otherwise, two phone numbers, a
    // guest-room need and a stick-on note.
    void StoreGroup(bool withRegister = true, const Values& more = {})
    {
        Values values{{"Transaction Number", GroupTno},
                      {"Group Number", Group},
                      {"Group Name", "Spring Congress"},
                      {"Start Date", vbase::Variant::FromDateTime(vbase::EncodeDate(2024, 5, 14))},
                      {"Amount Deposit Total", Money("100.00")}};
        values.insert(values.end(), more.begin(), more.end());
        StoreRow(QStringLiteral("GroupHeaders.DB"), values);
        if (withRegister) {
            values.push_back({"State", 0});
            StoreRow(QStringLiteral("GroupHeadersRegister.DB"), values);
        }
        for (int phone = 1; phone <= 2; ++phone)
            StoreRow(QStringLiteral("PhoneNumbers.DB"), {{"Transaction Number", GroupTno + phone},
                                                         {"Owner Transaction Number", GroupTno},
                                                         {"Phone Number", QStringLiteral("555-010%1").arg(phone)}});
        StoreRow(QStringLiteral("GroupGuestRooms.db"),
                 {{"Transaction Number", GroupTno + 5},
                  {"Owner Transaction Number", GroupTno},
                  {"Date", vbase::Variant::FromDateTime(vbase::EncodeDate(2024, 5, 14))},
                  {"Count", 40}});
        vdb::Table notes(Module().dbReports(), QStringLiteral("StickOnNotes.DB"));
        notes.Open();
        notes.Insert();
        notes.FieldByName(QStringLiteral("Transaction Number")).SetAsInteger(GroupTno + 6);
        notes.FieldByName(QStringLiteral("Owner Transaction Number")).SetAsInteger(GroupTno);
        notes.FieldByName(QStringLiteral("Owner Table")).SetAsString(QStringLiteral("GroupHeaders.DB"));
        notes.Post();
    }

    // Held in edit by another cursor of this program, so a write of it fails.
    std::unique_ptr<vdb::Table> Hold(const QString& file, int transactionNumber)
    {
        vdb::Database& db = file == QLatin1String("StickOnNotes.DB") ? Module().dbReports() : Db();
        auto held = std::make_unique<vdb::Table>(db, file);
        held->Open();
        EXPECT_TRUE(held->Locate(QStringLiteral("Transaction Number"), transactionNumber)) << file.toStdString();
        held->Edit();
        return held;
    }

    vbase::Variant GroupValue(const QString& file, const char* field)
    {
        vdb::Table rows(Db(), file);
        rows.Open();
        if (!rows.Locate(QStringLiteral("Group Number"), Group))
            return {};
        return rows.FieldByName(QString::fromLatin1(field)).AsVariant();
    }

    // Every row of the files a group's totals and void touch, field by field, blobs as hex.
    std::string Snapshot()
    {
        QStringList rows;
        const std::initializer_list<const char*> files{"GroupHeaders.DB",        "GroupHeadersRegister.DB",
                                                       "GroupHeadersHistory.DB", "PhoneNumbers.DB",
                                                       "GroupGuestRooms.db",     "StickOnNotes.DB"};
        for (const char* file : files) {
            const QString name = QString::fromLatin1(file);
            vdb::Table table(name == QLatin1String("StickOnNotes.DB") ? Module().dbReports() : Db(), name);
            table.Open();
            for (table.First(); !table.Eof(); table.Next()) {
                rows << RowSnapshot(table, name);
            }
        }
        return rows.join(QLatin1Char('\n')).toStdString();
    }

    ScriptedFeedback m_boxes;
};

} // namespace vtest
