/*
 * Checks that display settings are stored per user in a table and come back into the setting
 * object. A save asks the setting for its text and writes it as UTF-8 with a closing zero byte
 * into the row of the current user and setting name; a restore looks up that row and hands its
 * text back. The current user name is shared state outside the fixture, so it is set before a test
 * and put back afterwards.
 */
#include "core/engine/UserSettings.h"

#include "components/data/mxTypSupUser.h"
#include "components/data/mxTypSupValues.h"
#include "core/engine/velAppSettings.h"
#include "core/engine/velMainDatabase.h"
#include "tests/core/velMainDatabaseFixture.h"

#include <stdexcept>

namespace {

using vtest::MainDatabaseTest;

// Keeps its text in memory, so a restore can be seen by comparing AsText before and after.
class TextSetting final : public TAppSetting {
public:
    TextSetting(QString name, QString value) : m_name(std::move(name)), m_value(std::move(value)) {}

    QString UniqueName() const override { return m_name; }
    QString AsText() const override { return m_value; }
    void SetFromText(const QString& text) override { m_value = text; }

private:
    QString m_name;
    QString m_value;
};

// Fails when it is asked for its text, which makes a save break off partway.
class UnreadableSetting final : public TAppSetting {
public:
    QString UniqueName() const override { return QStringLiteral("Broken"); }
    QString AsText() const override { throw std::runtime_error("no value"); }
    void SetFromText(const QString&) override {}
};

class UserDisplaySettingsTest : public MainDatabaseTest {
protected:
    void SetUp() override
    {
        MainDatabaseTest::SetUp();
        // Remembered so that TearDown can put it back; the name would otherwise stay ANN for tests
        // that follow.
        m_savedUser = CurrentUserName();
        SetCurrentUserName(QStringLiteral("ANN"));
    }

    void TearDown() override
    {
        SetCurrentUserName(m_savedUser);
        MainDatabaseTest::TearDown();
    }

    struct Row {
        QString user;
        QString name;
        // Held as raw bytes so that the closing zero byte can be compared too.
        QByteArray value;
        QString createdBy;
    };

    std::vector<Row> Rows()
    {
        // Reads through a table of its own instead of the module's, so the checks see what was
        // really stored.
        vdb::Table rows(Db(), QStringLiteral("UserDisplaySettings.db"));
        rows.Open();
        std::vector<Row> all;
        for (rows.First(); !rows.Eof(); rows.Next())
            all.push_back({rows.FieldByName(QStringLiteral("Username")).AsString(),
                           rows.FieldByName(QStringLiteral("Setting Name")).AsString(),
                           rows.FieldByName(QStringLiteral("Setting Value")).AsBytes(),
                           rows.FieldByName(QStringLiteral("Created By")).AsString()});
        return all;
    }

    QString Restored(const QString& name)
    {
        // The starting text serves as a marker: if it comes back, the restore found no row and
        // left the setting alone.
        TextSetting setting(name, QStringLiteral("as designed"));
        Module().Settings().AppSettingsUserRestore(setting);
        return setting.AsText();
    }

