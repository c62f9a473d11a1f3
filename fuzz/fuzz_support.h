#pragma once
// Shared by every fuzz target: a private folder for the files a target writes, quiet
// logs, and the check that turns a broken promise into a crash the fuzzer keeps.

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace fuzz {

// Once per process, before the first input: an own data folder (XDG_DATA_HOME) removed
// at exit, no session bus (no Secret Service is asked), and Qt's warnings dropped, as bad
// input is expected to be logged millions of times.
void setUp();
// The folder made by setUp().
const QString &scratchFolder();

[[noreturn]] void fail(const char *what, const char *file, int line);

inline std::string_view view(const uint8_t *data, size_t size)
{
    return std::string_view(reinterpret_cast<const char *>(data), size);
}

inline QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

} // namespace fuzz

#define FUZZ_CHECK(condition)                                       \
    do {                                                            \
        if (!(condition))                                           \
            ::fuzz::fail(#condition, __FILE__, __LINE__);           \
    } while (false)
