// The stored form of an account's sign-in, read from any text the store may hold.
// Checked: only a JSON object is read; what is read, stored again and read back is the
// same account (its server normalised once more, which leaves a usable server as it is);
// the stored password is always protected.

#include "fuzz_support.h"

#include "core/json.h"
#include "storage/secret_box.h"
#include "storage/stored_credentials.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string_view text = fuzz::view(data, size);
    const std::optional<Credentials> credentials = credentialsFromStoredText(text);
    FUZZ_CHECK(bool(credentials) == bool(json::parseObject(text)));
    if (!credentials)
        return 0;

    const std::string stored = json::utf8(storedCredentialsText(*credentials));
    const auto object = json::parseObject(stored);
    FUZZ_CHECK(object);
    FUZZ_CHECK(SecretBox::isProtected(str(*object, "password")));
    const std::optional<Credentials> again = credentialsFromStoredText(stored);
    FUZZ_CHECK(again);
    FUZZ_CHECK(again->server() == Credentials::normalizeServer(credentials->server()));
    // A link that trims to nothing is stored empty and read back as the server.
    if (!credentials->link().isEmpty())
        FUZZ_CHECK(again->link() == credentials->link());
    FUZZ_CHECK(again->username() == credentials->username());
    FUZZ_CHECK(again->password() == credentials->password());
    return 0;
}
