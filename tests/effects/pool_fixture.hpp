// A bare scene holding one ObjectPooler and the small effect templates its tests pool: a
// "puff" (an ObjectExploder with two pieces) and a "sparks" effect (a particle effect on the
// object and one on a child).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "climber/object_exploder.hpp"
#include "effects/object_pooler.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/video/particle_effect.hpp"
#include "support/scene_test.hpp"

namespace hh::test {

inline SceneObject& BuildTestPuff(Engine& engine) {
    SceneObject& root = engine.CreateObject("Puff");
    ObjectExploder& ex = root.AddComponent<ObjectExploder>();
    for (int i = 0; i < 2; ++i) {
        SceneObject& piece = engine.CreateObject("Piece", &root);
        piece.AddComponent<RigidBody>().SetMass(0.01f);  // a body without colliders has no mass of its own
        piece.SetActive(false);
        ex.explodeObjects.push_back(&piece);
        ex.initialPositions.push_back({0.1f * static_cast<float>(i), 0.0f, 0.0f});
    }
    ex.minSpeed = {1.0f, 1.0f};
    ex.maxSpeed = {2.0f, 2.0f};
    return root;
}

inline SceneObject& BuildTestSparks(Engine& engine) {
    SceneObject& root = engine.CreateObject("Sparks");
    for (SceneObject* o : {&root, &engine.CreateObject("Child Sparks", &root)}) {
        ParticleEffect& e = o->AddComponent<ParticleEffect>();
        e.playOnAwake = false;
        e.loop = false;
        e.bursts = {{0.0f, 5}};
    }
    return root;
}

inline ObjectTemplate Builder(SceneObject& (*build)(Engine&)) {
    return ObjectTemplate(std::function<SceneObject&(Engine&)>(build));
}

struct PoolScene : SceneTest {
    ObjectPooler* pooler = nullptr;

    explicit PoolScene(std::vector<Pool> pools) {
        pooler = &engine.CreateObject("ObjectPooler").AddComponent<ObjectPooler>();
        pooler->pools = std::move(pools);
        pooler->InitializeObjectPooler();
    }
    // The objects of `tag` in queue order, front first.
    std::vector<SceneObject*> Queue(const std::string& tag) const {
        std::vector<SceneObject*> out;
        const auto it = pooler->poolDictionary.find(tag);
        if (it == pooler->poolDictionary.end()) return out;
        for (int i = 0; i < it->second.size(); ++i) out.push_back(it->second.at(i));
        return out;
    }
    SceneObject* Spawn(const std::string& tag, Vec2 at) { return pooler->SpawnFromPool(tag, {at.x, at.y, 0.0f}); }
};

}  // namespace hh::test
