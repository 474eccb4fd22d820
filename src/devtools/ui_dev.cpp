/*
 * Shows how many of the data manager's characters and levels are unlocked, and reads an optional
 * user record from the data folder. The label is refreshed at start, on each tick and right after
 * ResetScene, which changes the data through the manager.
 */
#include "devtools/ui_dev.hpp"

#include <stdexcept>

#include "data/data_manager.hpp"
#include "data/save_format.hpp"
#include "platform/core/engine.hpp"
#include "platform/storage/data_folder.hpp"
#include "platform/video/text_label.hpp"

namespace hh {

namespace {

template <class T>
std::int32_t UnlockedCount(const RecordList<T>& list) {
    std::int32_t n = 0;
    for (const T& item : list.items()) n += item.unlocked ? 1 : 0;
    return n;
}

}  // namespace

void UIDev::OnStart() {
    // Comes before the load, which may throw and would otherwise leave the label waiting for the
    // first tick.
    RefreshReadout();
    LoadUserData();
}

void UIDev::OnTick(float /*dt*/) { RefreshReadout(); }

void UIDev::LoadUserData() {
    const DataFolder& folder = engine().dataFolder();
    if (!folder.Exists(kUserDataFile)) return;
    std::string error;
    const auto bytes = folder.Read(kUserDataFile, &error);
    if (!bytes) throw std::runtime_error(std::string(kUserDataFile) + ": " + error);
    try {
        _userData = SaveFormat::DecodeUserData(*bytes);
    } catch (const SaveFormatError& e) {
        // Not handled here: the message only gains the file's name.
        throw SaveFormatError(std::string(kUserDataFile) + ": " + e.what());
    }
}

void UIDev::ResetScene() {
    // The button cannot work without the manager, so its absence is an error here, while
    // RefreshReadout just skips its update.
    if (DataManager::instance == nullptr) throw std::logic_error("UIDev: there is no data manager");
    DataManager::instance->UnlockAll();
    RefreshReadout();
}

void UIDev::RefreshReadout() {
    const DataManager* dm = DataManager::instance;
    if (readout == nullptr || dm == nullptr) return;
    const std::int32_t characters = UnlockedCount(dm->listCharacterData);
    const std::int32_t levels = UnlockedCount(dm->listLevelData);
    // The shown counts start at -1, which no real count equals, so the first refresh with a
    // manager sets the text.
    if (characters == shownCharacters_ && levels == shownLevels_) return;
    shownCharacters_ = characters;
    shownLevels_ = levels;
    readout->SetText("climbers " + std::to_string(characters) + "/" + std::to_string(dm->listCharacterData.Count()) +
                     "\nlevels " + std::to_string(levels) + "/" + std::to_string(dm->listLevelData.Count()));
}

}  // namespace hh
