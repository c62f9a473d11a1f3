// DPAPI under wine: what is sealed opens again for the same user, and a blob with one
// byte changed, cut short or not a blob at all is refused.

#include "check.h"
#include "storage/dpapi.h"

#include <string>

namespace {

void roundTrip()
{
    struct Row
    {
        const char *name;
        std::string clear;
    };
    const Row rows[] = {
        {"empty", ""},
        {"Turkish password", "g\xC4\xB1zl\xC4\xB1 \xC5\x9F" "ifre"},
        {"bytes with zeros", std::string("a\0b\0\xFF", 5)},
        {"64 KiB", std::string(64 * 1024, 'x')},
    };
    for (const Row &row : rows) {
        const auto sealed = dpapi::protect(row.clear);
        CHECK(sealed.has_value(), row.name);
        if (!sealed)
            continue;
        CHECK(sealed->find(row.clear.empty() ? std::string("\x01\x02\x03") : row.clear) == std::string::npos,
              std::string(row.name) + ": not in the clear");
        CHECK(dpapi::unprotect(*sealed) == row.clear, std::string(row.name) + ": opens");
        CHECK(dpapi::protect(row.clear) != sealed, std::string(row.name) + ": each seal differs");
    }
}

void tamperedIsRefused()
{
    const auto sealed = dpapi::protect("the password");
    CHECK(sealed.has_value(), "sealed");
    if (!sealed)
        return;
    // The sealed data and the signature over it sit at the blob's end; a header field such
    // as the master key's id is read, not signed (wine takes a changed one), so the rows
    // change bytes from the end and the first (the blob's version).
    struct Row
    {
        const char *name;
        std::size_t from, to; // counted from the end, both included
    };
    const Row rows[] = {
        {"last byte", 1, 1},
        {"each of the last 48 bytes", 1, 48},
        {"the version in front", sealed->size(), sealed->size()},
    };
    for (const Row &row : rows) {
        for (std::size_t position = row.from; position <= row.to && position <= sealed->size(); ++position) {
            std::string changed = *sealed;
            changed[changed.size() - position] ^= 0x01;
            CHECK(!dpapi::unprotect(changed).has_value(), std::string(row.name) + " at " + std::to_string(position));
        }
    }
    CHECK(!dpapi::unprotect(sealed->substr(0, sealed->size() - 4)).has_value(), "cut short");
    CHECK(!dpapi::unprotect("not a blob at all").has_value(), "not a blob");
    CHECK(!dpapi::unprotect("").has_value(), "nothing");
    CHECK(dpapi::unprotect(*sealed) == "the password", "the original still opens");
}

} // namespace

int main()
{
    roundTrip();
    tamperedIsRefused();
    return wintest::finish("test_win32_dpapi");
}
