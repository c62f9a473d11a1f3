#pragma once
// Reads an XMLTV guide as its bytes arrive, in pieces of any size, never holding more than
// one tag and one capped text: channels (<channel id> with its display-name and icon) and
// programmes (<programme start stop channel> with title, desc and category), handed to a
// GuideSink as they close. A gzip body is inflated on the way.
//
// The tokenizer is the program's own: the format uses a handful of elements, and a scanner
// that looks for '<' with memchr and skips every element it does not know reads several
// times faster than QXmlStreamReader (bench/guide_import). A broken item (unclosed or
// misnested tags, bad attributes, bad times, an undeclared channel) is left out and reading
// goes on after it; invalid UTF-8 reads as U+FFFD.

#include "guide_records.h"

#include <QTimeZone>

#include <memory>

class XmltvReader
{
public:
    struct Limits
    {
        qint64 maxXmlBytes = qint64(2) << 30; // after inflating
        int maxChannels = 100'000;
    };
    struct Counts
    {
        qint64 inputBytes = 0; // as fed, compressed or not
        qint64 xmlBytes = 0;
        qint64 channels = 0;
        qint64 programmes = 0; // handed on
        qint64 leftOut = 0;    // broken, undeclared channel, reversed, overlapped away
    };

    // Times without an offset are on `serverZone`'s clock.
    XmltvReader(GuideSink &sink, const QTimeZone &serverZone, Limits limits);
    XmltvReader(GuideSink &sink, const QTimeZone &serverZone);
    ~XmltvReader();

    // False once the input is refused: past the limit, or broken gzip. Later input is ignored.
    bool feed(const char *bytes, qsizetype size);
    // The end of the input: hands on the programmes still waiting. True when the document
    // was whole (its </tv> came and a gzip body ended), so that a cut download is told apart.
    bool finish();

    Counts counts() const;
    bool tooLarge() const;

private:
    struct Private;
    std::unique_ptr<Private> d_;
};
