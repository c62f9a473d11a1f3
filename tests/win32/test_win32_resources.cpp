// The program's resources as the resource compiler wrote them, linked into this test
// exactly as into ZarvioPlayer.exe and read back the way Explorer reads them.

#include "check.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>
#include <vector>

namespace {

// A null pointer becomes "(none)", so a version string that was not found fails its comparison and
// still prints readably.
std::string utf8(const wchar_t *text)
{
    if (!text)
        return "(none)";
    // With -1 as the length the count includes the terminating null: "1.1.1+5" asks for 8 bytes
    // and the string gets 7. The second call writes all 8, the last being a null on the string's
    // own terminator.
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(bytes > 0 ? std::size_t(bytes - 1) : 0, '\0');
    if (bytes > 1)
        WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), bytes, nullptr, nullptr);
    return out;
}

// Copies a resource out of the running program, which is what the null module stands for. One that
// is missing gives an empty vector, so callers must test the size before reading.
std::vector<char> resource(const wchar_t *type, int id)
{
    HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(id), type);
    if (!found)
        return {};
    HGLOBAL loaded = LoadResource(nullptr, found);
    const auto *bytes = static_cast<const char *>(LockResource(loaded));
    return bytes ? std::vector<char>(bytes, bytes + SizeofResource(nullptr, found)) : std::vector<char>{};
}

void versionInformation()
{
    std::vector<char> version = resource(MAKEINTRESOURCEW(16) /* RT_VERSION */, 1);
    CHECK(!version.empty(), "version resource 1");
    if (version.empty())
        return;
    // VerQueryValueW hands back pointers into the version buffer: nothing is freed here, and the
    // buffer has to outlive them.
    VS_FIXEDFILEINFO *fixed = nullptr;
    UINT size = 0;
    CHECK(VerQueryValueW(version.data(), L"\\", reinterpret_cast<void **>(&fixed), &size) && fixed, "fixed part");
    if (fixed) {
        CHECK(fixed->dwSignature == 0xFEEF04BD, "signature");
        // Each 32-bit half packs two 16-bit parts, the higher part first: 1,1 is 65537 and 1,5 is
        // 65541.
        CHECK(fixed->dwFileVersionMS == ((1u << 16) | 1u) && fixed->dwFileVersionLS == ((1u << 16) | 5u),
              "FILEVERSION 1,1,1,5");
        CHECK(fixed->dwProductVersionMS == ((1u << 16) | 1u) && fixed->dwProductVersionLS == ((1u << 16) | 5u),
              "PRODUCTVERSION 1,1,1,5");
        CHECK(fixed->dwFileType == VFT_APP, "an application");
    }
    struct Row
    {
        const wchar_t *name;
        const char *expected;
    };
    const Row rows[] = {
        {L"FileVersion", "1.1.1+5"},
        {L"ProductVersion", "1.1.1+5"},
        {L"ProductName", "Zarvio Player"},
        {L"OriginalFilename", "ZarvioPlayer.exe"},
    };
    for (const Row &row : rows) {
        // The hex digits name the language and code page of the string block, so strings filed
        // under another pair are not found.
        const std::wstring path = std::wstring(L"\\StringFileInfo\\040904b0\\") + row.name;
        wchar_t *value = nullptr;
        UINT length = 0;
        // The result needs no check of its own: on failure the pointer stays null and the
        // comparison below fails with "(none)".
        VerQueryValueW(version.data(), path.c_str(), reinterpret_cast<void **>(&value), &length);
        CHECK(utf8(value) == row.expected, utf8(row.name) + " is " + utf8(value));
    }
}

void icon()
{
    // GRPICONDIR: reserved, type 1, count, then 14-byte entries.
    std::vector<char> group = resource(MAKEINTRESOURCEW(14) /* RT_GROUP_ICON */, 101);
    CHECK(group.size() >= 6, "icon group 101");
    if (group.size() < 6)
        return;
    // Reads a little-endian 16-bit number. The casts to unsigned char keep a byte of 0x80 or more
    // from turning negative; the position is not checked, hence the size test above.
    const auto word = [&](std::size_t at) { return unsigned(static_cast<unsigned char>(group[at]))
                                                | unsigned(static_cast<unsigned char>(group[at + 1])) << 8; };
    CHECK(word(2) == 1, "an icon group");
    const unsigned count = word(4);
    CHECK(count == 6, "six sizes, got " + std::to_string(count));
    std::vector<unsigned> widths;
    // The second condition stops at the end of a short group; six entries need 6 + 14 * 6 = 90
    // bytes.
    for (unsigned i = 0; i < count && 6 + 14 * (i + 1) <= group.size(); ++i) {
        // The width is a single byte, in which 256 does not fit and is written as 0.
        const unsigned width = static_cast<unsigned char>(group[6 + 14 * i]);
        widths.push_back(width == 0 ? 256 : width);
    }
    // The extra parentheses keep the macro from taking the commas in the braces as separators
    // between its arguments.
    CHECK((widths == std::vector<unsigned>{16, 24, 32, 48, 64, 256}), "16, 24, 32, 48, 64 and 256 pixels");
    // Loaded without LR_SHARED, so this code owns the icon and has to destroy it.
    HICON small = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(101), IMAGE_ICON, 32, 32, 0));
    CHECK(small != nullptr, "the 32-pixel icon loads");
    if (small)
        DestroyIcon(small);
}

void manifest()
{
    // The manifest is searched as text, not parsed, so a change in quoting or spacing inside a
    // needle fails the row even if the XML means the same.
    std::vector<char> bytes = resource(MAKEINTRESOURCEW(24) /* RT_MANIFEST */, 1);
    const std::string text(bytes.begin(), bytes.end());
    struct Row
    {
        const char *needle;
    };
    const Row rows[] = {{"level=\"asInvoker\""}, {">PerMonitorV2<"}, {">true/pm<"},
                        {"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"}};
    for (const Row &row : rows)
        CHECK(text.find(row.needle) != std::string::npos, std::string("manifest holds ") + row.needle);
}

} // namespace

int main()
{
    versionInformation();
    icon();
    manifest();
    return wintest::finish("test_win32_resources");
}
