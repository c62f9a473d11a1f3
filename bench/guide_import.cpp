// Importing a whole programme guide: a generated XMLTV file (the demo server's generator,
// 14 days of many channels) read in 1 MB pieces as a download delivers them, through the
// reader into a new store swapped in at the end. Side by side on the same bytes: our reader
// alone (no store) and QXmlStreamReader's bare token loop. Peak memory is the import's
// rise above the idle process; the store's size is set against the XML's.
//
//   guide_import [--channels N] [--days D] [--file PATH] [--store PATH] [--keep]

#include "bench_table.h"

#include "guide/guide_writer.h"
#include "guide/xmltv_reader.h"

#include "xmltv.h"

#include "support/peak_memory.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <zlib.h>

#include <cstdio>

namespace {

constexpr qint64 piece = 1 << 20;

struct NullSink : GuideSink
{
    qint64 programmes = 0;
    void channel(int, const GuideChannel &) override {}
    void programme(const GuideProgramme &) override { ++programmes; }
};

// Feeds the file to `take` piece by piece; the bytes read.
template<typename Take>
qint64 readPieces(const QString &path, Take take)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    QByteArray buffer(piece, Qt::Uninitialized);
    qint64 total = 0;
    for (;;) {
        const qint64 read = file.read(buffer.data(), piece);
        if (read <= 0)
            break;
        take(buffer.constData(), qsizetype(read));
        total += read;
    }
    return total;
}

// The file gzip-compressed as panels send it (zlib's default level); false on failure.
bool compressFile(const QString &from, const QString &to)
{
    QFile out(to);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    z_stream z{};
    deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    QByteArray packed(piece, Qt::Uninitialized);
    bool ok = true;
    const auto pass = [&](const char *bytes, qsizetype size, int flush) {
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes));
        z.avail_in = uInt(size);
        do {
            z.next_out = reinterpret_cast<Bytef *>(packed.data());
            z.avail_out = uInt(packed.size());
            deflate(&z, flush);
            const qint64 made = packed.size() - qint64(z.avail_out);
            ok = ok && out.write(packed.constData(), made) == made;
        } while (z.avail_out == 0);
    };
    readPieces(from, [&](const char *bytes, qsizetype size) { pass(bytes, size, Z_NO_FLUSH); });
    pass(nullptr, 0, Z_FINISH);
    deflateEnd(&z);
    return ok;
}

double mbPerSecond(qint64 bytes, qint64 ns)
{
    return double(bytes) / 1e6 / (double(ns) / 1e9);
}

