/*
 * Sorts a byte stream into gzip or plain by its first two bytes, then sends the inflated or
 * unchanged bytes to the output callback. A first byte that arrives alone is held until the second
 * settles the matter. Once inflating or the callback fails, failed_ stays set and feed refuses
 * further input.
 */
#include "gzip_stream.h"

#include <zlib.h>

#include <cstring>

struct GzipStream::Zlib
{
    z_stream stream{};
    QByteArray out = QByteArray(256 << 10, Qt::Uninitialized);
    // 15 is the largest window, 32 KB, and adding 16 makes zlib expect a gzip header and check the
    // trailer.
    Zlib() { inflateInit2(&stream, 15 + 16); }
    ~Zlib() { inflateEnd(&stream); }
};

GzipStream::GzipStream(Output out)
    : out_(std::move(out))
{
}

GzipStream::~GzipStream() = default;

bool GzipStream::feed(const char *bytes, qsizetype size)
{
    if (failed_)
        return false;
    if (size <= 0)
        return true;
    if (mode_ == Mode::Unknown) {
        if (!haveFirst_) {
            first_ = bytes[0];
            haveFirst_ = true;
            ++bytes;
            --size;
            if (size == 0)
                return true;
        }
        const bool gzip = quint8(first_) == 0x1f && quint8(bytes[0]) == 0x8b;
        mode_ = gzip ? Mode::Gzip : Mode::Plain;
        if (gzip)
            zlib_ = std::make_unique<Zlib>();
        // The held byte goes in ahead of the rest, so the output sees the bytes in their order.
        const char head = first_;
        if (!(gzip ? inflate(&head, 1) : out_(&head, 1))) {
            failed_ = true;
            return false;
        }
    }
    const bool ok = mode_ == Mode::Gzip ? inflate(bytes, size) : out_(bytes, size);
    if (!ok)
        failed_ = true;
    return ok;
}

bool GzipStream::inflate(const char *bytes, qsizetype size)
{
    z_stream &z = zlib_->stream;
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes));
    z.avail_in = uInt(size);
    // Until the input is used up and nothing waits inside zlib (a full buffer may hide more).
    do {
        // Several gzip members one after the other make one file (as `cat a.gz b.gz` does).
        if (memberEnded_) {
            if (z.avail_in == 0)
                break;
            inflateReset(&z);
            memberEnded_ = false;
        }
        z.next_out = reinterpret_cast<Bytef *>(zlib_->out.data());
        z.avail_out = uInt(zlib_->out.size());
        const int result = ::inflate(&z, Z_NO_FLUSH);
        const qsizetype made = zlib_->out.size() - qsizetype(z.avail_out);
        // Z_BUF_ERROR only says that no progress was possible this time, so it is not treated as
        // damage here.
        if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR)
            return false;
        if (made > 0 && !out_(zlib_->out.constData(), made))
            return false;
        if (result == Z_STREAM_END)
            memberEnded_ = true;
        else if (made == 0 && z.avail_in == 0)
            break;
        else if (made == 0 && result == Z_BUF_ERROR)
            return false;
    } while (z.avail_in > 0 || z.avail_out == 0);
    return true;
}

bool GzipStream::ended() const
{
    if (failed_)
        return false;
    if (mode_ == Mode::Gzip)
        return memberEnded_;
    return true;
}
