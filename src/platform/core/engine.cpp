#include "platform/core/engine.hpp"

#include <algorithm>
#include <cerrno>

#include "platform/audio/audio_device.hpp"
#include "platform/core/assets.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/storage/data_folder.hpp"
#include "platform/storage/data_folder_lock.hpp"
#include "platform/storage/preference_store.hpp"
#include "platform/video/button.hpp"
#include "platform/video/sprite_renderer.hpp"

namespace hh {

Engine::Engine(EngineConfig config) : config_(std::move(config)) {
    log_.SetEchoToStderr(config_.echoLog);
    random_.Seed(config_.seed);
    input_.SetScreenSize({static_cast<float>(config_.width), static_cast<float>(config_.height)});
    dataFolder_ = std::make_unique<DataFolder>(config_.dataDir.empty() ? DataFolder::DefaultPath() : config_.dataDir);
    // One copy of the game per folder: its lock is held before anything in the folder is
    // renamed, recovered or written, the log's rotation first (which would otherwise move the
    // live log of the copy that holds it). An engine made without the app's lock (tests,
    // benchmarks) takes its own and refuses a folder someone else holds, touching nothing.
    if (!config_.folderLock) config_.folderLock = std::make_shared<const DataFolderLock>(dataFolder_->Path());
    if (config_.folderLock->busy()) throw StorageError(config_.folderLock->BusyMessage(), EWOULDBLOCK);
    if (!dataFolder_->Usable()) {
        log_.Write("engine: data folder " + dataFolder_->Path() + " is not usable");
    } else {
        log_.AttachFile(dataFolder_->FullPath("/handhold.log"));  // says itself why it cannot
        if (!config_.folderLock->held())
            log_.Write("storage: the data folder cannot be locked (" + config_.folderLock->why() +
                       "); a second copy of the game would not be kept out of it");
    }
    // Before anything reads a file: finish or discard an interrupted save.
    dataFolder_->SetLog(&log_);
    dataFolder_->Recover({PreferenceStore::kFileName});
    prefs_ = std::make_unique<PreferenceStore>(*dataFolder_, log_);
    dataFolder_->WriteInBackground(config_.backgroundWrites);
    assets_ = std::make_unique<Assets>(log_);
    audio_ = AudioDevice::Create(config_.silent, log_);
    physics_ = std::make_unique<PhysicsWorld>(*this);
    objects_.reserve(1024);
    pendingCreate_.reserve(1024);
    tickList_.reserve(1024);
    routines_.reserve(256);  // room for every routine a scene runs at once: starting one never grows it
}

Engine::~Engine() {
    for (RoutineSlot& slot : routines_)
        if (slot.handle) slot.handle.destroy();
    routines_.clear();
    for (auto& o : objects_) {
        for (int i = 0; i < o->componentCount(); ++i) {
            Component* c = &o->component(i);
            Guard(c, "destroy", [&] { c->OnDestroy(); });
        }
    }
    // Children before parents, so a collider never outlives the body it is fixed to.
    while (!objects_.empty()) objects_.pop_back();
    physics_.reset();
    prefs_->FlushAll();  // lazy changes too: this is their last chance
    dataFolder_->FinishWrites();  // the exit waits for every write handed to the writer
}

void Engine::RegisterScene(std::string name, SceneBuilder builder) {
    for (auto& [n, b] : scenes_) {
        if (n == name) {
            b = std::move(builder);
            return;
        }
    }
    scenes_.emplace_back(std::move(name), std::move(builder));
}

bool Engine::HasScene(std::string_view name) const {
    return std::any_of(scenes_.begin(), scenes_.end(), [&](const auto& s) { return s.first == name; });
}

void Engine::LoadScene(std::string_view name) {
    pendingScene_.assign(name);
    scenePending_ = true;
}

void Engine::LoadSceneNow(std::string_view name) {
    const auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](const auto& s) { return s.first == name; });
    if (it == scenes_.end()) {
        log_.Write("engine: there is no scene named \"" + std::string(name) + "\"");
        return;
    }
    prefs_->FlushAll();  // a scene switch is a pause: lazy preference changes reach the disk
    for (auto& o : objects_)
        if (o->parent() == nullptr && !o->persistent()) RequestDestroy(*o);
    DestroyMarked();
    physics_->Renew();  // a fresh world when the last scene's bodies are all gone
    physics_->SetSolver(SolverSettings{});  // each scene asks for its own
    sceneName_ = it->first;
    if (nextSceneRandom_) {
        random_.SetState(*nextSceneRandom_);
        nextSceneRandom_.reset();
    }
    sceneStartRandom_ = random_.state();
    sceneStartFrame_ = frame_;
    const SceneBuilder builder = it->second;  // a builder may register scenes
    ++deferDepth_;
    try {
        builder(*this);
    } catch (const std::exception& e) {
        log_.Write("error: scene \"" + sceneName_ + "\": " + e.what());
    }
    EndDeferredCreation();
    // Textures and sounds that the old scene used and the new one does not are let go once the
    // new scene's start steps have run (at the end of the frame): some objects (the effect
    // pools) are built there, and letting their art go first would decode it again.
    releaseUnused_ = true;
}

