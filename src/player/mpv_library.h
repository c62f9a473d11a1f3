#pragma once
// libmpv is loaded when the first engine is made, not at start: most sessions spend their
// first minutes on the sign-in and catalogue screens, and libmpv brings some 180 other
// shared libraries with it. The player calls libmpv only through this table, never by
// linking to it; the headers are still needed for its types and constants.

#include <QList>
#include <QString>

#include <mpv/client.h>
#include <mpv/render_gl.h>

// Exactly the libmpv functions the player uses, named as in libmpv without "mpv_".
struct MpvLibrary
{
    // Client API.
    decltype(&::mpv_create) create = nullptr;
    decltype(&::mpv_initialize) initialize = nullptr;
    decltype(&::mpv_terminate_destroy) terminate_destroy = nullptr;
    decltype(&::mpv_error_string) error_string = nullptr;
    decltype(&::mpv_set_option_string) set_option_string = nullptr;
    decltype(&::mpv_observe_property) observe_property = nullptr;
    decltype(&::mpv_request_log_messages) request_log_messages = nullptr;
    decltype(&::mpv_set_wakeup_callback) set_wakeup_callback = nullptr;
    decltype(&::mpv_command_async) command_async = nullptr;
    decltype(&::mpv_set_property_async) set_property_async = nullptr;
    decltype(&::mpv_get_property) get_property = nullptr;
    decltype(&::mpv_free_node_contents) free_node_contents = nullptr;
    decltype(&::mpv_wait_event) wait_event = nullptr;
    // Render API.
    decltype(&::mpv_render_context_create) render_context_create = nullptr;
    decltype(&::mpv_render_context_set_update_callback) render_context_set_update_callback = nullptr;
    decltype(&::mpv_render_context_render) render_context_render = nullptr;
    decltype(&::mpv_render_context_free) render_context_free = nullptr;

    // True only when a library was loaded and every function above was found in it.
    bool loaded = false;

    // One way of naming the shared library, as QLibrary takes it (version -1: none given).
    struct Name
    {
        QString file;
        int version = -1;
    };
    // Where libmpv is looked for on this system: "mpv" major version 2 (libmpv.so.2),
    // on Windows "libmpv-2.dll", then "mpv-2.dll".
    static QList<Name> defaultNames();
    // Loads the first of `names` that loads and takes every function from it. What failed
    // (the library, or the first missing function) is logged; the table is then not loaded.
    static MpvLibrary load(const QList<Name> &names);
    // Tests only: the names the process's table is loaded from. No effect once mpv() ran.
    static void useNamesForTests(const QList<Name> &names);
};

// The process's libmpv, loaded on the first call from any thread and kept to the end.
const MpvLibrary &mpv();
