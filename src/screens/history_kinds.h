#pragma once
// The kinds a history entry is kept under besides the sections' names (contentKindName),
// which a channel or a movie is kept under: two things only the history keeps.

namespace HistoryKind {
// An episode, with its address and the series it belongs to.
inline constexpr const char *episode = "episode";
// A past programme of a channel with catch-up (CatchUp).
inline constexpr const char *catchUp = "catchup";
} // namespace HistoryKind
