// The boot manager: runs once per launch in the "Boot" scene. It makes itself persistent, has
// the data manager load or create the saved data (the data stage), then opens "Main" (the game
// stage). In debug mode the boot panel shows each stage and the data stage waits for the boot
// button. Stages log "boot: AppManager: <STAGE>" lines.
#pragma once

#include <optional>
#include <string>

#include "data/climb_record.hpp"

#include "platform/core/component.hpp"
#include "platform/core/static_instance.hpp"

namespace hh {

class BootFailureNotice;
class DataManager;

class AppManager : public ComponentOf<AppManager>, public StaticInstance<AppManager> {
public:
    // Editor-set.
    DataManager* sDataManager = nullptr;  // whose InitializeDataManager the data stage runs
    bool debugMode = false;               // show the panel and wait for the boot button
    std::string gameScene = "Main";       // the scene the game stage opens (--dev --scene)
    BootFailureNotice* failureNotice = nullptr;  // says why a boot stopped (outside debug mode)
    // A best climb to play again first (a record given on the command line): the game stage
    // opens "Main" playing it, and the level select after it.
    std::optional<ClimbRecord> watchFirst;

    std::string TypeName() const override { return "AppManager"; }
    void OnCreate() override;
    void OnStart() override;

    // Public entry for a control bound in the scene: runs the data stage.
    void StartBoot() { BootDataStart(); }
    // The data manager's answer: true when all four save files are ready.
    void BootDataEnd(bool success);
    // Loads `gameScene`; the scene changes at the end of the frame.
    void BootGameStart();

private:
    friend class UIBoot;  // the boot button runs the data stage
    void BootDataStart();
    void PanelMessage(const std::string& text) const;
};

}  // namespace hh
