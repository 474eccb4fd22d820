// The engine: owns the scene objects, the scene registry, the physics world and the services
// (log, random, data folder, preference store, input, assets, audio), and runs one frame:
//   input gathered (by the app) -> physics step -> contact callbacks -> button presses ->
//   start steps + frame ticks -> waiting routines -> destruction -> scene switch (and the new
//   scene's start steps, so that the frame drawn next shows it set up) -> preference flush.
//   Drawing is done by the backend after Step().
// Everything is single-threaded and ordered by creation, so a run is deterministic.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/input.hpp"
#include "platform/core/log.hpp"
#include "platform/core/math.hpp"
#include "platform/core/random.hpp"
#include "platform/core/routine.hpp"
#include "platform/core/scene_object.hpp"

namespace hh {

class AudioDevice;
class Assets;
class DataFolder;
class DataFolderLock;
class PhysicsWorld;
class PreferenceStore;
class Sprite;

struct EngineConfig {
    std::string dataDir;      // empty: the default data folder
    std::uint64_t seed = 1;
    bool silent = true;       // no audio device (headless, --mute or tests)
    int width = 540;          // screen size in pixels
    int height = 960;
    bool echoLog = true;      // copy log lines to standard error
    // The data folder's writes during play (the saves' commits, the preferences) run on a
    // writer thread of their own, off the frame (the game sets this; tests and benchmarks may).
    // Their outcomes are heard at the start of a later frame; the engine's end waits for them.
    bool backgroundWrites = false;
    // The data folder's lock when the caller took it already (GameSession does, before the
    // window opens); without one the engine takes its own. Either way it is held for the
    // engine's whole life.
    std::shared_ptr<const DataFolderLock> folderLock;
};

using SceneBuilder = std::function<void(Engine&)>;

// A template for copies: either an existing object (copied with its children, components and
// their field values, bodies and colliders) or a builder that makes a fresh object each time.
class ObjectTemplate {
public:
    ObjectTemplate() = default;
    explicit ObjectTemplate(const SceneObject* original) : original_(original) {}
    explicit ObjectTemplate(std::function<SceneObject&(Engine&)> builder) : builder_(std::move(builder)) {}
    bool valid() const { return original_ != nullptr || static_cast<bool>(builder_); }

private:
    friend class Engine;
    const SceneObject* original_ = nullptr;
    std::function<SceneObject&(Engine&)> builder_;
};

class Engine {
public:
    static constexpr float kFixedStep = 1.0f / 60.0f;

    explicit Engine(EngineConfig config);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    const EngineConfig& config() const { return config_; }

    // Services.
    Log& log() { return log_; }
    Random& random() { return random_; }
    DataFolder& dataFolder() { return *dataFolder_; }
    PreferenceStore& prefs() { return *prefs_; }
    Input& input() { return input_; }
    const Input& input() const { return input_; }
    PhysicsWorld& physics() { return *physics_; }
    Assets& assets() { return *assets_; }
    AudioDevice& audio() { return *audio_; }

    // Scenes.
    void RegisterScene(std::string name, SceneBuilder builder);
    bool HasScene(std::string_view name) const;
    // Requests a scene; it is loaded at the end of the current frame. The last request wins.
    void LoadScene(std::string_view name);
    // Loads at once (used before the first frame and by tests).
    void LoadSceneNow(std::string_view name);
    const std::string& sceneName() const { return sceneName_; }

