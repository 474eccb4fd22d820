#include "platform/audio/al_context.hpp"

#include <AL/al.h>
#include <AL/alc.h>

namespace hh {

struct AlContext::Handles {
    struct DeviceCloser {
        void operator()(ALCdevice* d) const { alcCloseDevice(d); }
    };
    struct ContextDestroyer {
        void operator()(ALCcontext* c) const {
            if (alcGetCurrentContext() == c) alcMakeContextCurrent(nullptr);
            alcDestroyContext(c);
        }
    };
    // Members go in reverse order: the context before its device.
    std::unique_ptr<ALCdevice, DeviceCloser> device;
    std::unique_ptr<ALCcontext, ContextDestroyer> context;
};

AlContext::AlContext(std::unique_ptr<Handles> handles, std::string deviceName)
    : handles_(std::move(handles)), deviceName_(std::move(deviceName)) {}

AlContext::~AlContext() = default;

std::shared_ptr<AlContext> AlContext::Open(std::string& error) {
    auto h = std::make_unique<Handles>();
    h->device.reset(alcOpenDevice(nullptr));
    if (!h->device) {
        error = "cannot open the default output device";
        return nullptr;
    }
    h->context.reset(alcCreateContext(h->device.get(), nullptr));
    if (!h->context) {
        error = "cannot create a context on the output device";
        return nullptr;
    }
    const ALCchar* name = alcGetString(h->device.get(), ALC_DEVICE_SPECIFIER);
    auto ctx = std::make_shared<AlContext>(std::move(h), name != nullptr ? name : "");
    ctx->MakeCurrent();
    return ctx;
}

void AlContext::MakeCurrent() const {
    ALCcontext* const c = handles_->context.get();
    if (alcGetCurrentContext() != c) alcMakeContextCurrent(c);
}

}  // namespace hh
