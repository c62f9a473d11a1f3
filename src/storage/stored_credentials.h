#pragma once
// The stored form of an account's sign-in: {"server","link","username","password"} with
// the password protected at rest. Kept beside the store because it is what guards the password.

#include "api/credentials.h"

#include <QString>

#include <optional>
#include <string_view>

QString storedCredentialsText(const Credentials &credentials);
// Reads the stored form leniently; none when the text is not a JSON object. A password
// that cannot be opened (another key, damage) reads as empty and sets `passwordLost`.
std::optional<Credentials> credentialsFromStoredText(std::string_view text, bool *passwordLost = nullptr);
