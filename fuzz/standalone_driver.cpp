// Runs a fuzz target without libFuzzer, for the ordinary build and ctest: every seed file
// once, then simple random mutations of the seeds (bit and byte changes, inserted
// tokens, cut and repeated ranges, splices of two seeds) until the time is up.
//
// Usage: fuzz_<target> [--seconds S] [--seed N] <file or folder>...
// S defaults to $ZARVIO_FUZZ_SECONDS, else 3; N to $ZARVIO_FUZZ_SEED, else the clock.
// An input that crashes is written to crash-<target>-<pid> in the current folder
// (or $ZARVIO_FUZZ_CRASH_DIR) before the process dies.

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv);

namespace {

using Input = std::vector<uint8_t>;
constexpr size_t maxSize = 256 * 1024;

// What the crash handler writes out; set before each run.
const uint8_t *currentData = nullptr;
size_t currentSize = 0;
char crashPath[4096];

void onCrash(int signal)
{
    // Only async-signal-safe calls here.
    const int fd = ::open(crashPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
        size_t written = 0;
        while (written < currentSize) {
            const ssize_t n = ::write(fd, currentData + written, currentSize - written);
            if (n <= 0)
                break;
            written += size_t(n);
        }
        ::close(fd);
        static const char note[] = "\nfuzz: the crashing input was written to ";
        [[maybe_unused]] ssize_t ignored = ::write(2, note, sizeof note - 1);
        ignored = ::write(2, crashPath, std::strlen(crashPath));
        ignored = ::write(2, "\n", 1);
    }
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void run(const Input &input)
{
    currentData = input.data();
    currentSize = input.size();
    LLVMFuzzerTestOneInput(input.data(), input.size());
}

bool readFile(const std::filesystem::path &path, Input &out)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    out.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    if (out.size() > maxSize)
        out.resize(maxSize);
    return true;
}

// Bytes and words that matter to JSON text and to addresses; random bytes rarely hit them.
const std::array<std::string_view, 32> tokens{
    "\"", "\\", "{", "}", "[", "]", ",", ":", "null", "true", "-0", "1e400", "0e999999999999",
    "18446744073709551616", "9223372036854775807", "-9223372036854775809", "1.5", "\\u0000",
    "\\ud83d\\ude00", "\\ud800", "\xc4\xb0", "\xff", "\xed\xa0\x80", "\"\":", "[[[[[[[[",
    "http://", "https://", "@", "%", "[::1]", ":443", "zsb1:"};

class Mutator
{
public:
    explicit Mutator(uint64_t seed) : random_(seed) {}

    size_t below(size_t n) { return n ? size_t(random_() % n) : 0; }

    void mutate(Input &data, const std::vector<Input> &seeds)
    {
        switch (below(8)) {
        case 0: // flip one bit
            if (!data.empty())
                data[below(data.size())] ^= uint8_t(1u << below(8));
            break;
        case 1: // one byte anything
            if (!data.empty())
                data[below(data.size())] = uint8_t(random_());
            break;
        case 2: { // insert a token
            const auto token = tokens[below(tokens.size())];
            data.insert(data.begin() + std::ptrdiff_t(below(data.size() + 1)), token.begin(), token.end());
            break;
        }
        case 3: { // delete a range
            if (data.empty())
                break;
            const size_t at = below(data.size());
            const size_t length = 1 + below(std::min<size_t>(64, data.size() - at));
            data.erase(data.begin() + std::ptrdiff_t(at), data.begin() + std::ptrdiff_t(at + length));
            break;
        }
        case 4: // truncate
            data.resize(below(data.size() + 1));
            break;
        case 5: { // repeat a range
            if (data.empty())
                break;
            const size_t at = below(data.size());
            const size_t length = 1 + below(std::min<size_t>(256, data.size() - at));
            const Input chunk(data.begin() + std::ptrdiff_t(at), data.begin() + std::ptrdiff_t(at + length));
            data.insert(data.begin() + std::ptrdiff_t(below(data.size() + 1)), chunk.begin(), chunk.end());
            break;
        }
        case 6: { // splice: our head, another seed's tail
            const Input &other = seeds[below(seeds.size())];
            const size_t cut = below(data.size() + 1);
            const size_t from = below(other.size() + 1);
            data.resize(cut);
            data.insert(data.end(), other.begin() + std::ptrdiff_t(from), other.end());
            break;
        }
        default: { // a digit or a quote somewhere else, as numbers and strings are most of it
            if (data.empty())
                break;
            static constexpr std::string_view pick = "0123456789\"-.eE+ \t";
            data[below(data.size())] = uint8_t(pick[below(pick.size())]);
            break;
        }
        }
        if (data.size() > maxSize)
            data.resize(maxSize);
    }

private:
    std::mt19937_64 random_;
};

} // namespace

