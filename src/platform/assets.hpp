// PLACEHOLDER until the drawing work lands: the cache of loaded sprites and sound clips.
#pragma once

namespace hh {

class Log;

class Assets {
public:
    explicit Assets(Log& log) : log_(log) {}
    int ReleaseUnused() { return 0; }

private:
    [[maybe_unused]] Log& log_;
};

}  // namespace hh
