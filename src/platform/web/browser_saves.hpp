// The browser's stored copy of the data folder (Emscripten builds only). The data folder is
// Emscripten's in-memory file system with IndexedDB mounted under it:
//   - LoadSaves mounts IndexedDB at the data folder and loads what it holds, then calls `ready`
//     (true when the saves are kept across reloads, false when the browser offers no storage,
//     as in a private window: the game then plays on in memory);
//   - the app calls StoreSavesAfterFrame after every frame, and SaveSync decides when to store.
#pragma once

#include <string>

namespace hh {

void LoadSaves(const std::string& dataPath, void (*ready)(bool persistent));
void StoreSavesAfterFrame();
// True while a completed write is not yet stored (or a store runs); false without storage.
bool SavesPending();

}  // namespace hh
