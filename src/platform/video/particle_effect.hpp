// A particle effect: a fixed pool of particles (the object-pool pattern: all `maxParticles`
// are made up front, none per frame) emitted at a rate and in bursts from a point or a box,
// moved by their start velocity and a share of the physics gravity, and faded from the start
// colour to the end colour over their life. Simulated in frame ticks at the fixed step, with
// its own small generator seeded from the game's generator at creation, so particles never
// shift the game's random sequence later. Drawn like sprites, by sorting layer and order.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"

namespace hh {

class Sprite;

enum class ParticleShape { Point, Box };
enum class SimulationSpace { Local, World };

struct ParticleBurst {
    float time = 0.0f;  // seconds into each cycle
    int count = 10;
};

struct Particle {
    Vec2 position;   // world units, in the simulation space
    Vec2 velocity;   // world units per second
    float age = 0.0f;
    float lifetime = 1.0f;
    float size = 0.1f;  // world units, at birth
};

class ParticleEffect : public ComponentOf<ParticleEffect> {
public:
    // Editor-set fields.
    int maxParticles = 64;       // pool size; emission beyond it is dropped
    float duration = 1.0f;       // seconds of one cycle
    bool loop = true;
    bool playOnAwake = true;     // plays from its creation step
    float emissionRate = 10.0f;  // particles per second
    std::vector<ParticleBurst> bursts;
    float lifetimeMin = 1.0f, lifetimeMax = 1.0f;  // seconds
    float speedMin = 1.0f, speedMax = 1.0f;        // world units per second
    float direction = 90.0f;     // degrees counter-clockwise from +x, in the object's frame
    float spread = 360.0f;       // full width of the emission cone, degrees
    float sizeMin = 0.2f, sizeMax = 0.2f;          // world units
    float endSizeScale = 1.0f;   // size at death relative to birth
    Color startColor = Color::White();
    Color endColor{1.0f, 1.0f, 1.0f, 0.0f};
    float gravityModifier = 0.0f;  // share of the physics world's gravity
    ParticleShape shape = ParticleShape::Point;
    Vec2 boxSize{1.0f, 1.0f};      // world units, centred on the object
    SimulationSpace space = SimulationSpace::Local;
    std::shared_ptr<Sprite> sprite;  // nullptr: a soft round dot
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;

    void OnCreate() override;
    void OnTick(float dt) override;

    // Starts a cycle from time 0 (a playing effect restarts its cycle; live particles stay).
    void Play();
    // Stops emitting; live particles fade out unless `clear`.
    void Stop(bool clear = false);
    void Clear() { alive_ = 0; }
    // Emits `count` particles now (as far as the pool allows).
    void Emit(int count);

    bool isPlaying() const { return playing_; }
    int particleCount() const { return alive_; }
    int capacity() const { return static_cast<int>(pool_.size()); }
    const Particle& particle(int i) const { return pool_[static_cast<size_t>(i)]; }
    // Where particle `i` is in the world, its colour and its size now.
    Vec2 ParticleWorldPosition(int i) const;
    Color ParticleColor(int i) const;
    float ParticleSize(int i) const;

private:
    void EnsurePool();
    void SpawnOne();
    void FireBursts(float from, float to);
    std::uint32_t NextU32();
    float Range(float a, float b);

    std::vector<Particle> pool_;  // [0, alive_) are live
    int alive_ = 0;
    bool playing_ = false;
    float time_ = 0.0f;           // seconds into the cycle
    float emitCarry_ = 0.0f;      // fractional particles owed by the rate
    bool firstTick_ = false;      // bursts at time 0 fire on the first tick after Play
    std::uint32_t rng_ = 0x9E3779B9u;
};

}  // namespace hh
