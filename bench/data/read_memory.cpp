// Peak memory and time of reading a crafted save file of a given size: a stream whose root is
// an object array declared as long as the reader's limits allow, all of it one run of nulls,
// padded to the size by a string object. `inner` puts one reference after the run, so the nulls
// are not the array's tail. Prints the outcome, the peak resident set (getrusage) and the time.
//   bench_read_memory MEGABYTES [tail|inner]
#include <sys/resource.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "data/save_format.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;

void Le(Bytes& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

Bytes Crafted(std::size_t size, bool inner) {
    Bytes b{0};
    Le(b, 1), Le(b, 0xFFFFFFFF), Le(b, 1), Le(b, 0);
    // As many slots as the file's size times 16 (the old reader's slot limit).
    const std::size_t slotsWanted = size * 16;
    const auto slots = static_cast<std::uint32_t>(slotsWanted > 0x7FFFFFFF ? 0x7FFFFFFF : slotsWanted);
    b.push_back(16), Le(b, 1), Le(b, slots);
    b.push_back(14), Le(b, inner ? slots - 1 : slots);
    if (inner) b.push_back(9), Le(b, 2);
    // The padding string: 5-byte length prefix, then 'a's up to the size.
    const std::size_t pad = size - b.size() - 1 - 4 - 5 - 1;
    b.push_back(6), Le(b, 2);
    std::uint32_t n = static_cast<std::uint32_t>(pad);
    for (int i = 0; i < 4; ++i, n >>= 7) b.push_back(static_cast<std::uint8_t>((n & 0x7F) | 0x80));
    b.push_back(static_cast<std::uint8_t>(n));
    b.insert(b.end(), pad, 'a');
    b.push_back(11);
    return b;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s MEGABYTES [tail|inner]\n", argv[0]);
        return 2;
    }
    const auto size = static_cast<std::size_t>(std::atof(argv[1]) * 1024 * 1024);
    const bool inner = argc > 2 && std::strcmp(argv[2], "inner") == 0;
    const Bytes file = Crafted(size, inner);
    const auto start = std::chrono::steady_clock::now();
    std::string outcome = "read";
    try {
        hh::SaveFormat::DecodeUserData(file);
    } catch (const std::exception& e) {
        outcome = e.what();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    std::printf("%zu bytes (%s): peak RSS %.1f MB, %.3f s: %s\n", file.size(), inner ? "inner" : "tail",
                static_cast<double>(ru.ru_maxrss) / 1024.0, seconds, outcome.c_str());
    return 0;
}
