/*
 * Turns a list of candidate library names into a table of libmpv function pointers. Names are
 * tried in order until one loads, then every symbol is resolved from it, and the outcome is either
 * a complete table with `loaded` set or one with null pointers throughout. The process-wide table
 * is built once, on the first mpv() call, from whatever names are in use at that moment.
 */
#include "mpv_library.h"

#include "core/logging.h"

#include <QLibrary>

namespace {

QList<MpvLibrary::Name> &namesInUse()
{
    static QList<MpvLibrary::Name> names = MpvLibrary::defaultNames();
    return names;
}

template<class Function>
bool take(QLibrary &library, const char *symbol, Function &slot)
{
    // The pointer type comes from the slot, which the header declares from libmpv's own prototype,
    // so the cast follows the headers.
    slot = reinterpret_cast<Function>(library.resolve(symbol));
    if (!slot)
        qCCritical(lcPlayer).noquote() << "libmpv at" << library.fileName() << "has no" << symbol;
    return slot != nullptr;
}

QString described(const QList<MpvLibrary::Name> &names)
{
    QStringList texts;
    // A negative version is left out: {"mpv", 2} reads "mpv/2", {"mpv-2"} just "mpv-2".
    for (const MpvLibrary::Name &name : names)
        texts << (name.version < 0 ? name.file : name.file + QLatin1Char('/') + QString::number(name.version));
    return texts.join(QLatin1String(", "));
}

} // namespace

QList<MpvLibrary::Name> MpvLibrary::defaultNames()
{
#ifdef Q_OS_WIN
    // QLibrary ignores versions on Windows; builds of libmpv name the DLL either way.
    return {{QStringLiteral("libmpv-2")}, {QStringLiteral("mpv-2")}};
#else
    // The headers are those of client API 2; libmpv.so.1 is another ABI.
    return {{QStringLiteral("mpv"), 2}};
#endif
}

MpvLibrary MpvLibrary::load(const QList<Name> &names)
{
    MpvLibrary table;
    // Going out of scope does not unload it: handles are still destroyed at exit.
    QLibrary library;
    QString errors;
    for (const Name &name : names) {
        library.setFileNameAndVersion(name.file, name.version);
        if (library.load())
            break;
        // The error text must be kept before the next round, which reuses the same QLibrary for
        // another name.
        errors += QLatin1String("\n  ") + library.errorString();
    }
    // An empty list of names ends here too, with no error text to show.
    if (!library.isLoaded()) {
        qCCritical(lcPlayer).noquote() << "libmpv could not be loaded (" + described(names) + "):" << errors;
        return table;
    }
    // All of them are tried, so that the log names every missing one at once.
    bool all = true;
    // `&=` still evaluates its right side when `all` is already false; `&&` would stop at the
    // first missing symbol.
    all &= take(library, "mpv_create", table.create);
    all &= take(library, "mpv_initialize", table.initialize);
    all &= take(library, "mpv_terminate_destroy", table.terminate_destroy);
    all &= take(library, "mpv_error_string", table.error_string);
    all &= take(library, "mpv_set_option_string", table.set_option_string);
    all &= take(library, "mpv_observe_property", table.observe_property);
    all &= take(library, "mpv_request_log_messages", table.request_log_messages);
    all &= take(library, "mpv_set_wakeup_callback", table.set_wakeup_callback);
    all &= take(library, "mpv_command_async", table.command_async);
    all &= take(library, "mpv_set_property_async", table.set_property_async);
    all &= take(library, "mpv_get_property", table.get_property);
    all &= take(library, "mpv_free_node_contents", table.free_node_contents);
    all &= take(library, "mpv_wait_event", table.wait_event);
    all &= take(library, "mpv_render_context_create", table.render_context_create);
    all &= take(library, "mpv_render_context_set_update_callback", table.render_context_set_update_callback);
    all &= take(library, "mpv_render_context_render", table.render_context_render);
    all &= take(library, "mpv_render_context_free", table.render_context_free);
    if (!all) {
        // Pointers already taken would dangle after the unload, so a fresh table is returned and
        // not the partly filled one.
        library.unload();
        return MpvLibrary{};
    }
    table.loaded = true;
    qCInfo(lcPlayer).noquote() << "libmpv loaded from" << library.fileName();
    return table;
}

void MpvLibrary::useNamesForTests(const QList<Name> &names)
{
    namesInUse() = names;
}

const MpvLibrary &mpv()
{
    // A failed load is kept as well: later calls return the same unloaded table and do not try
    // again.
    static const MpvLibrary table = MpvLibrary::load(namesInUse());
    return table;
}
