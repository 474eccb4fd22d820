#include "app/game_app.hpp"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/autoplay.hpp"
#include "platform/core/input_script.hpp"
#include "app/state_dump.hpp"
#include "boot/app_manager.hpp"
#include "data/climb_record.hpp"
#include "data/data_manager.hpp"
#include "platform/audio/audio_device.hpp"
#include "platform/audio/wav_writer.hpp"
#include "platform/core/asset_root.hpp"
#include "platform/core/assets.hpp"
#include "platform/core/engine.hpp"
#include "platform/storage/data_folder.hpp"
#include "platform/storage/data_folder_lock.hpp"
#include "platform/storage/preference_store.hpp"
#include "platform/storage/output_file.hpp"
#include "platform/video/backend.hpp"
#include "platform/video/screen_capture.hpp"
#include "platform/video/shown_sprites.hpp"
#include "scenes/scene_list.hpp"

namespace hh {

namespace {

// A replay larger than this is not a recording of a run (64 MiB is millions of events).
constexpr size_t kMaxReplayBytes = size_t{64} << 20;

// The whole replay file, or nothing with `error` set to the reason. Only a regular file is
// read: a folder, a device or a pipe is refused rather than taken as an empty replay, and a
// read error (as /proc/self/mem gives) is reported rather than ending the text early.
std::optional<std::string> ReadReplayFile(const std::string& path, std::string& error) {
    // Non-blocking, so that opening a pipe does not wait for a writer before fstat refuses it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return std::nullopt;
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        error = std::strerror(errno);
        return std::nullopt;
    }
    if (S_ISDIR(st.st_mode)) {
        error = "is a folder";
        return std::nullopt;
    }
    if (!S_ISREG(st.st_mode)) {
        error = "not a regular file";
        return std::nullopt;
    }
    std::string text;
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = std::strerror(errno);
            return std::nullopt;
        }
        if (n == 0) break;
        // Checked while reading: files under /proc report a size of 0.
        if (text.size() + static_cast<size_t>(n) > kMaxReplayBytes) {
            error = "larger than " + std::to_string(kMaxReplayBytes >> 20) + " MiB";
            return std::nullopt;
        }
        text.append(chunk, static_cast<size_t>(n));
    }
    return text;
}

// Why the run could not write its output `path`, or nothing. Checked before the first frame, so
// that a run is never played to its end only to lose what it was asked to write. The check
// creates nothing that stays and never touches `path` itself: the folder is probed with an
// unnamed temporary file where the file system has them, else with a named one removed at once
// (root passes access(W_OK) even where nothing can be created, as in /proc).
//
// Only a new name, a regular file or a symbolic link is an output: the file is replaced by a
// rename, which replaces a link itself and never what it points at. A device, a named pipe, a
// socket or a folder is refused and left as it is (as root, a rename over /dev/full would
// really replace the device node).
std::optional<std::string> OutputPathProblem(const std::string& path) {
    const auto reason = [](const std::string& what) { return what + ": " + std::strerror(errno); };
    if (std::optional<std::string> why = UnreplaceableReason(path)) return why;
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), W_OK) != 0)
        return reason("cannot be written");
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    const std::string folder = parent.empty() ? std::string(".") : parent.string();
    if (::stat(folder.c_str(), &st) != 0) return reason("folder " + folder);
    if (!S_ISDIR(st.st_mode)) return "folder " + folder + ": not a folder";
    if (::access(folder.c_str(), W_OK) != 0) return reason("folder " + folder);
    int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
        return std::nullopt;
    }
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return reason("folder " + folder);
    std::string probe = folder + "/.handhold-probe-XXXXXX";
    fd = ::mkstemp(probe.data());
    if (fd < 0) return reason("cannot create files in " + folder);
    ::close(fd);
    ::unlink(probe.c_str());
    return std::nullopt;
}

// --audio-out: the mix is rendered one frame's worth at a time, 1/60 s at 44100 Hz, so the
// sounds played during frame F start at sample F x 735 (F / 60 s) of the file.
constexpr int kAudioOutRate = 44100;
constexpr int kFramesPerSecond = 60;
static_assert(kAudioOutRate % kFramesPerSecond == 0, "a frame must be a whole number of samples");
constexpr int kMixFramesPerFrame = kAudioOutRate / kFramesPerSecond;  // 735

