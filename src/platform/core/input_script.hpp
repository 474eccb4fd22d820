// Input events as text, one a line: the format of --record and --replay.
//   FRAME touch X Y   a touch that begins at that frame and ends at the next; X, Y from 0 to 1,
//                     bottom-left origin (fractions of the screen size)
//   FRAME touch X Y N a touch held for N frames (it ends at frame FRAME + N, where it began;
//                     N from 1, and 1 is the same as no N): a button presses as its touch ends
//   FRAME key NAME    a key that goes down at that frame ("A", "L", "Left", ...): a name the
//                     keyboard gives (platform/video/key_names.hpp), a space written as '_'
//                     ("Left_Shift"); an unknown name is refused with its line
//   FRAME pad BUTTON  a game controller button that goes down at that frame: A, B, X, Y, Start,
//                     Back, DpadUp, DpadDown, DpadLeft, DpadRight (kPadButtons); an unknown
//                     name is refused with its line
//   FRAME button NAME a touch at the centre of the shown button whose object is named NAME,
//                     through the same input path (so a covered button is not pressed)
// '#' starts a comment; blank lines are ignored. Frames count from 1.
#pragma once

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.hpp"

namespace hh {

class Engine;
class Input;

// The longest a replayed touch may be held: an hour of frames.
inline constexpr long long kMaxTouchHoldFrames = 216000;

struct InputEvent {
    enum class Kind { Touch, Key, Pad, Button };
    long long frame = 0;
    Kind kind = Kind::Touch;
    Vec2 point;       // fractions, for touches
    long long hold = 1;  // frames a touch is held
    std::string key;  // for keys and pad buttons; the object name for buttons
};

// `text` as it may be quoted in a one-line message: at most 32 bytes, then "..." when cut; a
// byte outside printable ASCII is shown as \xNN, so a NUL or a control byte cannot cut or break
// the line.
std::string Excerpt(std::string_view text);

// Parses a whole script; a UTF-8 byte-order mark at its very start is skipped. On the first bad line returns nothing and sets `error` to
// "LINE: reason" (line numbers from 1).
std::optional<std::vector<InputEvent>> ParseInputScript(std::string_view text, std::string& error);

// Feeds the events of one frame into the engine's input, in file order. A button event with no
// shown button of that name logs "replay: no shown button NAME at frame F" and is skipped.
class ReplayPlayer {
public:
    explicit ReplayPlayer(std::vector<InputEvent> events);
    void Feed(long long frame, Engine& engine);
    bool finished() const { return next_ >= events_.size() && held_.empty(); }
    // The touches this player made that are still on the screen (their finger ids): those held,
    // and the taps of its last Feed, which end in the frame after it.
    std::vector<int> ownTouches() const;

private:
    struct Held {
        int fingerId;
        long long releaseFrame;
        Vec2 pixels;
    };
    std::vector<InputEvent> events_;
    size_t next_ = 0;
    std::vector<Held> held_;  // held touches, released at their frame
    std::vector<int> taps_;   // the taps of the last Feed
};

// Writes the touches that began and the keys and pad buttons that went down in a frame.
class InputRecorder {
public:
    // Returns nullptr (and sets error) when the file cannot be created.
    static std::unique_ptr<InputRecorder> Open(const std::string& path, std::string& error);
    explicit InputRecorder(std::FILE* f) : file_(f) {}  // takes ownership
    ~InputRecorder();
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;
    void Record(long long frame, const Input& input);

private:
    std::FILE* file_;
};

}  // namespace hh
