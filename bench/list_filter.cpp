// Searching and sorting 250,000 movie names in the grid's model (CatalogueModel), the way
// the search field drives it: one setQuery per key stroke while a query is typed letter
// by letter and deleted again. Beside it, the A → Z order the model builds next to a bare
// std::sort and std::stable_sort of an index vector over the same names folded beforehand.
//
// Usage: list_filter [movies, default 250000]

#include "bench_table.h"
#include "movie_titles.h"

#include "app/heap_tuning.h"
#include "lists/catalogue_model.h"
#include "lists/norm.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <numeric>
#include <random>
#include <vector>

namespace {

// Builds a fixed-seed list of movie entries, hands it to one CatalogueModel, and times that model
// first while queries are typed and deleted, then while its order switches to A → Z. The same
// names, folded once into a separate vector, serve as the reference: they give the expected hit
// count for each query and the input of the bare sorts. Both loops make one pass more than the
// constants say, because the first pass is dropped as warm-up. The search part must leave the
// query empty, since the order check at the end compares all rows.
constexpr int filterRounds = 5;
constexpr int sortRuns = 7;

// Takes a copy because sorting reorders the samples. Needs at least one value; the seven sort
// samples give index 3, the true middle, while an even count gives the upper of the two middle
// values.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double maximum(const std::vector<double> &values)
{
    return *std::max_element(values.begin(), values.end());
}

// Runs the work once and returns wall time in milliseconds, keeping the fraction: 1,500,000 ns
// gives 1.5.
double timeMs(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

// The tiles VodController hands the model, with the names of the movie answers.
std::vector<CatalogueModel::Entry> movieEntries(int count)
{
    // The constant seed and the fixed order of draws (name, rating, date) make every run search
    // and sort the same names.
    std::mt19937 random(42);
    std::vector<CatalogueModel::Entry> entries;
    entries.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        const QString name = QString::fromStdString(bench::movieTitle(random, bench::allWords));
        const QString image =
            QStringLiteral("https://image.tmdb.org/t/p/w600_and_h900_bestv2/%1.jpg").arg(i, 8, 16, QLatin1Char('0'));
        // Tenths from 0.0 to 9.9.
        const double rating = bench::pick(random, 100) / 10.0;
        entries.emplace_back(QString::number(100000 + i), name, image, rating,
                             1600000000 + bench::pick(random, 100000000));
    }
    return entries;
}

// What the model must show for a query: every entry whose folded name holds it.
qsizetype expectedHits(const std::vector<QString> &folded, const QString &query)
{
    // The query is folded the same way as the names, so the plain substring test ignores the same
    // differences on both sides.
    const QString needle = norm(query);
    return std::count_if(folded.begin(), folded.end(), [&](const QString &name) { return name.contains(needle); });
}

// Samples of one query over all timed rounds. Typing and deleting stay apart because a longer
// query can only narrow the hits, while a shorter one can only widen them.
struct Strokes
{
    std::vector<double> grow, shrink;
};

} // namespace

