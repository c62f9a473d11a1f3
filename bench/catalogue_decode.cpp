// How long a big movie list takes from the last byte of the answer to the finished
// VodStream list, and how much memory the list holds, next to a bare Boost.JSON parse and
// a bare simdjson parse of the same bytes. The answers come from movie_titles.h.

#include "bench_table.h"
#include "movie_titles.h"

#include "api/answer.h"
#include "api/xtream_api.h"
#include "app/heap_tuning.h"
#include "support/await_task.h"
#include "support/test_server.h"

#include <QCoreApplication>
#include <QElapsedTimer>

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
    double listMb = 0;
    double boostTreeMb = 0;
    qsizetype records = 0;
};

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
    }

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
    std::vector<double> samples, faults;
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
    XtreamRequests::setFinishedProbeForTesting(nullptr);
    figures.lastByteMs = median(samples);
    figures.faults = median(faults);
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
    std::printf("%8s %9s | %9s %9s %9s %12s | %7s %7s | %8s %6s %10s | %7s\n", "movies", "answer", "simdjson",
                "boost", "decode", "lastbyte>list", "xsimd", "xboost", "list", "xbytes", "boost tree", "faults");
    std::vector<std::pair<int, Figures>> all;
    for (const int count : {100'000, 250'000}) {
        const std::string body = bench::movieAnswer(count);
        const Figures f = measure(body, count);
        const double answerMb = double(body.size()) / 1e6;
        std::printf("%8d %7.1fMB | %7.1fms %7.1fms %7.1fms %10.1fms | %6.2fx %6.2fx | %6.1fMB %5.2fx %8.1fMB | %7.0f\n",
                    count, answerMb, f.simdjsonMs, f.boostMs, f.decodeMs, f.lastByteMs,
                    f.lastByteMs / f.simdjsonMs, f.lastByteMs / f.boostMs, f.listMb, f.listMb / answerMb,
                    f.boostTreeMb, f.faults);
        all.emplace_back(count, f);
        all.back().second.listMb /= answerMb; // kept as the ratio to the answer for the rows below
    }
    std::printf("decode: our decode on the calling thread (validate, index, build the list)\n"
                "lastbyte>list: through XtreamApi::vodStreams from a loopback server, worker hop included\n"
                "xsimd, xboost: lastbyte>list over the bare simdjson and Boost.JSON DOM parses\n"
                "list: heap held by the finished list, the answer bytes it shares included; goal <= 3x simdjson, <= 3x bytes\n"
                "faults: minor page faults of the whole process from the last byte to the list, median\n");
    for (const auto &[count, f] : all) {
        const std::string movies = std::to_string(count / 1000) + "k movies";
        bench::tableRow("last byte → list, " + movies, bench::ms(f.lastByteMs),
                        bench::ms(f.simdjsonMs) + " simdjson", f.lastByteMs / f.simdjsonMs, "≤ 3×",
                        f.lastByteMs / f.simdjsonMs <= 3);
        bench::tableRow("list memory / answer bytes, " + movies, std::to_string(f.listMb).substr(0, 4) + "×", "—",
                        -1, "≤ 3×", f.listMb <= 3);
        bench::tableRow("page faults from last byte to list, " + movies, std::to_string(long(f.faults)), "—", -1,
                        "no fault storm (≤ 2,000)", f.faults <= 2000);
    }
    return 0;
}
