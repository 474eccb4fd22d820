// Saving and loading each save file, beside the same work done by the .NET binary formatter
// (mono) in the same run. For each of the four first-launch files:
//   Encode / Decode   the records to and from MS-NRBF bytes in memory;
//   Save / Load       the same with the file: a plain create-write-close (as the .NET peer's
//                     File.Create) and a whole-file read;
//   SaveAtomic        what the game does: temporary file, fsync, rename over.
// When mcs and mono are present, the C# peer (tests/data/peer) is compiled, times itself, and a
// table of ratios (.NET time / our time) closes the output.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "data/default_content.hpp"
#include "data/save_format.hpp"
#include "platform/storage/data_folder.hpp"

#include <unistd.h>

namespace hh {
namespace {

using Bytes = std::vector<std::uint8_t>;

// One save file as the benchmarks see it, with its record type hidden behind two functions so that
// four different types go through the same registration loop. The name serves both as the file
// name on disk and as the second half of the benchmark name, as in "Encode/zmain.dat".
struct SaveFile {
    std::string name;
    std::function<Bytes()> encode;
    std::function<void(const Bytes&)> decode;
};

std::vector<SaveFile> Files() {
    RecordList<PlayerData> chars;
    chars.Clear();
    for (const PlayerData& p : DefaultContent::Characters()) chars.Add(p);
    // Needs at least one default character in the list.
    chars.Item(0).unlocked = true;
    RecordList<LevelData> levels;
    for (const LevelData& l : DefaultContent::Levels()) levels.Add(l);
    RecordList<HeightRecords> records;
    records.Clear();
    for (const HeightRecords& h : DefaultContent::Milestones()) records.Add(h);
    // The lists are captured by value because the benchmarks call these functions long after the
    // locals here are gone. Each decoder hands its result to DoNotOptimize so the work can't be
    // dropped as unused.
    return {
        {"zmain.dat", [] { return SaveFormat::Encode(UserData{}); },
         [](const Bytes& b) { benchmark::DoNotOptimize(SaveFormat::DecodeUserData(b)); }},
        {"zchar.dat", [chars] { return SaveFormat::Encode(chars); },
         [](const Bytes& b) { benchmark::DoNotOptimize(SaveFormat::DecodeCharacters(b)); }},
        {"zlev.dat", [levels] { return SaveFormat::Encode(levels); },
         [](const Bytes& b) { benchmark::DoNotOptimize(SaveFormat::DecodeLevels(b)); }},
        {"zrec.dat", [records] { return SaveFormat::Encode(records); },
         [](const Bytes& b) { benchmark::DoNotOptimize(SaveFormat::DecodeHeightRecords(b)); }},
    };
}

void PlainWrite(const std::string& path, const Bytes& bytes) {
    // Mode "wb" truncates, so every iteration rewrites the same path from empty. There is no fsync
    // here, so the time leaves out the flush that SaveAtomic pays for.
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) throw std::runtime_error("cannot write " + path);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// Captures each benchmark's time per iteration in microseconds, and prints as usual.
class Capture : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> micros;
    void ReportRuns(const std::vector<Run>& runs) override {
        // Keeps single runs and skips aggregates such as mean or median. The adjusted time comes
        // in the benchmark's own unit, so it is microseconds only because main registers each one
        // with kMicrosecond.
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration) micros[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

// Runs a command line and appends its output to `out`, so a caller that reuses the string must
// clear it first. True means the command started and exited with 0.
bool Shell(const std::string& command, std::string* out) {
    std::FILE* p = ::popen((command + " 2>&1").c_str(), "r");
    if (p == nullptr) return false;
    char buf[4096];
    size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out->append(buf, n);
    return ::pclose(p) == 0;
}

void ComparePeer(const Capture& ours, const std::string& dir) {
    const std::string source = std::string(HANDHOLD_SOURCE_DIR) + "/tests/data/peer/Handhold.cs";
    std::string out;
    if (!Shell("command -v mcs && command -v mono", &out)) {
        std::printf("\n.NET peer: mcs or mono is missing; no comparison\n");
        return;
    }
    // Drops the tool paths that `command -v` printed.
    out.clear();
    const std::string exe = dir + "/Handhold.exe";
    // The second call runs only if the compile succeeded, and empties `out` first, leaving just
    // the peer's lines to parse. If the compile fails, `out` still holds its messages for the
    // printout below.
    if (!Shell("mcs -nologo -out:" + exe + " " + source, &out) ||
        !Shell("mono " + exe + " bench " + dir + " 2000", &(out = ""))) {
        std::printf("\n.NET peer failed:\n%s\n", out.c_str());
        return;
    }
    std::printf("\n.NET binary formatter (mono), microseconds per operation, and the ratio .NET / ours:\n");
    std::printf("%-10s %-8s %10s %10s %8s\n", "file", "op", "ours", ".NET", "ratio");
    char file[64];
    double enc = 0, dec = 0, save = 0, load = 0;
    for (const char* line = out.c_str(); *line != '\0';) {
        // The width 63 leaves room for the terminator in `file`. Lines that don't yield all five
        // values are passed over.
        if (std::sscanf(line, "%63s encode_us %lf decode_us %lf save_us %lf load_us %lf", file, &enc, &dec, &save, &load) == 5) {
            const std::pair<const char*, double> ops[] = {{"Encode", enc}, {"Decode", dec}, {"Save", save}, {"Load", load}};
            for (const auto& [op, net] : ops) {
                // The peer's file name must equal SaveFile::name for the keys to meet. A benchmark
                // that didn't run, for instance one filtered out on the command line, gets no row.
                const auto it = ours.micros.find(std::string(op) + "/" + file);
                if (it == ours.micros.end()) continue;
                // Above 1 means ours is faster: 30 us against our 10 us prints 3.0x.
                std::printf("%-10s %-8s %10.2f %10.2f %7.1fx\n", file, op, it->second, net, net / it->second);
            }
        }
        const char* next = std::strchr(line, '\n');
        if (next == nullptr) break;
        line = next + 1;
    }
}

}  // namespace
}  // namespace hh

int main(int argc, char** argv) {
    using namespace hh;
    // The process id keeps simultaneous runs out of each other's folder.
    const std::string dir = (std::filesystem::temp_directory_path() / ("handhold-bench-" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(dir);
    const DataFolder folder(dir);
    for (const SaveFile& f : Files()) {
        const Bytes bytes = f.encode();
        const std::string path = dir + "/" + f.name;
        // The lambdas copy `f`, `bytes` and `path`, which die with each pass of the loop, before
        // anything runs. `folder` is taken by reference and must outlive the run.
        benchmark::RegisterBenchmark(("Encode/" + f.name).c_str(), [f](benchmark::State& s) {
            for (auto _ : s) benchmark::DoNotOptimize(f.encode());
        })->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("Decode/" + f.name).c_str(), [f, bytes](benchmark::State& s) {
            for (auto _ : s) f.decode(bytes);
        })->Unit(benchmark::kMicrosecond);
        // Encoding is inside the timed loop, so Save and SaveAtomic cover encode plus write, as
        // Load covers read plus decode.
        benchmark::RegisterBenchmark(("Save/" + f.name).c_str(), [f, path](benchmark::State& s) {
            for (auto _ : s) PlainWrite(path, f.encode());
        })->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("SaveAtomic/" + f.name).c_str(), [f, &folder](benchmark::State& s) {
            for (auto _ : s) folder.WriteAtomic("/" + f.name, f.encode());
        })->Unit(benchmark::kMicrosecond);
        // Reads the file that SaveAtomic wrote under the same name, so it has to be registered
        // after it.
        benchmark::RegisterBenchmark(("Load/" + f.name).c_str(), [f, &folder](benchmark::State& s) {
            for (auto _ : s) f.decode(*folder.Read("/" + f.name));
        })->Unit(benchmark::kMicrosecond);
    }
    benchmark::Initialize(&argc, argv);
    Capture capture;
    benchmark::RunSpecifiedBenchmarks(&capture);
    // Needs the captured times, so it follows the run, and it builds the peer inside `dir`, so it
    // precedes the removal.
    ComparePeer(capture, dir);
    benchmark::Shutdown();
    std::filesystem::remove_all(dir);
    return 0;
}
