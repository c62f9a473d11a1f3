// The Windows host layer under wine: the command line as the system splits it and as
// strict UTF-8, the DPI maths, COM, and the title bar's theme read from a key this test
// makes under HKEY_CURRENT_USER.

#include "check.h"
#include "host/win32/win32_host.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>
#include <vector>

using namespace win32host;
using Strings = std::vector<std::string>;

namespace {

// Puts each string in angle brackets, so an empty argument prints as <> and can be told from an
// empty list, which prints as []. A string over 40 bytes is shown by its first 40 and its full
// length, which keeps the 40,000-unit row from flooding the failure line. The cut counts bytes and
// may split a UTF-8 sequence; this text is only for messages.
std::string joined(const Strings &strings)
{
    std::string text = "[";
    for (const auto &s : strings)
        text += "<" + (s.size() > 40 ? s.substr(0, 40) + "...(" + std::to_string(s.size()) + ")" : s) + ">";
    return text + "]";
}

void argumentConversion()
{
    const std::wstring longArgument(40'000, L'a');
    // The high half of the pair is the last unit within maxArgumentLength and the low half the
    // first beyond it. A cut exactly at the limit would leave half a pair, so the row expects the
    // whole pair gone and maxArgumentLength - 1 letters left.
    const std::wstring pairAtTheCut = std::wstring(maxArgumentLength - 1, L'b') + L"\xD83D\xDE00";
    struct Row
    {
        const char *name;
        std::wstring commandLine;
        Strings expected;
    };
    // An argument that is not valid UTF-16 turns into an empty string but keeps its place, so
    // "next" is still the second argument. In front of a quote, two backslashes give one and the
    // quote still closes; three give one backslash and a literal quote.
    const Row rows[] = {
        {"Turkish letters", L"zarvio.exe \"\x130stanbul \x11F\xFC\x15F\xF6\xE7\"", {"\xC4\xB0stanbul \xC4\x9F\xC3\xBC\xC5\x9F\xC3\xB6\xC3\xA7"}},
        {"emoji as a pair", L"zarvio.exe \xD83D\xDCFA", {"\xF0\x9F\x93\xBA"}},
        {"unpaired high surrogate", L"zarvio.exe a\xD800z next", {"", "next"}},
        {"unpaired low surrogate", L"zarvio.exe \xDC00", {""}},
        {"40,000 units cut", L"zarvio.exe " + longArgument, {std::string(maxArgumentLength, 'a')}},
        {"cut keeps a pair whole", L"zarvio.exe " + pairAtTheCut, {std::string(maxArgumentLength - 1, 'b')}},
        {"program path dropped", L"\"C:\\Program Files\\Zarvio Player\\ZarvioPlayer.exe\" --tv", {"--tv"}},
        {"program path only", L"C:\\zarvio.exe", {}},
        {"spaces and tabs split", L"zarvio.exe a  b\tc", {"a", "b", "c"}},
        {"quotes keep spaces", L"zarvio.exe \"a b\" c", {"a b", "c"}},
        {"empty quoted argument", L"zarvio.exe \"\" x", {"", "x"}},
        {"escaped quote", L"zarvio.exe a\\\"b", {"a\"b"}},
        {"backslashes before a quote halve", L"zarvio.exe \"a\\\\\" b", {"a\\", "b"}},
        {"backslashes elsewhere are literal", L"zarvio.exe C:\\a\\b\\", {"C:\\a\\b\\"}},
        {"odd backslashes before a quote", L"zarvio.exe a\\\\\\\"b", {"a\\\"b"}},
    };
    for (const Row &row : rows) {
        const Strings got = argumentsOf(row.commandLine.c_str());
        CHECK(got == row.expected, std::string(row.name) + ": got " + joined(got) + " want " + joined(row.expected));
    }
    CHECK(argumentsOf(nullptr).empty(), "null command line");
    // The length given decides how much is read: with 0 nothing comes back although the text holds
    // three letters.
    CHECK(strictUtf8(L"abc", 0).empty(), "zero length");
    CHECK(strictUtf8(L"\xE7", 1) == "\xC3\xA7", "one unit");
    // The process's own command line: at least its path was there, and it is dropped.
    const Strings own = entryArguments();
    CHECK(own.size() <= 1, "own arguments: " + joined(own));
}

void dpiMaths()
{
    struct Row
    {
        const char *name;
        Rect logical;
        double scale;
        Rect physical;
    };
    // Halves round up and the rest goes to the nearest whole: 10 * 1.25 = 12.5 gives 13, 1 * 1.75
    // gives 2 and 3 * 1.75 = 5.25 gives 5. Truncating would fail the 125 % row, and rounding up
    // throughout would fail the last one.
    const Row rows[] = {
        {"100 %", {10, 10, 1280, 800}, 1.0, {10, 10, 1280, 800}},
        {"125 %", {10, 10, 1280, 800}, 1.25, {13, 13, 1600, 1000}},
        {"150 %", {10, 10, 1280, 800}, 1.5, {15, 15, 1920, 1200}},
        {"200 %", {-5, 7, 1280, 800}, 2.0, {-10, 14, 2560, 1600}},
        {"175 % rounds", {1, 1, 3, 3}, 1.75, {2, 2, 5, 5}},
    };
    for (const Row &row : rows) {
        const Rect got = physicalRect(row.logical, row.scale);
        CHECK(got == row.physical,
              std::string(row.name) + ": " + std::to_string(got.x) + "," + std::to_string(got.y) + ","
                  + std::to_string(got.width) + "," + std::to_string(got.height));
    }
    const double scale = scaleOfMonitorNear(0, 0);
    CHECK(scale > 0.0, "scale at the origin: " + std::to_string(scale));
    // A point that no monitor covers must still give a usable factor, because a scale of 0 would
    // shrink a rectangle to nothing.
    CHECK(scaleOfMonitorNear(-100'000, 100'000) > 0.0, "scale far off every monitor");
}

void comApartment()
{
    ComApartment outer;
    // This apartment stays open for the whole function, so the one made in the block below is
    // nested in it and is left again at the closing brace.
    CHECK(outer.initialised(), "first apartment");
    {
        ComApartment inner; // S_FALSE: already one on this thread, still balanced
        CHECK(inner.initialised(), "nested apartment");
    }
    CHECK(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)), "apartment kept after the inner one");
    // A CoInitializeEx that succeeds, even with S_FALSE, needs its own CoUninitialize. This one
    // pairs with the call just above and leaves the count held by the outer object to its
    // destructor.
    CoUninitialize();
}

