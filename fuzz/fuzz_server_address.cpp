// The server address normaliser and the short-link test, on any text a user may type or
// paste. Checked: no trailing slash, empty only for blank input, normalising twice gives
// what once gave (the stored server is normalised again on every load, and an account
// is found by its server), and Credentials keep the server normalised.

#include "fuzz_support.h"

#include "api/credentials.h"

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
    FUZZ_CHECK(Credentials::normalizeServer(server) == server);

    const Credentials credentials(text, text, QStringLiteral("u"), QStringLiteral("p"));
    FUZZ_CHECK(credentials.server() == server);
    FUZZ_CHECK(credentials.link() == text.trimmed());
    FUZZ_CHECK(credentials.withServer(credentials.server()) == credentials);

    (void)Credentials::looksLikeShortLink(text);
    (void)Credentials::looksLikeShortLink(server);
    return 0;
}
