#pragma once
// Protection of secrets at rest (passwords, addresses that carry them).
// On Windows a protected value is the marker "zdp1:" followed by Base64 of the user's
// DPAPI blob. Elsewhere it is "zsb1:" followed by Base64 of nonce + ciphertext (libsodium
// secretbox); the per-user key is kept by the desktop's Secret Service when one answers,
// else in a 0600 key file beside the preference store. A new key is used only once it has
// been read back intact from where it is kept.
// A value with the other system's marker counts as protected and never opens here.
// Values without a marker were written in the clear by earlier builds and are read as-is.

#include <QString>

#include <optional>

class SecretBox
{
public:
    // Throws StoreError (a Turkish sentence) when no key can be had or kept.
    static QString protect(const QString &clear);
    // Clear values pass through unchanged; none for a value that cannot be opened (made
    // with another key, damaged): such a value is left as it is on disk.
    static std::optional<QString> open(const QString &stored);
    // As open(), an unopenable value reading as empty.
    static QString unprotect(const QString &stored);
    static bool isProtected(const QString &value);

    // A key file that holds no key is moved aside, never overwritten: where it went, once
    // the key has been asked for.
    static QString movedAsideKeyPath();
    // At start: a key file that holds no key is moved aside now, so the user hears of it
    // before signing in. Creates no key.
    static void checkKeyFile();
};
