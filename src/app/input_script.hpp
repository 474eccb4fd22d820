// Input events as text, one a line: the format of --record and --replay.
//   FRAME touch X Y   a touch that begins at that frame and ends at the next; X, Y from 0 to 1,
//                     bottom-left origin (fractions of the screen size)
//   FRAME key NAME    a key that goes down at that frame ("A", "L", "Left", ...)
// '#' starts a comment; blank lines are ignored. Frames count from 1.
#pragma once

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math.hpp"

namespace hh {

class Input;

struct InputEvent {
    enum class Kind { Touch, Key };
    long long frame = 0;
    Kind kind = Kind::Touch;
    Vec2 point;       // fractions, for touches
    std::string key;  // for keys
};

// Parses a whole script. On the first bad line returns nothing and sets `error` to
// "LINE: reason" (line numbers from 1).
std::optional<std::vector<InputEvent>> ParseInputScript(std::string_view text, std::string& error);

// Feeds the events of one frame into the input, in file order. `next` walks the sorted list.
class ReplayPlayer {
public:
    explicit ReplayPlayer(std::vector<InputEvent> events);
    void Feed(long long frame, Input& input);
    bool finished() const { return next_ >= events_.size(); }

private:
    std::vector<InputEvent> events_;
    size_t next_ = 0;
};

// Writes the touches that began and the keys that went down in a frame.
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
