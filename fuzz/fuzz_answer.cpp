// The server answer decoder and the record readers. Each input is decoded as the client
// decodes an answer: once as a plain list and once into the records of one kind (chosen
// by the input's size, so an input always takes the same path). Checked:
//  - the repaired text is valid UTF-8, and valid input is left as it is;
//  - mending strings never changes text the tree parser accepts, and gives valid UTF-8;
//  - an answer decodes exactly when the tree parser accepts its text after a byte order
//    mark (its strings mended when it refuses it as it stands), and the fast scanner
//    accepts exactly the arrays the tree parser accepts;
//  - a list's object elements and the records built while scanning are those built
//    again from each element's own text;
//  - each member read from the raw text reads as the same member of the tree (numbers
//    allowing for the tree parser's last-digit rounding);
//  - an element's text survives the round trip through the tree and back, as favourites
//    and history store it that way;
//  - the detail readers (series info with its seasons, movie info, account) run on any
//    object answer, and its server's zone is a valid one within 14 hours of UTC.

#include "fuzz_support.h"
#include "season_checks.h"

#include "api/account_info.h"
#include "api/answer.h"
#include "api/models.h"
#include "api/server_clock.h"
#include "core/json.h"
#include "core/json_scanner.h"
#include "core/raw_json.h"

#include <QStringDecoder>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

namespace {

std::string_view view(const QByteArray &bytes)
{
    return std::string_view(bytes.constData(), size_t(bytes.size()));
}

// Collects an object's members, the last of equal keys winning (as in the tree).
struct Members
{
    std::map<std::string, RawValue> values;
    void operator()(std::string_view key, bool escaped, const RawValue &value)
    {
        if (escaped)
            values[rawjson::unescape(key).toStdString()] = value;
        else
            values[std::string(key)] = value;
    }
};

bool closeEnough(double a, double b)
{
    if (a == b || (std::isnan(a) && std::isnan(b)))
        return true;
    if (!std::isfinite(a) || !std::isfinite(b))
        return false;
    // Boost.JSON 1.81 reads long numbers to within a few units of the last place only.
    return std::fabs(a - b) <= 1e-14 * std::max(std::fabs(a), std::fabs(b));
}

bool holdsNonFinite(const JsonValue &value)
{
    if (value.is_double())
        return !std::isfinite(value.get_double());
    if (value.is_array())
        return std::any_of(value.get_array().begin(), value.get_array().end(), holdsNonFinite);
    if (value.is_object())
        return std::any_of(value.get_object().begin(), value.get_object().end(),
                           [](const auto &member) { return holdsNonFinite(member.value()); });
    return false;
}

// Equal, doubles to within the tree parser's rounding: a double written out and read
// back by it may come back a few units of the last place away.
bool sameJson(const JsonValue &a, const JsonValue &b)
{
    if (a.kind() != b.kind())
        return false;
    switch (a.kind()) {
    case boost::json::kind::double_:
        return closeEnough(a.get_double(), b.get_double());
    case boost::json::kind::array:
        return std::equal(a.get_array().begin(), a.get_array().end(), b.get_array().begin(),
                          b.get_array().end(), sameJson);
    case boost::json::kind::object:
        return std::equal(a.get_object().begin(), a.get_object().end(), b.get_object().begin(),
                          b.get_object().end(), [](const auto &x, const auto &y) {
                              return x.key() == y.key() && sameJson(x.value(), y.value());
                          });
    default:
        return a == b;
    }
}

void checkMember(const RawValue &raw, const JsonValue &tree)
{
    using Kind = RawValue::Kind;
    switch (raw.kind) {
    case Kind::Null: FUZZ_CHECK(tree.is_null()); break;
    case Kind::True: FUZZ_CHECK(tree.is_bool() && tree.get_bool()); break;
    case Kind::False: FUZZ_CHECK(tree.is_bool() && !tree.get_bool()); break;
    case Kind::String: FUZZ_CHECK(tree.is_string()); break;
    case Kind::Array: FUZZ_CHECK(tree.is_array()); break;
    case Kind::Object: FUZZ_CHECK(tree.is_object()); break;
    case Kind::Integer:
    case Kind::Number: FUZZ_CHECK(tree.is_number()); break;
    case Kind::Absent: FUZZ_CHECK(false); break;
    }
    // Boost.JSON 1.81 reads a zero with an exponent from 309 up (0e309) as NaN, where the
    // raw reader sees the zero it is; nothing can make the two agree.
    if (tree.is_double() && std::isnan(tree.get_double()))
        return;
    const std::optional<double> rawDouble = toDouble(raw);
    const std::optional<double> treeDouble = toDouble(&tree);
    if (tree.is_double()) {
        FUZZ_CHECK(rawDouble.has_value() == treeDouble.has_value());
        if (rawDouble && *rawDouble != *treeDouble) {
            FUZZ_CHECK(closeEnough(*rawDouble, *treeDouble));
            return; // the texts and whole parts of two neighbouring doubles may differ
        }
    } else {
        FUZZ_CHECK(rawDouble == treeDouble);
    }
    FUZZ_CHECK(str(raw) == str(&tree));
    FUZZ_CHECK(toInt(raw) == toInt(&tree));
    FUZZ_CHECK(isSet(raw) == isSet(&tree));
}

void checkElement(const RawJson &raw, const JsonObject &tree)
{
    FUZZ_CHECK(sameJson(JsonValue(raw.object()), JsonValue(tree)));
    Members members;
    rawjson::forEachMember(raw.text(), members);
    FUZZ_CHECK(members.values.size() == tree.size());
    for (const auto &[key, value] : members.values) {
        const JsonValue *treeValue = tree.if_contains(key);
        FUZZ_CHECK(treeValue);
        checkMember(value, *treeValue);
    }
    // Stored and read back, as favourites and history do: the text always parses again,
    // and gives the same object unless a number was beyond a double (it becomes null).
    const std::string stored = json::serialize(JsonValue(tree));
    const auto reread = json::parseObject(stored);
    FUZZ_CHECK(reread);
    FUZZ_CHECK(RawJson::fromObject(tree).object() == *reread);
    if (!holdsNonFinite(JsonValue(tree)))
        FUZZ_CHECK(sameJson(JsonValue(*reread), JsonValue(tree)));
}

bool sameRecord(const LiveStream &a, const LiveStream &b)
{
    return a.streamId() == b.streamId() && a.name() == b.name() && a.icon() == b.icon() && a.raw == b.raw;
}
bool sameRecord(const VodStream &a, const VodStream &b)
{
    return a.streamId() == b.streamId() && a.name() == b.name() && a.icon() == b.icon()
        && a.containerExtension() == b.containerExtension() && a.rating == b.rating && a.added == b.added
        && a.raw == b.raw;
}
bool sameRecord(const SeriesItem &a, const SeriesItem &b)
{
    return a.seriesId() == b.seriesId() && a.name() == b.name() && a.cover() == b.cover() && a.plot() == b.plot()
        && a.lastModified == b.lastModified && a.raw == b.raw;
}

template<class Record>
void checkRecords(const DecodedAnswer &typed, const QList<RawJson> &objects)
{
    const auto *records = std::get_if<QList<Record>>(&typed.records);
    FUZZ_CHECK(records);
    FUZZ_CHECK(records->size() == objects.size());
    for (qsizetype i = 0; i < objects.size(); ++i) {
        const Record record = (*records)[i];
        FUZZ_CHECK(record.name() == record.name().trimmed());
        FUZZ_CHECK(sameRecord(record, Record::fromRaw(objects[i])));
    }
}

// QString::fromUtf8 drops a leading byte order mark, so it cannot tell on its own.
bool validUtf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::ConvertInitialBom | QStringDecoder::Flag::Stateless);
    const QString text = decoder(bytes);
    return !decoder.hasError();
}

