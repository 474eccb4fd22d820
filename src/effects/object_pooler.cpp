#include "effects/object_pooler.hpp"

#include <algorithm>

#include "climber/object_exploder.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/video/particle_effect.hpp"
#include "sound/sound_manager.hpp"

namespace hh {

namespace {

constexpr const char* kLogPrefix = "effects: ObjectPooler: ";

// The tags whose objects burst through their ObjectExploder, and the one that plays the win.
bool IsBurst(const std::string& tag) { return tag == "EffectWallDirt" || tag == "EffectBlood"; }
bool IsWin(const std::string& tag) { return tag == "WinEffect"; }

// One win effect is several particle effects (one sprite each: stars, confetti, sparkles) on
// the object and its children; all of them start together.
void PlayParticleEffects(SceneObject& object) {
    for (int i = 0; i < object.componentCount(); ++i)
        if (auto* effect = dynamic_cast<ParticleEffect*>(&object.component(i))) effect->Play();
    for (int i = 0; i < object.childCount(); ++i) PlayParticleEffects(object.child(i));
}

}  // namespace

void ObjectPooler::InitializeObjectPooler() {
    poolDictionary = {};
    std::vector<std::string> defined;  // every tag seen, built or not: the first definition counts
    for (const Pool& pool : pools) {
        if (std::find(defined.begin(), defined.end(), pool.tag) != defined.end()) {
            engine().log().Write(std::string(kLogPrefix) + "pool \"" + pool.tag +
                                 "\" is defined more than once; the later definition is ignored");
            continue;
        }
        defined.push_back(pool.tag);
        if (pool.size < 1) {
            engine().log().Write(std::string(kLogPrefix) + "pool \"" + pool.tag + "\" has size " +
                                 std::to_string(pool.size) + "; it needs at least 1, so it has no objects");
            continue;
        }
        if (!pool.templ.valid()) {
            engine().log().Write(std::string(kLogPrefix) + "pool \"" + pool.tag + "\" has no template, so it has no objects");
            continue;
        }

        PoolQueue queue;
        queue.Reserve(pool.size);
        for (int i = 0; i < pool.size; ++i) {
            SceneObject& copy = engine().Instantiate(pool.templ);
            copy.SetActive(false);
            queue.PushBack(&copy);
        }
        // What a spawn of this tag will look for, checked once here rather than at every spawn.
        const SceneObject& sample = *queue.at(0);
        if (IsBurst(pool.tag) && sample.GetComponent<ObjectExploder>() == nullptr)
            engine().log().Write(std::string(kLogPrefix) + "pool \"" + pool.tag +
                                 "\": its objects have no ObjectExploder; they are shown without a burst");
        if (IsWin(pool.tag) && sample.GetComponentInChildren<ParticleEffect>() == nullptr)
            engine().log().Write(std::string(kLogPrefix) + "pool \"" + pool.tag +
                                 "\": its objects have no particle effect; they are shown without one");
        if (IsWin(pool.tag) && SoundManager::instance == nullptr)
            engine().log().Write(std::string(kLogPrefix) + "pool \"" + pool.tag +
                                 "\": the scene has no sound player; the win sound is not played");
        poolDictionary.emplace(pool.tag, std::move(queue));
    }
}

SceneObject* ObjectPooler::SpawnFromPool(const std::string& tag, Vec3 position) {
    const auto it = poolDictionary.find(tag);
    if (it == poolDictionary.end()) return nullptr;
    PoolQueue& queue = it->second;
    SceneObject* const object = queue.PopFront();
    if (object == nullptr) return nullptr;  // no queue is entered empty; kept for safety

    object->SetActive(true);
    object->SetPosition({position.x, position.y});
    object->SetDepth(position.z);
    if (IsBurst(tag)) {
        if (auto* exploder = object->GetComponent<ObjectExploder>()) exploder->Explode();
    } else if (IsWin(tag)) {
        if (SoundManager* sound = SoundManager::instance) sound->PlayWin();
        PlayParticleEffects(*object);
    }

    queue.PushBack(object);
    return object;
}

}  // namespace hh