// The window's placement is the game's own, beside the saved progress: kept lazily (no write of
// its own), it reaches the disk with the next save, at a scene switch or at exit.
constexpr const char* kWindowWidthKey = "WindowWidth";
constexpr const char* kWindowHeightKey = "WindowHeight";
constexpr const char* kWindowFullscreenKey = "WindowFullscreen";

std::optional<WindowPlacement> RememberedPlacement(const PreferenceStore& prefs) {
    if (!prefs.HasKey(kWindowWidthKey) || !prefs.HasKey(kWindowHeightKey)) return std::nullopt;
    return WindowPlacement{prefs.GetInt(kWindowWidthKey), prefs.GetInt(kWindowHeightKey),
                           prefs.GetInt(kWindowFullscreenKey) == 1};
}

void RememberPlacement(PreferenceStore& prefs, const WindowPlacement& p) {
    prefs.SetInt(kWindowWidthKey, p.width, PreferenceStore::Write::Lazy);
    prefs.SetInt(kWindowHeightKey, p.height, PreferenceStore::Write::Lazy);
    prefs.SetInt(kWindowFullscreenKey, p.fullscreen ? 1 : 0, PreferenceStore::Write::Lazy);
}

// While the player is away the loop sleeps this long at most between looks at the window.
constexpr int kAwayWaitMs = 250;

// The browser has no threads: there the sprites the first frame did not show are decoded a few
// at a time, within this much of each later frame.
#ifdef __EMSCRIPTEN__
constexpr std::chrono::microseconds kDecodeBudgetPerFrame{3000};
#endif

// With HANDHOLD_MARK_FIRST_FRAME set, one line on standard error (not in the log, which a run
// must repeat exactly) tells a start-up timer from outside that the first frame is out.
void MarkFirstFrame() {
    const char* mark = std::getenv("HANDHOLD_MARK_FIRST_FRAME");
    if (mark == nullptr || *mark == '\0') return;
    std::fputs("handhold: first frame out\n", stderr);
    std::fflush(stderr);
}

// A replay file that is a book of best climbs rather than input events: JSON, where an input
// line can only begin with a frame number or a comment.
bool IsClimbBook(std::string_view text) {
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());
    const size_t first = text.find_first_not_of(" \t\r\n");
    return first != std::string_view::npos && text[first] == '{';
}

}  // namespace

std::optional<ClimbRecord> ChooseClimb(std::string_view text, std::optional<int> level, std::optional<int> prefer,
                                       std::string& error) {
    std::optional<GhostBook> book = GhostBook::Decode(text, error);
    if (!book) {
        error = "not a best climbs file that this game can read: " + error;
        return std::nullopt;
    }
    std::string levels;
    for (const auto& [index, record] : book->records()) levels += (levels.empty() ? "" : ", ") + std::to_string(index);
    if (level) {
        if (const ClimbRecord* r = book->Find(*level)) return *r;
        error = "no best climb of level " + std::to_string(*level) + " (it holds " +
                (levels.empty() ? std::string("none") : "levels " + levels) + ")";
        return std::nullopt;
    }
    if (book->records().size() == 1) return book->records().begin()->second;
    if (prefer && !book->empty()) {
        const ClimbRecord* r = book->Find(*prefer);
        return r != nullptr ? *r : book->records().begin()->second;
    }
    error = book->empty() ? std::string("it holds no climb")
                          : "it holds the best climbs of levels " + levels + ": name one with --level N";
    return std::nullopt;
}

