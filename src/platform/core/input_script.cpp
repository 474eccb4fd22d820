/*
 * Turns replay text into events sorted by frame, plays them into the engine's Input, and writes
 * live input back out as lines the parser reads. ParseInputScript checks a line word by word and
 * gives up the whole script at the first bad one. ReplayPlayer then walks the sorted list with one
 * index, so Feed has to be called with rising frame numbers; it turns fractions of the screen into
 * pixels and remembers the touches it still has to release. InputRecorder does the reverse,
 * dividing pixels by the screen size, so a recording can be replayed at another size.
 */
#include "platform/core/input_script.hpp"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include <unistd.h>

#include "platform/core/engine.hpp"
#include "platform/core/input.hpp"
#include "platform/storage/output_file.hpp"
#include "platform/video/button.hpp"
#include "platform/video/key_names.hpp"

namespace hh {

namespace {

// Dropping '\r' as well lets files with CRLF line ends parse like the others.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

std::vector<std::string_view> Words(std::string_view s) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
        const size_t start = i;
        while (i < s.size() && s[i] != ' ' && s[i] != '\t') ++i;
        if (i > start) out.push_back(s.substr(start, i - start));
    }
    return out;
}

bool ParseFrame(std::string_view w, long long& out) {
    // Eighteen digits stay below 10^18, which fits a long long, so the sum below can't overflow.
    // Signs, points and exponents fail the digit test.
    if (w.empty() || w.size() > 18) return false;
    long long v = 0;
    for (char c : w) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    if (v < 1) return false;
    out = v;
    return true;
}

bool ParseFraction(std::string_view w, float& out) {
    // strtod needs a terminated string, which a view into the script doesn't give.
    const std::string s(w);
    char* end = nullptr;
    // strtod sets errno on a range error but doesn't reset it on success, so an old value would
    // refuse a good number.
    errno = 0;
    const double v = std::strtod(s.c_str(), &end);
    // The end test refuses trailing characters, as in "0.5x". NaN has to be caught by isfinite,
    // because both range comparisons are false for it.
    if (end != s.c_str() + s.size() || errno != 0 || !std::isfinite(v) || v < 0.0 || v > 1.0) return false;
    out = static_cast<float>(v);
    return true;
}

}  // namespace

std::string Excerpt(std::string_view text) {
    constexpr size_t kMaxShown = 32;
    std::string out;
    for (size_t i = 0; i < text.size() && i < kMaxShown; ++i) {
        // As a plain char, a byte from 0x80 up could be negative and index kHex out of bounds.
        // Byte 0xC3 gives the digits 12 and 3, shown as \xC3.
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7f) {
            out += static_cast<char>(c);
        } else {
            static constexpr char kHex[] = "0123456789ABCDEF";
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 0xf];
        }
    }
    if (text.size() > kMaxShown) out += "...";
    return out;
}