int main(int argc, char **argv)
{
    keepHeapWarmForLargeLists(); // as the program does at start-up
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 250'000;

    const std::vector<CatalogueModel::Entry> entries = movieEntries(count);
    // Position i here belongs to entry i, so these positions can be compared with the model's row
    // numbers later. Folding happens outside every timed section.
    std::vector<QString> folded;
    folded.reserve(entries.size());
    for (const auto &entry : entries)
        folded.push_back(norm(entry.name()));

    CatalogueModel model;
    CatalogueModel::Arrangement arranged;
    const double arrangeMs = timeMs([&] { arranged = CatalogueModel::arrange(entries, SortMode::original); });
    // Moves the arrangement into the model, so this step is timed without a copy and arranged must
    // not be read afterwards.
    const double adoptMs = timeMs([&] { model.setArrangement(std::move(arranged)); });
    std::printf("list_filter: %d movie names, arrange (folding, worker thread) %.1f ms, "
                "setArrangement (UI thread) %.2f ms\n\n",
                count, arrangeMs, adoptMs);

    // Typing and deleting, one setQuery per key stroke.
    const QString queries[] = {QStringLiteral("haber"), QStringLiteral("aşk"), QStringLiteral("the"),
                               QStringLiteral("qzx"), QStringLiteral("istanbul")};
    std::vector<Strokes> perQuery(std::size(queries));
    for (int round = 0; round <= filterRounds; ++round) { // round 0 only warms up
        for (size_t q = 0; q < std::size(queries); ++q) {
            const QString &query = queries[q];
            // For "the" this sets "t", "th" and "the", which adds three samples per timed round.
            for (qsizetype typed = 1; typed <= query.size(); ++typed) {
                const double ms = timeMs([&] { model.setQuery(query.left(typed)); });
                if (round > 0)
                    perQuery[q].grow.push_back(ms);
            }
            // Checked outside the timed calls and in the warm-up round too; a wrong row count
            // aborts the run, so no figures are printed for a wrong filter.
            if (model.rowCount() != expectedHits(folded, query))
                qFatal("the model shows %d rows for \"%s\", expected %lld", model.rowCount(), qPrintable(query),
                       qlonglong(expectedHits(folded, query)));
            // Goes down to length 0: "the" is followed by "th", "t" and the empty query. Each next
            // query therefore starts from the full list, and typing and deleting yield equally
            // many samples.
            for (qsizetype typed = query.size() - 1; typed >= 0; --typed) {
                const double ms = timeMs([&] { model.setQuery(query.left(typed)); });
                if (round > 0)
                    perQuery[q].shrink.push_back(ms);
            }
        }
    }
    std::printf("search, ms per key stroke (setQuery), %d rounds, original order\n", filterRounds);
    std::printf("%-10s %7s | %9s %9s | %9s %9s\n", "query", "hits", "type med", "type max", "del med", "del max");
    std::vector<double> all, allGrow, allShrink;
    for (size_t q = 0; q < std::size(queries); ++q) {
        const Strokes &s = perQuery[q];
        // Padding is done on the QString because printf counts bytes for its width, and the "ş" of
        // "aşk" takes two in UTF-8.
        std::printf("%s %7lld | %9.2f %9.2f | %9.2f %9.2f\n", qPrintable(queries[q].leftJustified(10)),
                    qlonglong(expectedHits(folded, queries[q])), median(s.grow), maximum(s.grow), median(s.shrink),
                    maximum(s.shrink));
        // Pools strokes, not per-query medians, so long queries weigh more: "istanbul" gives 40 of
        // the 110 typing samples.
        allGrow.insert(allGrow.end(), s.grow.begin(), s.grow.end());
        allShrink.insert(allShrink.end(), s.shrink.begin(), s.shrink.end());
    }
    all = allGrow;
    all.insert(all.end(), allShrink.begin(), allShrink.end());
    std::printf("%-10s %7s | %9.2f %9.2f | %9.2f %9.2f\n", "all", "", median(allGrow), maximum(allGrow),
                median(allShrink), maximum(allShrink));
    const double typingMs = median(allGrow);
    std::printf("typing, query grown letter by letter: median %.2f ms (goal: <= 2 ms) %s; every stroke: median "
                "%.2f ms, max %.2f ms\n\n",
                median(allGrow), median(allGrow) <= 2.0 ? "met" : "MISSED", median(all), maximum(all));

    // A → Z: the model's own order next to sorting the pre-folded names directly. The three
    // take turns, each round starting with another, so load drifts spread over all three.
    std::vector<double> modelMs, showMs, sortMs, stableMs;
    std::vector<int> sorted, stable;
    const auto byName = [&](int a, int b) { return folded[size_t(a)] < folded[size_t(b)]; };
    const std::function<void()> sides[] = {
        [&] {
            // untimed: back to the server's order
            model.setArrangement(CatalogueModel::reorder(model.catalogue(), SortMode::original));
            // Declared outside both timed calls because the first fills it and the second moves it
            // into the model.
            CatalogueModel::Arrangement sortedAz;
            modelMs.push_back(timeMs([&] { sortedAz = CatalogueModel::reorder(model.catalogue(), SortMode::az); }));
            showMs.push_back(timeMs([&] { model.setArrangement(std::move(sortedAz)); }));
        },
        [&] {
            sortMs.push_back(timeMs([&] {
                sorted.assign(size_t(count), 0);
                // Restores 0, 1, 2, … inside the timing, as the previous run left the indices
                // already sorted.
                std::iota(sorted.begin(), sorted.end(), 0);
                std::sort(sorted.begin(), sorted.end(), byName);
            }));
        },
        [&] {
            stableMs.push_back(timeMs([&] {
                stable.assign(size_t(count), 0);
                std::iota(stable.begin(), stable.end(), 0);
                std::stable_sort(stable.begin(), stable.end(), byName);
            }));
        },
    };
    // Run 0 goes 0, 1, 2, run 1 goes 1, 2, 0, and run 2 goes 2, 0, 1. Eight runs leave seven
    // samples per list once the first is erased.
    for (int run = 0; run <= sortRuns; ++run)
        for (int side = 0; side < 3; ++side)
            sides[(run + side) % 3]();
    // The first run of each only warmed up.
    for (auto *samples : {&modelMs, &showMs, &sortMs, &stableMs})
        samples->erase(samples->begin());
    // Only the stable result can be compared: equal names keep their original order there, while
    // std::sort may leave them in any order.
    if (model.shownRows() != stable)
        qFatal("the model's A → Z order differs from a stable sort of the folded names");

    const double m = median(modelMs), s = median(sortMs), st = median(stableMs);
    std::printf("A → Z, medians of %d runs (names folded beforehand for the bare sorts)\n", sortRuns);
    std::printf("%-26s %9s %9s\n", "", "median", "max");
    std::printf("%-26s %7.1fms %7.1fms\n", "reorder(az), worker", m, maximum(modelMs));
    std::printf("%-26s %7.1fms %7.1fms\n", "setArrangement, UI thread", median(showMs), maximum(showMs));
    std::printf("%-26s %7.1fms %7.1fms\n", "std::sort of indices", s, maximum(sortMs));
    std::printf("%-26s %7.1fms %7.1fms\n", "std::stable_sort of indices", st, maximum(stableMs));
    // The goal is judged against std::sort alone; the stable ratio is printed for information.
    std::printf("model / std::sort %.2fx, model / std::stable_sort %.2fx (goal: <= 1.5x) %s\n", m / s, m / st,
                m / s <= 1.5 ? "met" : "MISSED");
    bench::tableRow("search per key stroke, 250k names (median while typing)", bench::ms(typingMs), "—", -1,
                    "≤ 2 ms", typingMs <= 2.0);
    bench::tableRow("A → Z order, 250k names", bench::ms(m), bench::ms(s) + " std::sort", m / s, "≤ 1.5×",
                    m / s <= 1.5);
    // A missed goal still ends with 0; only a wrong result stops the program, through qFatal.
    return 0;
}
