// The effects pools: "Main" defines "EffectWallDirt" (a puff of wall dirt that bursts through
// ObjectExploder) and "WinEffect" (a burst of confetti and stars), optionally "EffectBlood";
// "WinScene" defines "WinEffect".
#pragma once

namespace hh {

class Engine;
class ObjectPooler;

ObjectPooler& BuildMainEffects(Engine& engine);
ObjectPooler& BuildPartyEffects(Engine& engine);

}  // namespace hh
