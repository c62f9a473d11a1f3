#pragma once
// The programme guide as panels serve it whole (xmltv.php): XMLTV with the server's
// +0300 offsets, and a made-up guide of any size for measuring an import.

#include "catalogue.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace demo::xmltv {

// "YYYYMMDDhhmmss +0300".
std::string timeText(std::int64_t at);

// The guide of every channel that has one, `days` days from the local midnight before `now`.
std::string document(const Catalogue &catalogue, std::int64_t now, int days = 7);

// A large guide, handed to `write` piece by piece (it returns false to stop): `channels`
// channels with programmes of 30 to 60 minutes for `days` days from `from`, with
// descriptions of a provider's usual length. The same arguments give the same bytes.
void generate(int channels, int days, std::int64_t from, const std::function<bool(std::string_view)> &write);

// gzip of `text` (what the server sends for "Accept-Encoding: gzip").
std::string gzip(std::string_view text);

} // namespace demo::xmltv