std::optional<std::vector<InputEvent>> ParseInputScript(std::string_view text, std::string& error) {
    // Editors on some systems start a UTF-8 text file with a byte-order mark.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());
    std::vector<InputEvent> events;
    size_t lineNo = 0;
    size_t pos = 0;
    // The last line needs no newline. Text that ends in one gives a final empty line, which ends
    // the loop, and empty text gives an empty list of events rather than an error.
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        // Sets the error and returns the empty result in one step; events parsed from earlier
        // lines are dropped with it.
        const auto bad = [&](const std::string& why) {
            error = std::to_string(lineNo) + ": " + why;
            return std::nullopt;
        };
        // A NUL means the file is not text: say that, rather than which word it happens to break.
        if (const size_t nul = line.find('\0'); nul != std::string_view::npos)
            return bad("NUL byte at column " + std::to_string(nul + 1) + " (a replay is plain text)");
        // Cut before trimming, so a line holding only a comment counts as blank. It also means
        // that no name in a script can contain '#'.
        if (const size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        line = Trim(line);
        if (line.empty()) {
            if (end == text.size()) break;
            continue;
        }
        // The trimmed line isn't empty and starts with a non-blank, so w[0] exists. The later
        // words need the size checks below.
        const std::vector<std::string_view> w = Words(line);
        InputEvent e;
        if (!ParseFrame(w[0], e.frame)) return bad("frame must be a whole number from 1, not \"" + Excerpt(w[0]) + "\"");
        if (w.size() < 2) return bad("missing event kind (touch, key, pad or button)");
        // The first word past what the event takes, quoted.
        const auto extra = [&](size_t taken) { return "; extra \"" + Excerpt(w[taken]) + "\""; };
        if (w[1] == "touch") {
            if (w.size() < 4) return bad("touch needs X and Y");
            if (w.size() > 5) return bad("touch takes X, Y and the frames held only" + extra(5));
            e.kind = InputEvent::Kind::Touch;
            if (!ParseFraction(w[2], e.point.x) || !ParseFraction(w[3], e.point.y))
                return bad("touch X and Y must be numbers from 0 to 1");
            // Without a fifth word, hold keeps its default of 1, which Feed plays as a tap.
            if (w.size() == 5 && (!ParseFrame(w[4], e.hold) || e.hold > kMaxTouchHoldFrames))
                return bad("frames held must be a whole number from 1 to " + std::to_string(kMaxTouchHoldFrames) + ", not \"" +
                           Excerpt(w[4]) + "\"");
        } else if (w[1] == "key") {
            if (w.size() < 3) return bad("key needs one NAME");
            if (w.size() > 3)
                return bad("key takes one NAME only" + extra(3) + " (a space in a name is written _, as in Left_Shift)");
            e.kind = InputEvent::Kind::Key;
            // The recorder writes a space of a key's name as '_' to keep the name one word; a
            // lone "_" is the underscore key itself.
            std::string name(w[2]);
            if (name.size() > 1) std::replace(name.begin(), name.end(), '_', ' ');
            e.key = KeyName(name);
            if (e.key.empty())
                return bad("unknown key name \"" + Excerpt(w[2]) +
                           "\" (names as the keyboard gives them: A, Space, Escape, Left, Left_Shift, ...)");
            // Input compares key names exactly, so another spelling that KeyName accepts is
            // refused here, with the right one quoted, rather than stored.
            if (e.key != name) {
                std::string written = e.key;
                std::replace(written.begin(), written.end(), ' ', '_');
                return bad("key name \"" + Excerpt(w[2]) + "\" is written \"" + Excerpt(written) + "\"");
            }
        } else if (w[1] == "pad") {
            if (w.size() < 3) return bad("pad needs one BUTTON");
            if (w.size() > 3) return bad("pad takes one BUTTON only" + extra(3));
            e.kind = InputEvent::Kind::Pad;
            if (std::find(kPadButtons.begin(), kPadButtons.end(), w[2]) == kPadButtons.end())
                return bad("unknown pad button \"" + Excerpt(w[2]) +
                           "\" (A, B, X, Y, Start, Back, DpadUp, DpadDown, DpadLeft, DpadRight)");
            e.key = std::string(w[2]);
        } else if (w[1] == "button") {
            if (w.size() < 3) return bad("button needs one NAME");
            if (w.size() > 3) return bad("button takes one NAME only" + extra(3));
            e.kind = InputEvent::Kind::Button;
            // The name can't be checked while parsing, as it depends on the objects present when
            // the frame is played; Feed looks it up then.
            e.key = std::string(w[2]);
        } else {
            return bad("unknown event kind \"" + Excerpt(w[1]) + "\" (touch, key, pad or button)");
        }
        events.push_back(std::move(e));
        if (end == text.size()) break;
    }
    // Lines may come in any frame order, but Feed needs them ascending. The stable sort keeps file
    // order within a frame: frames 5, 2, 5 become 2, then the first 5, then the second.
    std::stable_sort(events.begin(), events.end(), [](const InputEvent& a, const InputEvent& b) { return a.frame < b.frame; });
    return events;
}

ReplayPlayer::ReplayPlayer(std::vector<InputEvent> events) : events_(std::move(events)) {}

namespace {

// The centre of the shown button on the object named `name` (pixels), if there is one.
std::optional<Vec2> ShownButtonCentre(const Engine& engine, const std::string& name) {
    const Vec2 screen = engine.input().screenSize();
    for (const auto& o : engine.objects()) {
        // Several objects may share a name, so the search goes on past those that are destroyed,
        // inactive or without a shown button, and takes the first that fits.
        if (o->destroyed() || o->name() != name || !o->activeInHierarchy()) continue;
        const Button* b = o->GetComponent<Button>();
        if (b == nullptr || !b->shown()) continue;
        const Rect r = b->ScreenRect(screen.x, screen.y);
        return Vec2{r.x + r.w * 0.5f, r.y + r.h * 0.5f};
    }
    return std::nullopt;
}

}  // namespace

