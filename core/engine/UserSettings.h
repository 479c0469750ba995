#pragma once

class TAppSetting;
class TMainDatabase;

namespace vcore {

// Per-user display settings: one row of UserDisplaySettings per user and setting name, the value
// stored as its text and a zero byte. Failures reach the caller; a failed save leaves the table in
// browse state. A restore without a row leaves the setting as it is.
class UserSettings final {
public:
    explicit UserSettings(TMainDatabase& module) : m_module(module) {}

    void AppSettingsUserSave(const TAppSetting& setting);
    void AppSettingsUserRestore(TAppSetting& setting);

private:
    TMainDatabase& m_module;
};

} // namespace vcore
