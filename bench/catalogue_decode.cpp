// How long a big movie list takes from the last byte of the answer to the finished
// VodStream list, and how much memory the list holds, next to a bare Boost.JSON parse, a
// bare simdjson parse and Python's json.loads of the same bytes. Two shapes of answer come
// from movie_titles.h: the benchmark's own long records and short provider-like ones.

#include "bench_table.h"
#include "movie_titles.h"

#include "api/answer.h"
#include "api/xtream_api.h"
#include "app/heap_tuning.h"
#include "lists/catalogue_model.h"
#include "support/await_task.h"
#include "support/test_server.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryFile>

#include <simdjson.h>

#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int runs = 5;

size_t heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// Of the whole process, every thread.
long minorFaults()
{
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Milliseconds of one call, after one untimed call that warms memory and caches.
double timeMs(const std::function<void()> &work)
{
    std::vector<double> samples;
    work();
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        samples.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return median(samples);
}

struct Figures
{
    double simdjsonMs = 0;
    double boostMs = 0;
    double decodeMs = 0;   // our decode on the calling thread
    double lastByteMs = 0; // last body byte to the list, through the real client
    double faults = 0;     // minor page faults from the last body byte to the list
    double reloadFaults = 0; // the same while the previous list is still held
    double listMb = 0;
    double programMb = 0; // the list, the grid's entries and the folded index
    double boostTreeMb = 0;
    double pythonMs = 0;
    qsizetype records = 0;
};

// Python 3's json.loads plus a list of dicts of the six members a movie card uses, timed
// inside Python on the same bytes; median of `runs` after one warm run. 0 without python3.
double pythonMs(const std::string &body)
{
    QTemporaryFile file;
    if (!file.open() || file.write(body.data(), qint64(body.size())) != qint64(body.size()))
        qFatal("cannot write the answer for Python");
    file.flush();
    static const char *const script = R"(
import json, sys, time
data = open(sys.argv[1], 'rb').read()
keys = ('stream_id', 'name', 'stream_icon', 'container_extension', 'rating', 'added')
samples = []
for i in range(int(sys.argv[2]) + 1):
    start = time.perf_counter()
    movies = [{k: m.get(k) for k in keys} for m in json.loads(data) if isinstance(m, dict)]
    samples.append(time.perf_counter() - start)
    del movies
samples = sorted(samples[1:])
print(samples[len(samples) // 2] * 1000)
)";
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"), QString::fromLatin1(script), file.fileName(), QString::number(runs)});
    if (!python.waitForFinished(-1) || python.exitCode() != 0)
        return 0;
    return python.readAllStandardOutput().trimmed().toDouble();
}

// The grid's entries for a movie list, as the movie screen makes them.
std::vector<CatalogueEntry> gridEntries(const QList<VodStream> &list)
{
    std::vector<CatalogueEntry> entries;
    entries.reserve(size_t(list.size()));
    for (const VodStream &movie : list)
        entries.push_back({movie.raw, movie.idSpan, movie.nameSpan, movie.iconSpan, movie.rating, movie.added, false});
    return entries;
}

Figures measure(const std::string &body, int count)
{
    Figures figures;
    const QByteArray bytes = QByteArray::fromStdString(body);
    const std::string_view text(bytes.constData(), size_t(bytes.size()));

    {
        simdjson::dom::parser parser;
        const simdjson::padded_string padded(body);
        figures.simdjsonMs = timeMs([&] {
            simdjson::dom::element root;
            if (parser.parse(padded).get(root) != simdjson::SUCCESS)
                qFatal("simdjson rejected the answer");
        });
    }

    figures.boostMs = timeMs([&] {
        if (!json::parse(text))
            qFatal("Boost.JSON rejected the answer");
    });
    {
        const size_t before = heapInUse();
        const auto tree = json::parse(text);
        figures.boostTreeMb = double(heapInUse() - before) / 1e6;
    }

    figures.decodeMs = timeMs([&] {
        if (!decodeAnswer(bytes, ContentKind::Vod))
            qFatal("the answer did not decode");
    });
    {
        const size_t before = heapInUse();
        QList<VodStream> list = std::get<QList<VodStream>>(decodeAnswer(bytes, ContentKind::Vod)->records);
        const size_t grown = heapInUse() - before;
        // The list keeps the answer's bytes (its raw objects are slices of them), so they count too.
        const bool sharesBytes = !list.isEmpty() && list.front().raw.text().data() >= bytes.constData()
                                 && list.front().raw.text().data() < bytes.constData() + bytes.size();
        figures.listMb = double(grown + (sharesBytes ? size_t(bytes.size()) : 0)) / 1e6;
        figures.records = list.size();
        {
            const CatalogueModel::Arrangement shown = CatalogueModel::arrange(gridEntries(list), SortMode::original);
            figures.programMb = double(heapInUse() - before + (sharesBytes ? size_t(bytes.size()) : 0)) / 1e6;
        }
    }
    figures.pythonMs = pythonMs(body);

    // Through the real client and a loopback server; the clock starts when the exchange ends.
    TestServer server;
    server.reply("/player_api.php", ScriptedReply::json(body));
    XtreamApi client(Credentials(server.base(), server.base(), "bench", "bench"));
    QElapsedTimer clock;
    clock.start();
    qint64 finishedAt = 0;
    long faultsAtFinish = 0;
    XtreamRequests::setFinishedProbeForTesting([&] {
        finishedAt = clock.nsecsElapsed();
        faultsAtFinish = minorFaults();
    });
    std::vector<double> samples, faults, reloadFaults;
    for (int i = 0; i <= runs; ++i) {
        client.clearCache();
        const auto outcome = awaitTask(client.vodStreams());
        const qint64 doneAt = clock.nsecsElapsed();
        if (!outcome.ok() || outcome.value->size() != count)
            qFatal("the client did not deliver the list");
        if (i > 0) {
            samples.push_back(double(doneAt - finishedAt) / 1e6);
            faults.push_back(double(minorFaults() - faultsAtFinish));
        }
    }
    // A reload while the grid still shows the previous list: both are alive at the end.
    std::optional<QList<VodStream>> previous;
    for (int i = 0; i <= runs; ++i) {
        client.clearCache();
        auto outcome = awaitTask(client.vodStreams());
        if (!outcome.ok() || outcome.value->size() != count)
            qFatal("the client did not deliver the list");
        if (i > 0)
            reloadFaults.push_back(double(minorFaults() - faultsAtFinish));
        previous = std::move(*outcome.value);
    }
    XtreamRequests::setFinishedProbeForTesting(nullptr);
    figures.lastByteMs = median(samples);
    figures.faults = median(faults);
    figures.reloadFaults = median(reloadFaults);
    return figures;
}

} // namespace

int main(int argc, char **argv)
{
    // As the program does at start-up; BENCH_COLD_HEAP=1 leaves glibc's defaults, to see
    // what the tuning earns.
    if (qEnvironmentVariableIntValue("BENCH_COLD_HEAP") != 1)
        keepHeapWarmForLargeLists();
    QCoreApplication app(argc, argv);
    std::printf("catalogue_decode: get_vod_streams answers, medians of %d warm runs\n", runs);
    std::printf("%-9s %8s %9s | %9s %9s %9s %9s %12s | %7s %7s | %8s %6s %6s %10s | %7s %7s\n", "bytes", "movies",
                "answer", "simdjson", "boost", "python", "decode", "lastbyte>list", "xsimd", "/python", "list",
                "xbytes", "xprog", "boost tree", "faults", "reload");
    struct Shape
    {
        const char *name;  // in the detail lines
        std::string label; // in the table's rows
        std::string (*make)(int);
    };
    const Shape shapes[] = {{"bench", "", [](int count) { return bench::movieAnswer(count); }},
                            {"provider", ", provider-like bytes", bench::providerMovieAnswer}};
    struct Row
    {
        std::string label;
        Figures figures;
        double answerMb;
    };
    std::vector<Row> rows;
    for (const Shape &shape : shapes) {
        for (const int count : {100'000, 250'000}) {
            const std::string body = shape.make(count);
            const Figures f = measure(body, count);
            const double answerMb = double(body.size()) / 1e6;
            std::printf("%-9s %8d %7.1fMB | %7.1fms %7.1fms %7.1fms %7.1fms %10.1fms | %6.2fx %6.1fx | %6.1fMB %5.2fx "
                        "%5.2fx %8.1fMB | %7.0f %7.0f\n",
                        shape.name, count, answerMb, f.simdjsonMs, f.boostMs, f.pythonMs, f.decodeMs, f.lastByteMs,
                        f.lastByteMs / f.simdjsonMs, f.pythonMs / f.lastByteMs, f.listMb, f.listMb / answerMb,
                        f.programMb / answerMb, f.boostTreeMb, f.faults, f.reloadFaults);
            rows.push_back({std::to_string(count / 1000) + "k movies" + shape.label, f, answerMb});
        }
    }
    std::printf("decode: our decode on the calling thread (validate, index, build the list)\n"
                "lastbyte>list: through XtreamApi::vodStreams from a loopback server, worker hop included\n"
                "xsimd: lastbyte>list over the bare simdjson DOM parse; /python: Python's json.loads + dicts over it\n"
                "list: heap held by the finished list, the answer bytes it shares included\n"
                "xprog: the list, the grid's entries and the folded index over the answer bytes\n"
                "faults, reload: minor page faults of the whole process from the last byte to the list, median;\n"
                "  reload while the previous list is still held\n");
    for (const Row &row : rows) {
        const Figures &f = row.figures;
        const double xsimd = f.lastByteMs / f.simdjsonMs;
        const double xlist = f.listMb / row.answerMb;
        const double xprogram = f.programMb / row.answerMb;
        char ratio[32];
        bench::tableRow("last byte → list, " + row.label, bench::ms(f.lastByteMs),
                        bench::ms(f.simdjsonMs) + " simdjson", xsimd, "≤ 2×", xsimd <= 2);
        if (f.pythonMs > 0) {
            std::snprintf(ratio, sizeof ratio, "%.1f× faster", f.pythonMs / f.lastByteMs);
            bench::tableRow("last byte → list against Python json.loads + dicts, " + row.label, ratio,
                            bench::ms(f.pythonMs) + " Python", f.lastByteMs / f.pythonMs, "≥ 12× faster",
                            f.pythonMs / f.lastByteMs >= 12);
        }
        std::snprintf(ratio, sizeof ratio, "%.2f×", xlist);
        bench::tableRow("list memory / answer bytes, " + row.label, ratio, "—", -1, "≤ 1.5×", xlist <= 1.5);
        std::snprintf(ratio, sizeof ratio, "%.2f×", xprogram);
        bench::tableRow("shown grid memory (list + entries + index) / answer bytes, " + row.label, ratio, "—", -1,
                        "≤ 2×", xprogram <= 2);
        bench::tableRow("page faults from last byte to list, " + row.label, std::to_string(long(f.faults)), "—", -1,
                        "no fault storm (≤ 2,000)", f.faults <= 2000);
        bench::tableRow("page faults on a reload while the previous list is alive, " + row.label,
                        std::to_string(long(f.reloadFaults)), "—", -1, "≤ 2,000", f.reloadFaults <= 2000);
    }
    return 0;
}
