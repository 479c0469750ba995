#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QFlags>
#include <QString>
#include <QtGlobal>

#include <optional>
#include <variant>
#include <vector>

// The window properties a form keeps, in the order of a placement's fields.
enum class moxFormSaveOpt : quint8 {
    pfsLeft = 0x01,
    pfsTop = 0x02,
    pfsWidth = 0x04,
    pfsHeight = 0x08,
    pfsState = 0x10
};
Q_DECLARE_FLAGS(moxFormSaveOpts, moxFormSaveOpt)
Q_DECLARE_OPERATORS_FOR_FLAGS(moxFormSaveOpts)

inline constexpr moxFormSaveOpts moxAllFormSaveOpts{moxFormSaveOpt::pfsLeft, moxFormSaveOpt::pfsTop,
                                                    moxFormSaveOpt::pfsWidth, moxFormSaveOpt::pfsHeight,
                                                    moxFormSaveOpt::pfsState};

// The kinds of property value a form keeps.
using moxFormSettingValue = std::variant<bool, qint64, double, QString>;

struct moxFormSettingEntry {
    QString name; // "Component.Property"
    moxFormSettingValue value;
    bool operator==(const moxFormSettingEntry&) const = default;
};

// What one form's stream holds: the window options it was saved with, the window's placement in
// the text form of the window placement helpers (meaningful only with options), and its values.
struct moxFormSettingsContent {
    moxFormSaveOpts windowOptions;
    QString placement;
    std::vector<moxFormSettingEntry> entries;
    bool operator==(const moxFormSettingsContent&) const = default;
};

// Limits of a stream; a stream read back beyond them is refused.
inline constexpr qsizetype moxFormSettingsMaxBytes = 1 << 20;
inline constexpr quint32 moxFormSettingsMaxEntries = 1024;

// The stream begins with the length 4 as a little-endian 32-bit integer and the text "PS10", then
// a 16-bit layout version, the option bits, the placement and the entries. Throws
// std::length_error for content beyond the limits.
QByteArray WriteFormSettingsStream(const moxFormSettingsContent& content);

// The stored row is outside input: every length is checked against what is left. Nothing for a
// stream that is cut, foreign, of another layout version, beyond the limits or followed by more.
std::optional<moxFormSettingsContent> ReadFormSettingsStream(QByteArrayView stream);