SceneObject& Engine::CreateObject(std::string name, SceneObject* parent) {
    objects_.push_back(std::make_unique<SceneObject>(*this, std::move(name), nextSerial_++));
    SceneObject& o = *objects_.back();
    if (parent != nullptr) o.SetParent(parent, false);
    return o;
}

SceneObject& Engine::CreateSpriteObject(std::string name, std::shared_ptr<Sprite> sprite, SceneObject* parent) {
    SceneObject& o = CreateObject(std::move(name), parent);
    o.AddComponent<SpriteRenderer>().SetSprite(std::move(sprite));
    return o;
}

void Engine::CopyInto(const SceneObject& from, SceneObject& to) {
    to.SetTag(from.tag());
    to.activeSelf_ = from.activeSelf_;
    to.localPosition_ = from.localPosition_;
    to.localRotation_ = from.localRotation_;
    to.localScale_ = from.localScale_;
    to.depth_ = from.depth_;
    for (int i = 0; i < from.childCount(); ++i) {
        const SceneObject& fc = from.child(i);
        if (fc.destroyed()) continue;
        SceneObject& tc = CreateObject(fc.name(), &to);
        CopyInto(fc, tc);
    }
}

SceneObject& Engine::Instantiate(const SceneObject& original, SceneObject* parent) {
    ++deferDepth_;
    SceneObject& copy = CreateObject(original.name(), parent);
    // Objects first (so bodies find their colliders' owners), then components in the same order.
    CopyInto(original, copy);
    struct Pair {
        const SceneObject* from;
        SceneObject* to;
    };
    std::vector<Pair> stack{{&original, &copy}};
    while (!stack.empty()) {
        const Pair p = stack.back();
        stack.pop_back();
        for (int i = 0; i < p.from->componentCount(); ++i) p.to->Attach(p.from->component(i).Clone());
        int j = p.to->childCount() - 1;
        for (int i = p.from->childCount() - 1; i >= 0; --i) {
            if (p.from->child(i).destroyed()) continue;
            stack.push_back({&p.from->child(i), &p.to->child(j--)});
        }
    }
    EndDeferredCreation();
    return copy;
}

SceneObject& Engine::Instantiate(const ObjectTemplate& from, SceneObject* parent) {
    if (from.original_ != nullptr) return Instantiate(*from.original_, parent);
    ++deferDepth_;
    SceneObject& o = from.builder_(*this);
    if (parent != nullptr) o.SetParent(parent, false);
    EndDeferredCreation();
    return o;
}

SceneObject* Engine::Find(std::string_view name) const {
    for (const auto& o : objects_)
        if (!o->destroyed() && o->name() == name) return o.get();
    return nullptr;
}

void Engine::OnComponentAttached(Component& c) {
    startsDue_ = true;
    Guard(&c, "attach", [&] { c.OnAttach(); });
    if (deferDepth_ > 0)
        pendingCreate_.push_back(&c);
    else
        RunCreate(c);
}

void Engine::EndDeferredCreation() {
    if (--deferDepth_ > 0) return;
    // Creation steps may make more components; those run at once (depth is 0 now).
    std::vector<Component*> batch;
    batch.swap(pendingCreate_);
    for (Component* c : batch) RunCreate(*c);
    batch.clear();
    if (pendingCreate_.empty()) pendingCreate_.swap(batch);  // keep the reserved buffer
}