std::string rate(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.0f MB/s", value);
    return text;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    auto option = [&](const QString &name, const QString &fallback) {
        const qsizetype at = args.indexOf(name);
        return at >= 0 && at + 1 < args.size() ? args[at + 1] : fallback;
    };
    const int channels = option(QStringLiteral("--channels"), QStringLiteral("4500")).toInt();
    const int days = option(QStringLiteral("--days"), QStringLiteral("14")).toInt();
    QTemporaryDir work;
    const QString xmlPath = option(QStringLiteral("--file"), work.filePath(QStringLiteral("guide.xml")));
    const QString storePath = option(QStringLiteral("--store"), work.filePath(QStringLiteral("guide.sqlite")));

    if (!QFileInfo::exists(xmlPath)) {
        QFile out(xmlPath);
        if (!out.open(QIODevice::WriteOnly))
            return 1;
        const std::int64_t from = QDateTime(QDate(2027, 1, 1), QTime(0, 0), QTimeZone(3 * 3600)).toSecsSinceEpoch();
        demo::xmltv::generate(channels, days, from, [&](std::string_view text) {
            return out.write(text.data(), qint64(text.size())) == qint64(text.size());
        });
    }
    const qint64 xmlBytes = QFileInfo(xmlPath).size();
    std::printf("guide: %d channels x %d days, %.1f MB of XML\n", channels, days, double(xmlBytes) / 1e6);

    // A warm-up pass brings the file into the page cache, so every pass below reads memory.
    readPieces(xmlPath, [](const char *, qsizetype) {});
    const QTimeZone zone("Europe/Istanbul");

    // The import: reader and store, as GuideImport's thread runs them. Twice: the first run
    // gives the peak memory (the heap and the page cache start cold), the second the time.
    qint64 imported = 0;
    const auto importOnce = [&]() -> qint64 {
        QElapsedTimer clock;
        clock.start();
        GuideWriter writer(storePath, qint64(8) << 30);
        if (!writer.begin())
            return -1;
        XmltvReader reader(writer, zone);
        readPieces(xmlPath, [&](const char *bytes, qsizetype size) { reader.feed(bytes, size); });
        if (!reader.finish() || !writer.commit(QDateTime::currentMSecsSinceEpoch())) {
            std::printf("import failed: %s\n", qPrintable(writer.error()));
            return -1;
        }
        imported = reader.counts().programmes;
        return clock.nsecsElapsed();
    };
    const qint64 idle = peakmemory::resident();
    peakmemory::resetPeak();
    const qint64 coldNs = importOnce();
    const qint64 rise = peakmemory::peak() - idle;
    const qint64 importNs = importOnce();
    if (coldNs < 0 || importNs < 0)
        return 1;
    std::printf("first import: %.2f s\n", double(coldNs) / 1e9);
    QElapsedTimer timer;
    const qint64 storeBytes = QFileInfo(storePath).size();

    // The same guide as a gzip body: inflated on the way, into a second store.
    const QString gzipPath = work.filePath(QStringLiteral("guide.xml.gz"));
    qint64 gzipNs = -1;
    if (compressFile(xmlPath, gzipPath)) {
        readPieces(gzipPath, [](const char *, qsizetype) {});
        timer.start();
        GuideWriter writer(work.filePath(QStringLiteral("gzip.sqlite")), qint64(8) << 30);
        XmltvReader reader(writer, zone);
        if (writer.begin()) {
            readPieces(gzipPath, [&](const char *bytes, qsizetype size) { reader.feed(bytes, size); });
            if (reader.finish() && writer.commit(QDateTime::currentMSecsSinceEpoch()))
                gzipNs = timer.nsecsElapsed();
        }
        std::printf("gzip: %.1f MB compressed (%.1f×)\n", double(QFileInfo(gzipPath).size()) / 1e6,
                    double(xmlBytes) / double(QFileInfo(gzipPath).size()));
        QFile::remove(gzipPath);
    }

    // Our reader alone.
    NullSink sink;
    timer.restart();
    {
        XmltvReader reader(sink, zone);
        readPieces(xmlPath, [&](const char *bytes, qsizetype size) { reader.feed(bytes, size); });
        reader.finish();
    }
    const qint64 readerNs = timer.nsecsElapsed();

    // QXmlStreamReader: every token read, no text kept (its bare speed).
    timer.restart();
    qint64 tokens = 0;
    {
        QXmlStreamReader xml;
        readPieces(xmlPath, [&](const char *bytes, qsizetype size) {
            xml.addData(QByteArray(bytes, size));
            while (!xml.atEnd()) {
                if (xml.readNext() == QXmlStreamReader::Invalid)
                    break;
                ++tokens;
            }
        });
    }
    const qint64 qtNs = timer.nsecsElapsed();

    const double importRate = mbPerSecond(xmlBytes, importNs);
    const double readerRate = mbPerSecond(xmlBytes, readerNs);
    const double qtRate = mbPerSecond(xmlBytes, qtNs);
    std::printf("import: %lld programmes in %.2f s (%.0f MB/s, %.0f programmes/s), peak +%.1f MB, store %.1f MB\n",
                static_cast<long long>(imported), double(importNs) / 1e9, importRate,
                double(imported) / (double(importNs) / 1e9), double(rise) / 1e6, double(storeBytes) / 1e6);
    if (gzipNs > 0)
        std::printf("import of the gzip body: %.2f s (%.0f MB/s of XML)\n", double(gzipNs) / 1e9,
                    mbPerSecond(xmlBytes, gzipNs));
    std::printf("reader alone: %.2f s (%.0f MB/s), %lld programmes\n", double(readerNs) / 1e9, readerRate,
                static_cast<long long>(sink.programmes));
    std::printf("QXmlStreamReader tokens: %.2f s (%.0f MB/s), %lld tokens\n", double(qtNs) / 1e9, qtRate,
                static_cast<long long>(tokens));
    if (args.contains(QStringLiteral("--keep")))
        std::printf("kept: %s\n", qPrintable(xmlPath));
    else if (!args.contains(QStringLiteral("--file")))
        QFile::remove(xmlPath);

    const double sizeRatio = double(storeBytes) / double(xmlBytes);
    bench::tableRow("guide: reader, MB of XML a second", rate(readerRate), rate(qtRate) + " (QXmlStreamReader)",
                    readerRate / qtRate, "≥ 100 MB/s", readerRate >= 100);
    bench::tableRow("guide: import into the store", rate(importRate), rate(qtRate) + " (QXmlStreamReader)",
                    importRate / qtRate, "≥ 100 MB/s", importRate >= 100);
    if (gzipNs > 0)
        bench::tableRow("guide: import of a gzip body", rate(mbPerSecond(xmlBytes, gzipNs)),
                        rate(qtRate) + " (QXmlStreamReader, plain)", mbPerSecond(xmlBytes, gzipNs) / qtRate,
                        "≥ 100 MB/s", mbPerSecond(xmlBytes, gzipNs) >= 100);
    bench::tableRow("guide: import peak memory above idle", bench::mb(double(rise) / 1e6), "—", -1, "≤ 150 MB",
                    rise <= qint64(150) << 20);
    char ratioText[32];
    std::snprintf(ratioText, sizeof ratioText, "%.2f×", sizeRatio);
    bench::tableRow("guide: store size / XML size", bench::mb(double(storeBytes) / 1e6) + " (" + ratioText + ")",
                    bench::mb(double(xmlBytes) / 1e6) + " XML", sizeRatio, "≤ 0.6×", sizeRatio <= 0.6);
    return 0;
}