    // Objects.
    SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
    // A named object with a sprite renderer showing `sprite`.
    SceneObject& CreateSpriteObject(std::string name, std::shared_ptr<Sprite> sprite, SceneObject* parent = nullptr);
    SceneObject& Instantiate(const SceneObject& original, SceneObject* parent = nullptr);
    SceneObject& Instantiate(const ObjectTemplate& from, SceneObject* parent = nullptr);
    // First active-or-not object with that name, in creation order; nullptr if none.
    SceneObject* Find(std::string_view name) const;
    // First component of type T on any live object, in creation order.
    template <class T>
    T* FindComponent() const {
        for (const auto& o : objects_)
            if (!o->destroyed())
                if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<SceneObject>>& objects() const { return objects_; }
    int objectCount() const { return static_cast<int>(objects_.size()); }

    // One frame of simulation at the fixed step. The app feeds input before it.
    void Step();

    // Runs at the start of every Step, after the frame number has moved on and before anything
    // reads the frame's input: a climb keeps its input there, and a climb played back inside
    // the game feeds its events there in place of the player's. One at a time; an empty
    // function removes it. The hook must not replace itself while it runs (a scene it asks
    // for loads at the frame's end, after it).
    using FrameInputHook = std::function<void(Engine&)>;
    // The generator's state and the frame number as the current scene began to build (before
    // its builder ran): where a stretch of play in that scene can be played again from.
    const Random::State& sceneStartRandom() const { return sceneStartRandom_; }
    long long sceneStartFrame() const { return sceneStartFrame_; }
    // The next scene load sets the generator to `state` before its builder runs.
    void StartNextSceneFrom(const Random::State& state) { nextSceneRandom_ = state; }
    void SetFrameInputHook(FrameInputHook hook) { frameInputHook_ = std::move(hook); }
    // Frames completed so far (0 before the first Step).
    long long frame() const { return frame_; }
    // Seconds of simulated time (frame() * kFixedStep).
    double time() const { return static_cast<double>(frame_) * kFixedStep; }

    // Runs `fn` and logs (instead of propagating) any error escaping from it. Used for every
    // callback into game code.
    template <class F>
    void Guard(const Component* who, const char* what, F&& fn);

    // Routines (used by Component).
    void StartRoutine(Component& owner, Routine routine);
    void StopRoutines(const Component& owner);
    int routineCount() const;

    // Called by SceneObject.
    void OnComponentAttached(Component& component);
    void OnObjectDeactivated(SceneObject& object);
    void RequestDestroy(SceneObject& object);
    // Something that keeps a component from its start step may have gone: a component was
    // added, created or enabled, or an object became active in the hierarchy.
    void OnStartMayBeDue() { startsDue_ = true; }

    // True while a scene builder runs (creation steps wait until it has finished).
    bool building() const { return deferDepth_ > 0; }

private:
    FrameInputHook frameInputHook_;
    Random::State sceneStartRandom_{};
    long long sceneStartFrame_ = 0;
    std::optional<Random::State> nextSceneRandom_;
    struct RoutineSlot {
        Component* owner = nullptr;
        Routine::Handle handle = nullptr;
        long long resumeFrame = 0;
        bool cancelled = false;
    };

    void RunCreate(Component& c);
    void EndDeferredCreation();
    void RunPendingStarts();
    void RunStartsAndTicks();
    void AddToTickList(Component& c);
    void DropFromTickList(bool (*gone)(const Component*));
    void ResumeRoutines();
    void ResumeOne(size_t index);
    void CollectRoutineGarbage();
    void DestroyMarked();
    bool SwitchSceneIfRequested();  // true when a scene was loaded
    void CopyInto(const SceneObject& from, SceneObject& to);
    void ReportError(const Component* who, const char* what, const char* message);

    EngineConfig config_;
    Log log_;
    Random random_;
    Input input_;
    std::unique_ptr<DataFolder> dataFolder_;
    std::unique_ptr<PreferenceStore> prefs_;
    std::unique_ptr<Assets> assets_;
    std::unique_ptr<AudioDevice> audio_;
    std::unique_ptr<PhysicsWorld> physics_;

    std::vector<std::pair<std::string, SceneBuilder>> scenes_;
    std::string sceneName_;
    std::string pendingScene_;
    bool scenePending_ = false;
    bool releaseUnused_ = false;  // a scene was loaded: drop the art nothing holds at the frame's end

    std::vector<std::unique_ptr<SceneObject>> objects_;
    std::vector<Component*> pendingCreate_;  // components made while a builder runs
    // Started components that may tick, in creation order (object serial, then place on the
    // object). Whether each is enabled and its object active is checked as the pass reaches it.
    // Null entries are components destroyed while a tick pass ran; they are swept after it.
    std::vector<Component*> tickList_;
    bool tickPassRunning_ = false;
    bool tickListSweep_ = false;  // null entries or components found not to tick
    // False when no start step can be due: the last start pass found every unstarted component
    // off, inactive, destroyed or not created yet, and nothing has changed that since.
    bool startsDue_ = true;
    std::vector<RoutineSlot> routines_;
    size_t runningRoutine_ = SIZE_MAX;
    long long frame_ = 0;
    long long nextSerial_ = 1;
    int deferDepth_ = 0;  // > 0 while a builder or a copy runs: creation steps wait
    bool destroyPending_ = false;
};

template <class F>
void Engine::Guard(const Component* who, const char* what, F&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        ReportError(who, what, e.what());
    } catch (...) {
        ReportError(who, what, "unknown error");
    }
}

}  // namespace hh
