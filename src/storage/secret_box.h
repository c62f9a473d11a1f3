#pragma once
// Protection of secrets at rest (passwords, addresses that carry them).
// A protected value is the marker "zsb1:" followed by Base64 of nonce + ciphertext
// (libsodium secretbox). The per-user key is kept by the desktop's Secret Service when
// one answers, else in a 0600 key file beside the preference store.
// Values without the marker were written in the clear by earlier builds and are read as-is.

#include <QString>

class SecretBox
{
public:
    static QString protect(const QString &clear);
    // Clear values pass through unchanged; a value that cannot be opened reads as empty.
    static QString unprotect(const QString &stored);
    static bool isProtected(const QString &value);
};