void Engine::RunCreate(Component& c) {
    if (c.created_) return;
    c.created_ = true;
    startsDue_ = true;
    Guard(&c, "creation step", [&] { c.OnCreate(); });
}

void Engine::RunPendingStarts() {
    // A pass that has nothing to start is skipped. Changes made during the pass (to objects
    // it has already passed) mark the next one due.
    if (!startsDue_) return;
    startsDue_ = false;
    // Objects made by a start step (size re-read each pass) start in the same pass.
    for (size_t i = 0; i < objects_.size(); ++i) {
        SceneObject& o = *objects_[i];
        if (o.destroyed() || !o.activeInHierarchy()) continue;
        for (size_t j = 0; j < o.components_.size(); ++j) {
            Component* c = o.components_[j].get();
            if (c->started_ || !c->created_ || !c->enabled_) continue;
            c->started_ = true;
            AddToTickList(*c);
            Guard(c, "start step", [&] { c->OnStart(); });
        }
    }
}

void Engine::RunStartsAndTicks() {
    // Every pending start step runs before this frame's ticks.
    RunPendingStarts();
    // Only started components are listed and nothing starts during the pass, so one made (or
    // let start) by a tick begins next frame. A component disabled, or whose object is
    // deactivated or destroyed, by an earlier tick of the same pass does not tick.
    tickPassRunning_ = true;
    for (size_t i = 0; i < tickList_.size(); ++i) {
        Component* c = tickList_[i];
        if (c == nullptr || !c->enabled_) continue;
        const SceneObject& o = *c->owner_;
        if (o.destroyed_ || !o.activeInHierarchy()) continue;
        Guard(c, "frame tick", [&] { c->OnTick(kFixedStep); });
        // Re-read: the entry is null if the tick destroyed it (a scene loaded at once).
        if (tickList_[i] != nullptr && !tickList_[i]->ticks_) tickListSweep_ = true;
    }
    tickPassRunning_ = false;
    if (tickListSweep_) DropFromTickList([](const Component* c) { return c == nullptr || !c->ticks_; });
}

void Engine::AddToTickList(Component& c) {
    // Creation order: by the object's serial, then the component's place on it. Components of
    // new objects go at the end; one added later to an older object goes in among the others.
    const auto before = [](const Component* a, const Component* b) {
        const long long sa = a->owner_->serial(), sb = b->owner_->serial();
        return sa != sb ? sa < sb : a->index_ < b->index_;
    };
    if (tickList_.empty() || before(tickList_.back(), &c))
        tickList_.push_back(&c);
    else
        tickList_.insert(std::upper_bound(tickList_.begin(), tickList_.end(), &c, before), &c);
}

void Engine::DropFromTickList(bool (*gone)(const Component*)) {
    if (tickPassRunning_) {
        // The pass is reading the list: leave holes, swept when it ends.
        for (Component*& c : tickList_)
            if (c != nullptr && gone(c)) c = nullptr;
        tickListSweep_ = true;
        return;
    }
    std::erase_if(tickList_, gone);
    tickListSweep_ = false;
}

void Engine::StartRoutine(Component& owner, Routine routine) {
    const Routine::Handle h = routine.Release();
    if (!h) return;
    if (owner.owner_ == nullptr || owner.owner_->destroyed() || !owner.owner_->activeInHierarchy()) {
        log_.Write("engine: " + owner.TypeName() + " cannot start a routine while its object is inactive");
        h.destroy();
        return;
    }
    routines_.push_back(RoutineSlot{&owner, h, 0, false});
    ResumeOne(routines_.size() - 1);
}

void Engine::ResumeOne(size_t index) {
    const size_t outer = runningRoutine_;
    runningRoutine_ = index;
    routines_[index].handle.resume();
    runningRoutine_ = outer;
    RoutineSlot& slot = routines_[index];
    Routine::promise_type& promise = slot.handle.promise();
    if (promise.error) {
        try {
            std::rethrow_exception(promise.error);
        } catch (const std::exception& e) {
            ReportError(slot.owner, "routine", e.what());
        } catch (...) {
            ReportError(slot.owner, "routine", "unknown error");
        }
        promise.error = nullptr;
        slot.cancelled = true;
    }
    if (slot.handle.done()) slot.cancelled = true;
    if (slot.cancelled) {
        slot.handle.destroy();
        slot.handle = nullptr;
        return;
    }
    slot.resumeFrame = frame_ + promise.waitSteps;
}

