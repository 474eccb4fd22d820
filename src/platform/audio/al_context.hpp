// The OpenAL output device and its context, opened together and closed together (RAII).
// Shared: the audio device holds it, and so does every clip buffer made in it, so that the
// context outlives the last buffer even when a clip outlives the audio device.
#pragma once

#include <memory>
#include <string>

namespace hh {

class AlContext {
public:
    // Opens the default output device and a context on it. nullptr, with `error` saying why,
    // when there is no device or no context can be made.
    static std::shared_ptr<AlContext> Open(std::string& error);

    struct Handles;  // the OpenAL handles, known only to the .cpp
    AlContext(std::unique_ptr<Handles> handles, std::string deviceName);
    ~AlContext();
    AlContext(const AlContext&) = delete;
    AlContext& operator=(const AlContext&) = delete;

    // Every OpenAL call about this context's sources and buffers runs after this.
    void MakeCurrent() const;
    const std::string& deviceName() const { return deviceName_; }

private:
    std::unique_ptr<Handles> handles_;
    std::string deviceName_;
};

}  // namespace hh
