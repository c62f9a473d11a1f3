#pragma once
// The current Windows user's data protection (DPAPI), in plain Win32 (no Qt): bytes sealed
// so that only this user on this machine opens them. Windows only; the tests build it with
// the MinGW cross compiler and run it under wine.

#include <optional>
#include <string>
#include <string_view>

namespace dpapi {

// The sealed blob; none when the system refuses.
std::optional<std::string> protect(std::string_view clear);
// The clear bytes; none for a blob that is damaged, tampered with or another user's.
std::optional<std::string> unprotect(std::string_view blob);

} // namespace dpapi
