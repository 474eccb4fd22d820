// PLACEHOLDER until the audio work lands.
#pragma once

#include <memory>

namespace hh {

class Log;

class AudioDevice {
public:
    static std::unique_ptr<AudioDevice> Create(bool /*silent*/, Log& /*log*/) { return std::make_unique<AudioDevice>(); }
};

}  // namespace hh
