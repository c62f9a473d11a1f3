#pragma once
// The accounts of the demo server. Each one shows one path of the player's sign-in:
// a working subscription, an expired one, a banned one, a trial, one limited to HLS,
// and one whose name and password need encoding.

#include <cstdint>
#include <string>
#include <vector>

namespace demo {

struct Account
{
    std::string username;
    std::string password;
    std::string status;        // as the server writes it: "Active", "Expired", "Banned"
    std::int64_t expDate = 0;  // Unix seconds
    bool expDateAsText = true; // real panels mix both forms
    int maxConnections = 1;
    int activeConnections = 0;
    bool trial = false;
    std::vector<std::string> outputFormats;

    bool active() const { return status == "Active"; }
    bool allowsFormat(const std::string &extension) const;
};

enum class Access { Granted, WrongCredentials, NotActive };

class Accounts
{
public:
    explicit Accounts(std::int64_t now);

    const std::vector<Account> &all() const { return accounts_; }
    // The account that the pair names, or null when no account has this user name and password.
    const Account *find(const std::string &username, const std::string &password) const;
    Access check(const std::string &username, const std::string &password) const;

private:
    std::vector<Account> accounts_;
};

} // namespace demo
