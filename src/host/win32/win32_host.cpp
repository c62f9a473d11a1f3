#include "win32_host.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <dwmapi.h>
#include <objbase.h>
#include <shellapi.h>

#include <fcntl.h>
#include <io.h>

#include <cmath>
#include <cstdio>

namespace win32host {

namespace {

// GetProcAddress hands back a generic function pointer; going through void (*)() keeps
// -Wcast-function-type quiet about the real signature we know it has.
template<typename Function>
Function lookUp(HMODULE module, const char *name)
{
    if (!module)
        return nullptr;
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

// One standard stream onto the console. When the C runtime cannot reopen it, the
// descriptor underneath is still pointed at the console so that writes through it land.
bool reopenOnConsole(FILE *stream, int descriptor)
{
    if (std::freopen("CONOUT$", "w", stream)) {
        std::setvbuf(stream, nullptr, descriptor == 2 ? _IONBF : _IOLBF, 0);
        return true;
    }
    const int source = _fileno(stdout); // -1 once its own reopening failed
    if (source >= 0 && source != descriptor && _dup2(source, descriptor) == 0)
        return true;
    HANDLE console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 nullptr, OPEN_EXISTING, 0, nullptr);
    if (console == INVALID_HANDLE_VALUE)
        return false;
    const int opened = _open_osfhandle(reinterpret_cast<intptr_t>(console), _O_TEXT);
    if (opened < 0) {
        CloseHandle(console);
        return false;
    }
    const bool done = _dup2(opened, descriptor) == 0;
    _close(opened);
    return done;
}

long systemSetWindowAttribute(void *window, unsigned attribute, const void *value, unsigned size)
{
    return DwmSetWindowAttribute(static_cast<HWND>(window), attribute, value, size);
}

} // namespace

bool attachConsole()
{
    bool attached = AttachConsole(ATTACH_PARENT_PROCESS) != 0;
    // A program started from Explorer has no console; one is made only for a debugging
    // session, where the log is wanted, never for a user's double click.
    if (!attached && IsDebuggerPresent())
        attached = AllocConsole() != 0;
    if (!attached)
        return false;
    const bool out = reopenOnConsole(stdout, 1);
    const bool err = reopenOnConsole(stderr, 2);
    return out || err;
}

ComApartment::ComApartment()
{
    // S_FALSE (already initialised on this thread) still needs its CoUninitialize.
    initialised_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
}

ComApartment::~ComApartment()
{
    if (initialised_)
        CoUninitialize();
}

std::string strictUtf8(const wchar_t *text, std::size_t length)
{
    if (!text || length == 0)
        return {};
    if (length > maxArgumentLength) {
        length = maxArgumentLength;
        // Cutting between the halves of a pair would turn a valid text into an invalid one.
        if (IS_HIGH_SURROGATE(text[length - 1]) && IS_LOW_SURROGATE(text[length]))
            --length;
    }
    const int units = static_cast<int>(length);
    const int bytes = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, units, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0)
        return {};
    std::string utf8(static_cast<std::size_t>(bytes), '\0');
    if (WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, units, utf8.data(), bytes, nullptr, nullptr) != bytes)
        return {};
    return utf8;
}

std::vector<std::string> argumentsOf(const wchar_t *commandLine)
{
    std::vector<std::string> arguments;
    if (!commandLine)
        return arguments;
    int count = 0;
    LPWSTR *split = CommandLineToArgvW(commandLine, &count);
    if (!split)
        return arguments;
    for (int i = 1; i < count; ++i) // the first is the program's own path
        arguments.push_back(strictUtf8(split[i], wcslen(split[i])));
    LocalFree(split);
    return arguments;
}

std::vector<std::string> entryArguments()
{
    return argumentsOf(GetCommandLineW());
}

double scaleOfMonitorNear(int x, int y)
{
    // shcore.dll is Windows 8.1 and later; looked up so the program still starts without it.
    using GetDpiForMonitorFunction = HRESULT(WINAPI *)(HMONITOR, int, UINT *, UINT *);
    static const auto getDpiForMonitor =
        lookUp<GetDpiForMonitorFunction>(LoadLibraryW(L"shcore.dll"), "GetDpiForMonitor");
    UINT dpi = 96;
    HMONITOR monitor = MonitorFromPoint(POINT{x, y}, MONITOR_DEFAULTTONEAREST);
    UINT dpiX = 0, dpiY = 0;
    constexpr int effectiveDpi = 0; // MDT_EFFECTIVE_DPI
    if (monitor && getDpiForMonitor && SUCCEEDED(getDpiForMonitor(monitor, effectiveDpi, &dpiX, &dpiY)) && dpiX > 0)
        dpi = dpiX;
    return dpi / 96.0;
}

Rect physicalRect(const Rect &logical, double scale)
{
    const auto scaled = [scale](int value) { return static_cast<int>(std::lround(value * scale)); };
    return {scaled(logical.x), scaled(logical.y), scaled(logical.width), scaled(logical.height)};
}

std::optional<bool> appsUseLightTheme(const wchar_t *key)
{
    DWORD value = 0;
    DWORD size = sizeof value;
    if (RegGetValueW(HKEY_CURRENT_USER, key, L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &value, &size)
        != ERROR_SUCCESS)
        return std::nullopt;
    return value != 0;
}

bool applyTitleBarTheme(void *window, const wchar_t *key, SetWindowAttribute set)
{
    const std::optional<bool> light = appsUseLightTheme(key);
    if (!light || !set)
        return false;
    // DWMWA_USE_IMMERSIVE_DARK_MODE; older SDK headers do not name it.
    constexpr unsigned immersiveDarkMode = 20;
    const BOOL dark = *light ? FALSE : TRUE;
    return SUCCEEDED(set(window, immersiveDarkMode, &dark, sizeof(BOOL)));
}

bool applyTitleBarTheme(void *window, const wchar_t *key)
{
    return applyTitleBarTheme(window, key, systemSetWindowAttribute);
}

bool enableNonClientDpiScaling(void *window)
{
    // Windows 10 1607 and later only; per-monitor v2 awareness does this by itself.
    using EnableFunction = BOOL(WINAPI *)(HWND);
    static const auto enable = lookUp<EnableFunction>(GetModuleHandleW(L"user32.dll"), "EnableNonClientDpiScaling");
    return enable && window && enable(static_cast<HWND>(window)) != 0;
}

} // namespace win32host