void Engine::StopRoutines(const Component& owner) {
    for (size_t i = 0; i < routines_.size(); ++i) {
        RoutineSlot& slot = routines_[i];
        if (slot.owner != &owner || slot.cancelled) continue;
        slot.cancelled = true;
        // The running routine is destroyed when it next suspends (in ResumeOne).
        if (i != runningRoutine_ && slot.handle) {
            slot.handle.destroy();
            slot.handle = nullptr;
        }
    }
}

int Engine::routineCount() const {
    return static_cast<int>(std::count_if(routines_.begin(), routines_.end(), [](const RoutineSlot& s) { return !s.cancelled; }));
}

void Engine::ResumeRoutines() {
    const size_t count = routines_.size();  // routines started now wait at least one frame
    for (size_t i = 0; i < count; ++i) {
        if (routines_[i].cancelled || routines_[i].resumeFrame > frame_) continue;
        ResumeOne(i);
    }
    CollectRoutineGarbage();
}

void Engine::CollectRoutineGarbage() {
    if (runningRoutine_ != SIZE_MAX) return;
    std::erase_if(routines_, [](const RoutineSlot& s) { return s.cancelled && !s.handle; });
}

void Engine::OnObjectDeactivated(SceneObject& object) {
    for (auto& c : object.components_) StopRoutines(*c);
}

void Engine::RequestDestroy(SceneObject& object) {
    if (object.destroyed_) return;
    object.destroyed_ = true;
    destroyPending_ = true;
    for (auto& c : object.components_) StopRoutines(*c);
    for (SceneObject* ch : object.children_) RequestDestroy(*ch);
}

void Engine::DestroyMarked() {
    if (!destroyPending_) return;
    destroyPending_ = false;
    DropFromTickList([](const Component* c) { return c == nullptr || c->owner_->destroyed_; });
    for (auto& o : objects_) {
        if (!o->destroyed_) continue;
        for (auto& c : o->components_) {
            Component* cp = c.get();
            Guard(cp, "destroy", [&] { cp->OnDestroy(); });
        }
    }
    // Children (made later) before parents.
    for (size_t i = objects_.size(); i-- > 0;) {
        SceneObject* o = objects_[i].get();
        if (!o->destroyed_) continue;
        if (o->parent_ != nullptr && !o->parent_->destroyed_) std::erase(o->parent_->children_, o);
        objects_[i].reset();
    }
    std::erase_if(objects_, [](const std::unique_ptr<SceneObject>& o) { return !o; });
    CollectRoutineGarbage();
}

bool Engine::SwitchSceneIfRequested() {
    if (!scenePending_) return false;
    scenePending_ = false;
    const std::string name = pendingScene_;
    LoadSceneNow(name);
    return true;
}

void Engine::Step() {
    ++frame_;
    if (frameInputHook_) frameInputHook_(*this);
    dataFolder_->CollectWrites();  // what the writer finished since the last frame: failures are told now
    physics_->Step(kFixedStep);
    physics_->DeliverContacts();
    DispatchButtonPresses(*this);
    RunStartsAndTicks();
    ResumeRoutines();
    DestroyMarked();
    if (SwitchSceneIfRequested()) {
        // This frame is drawn with the new scene in it, so its objects take their start steps
        // (the scene's set-up) now; their first frame tick is still the next frame's, so the
        // frames of a climb are numbered as before. A scene asked for by these start steps
        // loads at the end of the next frame: one switch a frame.
        RunPendingStarts();
        DestroyMarked();
    }
    if (releaseUnused_) {
        releaseUnused_ = false;
        assets_->ReleaseUnused();
        audio_->ReleaseUnusedClips();
    }
    prefs_->Flush();
}

void Engine::ReportError(const Component* who, const char* what, const char* message) {
    log_.Write("error: " + (who != nullptr ? who->TypeName() : std::string("engine")) + " " + what + ": " + message);
}

}  // namespace hh
