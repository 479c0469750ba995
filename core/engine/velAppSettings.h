#pragma once

#include <QString>

// One setting of the program's application settings, as the per-user save and restore of the
// central data module see it: a name unique among the settings and a value that travels as text.
class TAppSetting {
public:
    virtual ~TAppSetting() = default;

    virtual QString UniqueName() const = 0;
    virtual QString AsText() const = 0;
    virtual void SetFromText(const QString& text) = 0;

protected:
    TAppSetting() = default;
    TAppSetting(const TAppSetting&) = default;
    TAppSetting& operator=(const TAppSetting&) = default;
};
