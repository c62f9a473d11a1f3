// The parental lock leaving the adult movies out of a whole section of 250,000, as the
// movie screen does before it shows "Tüm İçerik": each record's category read back from
// its JSON on a worker thread. Beside it, a plain copy of the same list, which is what the
// screen pays with the lock off. The answer is a provider's, with 300 categories of which 12
// are adult.
//
// Usage: parental_filter [movies, default 250000]

#include "bench_table.h"
#include "movie_titles.h"

#include "api/answer.h"
#include "screens/parental_filter.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int runs = 7;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 250'000;
    const std::string text = bench::movieAnswer(count);
    const Answer answer = decodeAnswer(QByteArray::fromStdString(text), ContentKind::Vod);
    const auto *movies = answer ? std::get_if<QList<VodStream>>(&answer->records) : nullptr;
    if (!movies) {
        std::fprintf(stderr, "the answer did not decode into movies\n");
        return 1;
    }
    QSet<QString> adult;
    for (int category = 1; category <= 300; category += 25)
        adult.insert(QString::number(category));
    const ParentalFilter filter = ParentalFilter::of({{ContentKind::Vod, adult}});

    std::vector<double> filtered;
    std::vector<double> copied;
    qsizetype kept = 0;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        const QList<VodStream> left = QCoro::waitFor(filter.without(*movies, ContentKind::Vod));
        filtered.push_back(double(timer.nsecsElapsed()) / 1e6);
        kept = left.size();
        timer.restart();
        QList<VodStream> copy = *movies;
        copy.detach();
        copied.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::printf("%d movies (%zu bytes), %lld kept, %lld left out\n", count, text.size(), qlonglong(kept),
                qlonglong(movies->size() - kept));
    std::printf("lock on, on a worker: median %.1f ms; a plain copy of the list: median %.1f ms\n", median(filtered),
                median(copied));
    const double ours = median(filtered);
    // Off the UI thread, so it delays the list but never freezes the window; the list itself
    // takes over a second to arrive and decode at this size.
    bench::tableRow("parental lock over 250,000 movies (worker)", bench::ms(ours), bench::ms(median(copied)),
                    ours / std::max(median(copied), 0.001), "< 250 ms", ours < 250);
    return 0;
}
