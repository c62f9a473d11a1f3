/*
 * Holds a fixed set of demo accounts, with expiry dates counted from the time given at
 * construction, and decides sign-ins against them. The check goes through the lookup, so a wrong
 * pair is told apart from a known account that may not play. That second decision rests on the
 * status text alone, not on the expiry date.
 */
#include "accounts.h"

#include <algorithm>

namespace demo {

namespace {
constexpr std::int64_t day = 24 * 60 * 60;
}

bool Account::allowsFormat(const std::string &extension) const
{
    return std::find(outputFormats.begin(), outputFormats.end(), extension) != outputFormats.end();
}

Accounts::Accounts(std::int64_t now)
{
    const std::vector<std::string> all = {"m3u8", "ts", "rtmp"};
    // The values follow the member order of Account.
    accounts_ = {
        {"demo", "demo", "Active", now + 365 * day, true, 2, 1, false, all},
        {"suresi-dolmus", "demo", "Expired", now - 30 * day, true, 1, 0, false, all},
        {"engelli", "demo", "Banned", now + 200 * day, false, 1, 0, false, all},
        {"deneme", "demo", "Active", now + 3 * day, false, 1, 0, true, all},
        {"m3u8", "demo", "Active", now + 90 * day, true, 1, 0, false, {"m3u8"}},
        {"misafir kullanıcı", "gizli & şifre", "Active", now + 30 * day, true, 3, 0, false, all},
    };
}

const Account *Accounts::find(const std::string &username, const std::string &password) const
{
    for (const auto &account : accounts_) {
        // Both must match exactly, including case. The pointer returned refers into accounts_, so
        // it must not outlive this object.
        if (account.username == username && account.password == password)
            return &account;
    }
    return nullptr;
}

Access Accounts::check(const std::string &username, const std::string &password) const
{
    const Account *account = find(username, password);
    if (!account)
        return Access::WrongCredentials;
    return account->active() ? Access::Granted : Access::NotActive;
}

} // namespace demo
