// The sound player of a scene: an object "SoundManager" with its one audio source and every
// clip of assets/sound in its arrays. Both "Main" and "WinScene" build one.
#pragma once

namespace hh {

class Engine;
class SoundManager;

SoundManager& BuildSoundPlayer(Engine& engine);

}  // namespace hh