    QString m_savedUser;
};

TEST_F(UserDisplaySettingsTest, ASaveWritesTheTextAndAZeroByteIntoOneRowThatLaterSavesRewrite)
{
    Module().Settings().AppSettingsUserSave(TextSetting(QStringLiteral("Grid Layout"), QStringLiteral("3,1,2")));
    auto rows = Rows();
    ASSERT_EQ(rows.size(), 1U);
    EXPECT_EQ(rows[0].user, QStringLiteral("ANN"));
    EXPECT_EQ(rows[0].name, QStringLiteral("Grid Layout"));
    // The length of 6 takes in the literal's own terminator: five characters and the zero byte.
    EXPECT_EQ(rows[0].value, QByteArray("3,1,2", 6));
    EXPECT_EQ(rows[0].createdBy, QStringLiteral("ANN"));

    // Text beyond plain ASCII is kept as UTF-8.
    Module().Settings().AppSettingsUserSave(
        TextSetting(QStringLiteral("Grid Layout"), QStringLiteral("Caf\u00e9 \u2713")));
    rows = Rows();
    // Still one row, so the second save rewrote the first one's row instead of adding another.
    ASSERT_EQ(rows.size(), 1U);
    EXPECT_EQ(rows[0].value, QStringLiteral("Caf\u00e9 \u2713").toUtf8() + QByteArray(1, '\0'));
    EXPECT_EQ(Restored(QStringLiteral("Grid Layout")), QStringLiteral("Caf\u00e9 \u2713"));

    // An empty value is a value: it is restored as empty.
    Module().Settings().AppSettingsUserSave(TextSetting(QStringLiteral("Grid Layout"), QString()));
    // A lone zero byte stands for empty text, which keeps an empty value distinct from a missing
    // row.
    EXPECT_EQ(Rows().at(0).value, QByteArray(1, '\0'));
    EXPECT_EQ(Restored(QStringLiteral("Grid Layout")), QString());
}

TEST_F(UserDisplaySettingsTest, ARestoreWithoutARowOfThisUserAndNameLeavesTheValue)
{
    Module().Settings().AppSettingsUserSave(TextSetting(QStringLiteral("Grid Layout"), QStringLiteral("saved")));

    EXPECT_EQ(Restored(QStringLiteral("Sort Order")), QStringLiteral("as designed"));
    // Setting names match by exact letter case, and the user name below does too.
    EXPECT_EQ(Restored(QStringLiteral("grid layout")), QStringLiteral("as designed"));
    SetCurrentUserName(QStringLiteral("ann"));
    EXPECT_EQ(Restored(QStringLiteral("Grid Layout")), QStringLiteral("as designed"));
}

TEST_F(UserDisplaySettingsTest, TheRestoredTextEndsAtTheFirstZeroByte)
{
    vdb::Table rows(Db(), QStringLiteral("UserDisplaySettings.db"));
    rows.Open();
    // These rows are written directly because a save adds the closing zero byte itself. The first
    // value is 12 bytes: left, a zero, right, a zero and the literal's terminator. The second has
    // no zero byte, so its text runs to the end of the value.
    for (const auto& [name, value] :
         {std::pair{"Ended", QByteArray("left\0right\0", 12)}, std::pair{"Unended", QByteArray("whole")}}) {
        rows.Append();
        rows.FieldByName(QStringLiteral("Username")).SetAsString(QStringLiteral("ANN"));
        rows.FieldByName(QStringLiteral("Setting Name")).SetAsString(QString::fromLatin1(name));
        rows.FieldByName(QStringLiteral("Setting Value")).SetAsBytes(value);
        rows.Post();
    }
    EXPECT_EQ(Restored(QStringLiteral("Ended")), QStringLiteral("left"));
    EXPECT_EQ(Restored(QStringLiteral("Unended")), QStringLiteral("whole"));
}

TEST_F(UserDisplaySettingsTest, TwoUsersKeepTheirOwnRowsOfOneSetting)
{
    Module().Settings().AppSettingsUserSave(TextSetting(QStringLiteral("Grid Layout"), QStringLiteral("ann's")));
    SetCurrentUserName(QStringLiteral("BOB"));
    Module().Settings().AppSettingsUserSave(TextSetting(QStringLiteral("Grid Layout"), QStringLiteral("bob's")));
    // BOB now has a row, and this save must find that one and not ANN's.
    Module().Settings().AppSettingsUserSave(TextSetting(QStringLiteral("Grid Layout"), QStringLiteral("bob's again")));

    // Three saves give two rows, one per user.
    EXPECT_EQ(Rows().size(), 2U);
    EXPECT_EQ(Restored(QStringLiteral("Grid Layout")), QStringLiteral("bob's again"));
    SetCurrentUserName(QStringLiteral("ANN"));
    EXPECT_EQ(Restored(QStringLiteral("Grid Layout")), QStringLiteral("ann's"));
}

TEST_F(UserDisplaySettingsTest, AFailedSaveReachesTheCallerAndLeavesTheTableUsable)
{
    EXPECT_THROW(Module().Settings().AppSettingsUserSave(UnreadableSetting()), std::runtime_error);
    // The table must be back in browse state, since a half-finished insert or edit would get in
    // the way of the next save.
    EXPECT_EQ(Module().UserDisplaySettings.State(), vdb::DataSetState::Browse);
    EXPECT_TRUE(Rows().empty());

    // A normal save straight after the failed one proves that nothing was left pending.
    Module().Settings().AppSettingsUserSave(TextSetting(QStringLiteral("Grid Layout"), QStringLiteral("saved")));
    EXPECT_EQ(Rows().size(), 1U);
}

} // namespace
