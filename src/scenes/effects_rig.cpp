#include "scenes/effects_rig.hpp"

#include <array>
#include <string>

#include "climber/object_exploder.hpp"
#include "effects/effect_fade.hpp"
#include "effects/object_pooler.hpp"
#include "platform/core/asset_root.hpp"
#include "platform/core/assets.hpp"
#include "platform/core/engine.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/video/particle_effect.hpp"
#include "platform/video/sprite_renderer.hpp"

namespace hh {

namespace {

// Every editor-set value of the effects, in world units (metres), seconds and degrees unless
// noted. The templates are builders: each copy is made fresh, so its ObjectExploder points at
// its own pieces (a copied object would keep pointing at the original's), and no template
// object ever stands in the scene.

// Pool sizes. A catch comes at most about once a second and its puff is gone in under a
// second, so six puffs never run out; the win effect shows at the goal and at the unlock
// figure of one win. In the dance party the 42 dancers appear one after another, each with a
// win effect of about three seconds: eight cover a new dancer every 0.4 s, and even faster a
// restarted effect keeps its live particles where they were (they live in world space).
constexpr int kWallDirtCount = 6;
constexpr int kBloodCount = 2;
constexpr int kMainWinCount = 2;
constexpr int kPartyWinCount = 8;

// Drawn in front of the climber and the floor ("Front"), over the grip highlight (order 0 there).
// The wall dirt's chips fly over its chalk puff.
constexpr const char* kEffectLayer = "Front";
constexpr int kEffectOrder = 10;
constexpr int kChipOrder = kEffectOrder + 1;
constexpr float kPieceMass = 0.01f;  // kg, of every burst piece; only its being above zero matters

// Wall dirt: six chips flung out and falling under gravity, and a chalk puff that hardly
// moves (it is held back by drag) and swells as it fades. The burst's launch speeds are per
// axis in m/s, the spins in degrees per second, the sizes a uniform scale of every piece (a
// chip's art is a shard 0.59 long, so a chip shows 0.7 to 0.95 long: 38 to 51 pixels on a
// 540 x 960 phone, beside the hold's 27; the puff, set to 0.6, shows 0.72 to 0.96 and swells
// to twice that, within the 1.375 of the held hold's glow at first).
constexpr int kDirtChips = 6;
constexpr std::array<const char*, 2> kChipArt = {"dirt_chip_1", "dirt_chip_2"};  // taken in turn
// The chips start round the puff, each about its own size out, so the burst opens from a ring.
constexpr std::array<Vec3, kDirtChips + 1> kDirtStart = {{{-0.22f, 0.12f, 0.0f},
                                                          {0.22f, 0.1f, 0.0f},
                                                          {-0.15f, -0.14f, 0.0f},
                                                          {0.17f, -0.12f, 0.0f},
                                                          {0.0f, 0.24f, 0.0f},
                                                          {0.0f, -0.2f, 0.0f},
                                                          {0.0f, 0.0f, 0.0f}}};
// How an ObjectExploder throws its pieces: velocity between the two corners (m/s), spin
// (deg/s) and scale, each drawn between its two ends.
struct Throw {
    Vec2 minSpeed, maxSpeed;
    float minSpin, maxSpin;
    float minSize, maxSize;
};
constexpr Throw kDirtThrow{{-4.0f, 1.5f}, {4.0f, 4.5f}, -540.0f, 540.0f, 1.2f, 1.6f};
constexpr float kChipGravityScale = 1.0f;
constexpr float kChipDrag = 0.4f;  // 1/s
constexpr float kChipAngularDrag = 0.5f;
constexpr float kChipHold = 0.35f;
constexpr float kChipFade = 0.35f;
constexpr float kChalkGravityScale = 0.05f;
constexpr float kChalkDrag = 9.0f;  // 1/s: from 3.5 m/s it drifts about 0.4
constexpr float kChalkAngularDrag = 6.0f;
constexpr Vec2 kChalkSize{0.6f, 0.6f};
constexpr float kChalkHold = 0.15f;
constexpr float kChalkFade = 0.5f;
constexpr float kChalkEndSize = 2.0f;
constexpr Color kChalkColor{1.0f, 1.0f, 1.0f, 0.95f};

// Blood: a few drops flung up and out, falling like the chips.
constexpr int kBloodDrops = 4;
constexpr std::array<Vec3, kBloodDrops> kBloodStart = {
    {{-0.05f, 0.04f, 0.0f}, {0.05f, 0.04f, 0.0f}, {-0.03f, -0.04f, 0.0f}, {0.03f, -0.04f, 0.0f}}};
constexpr Throw kBloodThrow{{-1.8f, 1.0f}, {1.8f, 3.2f}, -180.0f, 180.0f, 0.7f, 1.1f};
constexpr float kBloodHold = 0.4f;
constexpr float kBloodFade = 0.4f;

// The win effect: one burst per sprite, all started together. Speeds in m/s, direction and
// spread in degrees (90 is straight up), sizes in world units, gravity a share of the world's.
struct Burst {
    const char* art;
    int count;
    float lifetimeMin, lifetimeMax;
    float speedMin, speedMax;
    float direction, spread;
    float sizeMin, sizeMax;
    float endSizeScale;
    float gravity;
    Color start, end;
};
constexpr Color kFadeOut{1.0f, 1.0f, 1.0f, 0.0f};
constexpr std::array<Burst, 6> kWinBursts = {{
    {"star", 14, 1.4f, 2.0f, 4.0f, 8.0f, 90.0f, 150.0f, 0.45f, 0.75f, 0.6f, 0.45f, Color::White(), kFadeOut},
    {"confetti_1", 14, 2.4f, 3.2f, 4.0f, 8.0f, 90.0f, 110.0f, 0.26f, 0.36f, 1.0f, 0.6f, Color::White(), kFadeOut},
    {"confetti_2", 14, 2.4f, 3.2f, 4.0f, 8.0f, 90.0f, 110.0f, 0.26f, 0.36f, 1.0f, 0.6f, Color::White(), kFadeOut},
    {"confetti_3", 14, 2.4f, 3.2f, 4.0f, 8.0f, 90.0f, 110.0f, 0.26f, 0.36f, 1.0f, 0.6f, Color::White(), kFadeOut},
    {"confetti_4", 14, 2.4f, 3.2f, 4.0f, 8.0f, 90.0f, 110.0f, 0.26f, 0.36f, 1.0f, 0.6f, Color::White(), kFadeOut},
    {"sparkle", 10, 0.7f, 1.2f, 0.5f, 2.5f, 90.0f, 360.0f, 0.6f, 1.1f, 0.3f, 0.0f, Color::White(), Color::Hex(0xffe066, 0.0f)},
}};
// Room for two bursts at once, so a restarted effect never starves its new burst.
constexpr int kWinParticlesPerBurst = 2;
constexpr float kWinDuration = 0.1f;  // one cycle: the burst at its start, then nothing

std::string Art(const std::string& name) { return ArtPath(name); }

SceneObject& AddPiece(Engine& engine, SceneObject& root, const char* name, const char* art, float gravityScale,
                      float drag, float angularDrag) {
    SceneObject& piece = engine.CreateSpriteObject(name, engine.assets().LoadSprite(Art(art)), &root);
    SpriteRenderer* sr = piece.GetComponent<SpriteRenderer>();
    sr->sortingLayerName = kEffectLayer;
    sr->sortingOrder = kEffectOrder;
    // No collider: the pieces fly through everything and never push the climber. Without one
    // the body has no mass from its colliders, and a body of no mass does not feel gravity.
    RigidBody& body = piece.AddComponent<RigidBody>();
    body.SetMass(kPieceMass);
    body.SetGravityScale(gravityScale);
    body.SetLinearDrag(drag);
    body.SetAngularDrag(angularDrag);
    piece.SetActive(false);  // ObjectExploder shows the pieces when it throws them
    return piece;
}

void AddFade(SceneObject& piece, float hold, float fade, float endSize) {
    EffectFade& f = piece.AddComponent<EffectFade>();
    f.holdTime = hold;
    f.fadeTime = fade;
    f.endSizeScale = endSize;
}

void SetThrow(ObjectExploder& ex, const Throw& t) {
    ex.minSpeed = t.minSpeed;
    ex.maxSpeed = t.maxSpeed;
    ex.minAngleVel = t.minSpin;
    ex.maxAngleVel = t.maxSpin;
    ex.minSize = t.minSize;
    ex.maxSize = t.maxSize;
}

SceneObject& BuildWallDirt(Engine& engine) {
    SceneObject& root = engine.CreateObject("EffectWallDirt");
    ObjectExploder& ex = root.AddComponent<ObjectExploder>();
    for (int i = 0; i < kDirtChips; ++i) {
        SceneObject& chip = AddPiece(engine, root, "Dirt Chip", kChipArt[static_cast<size_t>(i) % kChipArt.size()],
                                     kChipGravityScale, kChipDrag, kChipAngularDrag);
        chip.GetComponent<SpriteRenderer>()->sortingOrder = kChipOrder;
        AddFade(chip, kChipHold, kChipFade, 1.0f);
        ex.explodeObjects.push_back(&chip);
    }
    SceneObject& chalk = AddPiece(engine, root, "Chalk Puff", "chalk_puff", kChalkGravityScale, kChalkDrag, kChalkAngularDrag);
    chalk.GetComponent<SpriteRenderer>()->color = kChalkColor;
    chalk.GetComponent<SpriteRenderer>()->SetSize(kChalkSize);
    AddFade(chalk, kChalkHold, kChalkFade, kChalkEndSize);
    ex.explodeObjects.push_back(&chalk);
    ex.initialPositions.assign(kDirtStart.begin(), kDirtStart.end());
    SetThrow(ex, kDirtThrow);
    ex.isThreeD = false;
    return root;
}

SceneObject& BuildBlood(Engine& engine) {
    SceneObject& root = engine.CreateObject("EffectBlood");
    ObjectExploder& ex = root.AddComponent<ObjectExploder>();
    for (int i = 0; i < kBloodDrops; ++i) {
        SceneObject& drop = AddPiece(engine, root, "Blood Drop", "blood_drop", kChipGravityScale, kChipDrag, kChipAngularDrag);
        AddFade(drop, kBloodHold, kBloodFade, 1.0f);
        ex.explodeObjects.push_back(&drop);
    }
    ex.initialPositions.assign(kBloodStart.begin(), kBloodStart.end());
    SetThrow(ex, kBloodThrow);
    return root;
}

void SetUpBurst(Engine& engine, ParticleEffect& e, const Burst& b) {
    e.playOnAwake = false;  // the pool starts it at each spawn
    e.loop = false;
    e.duration = kWinDuration;
    e.emissionRate = 0.0f;
    e.bursts = {{0.0f, b.count}};
    e.maxParticles = b.count * kWinParticlesPerBurst;
    e.lifetimeMin = b.lifetimeMin, e.lifetimeMax = b.lifetimeMax;
    e.speedMin = b.speedMin, e.speedMax = b.speedMax;
    e.direction = b.direction, e.spread = b.spread;
    e.sizeMin = b.sizeMin, e.sizeMax = b.sizeMax;
    e.endSizeScale = b.endSizeScale;
    e.gravityModifier = b.gravity;
    e.startColor = b.start;
    e.endColor = b.end;
    e.space = SimulationSpace::World;  // a restart at a new place leaves the old burst where it was
    e.sprite = engine.assets().LoadSprite(Art(b.art));
    e.sortingLayerName = kEffectLayer;
    e.sortingOrder = kEffectOrder;
}

// The root holds the first burst; the other bursts sit on children at the root's place.
SceneObject& BuildWinEffect(Engine& engine) {
    SceneObject& root = engine.CreateObject("WinEffect");
    SetUpBurst(engine, root.AddComponent<ParticleEffect>(), kWinBursts[0]);
    for (size_t i = 1; i < kWinBursts.size(); ++i) {
        SceneObject& layer = engine.CreateObject(kWinBursts[i].art, &root);
        SetUpBurst(engine, layer.AddComponent<ParticleEffect>(), kWinBursts[i]);
    }
    return root;
}

Pool MakePool(const char* tag, SceneObject& (*builder)(Engine&), int size) {
    return Pool{tag, ObjectTemplate(std::function<SceneObject&(Engine&)>(builder)), size};
}

}  // namespace

ObjectPooler& BuildMainEffects(Engine& engine) {
    ObjectPooler& pooler = engine.CreateObject("ObjectPooler").AddComponent<ObjectPooler>();
    pooler.pools = {MakePool("EffectWallDirt", BuildWallDirt, kWallDirtCount),
                    MakePool("WinEffect", BuildWinEffect, kMainWinCount),
                    MakePool("EffectBlood", BuildBlood, kBloodCount)};
    return pooler;
}

ObjectPooler& BuildPartyEffects(Engine& engine) {
    ObjectPooler& pooler = engine.CreateObject("ObjectPooler").AddComponent<ObjectPooler>();
    pooler.pools = {MakePool("WinEffect", BuildWinEffect, kPartyWinCount)};
    return pooler;
}

}  // namespace hh
