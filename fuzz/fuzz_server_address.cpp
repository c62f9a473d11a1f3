// The server address normaliser and the short-link test, on any text a user may type or
// paste. Checked: no trailing slash, empty only for blank input, Credentials keep the
// server normalised, and a usable server (one with a host) normalises to itself: the
// stored server is normalised again on every load, and an account is found by its server.
// Text without a host is kept nearly as typed, so it may change once more; no sign-in
// ever succeeds with it.

#include "fuzz_support.h"

#include "api/credentials.h"

#include <QUrl>

namespace {

bool hasHost(const QString &server)
{
    const QUrl url(server, QUrl::TolerantMode);
    return url.isValid() && !url.host().isEmpty();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString server = Credentials::normalizeServer(text);
    FUZZ_CHECK(!server.endsWith(QLatin1Char('/')));
    FUZZ_CHECK(server.isEmpty() == text.trimmed().isEmpty());
    if (hasHost(server))
        FUZZ_CHECK(Credentials::normalizeServer(server) == server);

    const Credentials credentials(text, text, QStringLiteral("u"), QStringLiteral("p"));
    FUZZ_CHECK(credentials.server() == server);
    FUZZ_CHECK(credentials.link() == text.trimmed());
    FUZZ_CHECK(credentials.withServer(text) == credentials);

    (void)Credentials::looksLikeShortLink(text);
    (void)Credentials::looksLikeShortLink(server);
    return 0;
}