// Belongs after Input::BeginFrame of the same frame, which would otherwise wipe the keys and pad
// presses fed here. Events of frames that were skipped are passed over and not played late.
void ReplayPlayer::Feed(long long frame, Engine& engine) {
    Input& input = engine.input();
    while (next_ < events_.size() && events_[next_].frame < frame) ++next_;  // frames already past
    // Held touches end first, as a finger lifts before the next one lands.
    std::erase_if(held_, [&](const Held& h) {
        // Compares with "greater than" rather than for equality, so a touch whose release frame
        // was skipped still ends at the next Feed.
        if (h.releaseFrame > frame) return false;
        input.ReleaseTouch(h.fingerId, h.pixels);
        return true;
    });
    const Vec2 size = input.screenSize();
    // Emptied even when this frame has no events, since the taps of the Feed before have had their
    // one frame.
    taps_.clear();
    while (next_ < events_.size() && events_[next_].frame == frame) {
        // The index moves on before the event is played, so a button that isn't shown is logged
        // once and not tried again.
        const InputEvent& e = events_[next_++];
        switch (e.kind) {
            case InputEvent::Kind::Touch:
                if (e.hold <= 1) {
                    taps_.push_back(input.Tap({e.point.x * size.x, e.point.y * size.y}));
                } else {
                    const Vec2 at{e.point.x * size.x, e.point.y * size.y};
                    // A touch at frame 10 with a hold of 5 is released by the Feed of frame 15, at
                    // the point where it began.
                    held_.push_back({input.PressNewTouch(at), frame + e.hold, at});
                }
                break;
            case InputEvent::Kind::Key:
                input.PressKey(e.key);
                break;
            case InputEvent::Kind::Pad:
                input.PressPad(e.key);
                break;
            case InputEvent::Kind::Button:
                if (const std::optional<Vec2> at = ShownButtonCentre(engine, e.key))
                    taps_.push_back(input.Tap(*at));
                else
                    engine.log().Write("replay: no shown button " + e.key + " at frame " + std::to_string(frame));
                break;
        }
    }
}

std::vector<int> ReplayPlayer::ownTouches() const {
    std::vector<int> ids = taps_;
    for (const Held& h : held_) ids.push_back(h.fingerId);
    return ids;
}

std::unique_ptr<InputRecorder> InputRecorder::Open(const std::string& path, std::string& error) {
    // A fresh file in place of whatever held the name: a link is replaced, never written
    // through (devices, pipes and folders were refused before the run).
    const int fd = CreateFreshFile(path);
    std::FILE* f = fd >= 0 ? ::fdopen(fd, "w") : nullptr;
    if (f == nullptr) {
        // The message is built before close, which may change errno. The descriptor is closed by
        // hand because a failed fdopen doesn't take it over.
        error = path + ": " + std::strerror(errno);
        if (fd >= 0) ::close(fd);
        return nullptr;
    }
    // The leading '#' makes the parser skip this line when the recording is replayed.
    std::fputs("# handhold input recording: FRAME touch X Y | FRAME key NAME | FRAME pad BUTTON\n", f);
    return std::make_unique<InputRecorder>(f);
}

InputRecorder::~InputRecorder() {
    if (file_ != nullptr) std::fclose(file_);
}

// Has to run before the next BeginFrame empties the lists it reads. Touches, keys and pad presses
// are written as three groups, so their order relative to each other within a frame isn't kept.
void InputRecorder::Record(long long frame, const Input& input) {
    const Vec2 size = input.screenSize();
    bool wrote = false;
    for (const Vec2& p : input.beganThisFrame()) {
        // On a screen 540 pixels wide, x = 270 is written as 0.500000. A size of zero writes 0
        // instead of dividing by it.
        std::fprintf(file_, "%lld touch %.6f %.6f\n", frame, size.x > 0 ? p.x / size.x : 0.0f, size.y > 0 ? p.y / size.y : 0.0f);
        wrote = true;
    }
    for (const std::string& k : input.keysDown()) {
        if (k.empty()) continue;  // a key the keyboard has no name for: nothing a replay could press
        // Names with spaces ("Left Shift") would split into words; keep them as one token.
        std::string name = k;
        std::replace(name.begin(), name.end(), ' ', '_');
        std::fprintf(file_, "%lld key %s\n", frame, name.c_str());
        wrote = true;
    }
    for (const std::string& b : input.padDown()) {
        std::fprintf(file_, "%lld pad %s\n", frame, b.c_str());
        wrote = true;
    }
    // Flushing in each frame that wrote something keeps the recording up to that point if the
    // program crashes, and idle frames cost no write.
    if (wrote) std::fflush(file_);
}

}  // namespace hh
