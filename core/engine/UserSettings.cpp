/*
 * Saves and restores one display setting for the current user as a row of a table shared through
 * the data module. Both directions first place the table on the row for the user and setting name.
 * Saving then edits that row or inserts one, and restoring turns the stored bytes back into text.
 */
#include "core/engine/UserSettings.h"

#include "components/data/mxTypSupUser.h"
#include "components/data/mxTypSupValues.h"
#include "core/engine/velAppSettings.h"
#include "core/engine/velMainDatabase.h"

#include <QByteArray>

namespace vcore {

namespace {

const QString RowKey = QStringLiteral("Username;Setting Name");
const QString SettingValue = QStringLiteral("Setting Value");

bool LocateSettingRow(moxTable& rows, const QString& settingName)
{
    return rows.Locate(RowKey, {CurrentUserName(), settingName});
}

} // namespace

void UserSettings::AppSettingsUserSave(const TAppSetting& setting)
{
    moxTable& rows = m_module.UserDisplaySettings;
    const QString name = setting.UniqueName();
    if (LocateSettingRow(rows, name)) {
        rows.Edit();
    } else {
        rows.Insert();
        rows.FieldByName(QStringLiteral("Username")).SetAsString(CurrentUserName());
        rows.FieldByName(QStringLiteral("Setting Name")).SetAsString(name);
    }
    // A failed post must not leave the shared table half-edited for every later save.
    try {
        QByteArray value = setting.AsText().toUtf8();
        // The zero byte ends the stored text: "AB" is kept as the bytes 41 42 00, and the restore
        // cuts at the first zero.
        value.append('\0');
        rows.FieldByName(SettingValue).SetAsBytes(value);
        rows.Post();
    } catch (...) {
        rows.Cancel();
        throw;
    }
}

void UserSettings::AppSettingsUserRestore(TAppSetting& setting)
{
    if (!LocateSettingRow(m_module.UserDisplaySettings, setting.UniqueName()))
        return;
    const QByteArray value = m_module.UserDisplaySettings.FieldByName(SettingValue).AsBytes();
    // A value without a zero byte is taken whole.
    const qsizetype end = value.indexOf('\0');
    setting.SetFromText(QString::fromUtf8(end < 0 ? value : value.first(end)));
}

} // namespace vcore
