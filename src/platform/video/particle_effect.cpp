/*
 * Simulates particles in a pool whose live entries fill the front, [0, alive_). Each tick first
 * ages and moves them, then advances the cycle clock and emits what bursts and rate owe, so a new
 * particle first moves on the following tick. Stopping only ends emission; live particles run out
 * their lifetimes. Positions stay in the simulation space and are turned into world positions on
 * request.
 */
#include "platform/video/particle_effect.hpp"

#include <algorithm>

#include "platform/core/engine.hpp"
#include "platform/physics/physics_world.hpp"

namespace hh {

namespace {

Color Lerp(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace

void ParticleEffect::OnCreate() {
    rng_ = engine().random().NextU32();
    alive_ = 0;
    playing_ = false;
    EnsurePool();
    if (playOnAwake) Play();
}

// Runs only from OnCreate and Play, so a changed maxParticles waits for the next Play. A negative
// value gives an empty pool.
void ParticleEffect::EnsurePool() {
    const size_t n = static_cast<size_t>(std::max(0, maxParticles));
    if (pool_.size() != n) {
        pool_.assign(n, Particle{});
        pool_.shrink_to_fit();
        alive_ = std::min(alive_, static_cast<int>(n));
    }
}

void ParticleEffect::Play() {
    EnsurePool();
    playing_ = true;
    time_ = 0.0f;
    emitCarry_ = 0.0f;
    firstTick_ = true;
}

void ParticleEffect::Stop(bool clear) {
    playing_ = false;
    if (clear) Clear();
}

// mulberry32: one multiply-xorshift round per draw; plenty for the look of particles.
std::uint32_t ParticleEffect::NextU32() {
    std::uint32_t z = (rng_ += 0x6D2B79F5u);
    z = (z ^ (z >> 15)) * (z | 1u);
    z ^= z + (z ^ (z >> 7)) * (z | 61u);
    return z ^ (z >> 14);
}

float ParticleEffect::Range(float a, float b) {
    // The top 24 bits over 2^24 - 1, so both ends of the range can come up.
    const float t = static_cast<float>(NextU32() >> 8) * (1.0f / 16777215.0f);  // [0, 1]
    return a + (b - a) * t;
}

void ParticleEffect::SpawnOne() {
    if (alive_ >= static_cast<int>(pool_.size())) return;
    Particle& p = pool_[static_cast<size_t>(alive_++)];
    Vec2 local;
    if (shape == ParticleShape::Box) local = {Range(-0.5f, 0.5f) * boxSize.x, Range(-0.5f, 0.5f) * boxSize.y};
    const float angle = direction + Range(-0.5f, 0.5f) * spread;
    Vec2 velocity = Rotate({1.0f, 0.0f}, angle) * Range(speedMin, speedMax);
    if (space == SimulationSpace::World) {
        p.position = object().TransformPoint(local);
        // Only the rotation is applied, so the object's scale moves the spawn point but leaves the
        // speed alone.
        velocity = Rotate(velocity, object().rotation());
    } else {
        p.position = local;
    }
    p.velocity = velocity;
    p.age = 0.0f;
    // The floor keeps age / lifetime from dividing by zero.
    p.lifetime = std::max(1e-3f, Range(lifetimeMin, lifetimeMax));
    p.size = Range(sizeMin, sizeMax);
}

void ParticleEffect::Emit(int count) {
    for (int i = 0; i < count && alive_ < static_cast<int>(pool_.size()); ++i) SpawnOne();
}

// The interval excludes `from` and includes `to`, so consecutive ticks never fire a burst twice.
void ParticleEffect::FireBursts(float from, float to) {
    for (const ParticleBurst& b : bursts)
        if (b.time > from && b.time <= to) Emit(b.count);
}

void ParticleEffect::OnTick(float dt) {
    // Age and move the live particles; the dead are swapped out (order among them is not kept).
    Vec2 g = engine().physics().gravity() * gravityModifier;
    // World gravity is turned into the object's frame, because local positions are rotated with
    // the object when read.
    if (space == SimulationSpace::Local) g = Rotate(g, -object().rotation());
    for (int i = 0; i < alive_;) {
        Particle& p = pool_[static_cast<size_t>(i)];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // `i` stays put: the particle moved in from the end has not been aged this tick.
            p = pool_[static_cast<size_t>(--alive_)];
            continue;
        }
        p.velocity += g * dt;
        p.position += p.velocity * dt;
        ++i;
    }
    if (!playing_) return;

    const float cycle = std::max(duration, 1e-3f);
    // Starting below zero lets a burst at time 0 pass the exclusive lower bound.
    const float from = firstTick_ ? -1.0f : time_;
    firstTick_ = false;
    float to = time_ + dt;
    if (to >= cycle) {
        FireBursts(from, cycle);
        // Only the cycle's tail counts here. With a cycle of 1, time_ 0.95, dt 0.1 and rate 10,
        // this adds 0.5 and the wrapped part below another 0.5: one particle in all.
        emitCarry_ += emissionRate * (cycle - time_);
        if (!loop) {
            Emit(static_cast<int>(emitCarry_));
            emitCarry_ = 0.0f;
            playing_ = false;
            time_ = cycle;
            return;
        }
        to -= cycle;
        FireBursts(-1.0f, to);
        emitCarry_ += emissionRate * to;
    } else {
        FireBursts(from, to);
        emitCarry_ += emissionRate * dt;
    }
    time_ = to;
    const int due = static_cast<int>(emitCarry_);
    emitCarry_ -= static_cast<float>(due);
    Emit(due);
    // Owed particles do not pile up while the pool is full.
    emitCarry_ = std::min(emitCarry_, 1.0f);
}

Vec2 ParticleEffect::ParticleWorldPosition(int i) const {
    const Particle& p = particle(i);
    return space == SimulationSpace::World ? p.position : object().TransformPoint(p.position);
}

Color ParticleEffect::ParticleColor(int i) const {
    const Particle& p = particle(i);
    return Lerp(startColor, endColor, std::clamp(p.age / p.lifetime, 0.0f, 1.0f));
}

// Scales linearly with age: size 0.2 with endSizeScale 0.5 gives 0.15 at half life.
float ParticleEffect::ParticleSize(int i) const {
    const Particle& p = particle(i);
    const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    return p.size * (1.0f + (endSizeScale - 1.0f) * t);
}

}  // namespace hh
