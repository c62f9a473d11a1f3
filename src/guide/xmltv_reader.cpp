/*
 * Turns an XMLTV body, plain or gzip, into channels and programmes while it arrives. feed passes
 * bytes to the gzip stage, whose output goes to parse and on to run, a small state machine over
 * text, tags, comments and CDATA that copes with tokens cut between pieces. Tags open and close
 * one item and one field at a time; a finished channel goes straight to the sink, a finished
 * programme goes through ProgrammeOrder first. A faulty item is counted and left out, and reading
 * goes on. finish has to follow the last feed to release the programmes still held.
 */
#include "xmltv_reader.h"

#include "gzip_stream.h"
#include "programme_order.h"
#include "xmltv_time.h"

#include <QHash>

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

// The most kept of each text: a 100 KB description costs no more than this.
constexpr qsizetype titleCap = 512;
constexpr qsizetype descriptionCap = 4096;
constexpr qsizetype categoryCap = 128;
constexpr qsizetype nameCap = 256;
constexpr qsizetype idCap = 256;
constexpr qsizetype iconCap = 2048;
// A tag longer than this has lost its '>'.
constexpr qsizetype tagCap = 64 << 10;
// "&#x10FFFF;" and the like: an '&' further than this from the end is no cut entity.
constexpr qsizetype entityCap = 12;

