#ifdef __EMSCRIPTEN__

#include "platform/web/browser_saves.hpp"

#include <emscripten.h>

#include "platform/storage/data_folder.hpp"
#include "platform/web/save_sync.hpp"

extern "C" {
EMSCRIPTEN_KEEPALIVE void handhold_saves_loaded(int persistent);
EMSCRIPTEN_KEEPALIVE void handhold_store_finished(int ok);
}

namespace hh {

namespace {

void (*readyCallback)(bool) = nullptr;
bool persistent = false;

// Mounts IndexedDB at `path` and loads it. Without IndexedDB (or when it refuses to open) the
// folder stays a plain in-memory one. The page hears the outcome through onSavesLoaded.
EM_JS(void, MountAndLoad, (const char* pathText), {
    var path = UTF8ToString(pathText);
    function done(ok) {
        if (Module['onSavesLoaded']) Module['onSavesLoaded'](ok);
        _handhold_saves_loaded(ok ? 1 : 0);
    }
    try { FS.mkdirTree(path); } catch (e) {}
    var available = false;
    try { available = typeof indexedDB === 'object' && indexedDB !== null; } catch (e) {}
    if (!available) return done(false);
    try { FS.mount(IDBFS, {}, path); } catch (e) {
        console.warn('handhold: no browser storage: ' + e);
        return done(false);
    }
    FS.syncfs(true, function(err) {
        if (!err) return done(true);
        console.warn('handhold: cannot open the browser storage: ' + err);
        try { FS.unmount(path); FS.mkdirTree(path); } catch (e) {}
        done(false);
    });
});

// Copies the changed files of the IndexedDB mount to the database (one transaction), then
// reports the end. The page hears of each end too, to say when progress is not being kept.
EM_JS(void, StartStore, (), {
    FS.syncfs(false, function(err) {
        if (err) console.warn('handhold: cannot store the saves in the browser: ' + err);
        _handhold_store_finished(err ? 0 : 1);
        if (Module['onSavesStored']) Module['onSavesStored'](!err);
    });
});

SaveSync& Sync() {
    static SaveSync sync([] { StartStore(); }, [] { return DataFolder::CompletedWrites(); });
    return sync;
}

}  // namespace

void LoadSaves(const std::string& dataPath, void (*ready)(bool persistent)) {
    readyCallback = ready;
    MountAndLoad(dataPath.c_str());
}

void StoreSavesAfterFrame() {
    // Without storage there is nothing to store the files to.
    if (persistent) Sync().AfterFrame();
}

bool SavesPending() { return persistent && (Sync().storing() || Sync().unstored()); }

}  // namespace hh

extern "C" void handhold_saves_loaded(int persistent) {
    hh::persistent = persistent != 0;
    if (hh::readyCallback != nullptr) hh::readyCallback(hh::persistent);
}

extern "C" void handhold_store_finished(int ok) { hh::Sync().StoreFinished(ok != 0); }

#endif  // __EMSCRIPTEN__
