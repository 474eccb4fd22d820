// The effects pool of a scene (the object-pool pattern): every effect object is made once at
// set-up and handed out by tag in a fixed rotation, so a climb creates and destroys nothing
// however often hands catch grips. One per scene ("Main", "WinScene"), reached through
// `Instance`; not persistent.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "effects/pool_queue.hpp"
#include "platform/core/component.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/math.hpp"
#include "platform/core/static_instance.hpp"

namespace hh {

class SceneObject;

// One pool definition; editor-set as a whole.
struct Pool {
    std::string tag;
    ObjectTemplate templ;  // what the pool copies (`template` is a keyword in C++)
    int size = 1;
};

class ObjectPooler : public ComponentOf<ObjectPooler> {
public:
    static inline ObjectPooler* Instance = nullptr;

    std::string TypeName() const override { return "ObjectPooler"; }
    void OnCreate() override { Instance = this; }
    void OnDestroy() override {
        if (Instance == this) Instance = nullptr;
    }

    std::vector<Pool> pools;  // editor-set, built in this order
    // Tag -> its objects, front first. A ring, not a std::deque, so a spawn never allocates.
    std::map<std::string, PoolQueue> poolDictionary;

    // Builds every pool: `size` inactive copies of its template per tag. A tag defined again
    // later in `pools` is ignored, and a size below 1 builds nothing for that tag; each such
    // definition is reported in one log line.
    void InitializeObjectPooler();
    // Shows the next effect object of `tag` at `position` (world) and returns it; nullptr for a
    // tag no pool defines.
    SceneObject* SpawnFromPool(const std::string& tag, Vec3 position);
};

}  // namespace hh