// What the setter was last given. The value starts at -1, which is neither TRUE nor FALSE, so a
// call that never came cannot pass for a light or a dark one.
struct Recorded
{
    int calls = 0;
    unsigned attribute = 0;
    BOOL value = -1;
};
// The setter takes no pointer to a result of its own, so it reports through this global, which is
// reset before each row.
Recorded recorded;

// Takes the place of the system call that sets a window attribute, so the rows can see what would
// be set without a compositor. The value is read only when its size is that of a BOOL; any other
// size leaves -1 and the row's value check fails.
long recordingSetter(void *, unsigned attribute, const void *value, unsigned size)
{
    ++recorded.calls;
    recorded.attribute = attribute;
    if (size == sizeof(BOOL))
        recorded.value = *static_cast<const BOOL *>(value);
    return S_OK;
}

void themeFromTheRegistry()
{
    // The process id in the name keeps two processes that run at once on different keys, and the
    // user's real theme setting is not touched.
    const std::wstring key = L"Software\\ZarvioPlayerTest\\Theme" + std::to_wstring(GetCurrentProcessId());
    HKEY handle = nullptr;
    CHECK(RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &handle, nullptr)
              == ERROR_SUCCESS,
          "test key made");
    if (!handle)
        return;
    // A message-only window: wine without a display makes no other kind.
    HWND window = CreateWindowExW(0, L"STATIC", L"zarvio", 0, 0, 0, 100, 100, HWND_MESSAGE, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    CHECK(window != nullptr, "a window to theme");

    enum class Stored { Zero, One, Missing, Text };
    struct Row
    {
        const char *name;
        Stored stored;
        std::optional<bool> light;
        int calls;
        BOOL dark;
    };
    // The attribute is the inverse of the stored number: 0 (no light theme) sets TRUE and 1 sets
    // FALSE. Without a usable number there is no call at all. The text "1" must be refused for its
    // type, not parsed.
    const Row rows[] = {
        {"0 is dark", Stored::Zero, false, 1, TRUE},
        {"1 is light", Stored::One, true, 1, FALSE},
        {"missing is none", Stored::Missing, std::nullopt, 0, -1},
        {"text is none", Stored::Text, std::nullopt, 0, -1},
    };
    for (const Row &row : rows) {
        // Clears what the row before stored; otherwise the missing row would read the 1 left by
        // its predecessor. On the first row there is nothing to delete, and that failure is of no
        // interest.
        RegDeleteValueW(handle, L"AppsUseLightTheme");
        if (row.stored == Stored::Zero || row.stored == Stored::One) {
            const DWORD value = row.stored == Stored::One ? 1 : 0;
            RegSetValueExW(handle, L"AppsUseLightTheme", 0, REG_DWORD, reinterpret_cast<const BYTE *>(&value),
                           sizeof value);
        } else if (row.stored == Stored::Text) {
            // The size passed below is that of the whole array, so the terminating null is stored
            // too, as REG_SZ data should have it.
            const wchar_t text[] = L"1";
            RegSetValueExW(handle, L"AppsUseLightTheme", 0, REG_SZ, reinterpret_cast<const BYTE *>(text), sizeof text);
        }
        CHECK(appsUseLightTheme(key.c_str()) == row.light, row.name);
        recorded = {};
        const bool applied = applyTitleBarTheme(window, key.c_str(), recordingSetter);
        // The return value must agree with the recorder: true exactly when the setter was called,
        // which here always answers S_OK.
        CHECK(applied == (row.calls == 1), std::string(row.name) + ": applied");
        CHECK(recorded.calls == row.calls, std::string(row.name) + ": calls");
        // Without a call the recorder holds only its starting values, so attribute and value are
        // compared just for the rows that expect one.
        if (row.calls) {
            CHECK(recorded.attribute == 20, std::string(row.name) + ": attribute");
            CHECK(recorded.value == row.dark, std::string(row.name) + ": value");
        }
    }
    // With the system's own call: nothing to set for a missing value, and no crash for a
    // present one whatever the compositor answers.
    RegDeleteValueW(handle, L"AppsUseLightTheme");
    CHECK(!applyTitleBarTheme(window, key.c_str()), "missing value sets nothing");
    // A key that does not exist reads like a missing value: no answer rather than a default theme.
    CHECK(!appsUseLightTheme(L"Software\\ZarvioPlayerTest\\NoSuchKey").has_value(), "missing key");
    const DWORD zero = 0;
    RegSetValueExW(handle, L"AppsUseLightTheme", 0, REG_DWORD, reinterpret_cast<const BYTE *>(&zero), sizeof zero);
    applyTitleBarTheme(window, key.c_str());

    CHECK(!enableNonClientDpiScaling(nullptr), "no window, no scaling");
    enableNonClientDpiScaling(window); // present or not, never a failure

    if (window)
        DestroyWindow(window);
    RegCloseKey(handle);
    // Removes the parent key and with it the per-process key made above.
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\ZarvioPlayerTest");
}

// The runner starts this program with no console (standard streams on a file and
// /dev/null) and no debugger: nothing is attached or made, and output stays where it was.
void consoleOnlyWhenThereIsOne()
{
    CHECK(!IsDebuggerPresent(), "run without a debugger");
    CHECK(!attachConsole(), "no parent console, no debugger: no console");
    // The false result above would not show a console made along the way, so the system is asked
    // as well.
    CHECK(GetConsoleWindow() == nullptr, "no console window made");
}

} // namespace

int main()
{
    consoleOnlyWhenThereIsOne();
    argumentConversion();
    dpiMaths();
    comApartment();
    themeFromTheRegistry();
    // A failed check does not stop the run; failures from all five functions add up, and any of
    // them makes the exit code 1.
    return wintest::finish("test_win32_host");
}
