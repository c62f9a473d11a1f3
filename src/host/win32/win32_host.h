#pragma once
// What the program needs from Windows itself, in plain Win32 (no Qt): the console, COM,
// the command line, the first window's DPI scale, the title bar's light or dark theme and
// the non-client DPI scaling. The Qt start-up calls these on Windows only; the tests
// build them with the MinGW cross compiler and run them under wine.
//
// Window handles are passed as void * so that this header needs no <windows.h>.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace win32host {

// Attaches to the parent process's console. Without one, a new console is made only when
// a debugger is attached; standard output and error are reopened onto it ("CONOUT$",
// else the descriptors are duplicated). True when output now reaches a console.
bool attachConsole();

// COM initialised as a single-threaded apartment for this thread, for the object's life.
class ComApartment
{
public:
    ComApartment();
    ~ComApartment();
    ComApartment(const ComApartment &) = delete;
    ComApartment &operator=(const ComApartment &) = delete;
    bool initialised() const { return initialised_; }

private:
    bool initialised_ = false;
};

// Longest argument kept, in UTF-16 units; the rest is cut.
inline constexpr std::size_t maxArgumentLength = 32'767;

// One UTF-16 text as UTF-8, strictly: an unpaired surrogate makes it "" (not a
// replacement character). Cut at `maxArgumentLength` units first (one fewer when the cut
// would split a surrogate pair).
std::string strictUtf8(const wchar_t *text, std::size_t length);

// The arguments of a command line (split as the system splits it), program path dropped,
// each as strict UTF-8. `entryArguments()` takes the process's own command line.
std::vector<std::string> argumentsOf(const wchar_t *commandLine);
std::vector<std::string> entryArguments();

// A rectangle in pixels.
struct Rect
{
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Rect &) const = default;
};

// The scale (DPI / 96) of the monitor nearest to a point.
double scaleOfMonitorNear(int x, int y);
// A rectangle in logical pixels as physical pixels at `scale`: (10, 10, 1280, 800) at 1.5
// is (15, 15, 1920, 1200).
Rect physicalRect(const Rect &logical, double scale);

// The registry key (under HKEY_CURRENT_USER) holding the DWORD "AppsUseLightTheme".
inline constexpr const wchar_t *themeKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
// Whether apps use the light theme; none when the value cannot be read.
std::optional<bool> appsUseLightTheme(const wchar_t *key = themeKey);
// Sets the window's dark title bar (DWM attribute 20) from the theme; a missing value
// changes nothing. True when the attribute was set.
bool applyTitleBarTheme(void *window, const wchar_t *key = themeKey);
// The call that sets a window's DWM attribute (DwmSetWindowAttribute's shape, its HRESULT
// as long), so that tests can see what would be set without a compositor.
using SetWindowAttribute = long (*)(void *window, unsigned attribute, const void *value, unsigned size);
bool applyTitleBarTheme(void *window, const wchar_t *key, SetWindowAttribute set);
// The message after which the theme is applied again (WM_DWMCOLORIZATIONCOLORCHANGED).
inline constexpr unsigned colorizationChangedMessage = 0x0320;

// Non-client DPI scaling for a window, when the system's user library offers it (looked
// up at run time; its absence is no error). True when it was enabled.
bool enableNonClientDpiScaling(void *window);

} // namespace win32host
