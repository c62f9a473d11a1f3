#pragma once
// The three sections of a catalogue. A kind's name is what the favourites and the history
// keep on disk and what the views are handed, so the names never change.

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

enum class ContentKind { Live, Vod, Series };

// Every kind, in the order the home screen shows the sections.
inline constexpr std::array<ContentKind, 3> contentKinds{ContentKind::Live, ContentKind::Vod, ContentKind::Series};

// "live", "vod" or "series".
inline QString contentKindName(ContentKind kind)
{
    switch (kind) {
    case ContentKind::Vod:
        return QStringLiteral("vod");
    case ContentKind::Series:
        return QStringLiteral("series");
    case ContentKind::Live:
        break;
    }
    return QStringLiteral("live");
}

// The kind of that exact name; none for any other text.
inline std::optional<ContentKind> parseContentKind(QStringView name)
{
    for (ContentKind kind : contentKinds)
        if (name == contentKindName(kind))
            return kind;
    return std::nullopt;
}
