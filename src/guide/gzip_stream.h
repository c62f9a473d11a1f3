#pragma once
// A body that may be gzip (a ".gz" guide, or "Content-Encoding: gzip" kept as sent): the
// first bytes tell, and the inflated bytes come out piece by piece as the input arrives.
// Anything else passes through as it is.

#include <QByteArray>

#include <functional>
#include <memory>

class GzipStream
{
public:
    // `out` receives each run of plain bytes; it returns false to stop.
    using Output = std::function<bool(const char *bytes, qsizetype size)>;
    explicit GzipStream(Output out);
    ~GzipStream();
    GzipStream(const GzipStream &) = delete;
    GzipStream &operator=(const GzipStream &) = delete;

    // False once the input is broken gzip or the output asked to stop; later input is ignored.
    bool feed(const char *bytes, qsizetype size);
    // Whether the input ended where a gzip stream may end (always so for plain input).
    bool ended() const;
    bool failed() const { return failed_; }
    bool compressed() const { return mode_ == Mode::Gzip; }

private:
    enum class Mode { Unknown, Plain, Gzip };
    bool inflate(const char *bytes, qsizetype size);

    Output out_;
    Mode mode_ = Mode::Unknown;
    bool failed_ = false;
    bool memberEnded_ = false;
    char first_ = 0; // a lone first byte, until the second tells the kind
    bool haveFirst_ = false;
    struct Zlib;
    std::unique_ptr<Zlib> zlib_;
};