bool isSpace(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

const char *findText(const char *from, const char *end, const char *what, size_t length)
{
    if (end - from < qsizetype(length))
        return nullptr;
    const std::string_view text(from, size_t(end - from));
    const size_t at = text.find(std::string_view(what, length));
    return at == std::string_view::npos ? nullptr : from + at;
}

void appendUtf8(QByteArray &out, char32_t c)
{
    // Zero, surrogates and values above U+10FFFF are not allowed in XML text and become U+FFFD. As
    // an example of the packing below, 0xE9 gives 0xC0 | 3 = 0xC3 and 0x80 | 0x29 = 0xA9.
    if (c == 0 || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        c = 0xFFFD;
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// The character an entity's name (between '&' and ';') stands for; false when unknown.
bool entity(QByteArrayView name, QByteArray &out)
{
    if (name.size() >= 2 && name[0] == '#') {
        // Both `#233` and `#xE9` come to 233; a form with no digits, such as `#x`, is refused.
        const bool hex = name[1] == 'x' || name[1] == 'X';
        char32_t value = 0;
        const qsizetype first = hex ? 2 : 1;
        if (first >= name.size())
            return false;
        for (qsizetype i = first; i < name.size(); ++i) {
            const char c = name[i];
            int digit;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (hex && c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (hex && c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            else
                return false;
            value = value * (hex ? 16 : 10) + char32_t(digit);
            if (value > 0x10FFFF)
                value = 0x110000; // stays out of range without overflowing
        }
        appendUtf8(out, value);
        return true;
    }
    static constexpr std::pair<QByteArrayView, char> named[] = {
        {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
    for (const auto &[text, c] : named) {
        if (name == text) {
            out += c;
            return true;
        }
    }
    return false;
}

// Appends [p, e) with its entities read, up to `cap` bytes in all; false when cut.
bool appendDecoded(QByteArray &out, const char *p, const char *e, qsizetype cap)
{
    while (p < e) {
        if (out.size() >= cap)
            return false;
        const char *amp = static_cast<const char *>(std::memchr(p, '&', size_t(e - p)));
        const char *plainEnd = amp ? amp : e;
        const qsizetype room = cap - out.size();
        // Plain text is copied up to the room left; the cut may fall inside a character, which
        // endField repairs later.
        if (plainEnd - p > room) {
            out.append(p, room);
            return false;
        }
        out.append(p, plainEnd - p);
        if (!amp)
            return true;
        // Only the next 12 bytes are searched for the ';', so a bare '&' costs little. In `AT&T`
        // or `&nbsp;` the '&' is kept as it is and reading resumes right after it, which leaves
        // the text as written.
        const qsizetype span = std::min<qsizetype>(e - amp, entityCap);
        const char *semi = static_cast<const char *>(std::memchr(amp, ';', size_t(span)));
        if (semi && entity(QByteArrayView(amp + 1, semi - amp - 1), out)) {
            p = semi + 1;
        } else {
            out += '&';
            p = amp + 1;
        }
    }
    return out.size() <= cap;
}

// A text cut at its cap may end inside a character: that part goes.
void dropCutCharacter(QByteArray &text)
{
    qsizetype i = text.size();
    qsizetype continuation = 0;
    // Counts the trailing continuation bytes and compares them with what the lead byte promises. A
    // euro sign is E2 82 AC; cut after E2 82 there is one continuation byte, 1 + 1 < 3, and both
    // bytes go. A whole character is left alone.
    while (i > 0 && (quint8(text[i - 1]) & 0xC0) == 0x80 && continuation < 3) {
        --i;
        ++continuation;
    }
    if (i == 0)
        return;
    const quint8 lead = quint8(text[i - 1]);
    const qsizetype length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (length > 1 && continuation + 1 < length)
        text.truncate(i - 1);
}

QString textOf(const QByteArray &bytes)
{
    return QString::fromUtf8(bytes).trimmed();
}

// Calls `visit(name, raw value)` for each attribute; false when they are malformed.
template<typename Visit>
bool forEachAttribute(const char *p, const char *e, Visit visit)
{
    // Accepts spaces around the '=' and either kind of quote, and hands on the value with its
    // entities unread. Attributes before a fault have already been visited, and a false result
    // does not undo them.
    for (;;) {
        while (p < e && isSpace(*p))
            ++p;
        if (p == e)
            return true;
        const char *name = p;
        while (p < e && *p != '=' && !isSpace(*p))
            ++p;
        const QByteArrayView attribute(name, p - name);
        while (p < e && isSpace(*p))
            ++p;
        if (p == e || *p != '=')
            return false;
        ++p;
        while (p < e && isSpace(*p))
            ++p;
        if (p == e || (*p != '"' && *p != '\''))
            return false;
        const char quote = *p++;
        const char *close = static_cast<const char *>(std::memchr(p, quote, size_t(e - p)));
        if (!close)
            return false;
        visit(attribute, p, close);
        p = close + 1;
    }
}

} // namespace

struct XmltvReader::Private
{
    // Mode says what kind of markup the next byte belongs to; Item and Field say which element is
    // open. They are kept apart because a comment or a CDATA section may occur inside a title
    // without closing it.
    enum class Mode { Text, Markup, Comment, CData, Declaration };
    enum class Item { None, Channel, Programme };
    enum class Field { None, Name, Title, Description, Category };

    // Counts what reaches the sink.
    class CountingSink : public GuideSink
    {
    public:
        CountingSink(GuideSink &next, Counts &counts)
            : next_(next)
            , counts_(counts)
        {
        }
        void channel(int index, const GuideChannel &channel) override
        {
            ++counts_.channels;
            next_.channel(index, channel);
        }
        void programme(const GuideProgramme &programme) override
        {
            ++counts_.programmes;
            next_.programme(programme);
        }

    private:
        GuideSink &next_;
        Counts &counts_;
    };

    // counting refers to counts, order refers to counting and the gzip callback holds `this`, so
    // the object must not be copied or moved; XmltvReader keeps it behind a pointer.
    Private(GuideSink &sink, const QTimeZone &zone, Limits limits)
        : limits(limits)
        , counting(sink, counts)
        , order(counting)
        , time(zone)
        , gzip([this](const char *bytes, qsizetype size) { return parse(bytes, size); })
    {
    }

    Limits limits;
    Counts counts;
    CountingSink counting;
    ProgrammeOrder order;
    XmltvTime time;
    GzipStream gzip;
    bool tooLarge = false;
    bool complete = false;

    QByteArray pending; // the bytes of a token cut by the end of a piece
    Mode mode = Mode::Text;
    Item item = Item::None;
    Field field = Field::None;
    // Set by a fault inside the open item; reading goes on to its end tag, where the item is left
    // out.
    bool broken = false;
    QByteArray text;
    bool textCut = false;
    qsizetype textCap = 0;

    // From an id's bytes to its index. Only ids already accepted are found, so a programme placed
    // before its channel is left out.
    QHash<QByteArray, int> channelIndex;
    GuideChannel channel;
    QByteArray channelId;
    GuideProgramme programme;

    bool parse(const char *bytes, qsizetype size)
    {
        counts.xmlBytes += size;
        // Measured after inflating, so a small gzip body that unpacks to a huge one is stopped
        // too. The false travels back through GzipStream, which then refuses later input.
        if (counts.xmlBytes > limits.maxXmlBytes) {
            tooLarge = true;
            return false;
        }
        // With nothing left over, the caller's buffer is read in place and only the unread tail is
        // copied. Otherwise the new bytes join the tail first, so a token cut between two pieces
        // is seen whole; run's pointers then lead into pending, which must not change until it
        // returns.
        if (pending.isEmpty()) {
            const char *rest = run(bytes, bytes + size);
            pending.append(rest, bytes + size - rest);
        } else {
            pending.append(bytes, size);
            const char *begin = pending.constData();
            const char *rest = run(begin, begin + pending.size());
            pending.remove(0, rest - begin);
        }
        return true;
    }

    // Reads what it can of [p, end) and returns where a cut token begins.
    const char *run(const char *p, const char *end)
    {
        // Each case either moves p or the mode and goes round again, or returns the spot from
        // which the next piece must carry on. The mode outlives the call.
        while (p < end) {
            switch (mode) {
            case Mode::Text: {
                const char *lt = static_cast<const char *>(std::memchr(p, '<', size_t(end - p)));
                if (!lt) {
                    if (field == Field::None)
                        return end;
                    const char *upto = end;
                    // An entity cut by the end of the piece waits for its ';'.
                    for (const char *c = end - 1; c >= p && c >= end - entityCap && *c != ';'; --c) {
                        if (*c == '&') {
                            upto = c;
                            break;
                        }
                    }
                    // With `Tom &am` at the end, `Tom ` is added and `&am` is returned, to be
                    // joined by `p; Jerry` from the next piece.
                    addText(p, upto);
                    return upto;
                }
                if (field != Field::None)
                    addText(p, lt);
                p = lt;
                mode = Mode::Markup;
                break;
            }
            case Mode::Markup: {
                if (end - p < 2)
                    return p;
                if (p[1] == '!') {
                    // A '<' and '!' may begin a comment, a CDATA section or a declaration; when
                    // the piece ends too soon to tell, the token waits for four and then nine
                    // bytes.
                    if (end - p < 4)
                        return p;
                    if (p[2] == '-' && p[3] == '-') {
                        mode = Mode::Comment;
                        p += 4;
                        break;
                    }
                    if (end - p < 9)
                        return p;
                    if (std::memcmp(p, "<![CDATA[", 9) == 0) {
                        mode = Mode::CData;
                        p += 9;
                    } else {
                        mode = Mode::Declaration;
                        p += 2;
                    }
                    break;
                }
                const char *gt = static_cast<const char *>(std::memchr(p, '>', size_t(end - p)));
                if (!gt) {
                    // Waits for the '>' up to 64 KB; beyond that the open item is given up, the
                    // '<' is skipped and what follows is read as text, so that one lost '>' cannot
                    // make pending grow without end.
                    if (end - p <= tagCap)
                        return p;
                    breakItem();
                    ++p;
                    mode = Mode::Text;
                    break;
                }
                if (p[1] != '?')
                    tag(p + 1, gt);
                p = gt + 1;
                mode = Mode::Text;
                break;
            }
            case Mode::Comment: {
                const char *close = findText(p, end, "-->", 3);
                // The last two bytes are kept, as they may be the two dashes of a closing mark cut
                // in two; the comment's earlier bytes are dropped.
                if (!close)
                    return std::max(p, end - 2);
                p = close + 3;
                mode = Mode::Text;
                break;
            }
            case Mode::CData: {
                const char *close = findText(p, end, "]]>", 3);
                // Here too the last two bytes wait, for a closing mark cut in two. What precedes
                // them is added raw, because entities are not read inside CDATA.
                const char *upto = close ? close : std::max(p, end - 2);
                if (field != Field::None)
                    addRaw(p, upto);
                if (!close)
                    return upto;
                p = close + 3;
                mode = Mode::Text;
                break;
            }
            case Mode::Declaration: {
                const char *gt = static_cast<const char *>(std::memchr(p, '>', size_t(end - p)));
                if (!gt)
                    return end;
                p = gt + 1;
                mode = Mode::Text;
                break;
            }
            }
        }
        return p;
    }

    void addText(const char *p, const char *e)
    {
        if (!textCut && !appendDecoded(text, p, e, textCap))
            textCut = true;
    }

    void addRaw(const char *p, const char *e)
    {
        // An entity may push a text up to three bytes past its cap, but such a text is already
        // marked as cut, so `room` below is never negative.
        if (textCut)
            return;
        const qsizetype room = textCap - text.size();
        if (e - p > room) {
            text.append(p, room);
            textCut = true;
        } else {
            text.append(p, e - p);
        }
    }

    void tag(const char *p, const char *e)
    {
        const bool closing = *p == '/';
        if (closing)
            ++p;
        // An empty element's final '/' is kept out of the name and the attributes, so a title
        // written that way is still called `title`.
        const bool empty = !closing && e > p && e[-1] == '/';
        const char *attributesEnd = empty ? e - 1 : e;
        const char *nameEnd = p;
        while (nameEnd < attributesEnd && !isSpace(*nameEnd))
            ++nameEnd;
        const QByteArrayView name(p, nameEnd - p);
        if (closing)
            endTag(name);
        else
            startTag(name, nameEnd, attributesEnd, empty);
    }

    void startTag(QByteArrayView name, const char *attributes, const char *attributesEnd, bool empty)
    {
        if (name == "programme") {
            // Items do not nest, so a new start tag means that the one still open lost its end
            // tag.
            breakItem();
            beginProgramme(attributes, attributesEnd);
            if (empty)
                endProgramme();
            return;
        }
        if (name == "channel") {
            breakItem();
            beginChannel(attributes, attributesEnd);
            if (empty)
                endChannel();
            return;
        }
        if (item == Item::None)
            return;
        if (field != Field::None) {
            // Markup inside a title or a description: not XMLTV.
            broken = true;
            field = Field::None;
            return;
        }
        Field wanted = Field::None;
        qsizetype cap = 0;
        // The first title, description and category with any text win; later ones, such as other
        // languages, are passed over. `programme` is filled as the fields end, so an empty first
        // title leaves room for the next.
        if (item == Item::Programme) {
            if (name == "title" && programme.title.isEmpty())
                wanted = Field::Title, cap = titleCap;
            else if (name == "desc" && programme.description.isEmpty())
                wanted = Field::Description, cap = descriptionCap;
            else if (name == "category" && programme.category.isEmpty())
                wanted = Field::Category, cap = categoryCap;
        } else if (name == "display-name" && channel.name.isEmpty()) {
            wanted = Field::Name, cap = nameCap;
        } else if (name == "icon" && channel.icon.isEmpty()) {
            forEachAttribute(attributes, attributesEnd,
                             [this](QByteArrayView attribute, const char *v, const char *ve) {
                                 QByteArray value;
                                 // An icon address over its cap is dropped whole, since a
                                 // shortened address would no longer name the same image.
                                 if (attribute == "src" && appendDecoded(value, v, ve, iconCap))
                                     channel.icon = textOf(value);
                             });
        }
        if (wanted == Field::None)
            return;
        field = wanted;
        text.clear();
        textCut = false;
        textCap = cap;
        if (empty)
            endField();
    }

    void endTag(QByteArrayView name)
    {
        if (name == "programme") {
            if (item == Item::Programme)
                endProgramme();
            else
                breakItem();
        } else if (name == "channel") {
            if (item == Item::Channel)
                endChannel();
            else
                breakItem();
        } else if (name == "tv") {
            breakItem();
            // The closing `tv` tag is the sign that the body was not cut short; finish returns
            // false without it.
            complete = true;
        } else if (field != Field::None) {
            // An end tag that does not match the open field spoils the item; with no field open,
            // the end tags of unknown elements are ignored.
            if (name == fieldName())
                endField();
            else {
                broken = true;
                field = Field::None;
            }
        }
    }

    QByteArrayView fieldName() const
    {
        switch (field) {
        case Field::Name:
            return "display-name";
        case Field::Title:
            return "title";
        case Field::Description:
            return "desc";
        case Field::Category:
            return "category";
        case Field::None:
            break;
        }
        return {};
    }

    void endField()
    {
        // Done before decoding, or the half character would show up as a replacement sign.
        if (textCut)
            dropCutCharacter(text);
        QString value = textOf(text);
        switch (field) {
        case Field::Name:
            channel.name = std::move(value);
            break;
        case Field::Title:
            programme.title = std::move(value);
            break;
        case Field::Description:
            programme.description = std::move(value);
            break;
        case Field::Category:
            programme.category = std::move(value);
            break;
        case Field::None:
            break;
        }
        field = Field::None;
    }

    // An item still open is left out: a new one began, or its end never came.
    void breakItem()
    {
        if (item != Item::None)
            ++counts.leftOut;
        item = Item::None;
        field = Field::None;
    }

    void beginProgramme(const char *p, const char *e)
    {
        item = Item::Programme;
        broken = false;
        programme = GuideProgramme();
        bool haveStart = false;
        const bool wellFormed = forEachAttribute(p, e, [&](QByteArrayView attribute, const char *v, const char *ve) {
            const QByteArrayView value(v, ve - v);
            if (attribute == "start") {
                const auto at = time.read(value);
                haveStart = at.has_value();
                programme.start = at.value_or(0);
            } else if (attribute == "stop") {
                // A stop that cannot be read counts as missing: the next start ends it.
                programme.stop = time.read(value).value_or(GuideProgramme::unknown);
            } else if (attribute == "channel") {
                QByteArray id;
                // An id over its cap leaves the channel at -1, as an unknown id does, and the
                // programme is then marked broken.
                if (appendDecoded(id, v, ve, idCap))
                    programme.channel = channelIndex.value(id, -1);
            }
        });
        if (!wellFormed || !haveStart || programme.channel < 0)
            broken = true;
    }

    void endProgramme()
    {
        item = Item::None;
        field = Field::None;
        // A stop at or before the start is refused here, while an unknown one passes:
        // ProgrammeOrder ends it at the channel's next start.
        const bool reversed = programme.stop != GuideProgramme::unknown && programme.stop <= programme.start;
        if (broken || reversed || programme.title.isEmpty()) {
            ++counts.leftOut;
            return;
        }
        order.add(std::move(programme));
    }

    void beginChannel(const char *p, const char *e)
    {
        item = Item::Channel;
        broken = false;
        channel = GuideChannel();
        channelId.clear();
        const bool wellFormed = forEachAttribute(p, e, [&](QByteArrayView attribute, const char *v, const char *ve) {
            // An over-long id is cleared, not cut, because two long ids could share their first
            // 256 bytes.
            if (attribute == "id" && !appendDecoded(channelId, v, ve, idCap))
                channelId.clear();
        });
        if (!wellFormed || channelId.isEmpty())
            broken = true;
    }

    void endChannel()
    {
        item = Item::None;
        field = Field::None;
        // For a repeated id the first channel stays, and later programmes with that id go to it.
        // Once maxChannels is reached new channels are refused, so their programmes find no index
        // either.
        if (broken || channelIndex.contains(channelId) || channelIndex.size() >= limits.maxChannels) {
            ++counts.leftOut;
            return;
        }
        // Numbers are given out without gaps, 0, 1, 2, since refused channels take none;
        // ProgrammeOrder uses them as positions in a vector.
        const int index = int(channelIndex.size());
        channelIndex.insert(channelId, index);
        channel.id = QString::fromUtf8(channelId);
        if (channel.name.isEmpty())
            channel.name = channel.id;
        counting.channel(index, channel);
    }
};

XmltvReader::XmltvReader(GuideSink &sink, const QTimeZone &serverZone, Limits limits)
    : d_(std::make_unique<Private>(sink, serverZone, limits))
{
}

XmltvReader::XmltvReader(GuideSink &sink, const QTimeZone &serverZone)
    : XmltvReader(sink, serverZone, Limits())
{
}

XmltvReader::~XmltvReader() = default;

bool XmltvReader::feed(const char *bytes, qsizetype size)
{
    d_->counts.inputBytes += size;
    return d_->gzip.feed(bytes, size);
}

bool XmltvReader::finish()
{
    // An item still open is counted before the held programmes go to the sink. They are handed on
    // even when the result is false, so the caller has to heed the result before it keeps what the
    // sink received.
    d_->breakItem();
    d_->order.finish();
    return d_->complete && d_->gzip.ended() && !d_->gzip.failed();
}

XmltvReader::Counts XmltvReader::counts() const
{
    Counts counts = d_->counts;
    counts.leftOut += d_->order.leftOut();
    return counts;
}

bool XmltvReader::tooLarge() const
{
    return d_->tooLarge;
}
