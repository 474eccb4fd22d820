// The dance party's music bed: a looping source of its own beside the scene's sound player,
// started once the party's sound setting is known. It obeys the same switch as every sound:
// with the scene's SoundManager off (or missing) it stays quiet. Build it after WinControl,
// whose start step sets that switch: start steps run in creation order.
#pragma once

#include <string>

#include "platform/core/component.hpp"

namespace hh {

class AudioSource;

class PartyMusic : public ComponentOf<PartyMusic> {
public:
    std::string TypeName() const override { return "PartyMusic"; }
    void OnStart() override;

    AudioSource* music = nullptr;  // editor-set: a source with the loop as its clip, set to loop
};

}  // namespace hh
