#pragma once
// Decoding of server answers. An answer that is an array is validated and indexed in one
// pass without building a tree: its object elements stay as slices of the answer's text
// (RawJson), and the catalogue lists are built right there, on whatever thread decodes.
// Any other answer becomes a Boost.JSON tree.

#include "core/json.h"
#include "api/content_kind.h"
#include "api/models.h"
#include "core/raw_json.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

class QThread;

// The records an answer is read into while it is decoded, chosen by the action: the
// section a list action lists, none for any other action.
std::optional<ContentKind> listedKind(const std::optional<QString> &action);

struct DecodedAnswer
{
    QByteArray bytes;  // the answer as valid UTF-8, its broken strings mended (repairStrings)
    bool isArray = false;
    JsonValue value;   // an answer that is not an array
    QList<RawJson> objects; // an array's object elements, unless records were built
    std::variant<std::monostate, QList<LiveStream>, QList<VodStream>, QList<SeriesItem>>
        records;

    // The array's object elements, in order.
    QList<RawJson> objectElements() const;
};

// Shared and never changed once decoded: the cache and every caller hold the same one.
using Answer = std::shared_ptr<const DecodedAnswer>;

// Turns bytes into valid UTF-8, each malformed sequence becoming U+FFFD; valid bytes are
// returned as they are, without a copy.
QByteArray lenientUtf8(const QByteArray &bytes);

// Decodes a server answer, an array into the records of `listed` when given; null when it
// is not JSON, even once its strings are mended.
Answer decodeAnswer(const QByteArray &body, std::optional<ContentKind> listed);

// Tests only: called with the thread that decodes each answer.
void setDecodeProbeForTesting(std::function<void(QThread *)> probe);