struct NoElements
{
    json::NoSink picks;
    void begin() {}
    void end(std::string_view) {}
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray body = fuzz::bytes(data, size);
    const QByteArray repaired = lenientUtf8(body);
    FUZZ_CHECK(validUtf8(repaired));
    if (validUtf8(body))
        FUZZ_CHECK(repaired == body);

    // The text as the decoder reads it.
    QByteArray text = repaired;
    auto tree = json::parse(json::withoutByteOrderMark(view(repaired)));
    const auto mended = json::repairStrings(view(repaired));
    if (tree)
        FUZZ_CHECK(!mended);
    if (!tree && mended) {
        text = QByteArray(mended->data(), qsizetype(mended->size()));
        FUZZ_CHECK(validUtf8(text));
        tree = json::parse(json::withoutByteOrderMark(view(text)));
    }
    const std::string_view unmarked = json::withoutByteOrderMark(view(text));
    json::Scanner scanner(unmarked.data(), unmarked.data() + unmarked.size());
    NoElements none;
    FUZZ_CHECK(scanner.topArray(none) == (tree && tree->is_array()));

    const ContentKind kind = contentKinds[size % contentKinds.size()];
    const Answer plain = decodeAnswer(body, std::nullopt);
    const Answer typed = decodeAnswer(body, kind);
    FUZZ_CHECK(bool(plain) == bool(tree));
    FUZZ_CHECK(bool(typed) == bool(tree));
    if (!tree)
        return 0;
    FUZZ_CHECK(plain->bytes == text);
    FUZZ_CHECK(plain->isArray == tree->is_array());
    FUZZ_CHECK(typed->isArray == tree->is_array());

    if (tree->is_array()) {
        const QList<RawJson> objects = plain->objectElements();
        QList<const JsonObject *> treeObjects;
        for (const JsonValue &element : tree->get_array())
            if (element.is_object())
                treeObjects.append(&element.get_object());
        FUZZ_CHECK(objects.size() == treeObjects.size());
        for (qsizetype i = 0; i < objects.size(); ++i)
            checkElement(objects[i], *treeObjects[i]);
        FUZZ_CHECK(typed->objectElements() == objects);
        switch (kind) {
        case ContentKind::Live: checkRecords<LiveStream>(*typed, objects); break;
        case ContentKind::Vod: checkRecords<VodStream>(*typed, objects); break;
        case ContentKind::Series: checkRecords<SeriesItem>(*typed, objects); break;
        }
        for (const RawJson &raw : objects)
            (void)Category::fromRaw(raw);
        return 0;
    }

    FUZZ_CHECK(sameJson(plain->value, *tree));
    if (!tree->is_object())
        return 0;
    const JsonObject &object = tree->get_object();
    fuzz::checkSeasons(object, SeriesInfo::fromJson(object));
    const VodInfo vod = VodInfo::fromJson(object);
    (void)vod;
    const AccountInfo account = AccountInfo::fromJson(json::objectOr(json::member(object, "user_info")));
    FUZZ_CHECK(!account.expDate || account.expDate->isValid());
    const QTimeZone zone = serverZoneOf(json::objectOr(json::member(object, "server_info")));
    FUZZ_CHECK(zone.isValid() && std::abs(zone.offsetFromUtc(QDateTime::currentDateTimeUtc())) <= 14 * 3600);
    (void)Category::fromJson(object);
    (void)LiveStream::fromJson(object);
    (void)VodStream::fromJson(object);
    (void)SeriesItem::fromJson(object);
    return 0;
}
