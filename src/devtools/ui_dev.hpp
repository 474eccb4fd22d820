// The developer data panel of "Main": a readout of how many climbers and levels are unlocked
// and the button that unlocks them all (ResetScene). At its start it reads the developer's user
// record "/x.dat" from the data folder when that file exists; a file that cannot be read or
// holds another record is an error of the start step (the engine logs it, the game goes on).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "data/user_data.hpp"
#include "platform/core/component.hpp"

namespace hh {

class TextLabel;

class UIDev : public ComponentOf<UIDev> {
public:
    static inline UIDev* Instance = nullptr;
    static constexpr const char* kUserDataFile = "/x.dat";

    // Editor-set.
    TextLabel* readout = nullptr;  // "climbers U/N" and "levels U/N"; optional

    std::string TypeName() const override { return "UIDev"; }
    void OnCreate() override { Instance = this; }
    void OnDestroy() override {
        if (Instance == this) Instance = nullptr;
    }
    void OnStart() override;
    void OnTick(float dt) override;

    // Reads "/x.dat" into the panel's user record; nothing when the file is absent. Throws
    // when the file cannot be read or its root is not a user record (the record is then kept).
    void LoadUserData();
    // The button: every character and every level unlocked, both lists saved. Won flags,
    // milestones and the best height stay as they are.
    void ResetScene();

    const std::optional<UserData>& userData() const { return _userData; }

private:
    void RefreshReadout();

    std::optional<UserData> _userData;
    // What the readout shows, so that its text changes only when a count does.
    std::int32_t shownCharacters_ = -1;
    std::int32_t shownLevels_ = -1;
};

}  // namespace hh
