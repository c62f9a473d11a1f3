#include "dpapi.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <dpapi.h>

#include <limits>

namespace dpapi {

namespace {

// No prompt may ever be shown: nobody may be there to answer it. Without
// CRYPTPROTECT_LOCAL_MACHINE the seal is the current user's.
constexpr DWORD flags = CRYPTPROTECT_UI_FORBIDDEN;

std::optional<DATA_BLOB> blobOf(std::string_view bytes)
{
    if (bytes.size() > std::numeric_limits<DWORD>::max())
        return std::nullopt;
    // The API takes a non-const pointer but only reads its input.
    return DATA_BLOB{static_cast<DWORD>(bytes.size()), reinterpret_cast<BYTE *>(const_cast<char *>(bytes.data()))};
}

// The system's output as bytes; its buffer wiped and given back.
std::string take(DATA_BLOB &out)
{
    std::string bytes(reinterpret_cast<const char *>(out.pbData), out.cbData);
    SecureZeroMemory(out.pbData, out.cbData);
    LocalFree(out.pbData);
    return bytes;
}

} // namespace

std::optional<std::string> protect(std::string_view clear)
{
    auto in = blobOf(clear);
    DATA_BLOB out{};
    // The description shows in no dialog; an empty one is enough.
    if (!in || !CryptProtectData(&*in, L"", nullptr, nullptr, nullptr, flags, &out))
        return std::nullopt;
    return take(out);
}

std::optional<std::string> unprotect(std::string_view blob)
{
    auto in = blobOf(blob);
    DATA_BLOB out{};
    if (blob.empty() || !in || !CryptUnprotectData(&*in, nullptr, nullptr, nullptr, nullptr, flags, &out))
        return std::nullopt;
    return take(out);
}

} // namespace dpapi
