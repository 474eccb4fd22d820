#include "effects/pool_state.hpp"

#include "effects/object_pooler.hpp"
#include "platform/core/scene_object.hpp"

namespace hh {

// {"EffectWallDirt": [{"active", "x", "y"}, ...], ...}: every tag of the open scene's pool, its
// objects in queue order (the next to be handed out first). A tag that is defined but has no
// objects (not built yet, or a size below 1) lists none.
nlohmann::json PoolStateJson() {
    const ObjectPooler* pooler = ObjectPooler::Instance;
    if (pooler == nullptr) return nullptr;
    nlohmann::json out = nlohmann::json::object();
    for (const Pool& pool : pooler->pools) out[pool.tag] = nlohmann::json::array();
    for (const auto& [tag, queue] : pooler->poolDictionary) {
        nlohmann::json objects = nlohmann::json::array();
        for (int i = 0; i < queue.size(); ++i) {
            const SceneObject* o = queue.at(i);
            const Vec2 at = o->position();
            objects.push_back({{"active", o->activeInHierarchy()}, {"x", at.x}, {"y", at.y}});
        }
        out[tag] = std::move(objects);
    }
    return out;
}

}  // namespace hh