int main(int argc, char **argv)
{
    LLVMFuzzerInitialize(&argc, &argv);

    double seconds = 3;
    if (const char *env = std::getenv("ZARVIO_FUZZ_SECONDS"))
        seconds = std::atof(env);
    uint64_t seed = uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
    if (const char *env = std::getenv("ZARVIO_FUZZ_SEED"))
        seed = std::strtoull(env, nullptr, 10);
    std::vector<std::filesystem::path> paths;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--seconds" && i + 1 < argc)
            seconds = std::atof(argv[++i]);
        else if (arg == "--seed" && i + 1 < argc)
            seed = std::strtoull(argv[++i], nullptr, 10);
        else
            paths.emplace_back(arg);
    }

    const std::string name = std::filesystem::path(argv[0]).filename().string();
    const char *crashDir = std::getenv("ZARVIO_FUZZ_CRASH_DIR");
    std::snprintf(crashPath, sizeof crashPath, "%s/crash-%s-%d", crashDir ? crashDir : ".", name.c_str(),
                  int(::getpid()));
    for (int signal : {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL})
        std::signal(signal, onCrash);

    std::vector<Input> seeds;
    for (const auto &path : paths) {
        std::vector<std::filesystem::path> files;
        if (std::filesystem::is_directory(path)) {
            for (const auto &entry : std::filesystem::directory_iterator(path))
                if (entry.is_regular_file())
                    files.push_back(entry.path());
            std::sort(files.begin(), files.end()); // the same order on every run, for --seed
        } else {
            files.push_back(path);
        }
        for (const auto &file : files) {
            Input input;
            if (!readFile(file, input)) {
                std::fprintf(stderr, "%s: cannot read %s\n", name.c_str(), file.c_str());
                return 2;
            }
            seeds.push_back(std::move(input));
        }
    }
    if (seeds.empty())
        seeds.emplace_back(); // the empty input still gets mutated into something

    const auto start = std::chrono::steady_clock::now();
    for (const Input &input : seeds)
        run(input);

    Mutator mutator(seed);
    const auto deadline = start + std::chrono::duration<double>(seconds);
    uint64_t mutated = 0;
    Input data;
    for (;;) {
        // The clock is read once per 16 runs: it costs as much as a small input.
        if (mutated % 16 == 0 && std::chrono::steady_clock::now() >= deadline)
            break;
        // A few stacked changes, now and then on the previous result instead of a fresh seed.
        if (data.empty() || mutator.below(4) != 0)
            data = seeds[mutator.below(seeds.size())];
        const size_t changes = 1 + mutator.below(4);
        for (size_t i = 0; i < changes; ++i)
            mutator.mutate(data, seeds);
        run(data);
        ++mutated;
    }
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const uint64_t total = seeds.size() + mutated;
    std::printf("%s: %zu seeds and %llu mutated inputs in %.1f s (%.0f exec/s), seed %llu\n", name.c_str(),
                seeds.size(), static_cast<unsigned long long>(mutated), took, took > 0 ? double(total) / took : 0.0,
                static_cast<unsigned long long>(seed));
    return 0;
}
