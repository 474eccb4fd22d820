/*
 * Keeps one best climb per level and turns the collection into JSON text and back. A finished
 * climb goes through Offer, which asks ReplacesRecord whether it beats the level's stored one.
 * Playback reads a record by time through HeightAt and SplitTime. Decoding trusts nothing in the
 * text: small typed readers throw a Fault at the first bad value, and Decode turns that into an
 * error message and no book.
 */
#include "data/climb_record.hpp"

#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "platform/core/input_script.hpp"

namespace hh {

using nlohmann::json;

// Linear interpolation between samples: with samples 100 and 200, a quarter of the way between
// them gives 125 cm, returned as 1.25 m. Times outside the samples hold the first or last height.
float ClimbRecord::HeightAt(double seconds) const {
    if (heightsCm.empty()) return 0.0f;
    const double at = seconds * kFramesPerSecond / kFramesPerSample;
    // Written as a negated test so that a NaN time also lands here instead of reaching the cast to
    // an index.
    if (!(at > 0.0)) return static_cast<float>(heightsCm.front()) / 100.0f;
    const double last = static_cast<double>(heightsCm.size() - 1);
    // Leaving here at the last sample keeps i + 1 below inside the list.
    if (at >= last) return static_cast<float>(heightsCm.back()) / 100.0f;
    const auto i = static_cast<size_t>(at);
    const double f = at - static_cast<double>(i);
    const double cm = heightsCm[i] + (heightsCm[i + 1] - heightsCm[i]) * f;
    return static_cast<float>(cm / 100.0);
}

// Splits count from 1, so k = 1 reads element 0; a k below 1 or past the last split gives nullopt.
std::optional<double> ClimbRecord::SplitTime(int k) const {
    if (k < 1 || static_cast<size_t>(k) > splitFrames.size()) return std::nullopt;
    return static_cast<double>(splitFrames[static_cast<size_t>(k - 1)]) / kFramesPerSecond;
}

// A win replaces any lost climb, and another win only with strictly fewer frames, so a tie keeps
// the old record. A lost climb counts only while the level is unwon, and then must be strictly
// higher than a stored lost one.
bool ReplacesRecord(const ClimbRecord& candidate, const ClimbRecord* current, bool levelWon) {
    if (candidate.won) return current == nullptr || !current->won || candidate.climbFrames() < current->climbFrames();
    // Tested before the null check: on a level already won, a lost climb is refused even when no
    // record is stored.
    if (levelWon) return false;
    if (current == nullptr) return true;
    return !current->won && candidate.height > current->height;
}

std::string SplitText(double delta) {
    const long long tenths = std::llround(delta * 10.0);
    const long long a = tenths < 0 ? -tenths : tenths;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%c%lld.%lld s", tenths < 0 ? '-' : '+', a / 10, a % 10);
    return buf;
}

const ClimbRecord* GhostBook::Find(int level) const {
    const auto it = records_.find(level);
    return it == records_.end() ? nullptr : &it->second;
}

// Copies the record in only when it wins. The write goes over the level's old entry, so a pointer
// got earlier from Find then shows the new climb.
bool GhostBook::Offer(const ClimbRecord& record, bool levelWon) {
    if (!ReplacesRecord(record, Find(record.level), levelWon)) return false;
    records_[record.level] = record;
    return true;
}

namespace {

// The keys here must match those ReadRecord asks for, since a missing key there refuses the whole
// book.
json RecordJson(const ClimbRecord& r) {
    return {{"level", r.level},
            {"won", r.won},
            {"firstLeapFrame", r.firstLeapFrame},
            {"endFrame", r.endFrame},
            {"height", r.height},
            {"heightsCm", r.heightsCm},
            {"splitFrames", r.splitFrames},
            {"random", r.random},
            {"settings",
             {{"sound", r.settings.sound},
              {"background", r.settings.background},
              {"assist", r.settings.assist},
              {"character", r.settings.character}}},
            {"input", r.input}};
}

// Reading: every field is checked for its type and range, and the first fault names itself.
struct Fault {
    // Message for the player of the readers below; Decode catches it and hands it out as its error
    // text.
    std::string what;
};

const json& Field(const json& o, const char* key) {
    const auto it = o.find(key);
    if (it == o.end()) throw Fault{std::string("no \"") + key + "\""};
    return *it;
}

// Both bounds are inclusive. A number written as 2.0 is refused, because the parser stores it as
// floating point.
long long Whole(const json& o, const char* key, long long lo, long long hi) {
    const json& v = Field(o, key);
    if (!v.is_number_integer()) throw Fault{std::string("\"") + key + "\" is not a whole number"};
    const long long n = v.get<long long>();
    if (n < lo || n > hi) throw Fault{std::string("\"") + key + "\" out of range"};
    return n;
}

bool Flag(const json& o, const char* key) {
    const json& v = Field(o, key);
    if (!v.is_boolean()) throw Fault{std::string("\"") + key + "\" is not true or false"};
    return v.get<bool>();
}

std::vector<std::int32_t> Wholes(const json& o, const char* key, size_t maxCount, long long lo, long long hi) {
    const json& v = Field(o, key);
    if (!v.is_array() || v.size() > maxCount) throw Fault{std::string("\"") + key + "\" is not a list of its size"};
    std::vector<std::int32_t> out;
    out.reserve(v.size());
    for (const json& e : v) {
        if (!e.is_number_integer()) throw Fault{std::string("\"") + key + "\" holds a value that is not a whole number"};
        const long long n = e.get<long long>();
        if (n < lo || n > hi) throw Fault{std::string("\"") + key + "\" holds a value out of range"};
        out.push_back(static_cast<std::int32_t>(n));
    }
    return out;
}

ClimbRecord ReadRecord(const json& o) {
    if (!o.is_object()) throw Fault{"a record is not an object"};
    ClimbRecord r;
    r.level = static_cast<int>(Whole(o, "level", 0, GhostBook::kMaxLevel));
    r.won = Flag(o, "won");
    r.firstLeapFrame = Whole(o, "firstLeapFrame", 1, ClimbRecord::kMaxFrames);
    // The lower bound is the first leap's frame, so that must be read first; it keeps the climb's
    // length from going negative.
    r.endFrame = Whole(o, "endFrame", r.firstLeapFrame, r.firstLeapFrame + ClimbRecord::kMaxFrames);
    const json& h = Field(o, "height");
    if (!h.is_number() || !std::isfinite(h.get<double>()) || h.get<double>() < 0 || h.get<double>() > 1e6)
        throw Fault{"\"height\" is not a height"};
    r.height = h.get<float>();
    const long long frames = r.endFrame - r.firstLeapFrame;
    // One sample at the start plus one per full sampling interval at most. The value bounds also
    // keep the difference of two neighbours, at most 200000000, within 32 bits for HeightAt.
    r.heightsCm = Wholes(o, "heightsCm", static_cast<size_t>(frames / ClimbRecord::kFramesPerSample + 1), -100000000, 100000000);
    r.splitFrames = Wholes(o, "splitFrames", 100000, 0, frames);
    const json& rnd = Field(o, "random");
    if (!rnd.is_array() || rnd.size() != 4) throw Fault{"\"random\" is not four numbers"};
    std::uint32_t any = 0;
    for (size_t i = 0; i < 4; ++i) {
        // Compared at 64 bits before narrowing, so a too large number is refused rather than cut
        // down to its low bits.
        if (!rnd[i].is_number_unsigned() || rnd[i].get<std::uint64_t>() > 0xFFFFFFFFull)
            throw Fault{"\"random\" holds a value that is not a 32-bit number"};
        r.random[i] = static_cast<std::uint32_t>(rnd[i].get<std::uint64_t>());
        any |= r.random[i];
    }
    if (any == 0) throw Fault{"\"random\" is all zero"};
    const json& s = Field(o, "settings");
    if (!s.is_object()) throw Fault{"\"settings\" is not an object"};
    r.settings.sound = Flag(s, "sound");
    r.settings.background = static_cast<int>(Whole(s, "background", 0, 3));
    r.settings.assist = Flag(s, "assist");
    r.settings.character = static_cast<int>(Whole(s, "character", 0, 1023));
    const json& in = Field(o, "input");
    if (!in.is_string()) throw Fault{"\"input\" is not text"};
    r.input = in.get<std::string>();
    std::string error;
    // Parsed only to prove that it can be; the record keeps the text itself.
    if (!ParseInputScript(r.input, error)) throw Fault{"\"input\" line " + error};
    return r;
}

}  // namespace

std::string GhostBook::Encode() const {
    json records = json::array();
    for (const auto& [level, r] : records_) records.push_back(RecordJson(r));
    const json file = {{"game", "handhold"}, {"kind", "ghosts"}, {"version", kVersion}, {"records", std::move(records)}};
    return file.dump() + "\n";
}

std::optional<GhostBook> GhostBook::Decode(std::string_view text, std::string& error) {
    // With exceptions turned off, malformed text comes back as a discarded value instead of a
    // throw.
    const json file = json::parse(text, nullptr, false);
    if (file.is_discarded()) {
        error = "not JSON";
        return std::nullopt;
    }
    try {
        if (!file.is_object()) throw Fault{"not an object"};
        const json& game = Field(file, "game");
        const json& kind = Field(file, "kind");
        if (game != "handhold" || kind != "ghosts") throw Fault{"not a book of best climbs"};
        const long long version = Whole(file, "version", 1, 1000000);
        if (version != kVersion) throw Fault{"version " + std::to_string(version) + " (this game reads " + std::to_string(kVersion) + ")"};
        const json& list = Field(file, "records");
        if (!list.is_array()) throw Fault{"\"records\" is not a list"};
        GhostBook book;
        for (const json& o : list) {
            ClimbRecord r = ReadRecord(o);
            // Refuses a repeated level, since storing it would silently overwrite the earlier
            // record.
            if (book.Find(r.level) != nullptr) throw Fault{"two records of level " + std::to_string(r.level)};
            book.records_[r.level] = std::move(r);
        }
        // Reached only when every record has passed; one bad record drops the whole book.
        return book;
    } catch (const Fault& f) {
        error = f.what;
    } catch (const json::exception& e) {
        error = e.what();
    }
    return std::nullopt;
}

}  // namespace hh
