#pragma once
// Protection of secrets at rest (passwords, addresses that carry them).
// On Windows a protected value is the marker "zdp1:" followed by Base64 of the user's
// DPAPI blob. Elsewhere it is "zsb1:" followed by Base64 of nonce + ciphertext (libsodium
// secretbox) under a per-user key kept by the desktop's Secret Service when one answers,
// else in a 0600 key file beside the preference store.
// The keyring may be away for one run (no session bus, no answer in time) and back for the
// next, so a key may exist in both places: a value opens with whichever key opens it and
// is sealed again under the kept one (the keyring's when it answers) at its next write. A
// new key is made only to seal something while no key is known, and used only once it has
// been read back intact from where it is kept.
// A value with the other system's marker counts as protected and never opens here.
// Values without a marker were written in the clear by earlier builds and are read as-is.

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

class SecretBox
{
public:
    // Loads the keys once; the Secret Service is asked off the calling thread, for a few
    // seconds at most. Completes at once when they are loaded. Makes no key.
    static QCoro::Task<> loadKeys();
    static bool keysLoaded();
    // As loadKeys(), then makes and keeps a key when none is known. Throws StoreError (a
    // Turkish sentence) when no key can be had or kept.
    static QCoro::Task<> prepareToSeal();

    // Both load what they need by themselves, blocking, when nobody awaited it first.
    // Throws StoreError when no key can be had or kept.
    static QString protect(const QString &clear);
    // Clear values pass through unchanged; none for a value that no key opens (made with
    // another key, damaged): such a value is left as it is on disk.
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
