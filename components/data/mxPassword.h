#pragma once

#include <QByteArray>
#include <QString>

// Stored passwords. A password counts without regard to letter case and up to 40 characters.
// The stored value is exactly moxStoredPasswordSize bytes:
//   byte 0       format version (1)
//   bytes 1..4   PBKDF2 iteration count, big-endian
//   bytes 5..20  random salt
//   bytes 21..47 PBKDF2-HMAC-SHA256 of the prepared password's UTF-8 bytes with that salt
// An empty value, or one of only zero bytes (a cleared buffer), means "no password".

inline constexpr int moxStoredPasswordSize = 48;

// The password upper-cased and cut to its first 40 characters, hashed with a fresh salt; an empty
// password gives an empty value (no password).
QByteArray EncodePassword(const QString& password);

// True when the stored value is no password and the typed one is empty, or when the typed
// password hashed with the stored salt and iteration count gives the stored hash. A value of
// another size or version never matches.
bool SamePassword(const QString& typedPassword, const QByteArray& storedValue);
