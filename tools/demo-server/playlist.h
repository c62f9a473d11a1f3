#pragma once
// The catalogue as an M3U playlist (get.php), as panels hand it to players that take a
// single link: live channels, then films, then every episode, each with the account's own
// stream address.

#include "catalogue.h"

#include <string>

namespace demo::playlist {

struct Request
{
    std::string base; // "http://host:port", as the client reached the server
    std::string username;
    std::string password;
    bool extended = true;            // m3u_plus: guide id, logo and group on every entry
    std::string liveExtension = "ts"; // or "m3u8"
};

std::string build(const Catalogue &catalogue, const Request &request);

// Percent-encoding of one address segment: everything but letters, digits and "-._~".
std::string percentEncoded(const std::string &text);

} // namespace demo::playlist
