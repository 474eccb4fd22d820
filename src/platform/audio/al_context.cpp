#include "platform/audio/al_context.hpp"

#include <AL/al.h>
#include <AL/alc.h>
#ifdef __EMSCRIPTEN__
// The browser's OpenAL (over Web Audio) has no alext.h and no loopback device: --audio-out is
// refused there (OpenLoopback fails), and this is the one type the rest of the file needs.
using LPALCRENDERSAMPLESSOFT = void (*)(ALCdevice*, ALCvoid*, ALCsizei);
#else
#include <AL/alext.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <mutex>

#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#endif

namespace hh {

namespace {

#ifndef __EMSCRIPTEN__
// libasound's error handler, as its header declares it (the header itself is not needed: the
// library is only looked up at run time, as OpenAL itself loads it).
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err, const char* fmt, ...);
using AlsaSetErrorHandler = int (*)(AlsaErrorHandler handler);

void DropAlsaMessage(const char*, int, const char*, int, const char*, ...) {}
#endif

// Without a sound device the audio libraries print lines of their own ("ALSA lib ...", then
// "AL lib: (EE) ...") before the game's one line that says it runs silent. Their noise is kept
// off the terminal where they allow it; done once, before the first OpenAL call.
void QuietAudioLibraries() {
#ifndef __EMSCRIPTEN__
    static std::once_flag once;
    std::call_once(once, [] {
        // OpenAL Soft reads its log level at its first device call; 0 logs nothing. A level the
        // user set stays (overwrite 0), for whoever is looking into their sound.
        ::setenv("ALSOFT_LOGLEVEL", "0", 0);
        // ALSA prints through its error handler. OpenAL opens libasound.so.2 itself when it
        // tries ALSA; loaded here first, with the handler set, the library it gets is this one.
        // The handle stays open for the whole run so the handler is never unloaded under it.
        void* const alsa = ::dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
        if (alsa == nullptr) return;  // no ALSA on this system: nothing to quiet
        if (const auto set = reinterpret_cast<AlsaSetErrorHandler>(::dlsym(alsa, "snd_lib_error_set_handler")))
            set(DropAlsaMessage);
    });
#endif
}

// The attributes of every context, the speakers' and the loopback's alike, so that the file
// --audio-out writes is what a player hears: OpenAL Soft's output limiter on. It holds the mix
// under full scale when sounds pile up, instead of letting them clip, at the cost of 1 ms of
// look-ahead: everything is heard 1 ms (44 frames at 44100 Hz) after it starts.
#ifndef __EMSCRIPTEN__
constexpr ALCint kLimiterAttributes[] = {ALC_OUTPUT_LIMITER_SOFT, ALC_TRUE};
#endif

// The listener's gain on the whole mix (see AlContext::kMasterGain), set once a context exists.
void SetMasterGain() { alListenerf(AL_GAIN, AlContext::kMasterGain); }

}  // namespace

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
    LPALCRENDERSAMPLESSOFT render = nullptr;  // set on a loopback device only
};

AlContext::AlContext(std::unique_ptr<Handles> handles, std::string deviceName)
    : handles_(std::move(handles)), deviceName_(std::move(deviceName)) {}

AlContext::~AlContext() = default;

std::shared_ptr<AlContext> AlContext::Open(std::string& error) {
    QuietAudioLibraries();
    auto h = std::make_unique<Handles>();
    h->device.reset(alcOpenDevice(nullptr));
    if (!h->device) {
        error = "cannot open the default output device";
        return nullptr;
    }
#ifdef __EMSCRIPTEN__
    const ALCint* const attributes = nullptr;  // the browser's OpenAL has no limiter to ask for
#else
    const ALCint attributes[] = {kLimiterAttributes[0], kLimiterAttributes[1], 0};
#endif
    h->context.reset(alcCreateContext(h->device.get(), attributes));
    if (!h->context) {
        error = "cannot create a context on the output device";
        return nullptr;
    }
    const ALCchar* name = alcGetString(h->device.get(), ALC_DEVICE_SPECIFIER);
    auto ctx = std::make_shared<AlContext>(std::move(h), name != nullptr ? name : "");
    ctx->MakeCurrent();
    SetMasterGain();
    return ctx;
}

std::shared_ptr<AlContext> AlContext::OpenLoopback(int sampleRate, std::string& error) {
#ifdef __EMSCRIPTEN__
    (void)sampleRate;
    error = "the browser's OpenAL has no loopback device";
    return nullptr;
#else
    QuietAudioLibraries();
    if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") != ALC_TRUE) {
        error = "this OpenAL has no loopback device (ALC_SOFT_loopback)";
        return nullptr;
    }
    // Looked up at run time: the extension's functions are not part of the core ABI.
    const auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    const auto supported =
        reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    const auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (open == nullptr || supported == nullptr || render == nullptr) {
        error = "this OpenAL does not export the loopback functions";
        return nullptr;
    }
    auto h = std::make_unique<Handles>();
    h->device.reset(open(nullptr));
    if (!h->device) {
        error = "cannot open a loopback device";
        return nullptr;
    }
    if (supported(h->device.get(), sampleRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT) != ALC_TRUE) {
        error = "the loopback device cannot mix stereo at " + std::to_string(sampleRate) + " Hz";
        return nullptr;
    }
    // Float samples: OpenAL adds no dither, so silence renders as exact zeros. The limiter as
    // on the speakers (a sound is heard 44 frames after the first sample of its frame). No
    // HRTF: plain stereo panning.
    const ALCint attributes[] = {ALC_FREQUENCY,        sampleRate,     ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT, ALC_HRTF_SOFT,            ALC_FALSE,
                                 kLimiterAttributes[0], kLimiterAttributes[1], 0};
    h->context.reset(alcCreateContext(h->device.get(), attributes));
    if (!h->context) {
        error = "cannot create a context on the loopback device";
        return nullptr;
    }
    h->render = render;
    auto ctx = std::make_shared<AlContext>(std::move(h), "loopback");
    ctx->MakeCurrent();
    SetMasterGain();
    return ctx;
#endif
}

void AlContext::MakeCurrent() const {
    ALCcontext* const c = handles_->context.get();
    if (alcGetCurrentContext() != c) alcMakeContextCurrent(c);
}

bool AlContext::loopback() const { return handles_->render != nullptr; }

void AlContext::Render(std::span<float> out) const {
    if (handles_->render == nullptr) {
        std::fill(out.begin(), out.end(), 0.0f);
        return;
    }
    MakeCurrent();
    handles_->render(handles_->device.get(), out.data(), static_cast<ALCsizei>(out.size() / 2));
    if (out.size() % 2 != 0) out.back() = 0.0f;  // half a frame: nothing to put there
}

}  // namespace hh