namespace {

std::uint64_t ClockSeed() {
    return static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

}  // namespace

GameSession::GameSession(const Options& options) : options_(options) {}

GameSession::~GameSession() = default;

bool GameSession::paced() const { return !backend_->headless(); }

std::unique_ptr<GameSession> GameSession::Start(const Options& options, int& exitCode) {
    // Everything that can refuse the run is checked before anything starts: the outputs, the
    // replay, the WAV file of --audio-out (opened here, it says itself why it cannot be; an
    // unfinished one leaves no file), the art and sound folder, then the data folder, last as it
    // is created when missing, and that no other copy of the game holds it.
    std::vector<std::pair<std::string, std::string>> outputs;  // what to call it, path
    if (!options.statePath.empty()) outputs.emplace_back("--state " + options.statePath, options.statePath);
    if (!options.recordPath.empty()) outputs.emplace_back("--record " + options.recordPath, options.recordPath);
    for (const ScreenshotRequest& s : options.screenshots)
        outputs.emplace_back("--screenshot " + std::to_string(s.frame) + ":" + s.path, s.path);
    for (const auto& [name, path] : outputs) {
        if (const std::optional<std::string> problem = OutputPathProblem(path)) {
            std::fprintf(stderr, "handhold: %s: %s\n", name.c_str(), problem->c_str());
            exitCode = 2;
            return nullptr;
        }
    }

    std::unique_ptr<GameSession> session(new GameSession(options));
    if (!options.replayPath.empty()) {
        std::string error;
        const std::optional<std::string> text = ReadReplayFile(options.replayPath, error);
        if (!text) {
            std::fprintf(stderr, "handhold: cannot read replay %s: %s\n", options.replayPath.c_str(), error.c_str());
            exitCode = 2;
            return nullptr;
        }
        if (IsClimbBook(*text)) {
            // A best climb (a player's ghosts.json, or one sent by a friend): it plays again
            // as the level select's watch button plays it.
            std::optional<ClimbRecord> record = ChooseClimb(*text, options.replayLevel, std::nullopt, error);
            if (!record) {
                std::fprintf(stderr, "handhold: replay %s: %s\n", options.replayPath.c_str(), error.c_str());
                exitCode = 2;
                return nullptr;
            }
            session->watch_ = std::move(record);
        } else {
            if (options.replayLevel) {
                std::fprintf(stderr, "handhold: --level needs --replay with a best climbs file; %s holds input events\n",
                             options.replayPath.c_str());
                exitCode = 2;
                return nullptr;
            }
            auto events = ParseInputScript(*text, error);
            if (!events) {
                std::fprintf(stderr, "handhold: replay %s:%s\n", options.replayPath.c_str(), error.c_str());
                exitCode = 2;
                return nullptr;
            }
            session->replay_ = std::make_unique<ReplayPlayer>(std::move(*events));
        }
    }

    std::unique_ptr<WavWriter>& audioOut = session->audioOut_;
    if (!options.audioOutPath.empty()) {
        std::string error;
        audioOut = WavWriter::Create(options.audioOutPath, kAudioOutRate, AudioDevice::kMixChannels, error);
        if (!audioOut) {
            std::fprintf(stderr, "handhold: cannot write the audio file: %s\n", error.c_str());
            exitCode = 2;
            return nullptr;
        }
    }

    if (const std::optional<std::string> problem = AssetRootProblem()) {
        std::fprintf(stderr, "handhold: %s\n", problem->c_str());
        exitCode = 1;
        return nullptr;
    }

    const std::string dataPath = options.dataDir.empty() ? DataFolder::DefaultPath() : options.dataDir;
    if (const std::optional<std::string> problem = DataFolder::Unusable(dataPath)) {
        std::fprintf(stderr, "handhold: data folder %s: %s\n", dataPath.c_str(), problem->c_str());
        exitCode = 1;
        return nullptr;
    }
    // One copy of the game per data folder, checked before the window opens and before the
    // engine touches the folder (it rotates the log first): a second copy leaves at once, with
    // the folder of the first exactly as it was.
    session->folderLock_ = std::make_shared<const DataFolderLock>(dataPath);
    if (session->folderLock_->busy()) {
        std::fprintf(stderr, "handhold: %s\n", session->folderLock_->BusyMessage().c_str());
        exitCode = 1;
        return nullptr;
    }

    std::unique_ptr<Backend>& backend = session->backend_;
    Log& bootLog = session->bootLog_;
    bootLog.SetEchoToStderr(false);
    if (options.headless) {
        backend = Backend::CreateHeadless(options.width, options.height, bootLog);
    } else {
        std::string error;
        // Without --size the window fits the display (a size of 0 asks for that).
        backend = Backend::CreateWindowed(options.sizeGiven ? options.width : 0, options.sizeGiven ? options.height : 0,
                                          bootLog, &error);
        if (!backend) {
            std::fprintf(stderr, "handhold: cannot open a window: %s; --headless runs the game without one\n", error.c_str());
            exitCode = 1;
            return nullptr;
        }
    }

    if (!options.recordPath.empty()) {
        // The recording is written as the run goes, straight into its file, so that a run that
        // crashes still leaves what led to it (InputRecorder::Open makes the file fresh).
        std::string error;
        session->recorder_ = InputRecorder::Open(options.recordPath, error);
        if (!session->recorder_) {
            std::fprintf(stderr, "handhold: cannot write the recording: %s\n", error.c_str());
            exitCode = 2;
            return nullptr;
        }
    }

    EngineConfig config;
    config.dataDir = options.dataDir;
    config.folderLock = session->folderLock_;
    config.seed = options.seed.value_or(ClockSeed());
    // A win's commit and the preferences are written off the frame (synchronously in the
    // browser, which has no threads).
    config.backgroundWrites = true;
    // With --audio-out the sound goes into the file instead of the speakers, headless too.
    config.silent = options.headless || options.mute || audioOut != nullptr;
    const Vec2 size = backend->screenSize();
    config.width = static_cast<int>(size.x);
    config.height = static_cast<int>(size.y);
    session->engine_ = std::make_unique<Engine>(config);
    Engine& engine = *session->engine_;
    for (const std::string& line : bootLog.Lines()) engine.log().Write(line);
    // The window shows at the size and state the player left it in (--size wins), before the
    // first frame lays the screens out.
    backend->Show(options.sizeGiven ? std::nullopt : RememberedPlacement(engine.prefs()), engine.log());
    session->placement_ = backend->placement();
    engine.input().SetScreenSize(backend->screenSize());
    if (audioOut) {
        std::string error;
        if (!engine.audio().OpenLoopback(kAudioOutRate, error)) {
            std::fprintf(stderr, "handhold: cannot mix the sound for --audio-out: %s\n", error.c_str());
            exitCode = 1;
            return nullptr;
        }
    }
    session->mixBlock_.resize(static_cast<size_t>(kMixFramesPerFrame * AudioDevice::kMixChannels));

    session->settings_ = std::make_unique<GameSettings>();
    GameSettings& settings = *session->settings_;
    settings.debugBoot = options.debugBoot;
    settings.dev = options.dev;
    settings.devScene = options.devScene;
    settings.watch = session->watch_;
    if (options.dev) settings.screenCapture = std::make_shared<ScreenCapture>();
    RegisterGameScenes(engine, settings);
    engine.LoadSceneNow("Boot");

    if (options.autoplay) session->autoplayer_ = std::make_unique<AutoPlayer>();
    return session;
}

bool GameSession::Frame() {
    Engine& engine = *engine_;
    Input& input = engine.input();
    input.BeginFrame();
    if (!backend_->PollEvents(input)) return false;  // the window was closed
    if (!options_.sizeGiven) {
        const std::optional<WindowPlacement> now = backend_->placement();
        if (now && now != placement_) RememberPlacement(engine.prefs(), *now);
        placement_ = now;
    }
    if (backend_->away()) {
        // Nothing steps while the player is away: the countdown, the swing and the party wait
        // where they are. The picture is drawn again only when the window lost it.
        if (!wasAway_) {
            engine.log().Write("window: away at frame " + std::to_string(engine.frame()) + ", the game waits");
            engine.audio().SetPaused(true);
            wasAway_ = true;
        }
        if (backend_->TakeRedraw() && !backend_->offScreen()) {
            backend_->Draw(engine);
            backend_->Present();
        }
        backend_->WaitForEvent(kAwayWaitMs);
        return true;
    }
    if (wasAway_) {
        engine.log().Write("window: back at frame " + std::to_string(engine.frame()) + ", the game goes on");
        wasAway_ = false;
        engine.audio().SetPaused(false);
    }
    const long long frame = engine.frame() + 1;
    if (replay_) replay_->Feed(frame, engine);
    if (autoplayer_) autoplayer_->Feed(engine, input);
    if (recorder_) recorder_->Record(frame, input);
    if (audioOut_) {
        // Everything played up to the last frame; this frame's sounds start the next block.
        engine.audio().RenderMix(mixBlock_);
        std::string error;
        if (!audioOut_->Write(mixBlock_, error)) {
            engine.log().Write("app: audio file: " + error);
            audioOut_->Finish(error);
            audioOut_.reset();
            exitCode_ = 1;
        }
    }
    engine.Step();

    ScreenCapture* capture = settings_->screenCapture.get();  // the developers' screenshot key
    bool shotDue = capture != nullptr && capture->pending();
    for (const ScreenshotRequest& s : options_.screenshots) shotDue = shotDue || s.frame == frame;
    if (!backend_->headless() || shotDue) {
        // Until the background decode is through (headless: always), the art a frame shows may
        // still be in its files.
        if (!firstFrameOut_ || backend_->headless() || engine.assets().pendingDecodeCount() > 0)
            Assets::DecodeNow(ShownSprites(engine));
        // The first frame's art is in memory: the rest decodes beside its drawing and showing,
        // which keep this thread waiting on the video driver for a good while, the art of the
        // screens a player may open first. Headless runs draw only the frames they save, so
        // they decode only what those show.
        if (!firstFrameOut_ && !backend_->headless()) engine.assets().DecodeInBackground(UiSprites(engine));
        backend_->Draw(engine);
        for (const ScreenshotRequest& s : options_.screenshots) {
            if (s.frame != frame) continue;
            std::string error;
            if (!backend_->SaveScreenshot(s.path, &error)) {
                engine.log().Write("app: screenshot failed: " + error);
                exitCode_ = 1;
            }
        }
        if (capture != nullptr) capture->SaveAll(*backend_, engine.dataFolder(), engine.log());
        backend_->Present();
    }
    if (!firstFrameOut_) {
        firstFrameOut_ = true;
        MarkFirstFrame();
    }
#ifdef __EMSCRIPTEN__
    else {
        engine.assets().DecodeSome(kDecodeBudgetPerFrame);
    }
#endif
    return !(options_.frames && frame >= *options_.frames);
}

bool GameSession::Watch(std::string_view text, std::string& error) {
    if (!IsClimbBook(text)) {
        error = "not a best climb (a best climbs file is JSON)";
        return false;
    }
    DataManager* dm = DataManager::instance;
    const std::optional<int> playing = dm != nullptr && dm->getMainData() != nullptr ? std::optional<int>(dm->GetCurrentLevel()) : std::nullopt;
    std::optional<ClimbRecord> record = ChooseClimb(text, std::nullopt, playing.value_or(0), error);
    if (!record) return false;
    if (dm == nullptr || !dm->validSetup) {
        error = "the game has not started yet";
        return false;
    }
    if (AppManager* app = AppManager::instance; app != nullptr && engine_->sceneName() == "Boot") {
        app->watchFirst = std::move(record);  // the boot opens the climb with it
        return true;
    }
    engine_->log().Write("app: a best climb of level " + std::to_string(record->level) + " was handed to the game");
    dm->watching = std::move(record);
    engine_->StartNextSceneFrom(dm->watching->random);
    engine_->LoadScene("Main");
    return true;
}

int GameSession::Finish() {
    // The writes handed over so far are on disk, and any failure among them is logged and
    // counted, before the state is dumped. (The exit's own saves follow when the engine goes,
    // which waits for them too.)
    engine_->dataFolder().FinishWrites();
    if (audioOut_) {
        std::string error;
        if (!audioOut_->Finish(error)) {
            std::fprintf(stderr, "handhold: cannot write the audio file: %s\n", error.c_str());
            exitCode_ = 1;
        }
        audioOut_.reset();
    }

    if (!options_.statePath.empty()) {
        std::string error;
        if (!WriteStateFile(options_.statePath, BuildState(*engine_), error)) {
            std::fprintf(stderr, "handhold: cannot write the state file: %s\n", error.c_str());
            exitCode_ = 1;
        }
    }
    return exitCode_;
}

int RunGame(const Options& options) {
    int exitCode = 0;
    const std::unique_ptr<GameSession> session = GameSession::Start(options, exitCode);
    if (!session) return exitCode;

    using Clock = std::chrono::steady_clock;
    const auto frameTime = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(Engine::kFixedStep));
    auto nextFrame = Clock::now();
    while (session->Frame()) {
        if (!session->paced()) continue;
        // At most 60 frames a second on average; a late frame does not try to catch up.
        // A millisecond of slack keeps the sleep from pushing a vsynced present past the
        // next vertical blank (which would halve the frame rate).
        nextFrame += frameTime;
        const auto now = Clock::now();
        if (nextFrame - now > std::chrono::milliseconds(1))
            std::this_thread::sleep_until(nextFrame - std::chrono::milliseconds(1));
        else if (nextFrame < now)
            nextFrame = now;
    }
    return session->Finish();
}

}  // namespace hh
