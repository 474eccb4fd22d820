// The record of a level's best climb, and the book of them kept in the data folder
// ("ghosts.json"). A record holds what a ghost needs (the climber's height every tenth of a
// second, the time each 10 m marker was first reached) and what it takes to play the climb again
// exactly: the shared generator's state when the climb's scene set up, the settings that change
// a run (sound draws from the generator, the weather's bursts do, the leap assist holds taps),
// and every input event of the climb in the replay file's own text, its frames counted from the
// scene's first frame (1).
//
// Times are whole frames (1/60 s), heights of the samples whole centimetres: the file is exact
// and the same on every platform. A climb longer than kMaxFrames (three hours: the built-in
// player takes over an hour for 5000 m) is not kept.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hh {

// What, besides the generator and the taps, decides how a climb plays out.
struct RunSettings {
    bool sound = true;       // the grunts and cries draw from the generator only while sound is on
    int background = 0;      // the weather the climb was set up with (0 to 3)
    bool assist = false;     // the leap assist holds early taps for their best frame
    int character = 0;       // the figure climbing (its look only)

    bool operator==(const RunSettings&) const = default;
};

struct ClimbRecord {
    static constexpr int kFramesPerSecond = 60;
    static constexpr int kFramesPerSample = 6;            // ten samples a second
    static constexpr long long kMaxFrames = 3LL * 60 * 60 * 60;  // three hours of climbing
    static constexpr int kMarkerGap = 10;                 // metres between the wall's markers

    int level = 0;
    bool won = false;
    long long firstLeapFrame = 0;  // the frame of the first leap, from the scene's first frame (1)
    long long endFrame = 0;        // the frame that ended the climb (win, death or time-out)
    float height = 0.0f;           // the highest hold reached, metres (the climb's height record)
    std::vector<std::int32_t> heightsCm;   // the climber's height at firstLeapFrame + 6 k, cm
    std::vector<std::int32_t> splitFrames; // frames after the first leap at which 10 m, 20 m, ... was reached
    std::array<std::uint32_t, 4> random{};  // the generator as the climb's scene set up
    RunSettings settings;
    std::string input;  // the climb's input events, one a line, in the replay file's form

    // Seconds from the first leap to the end.
    double time() const { return static_cast<double>(endFrame - firstLeapFrame) / kFramesPerSecond; }
    long long climbFrames() const { return endFrame - firstLeapFrame; }

    // The record's height (metres) `seconds` after the first leap, between its samples in a
    // straight line; before the first sample its first, after the last its last. Zero for a
    // record without samples.
    float HeightAt(double seconds) const;
    // Seconds after the first leap at which marker `k` (k = 1 for 10 m) was reached, or nothing.
    std::optional<double> SplitTime(int k) const;

    bool operator==(const ClimbRecord&) const = default;
};

// Whether `candidate` takes the place of `current` (nullptr: none yet) as the level's record.
// A win beats any climb that did not win and a win only by being faster (in frames); a climb
// that did not win is kept only while the level has never been won and only above the record.
bool ReplacesRecord(const ClimbRecord& candidate, const ClimbRecord* current, bool levelWon);

// A split against the record, as the screen shows it: "-1.2 s" ahead, "+0.8 s" behind (tenths,
// rounded half away from zero; "-0.0 s" never: a tie is "+0.0 s").
std::string SplitText(double delta);

// The records by level index.
class GhostBook {
public:
    static constexpr const char* kFileName = "/ghosts.json";
    static constexpr const char* kDamagedName = "/ghosts.json.damaged";
    static constexpr int kVersion = 1;
    static constexpr int kMaxLevel = 63;  // level indices a file may name (0 to this)

    const ClimbRecord* Find(int level) const;
    // Puts `record` in when it replaces the level's record (ReplacesRecord); true if it did.
    bool Offer(const ClimbRecord& record, bool levelWon);
    void Put(const ClimbRecord& record) { records_[record.level] = record; }
    const std::map<int, ClimbRecord>& records() const { return records_; }
    bool empty() const { return records_.empty(); }

    // The file's text: {"game": "handhold", "kind": "ghosts", "version": 1, "records": [...]}.
    std::string Encode() const;
    // Reads a file's text; nothing, with `error` set to why, for anything that is not a
    // well-formed book (a damaged file is refused as a whole, never half read).
    static std::optional<GhostBook> Decode(std::string_view text, std::string& error);

private:
    std::map<int, ClimbRecord> records_;
};

}  // namespace hh
