#ifdef ZARVIO_HAVE_LIBSECRET
#include <libsecret/secret.h> // before Qt: glib uses "signals" as a member name
#endif

#include "secret_service.h"

#include "core/logging.h"

#ifdef ZARVIO_HAVE_LIBSECRET

#include <QtGlobal>

namespace secretservice {

namespace {

const SecretSchema *keySchema()
{
    static const SecretSchema schema = [] {
        SecretSchema s{};
        s.name = "org.zarvio.Player.StoreKey";
        s.flags = SECRET_SCHEMA_NONE;
        s.attributes[0] = {"purpose", SECRET_SCHEMA_ATTRIBUTE_STRING};
        return s;
    }();
    return &schema;
}

// Without a session bus no Secret Service can answer; asking would only spawn helpers.
bool reachable()
{
    return !qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS");
}

// One asynchronous libsecret call driven on a main context of its own, so that it
// needs no event loop of the caller's and can be cancelled at the bound.
struct Call
{
    bool done = false;
    gchar *password = nullptr; // a lookup's answer
    gboolean stored = FALSE;   // a store's answer
    GError *error = nullptr;
};

gboolean cancelAtBound(gpointer cancellable)
{
    g_cancellable_cancel(static_cast<GCancellable *>(cancellable));
    return G_SOURCE_REMOVE;
}

// Runs `start(cancellable, call)` and waits for its callback; past the bound the call is
// cancelled and its callback reports that.
template<class Start>
void runBounded(Call &call, Start start)
{
    GMainContext *context = g_main_context_new();
    g_main_context_push_thread_default(context);
    GCancellable *cancellable = g_cancellable_new();
    GSource *bound = g_timeout_source_new(answerBoundMs);
    g_source_set_callback(bound, cancelAtBound, cancellable, nullptr);
    g_source_attach(bound, context);
    start(cancellable, &call);
    while (!call.done)
        g_main_context_iteration(context, TRUE);
    g_source_destroy(bound);
    g_source_unref(bound);
    g_object_unref(cancellable);
    g_main_context_pop_thread_default(context);
    g_main_context_unref(context);
}

// The log says why the service gave no answer, never what it holds.
bool answered(Call &call, const char *what)
{
    if (!call.error)
        return true;
    if (g_error_matches(call.error, G_IO_ERROR, G_IO_ERROR_CANCELLED))
        qCWarning(lcStorage).noquote() << "the Secret Service did not answer" << what << "within"
                                       << answerBoundMs << "ms; going on without it";
    else
        qCWarning(lcStorage).noquote() << "the Secret Service failed" << what << ":" << call.error->message;
    g_error_free(call.error);
    call.error = nullptr;
    return false;
}

} // namespace

Lookup lookupStoreKey()
{
    if (!reachable())
        return {};
    Call call;
    runBounded(call, [](GCancellable *cancellable, Call *c) {
        secret_password_lookup(
            keySchema(), cancellable,
            [](GObject *, GAsyncResult *result, gpointer data) {
                auto *c = static_cast<Call *>(data);
                c->password = secret_password_lookup_finish(result, &c->error);
                c->done = true;
            },
            c, "purpose", "store-key", nullptr);
    });
    if (!answered(call, "the key lookup"))
        return {};
    if (!call.password)
        return {Answer::Absent, {}};
    Lookup found{Answer::Found, QByteArray::fromBase64(QByteArray(call.password))};
    secret_password_free(call.password);
    return found;
}

bool keepStoreKey(const QByteArray &secret)
{
    if (!reachable())
        return false;
    const QByteArray text = secret.toBase64();
    Call call;
    runBounded(call, [&text](GCancellable *cancellable, Call *c) {
        secret_password_store(
            keySchema(), SECRET_COLLECTION_DEFAULT, "Zarvio Player", text.constData(), cancellable,
            [](GObject *, GAsyncResult *result, gpointer data) {
                auto *c = static_cast<Call *>(data);
                c->stored = secret_password_store_finish(result, &c->error);
                c->done = true;
            },
            c, "purpose", "store-key", nullptr);
    });
    return answered(call, "the key store") && call.stored;
}

} // namespace secretservice

#else

namespace secretservice {

// No Secret Service on this system: the key file alone keeps the key.
Lookup lookupStoreKey()
{
    return {};
}

bool keepStoreKey(const QByteArray &)
{
    return false;
}

} // namespace secretservice

#endif
