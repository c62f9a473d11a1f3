#pragma once
// A check macro small enough for programs that run under wine without Qt: a failed check
// prints where and what, and the program's exit code counts the failures.

#include <cstdio>
#include <string>

namespace wintest {

inline int failures = 0;

inline void fail(const char *file, int line, const char *what, const std::string &detail)
{
    ++failures;
    std::fprintf(stderr, "%s:%d: FAILED %s%s%s\n", file, line, what, detail.empty() ? "" : " -- ", detail.c_str());
}

inline int finish(const char *program)
{
    std::printf("%s: %s (%d failed)\n", program, failures ? "FAIL" : "PASS", failures);
    std::fflush(stdout);
    return failures ? 1 : 0;
}

} // namespace wintest

// CHECK(condition, case name): the case name tells which table row failed.
#define CHECK(condition, row) \
    ((condition) ? void() : ::wintest::fail(__FILE__, __LINE__, #condition, row))
