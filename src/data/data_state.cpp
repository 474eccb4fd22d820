/*
 * Builds a JSON snapshot of the data manager's run state and saved records without changing them.
 * Every key is written even when the manager or its main record is absent, so a reader meets the
 * same top-level keys each time. The three record lists share one helper, which wraps the items
 * with the list's counters, while a lambda per list picks the fields.
 */
#include "data/data_state.hpp"

#include "data/data_manager.hpp"

namespace hh {

namespace {

template <class T, class F>
nlohmann::json ListJson(const RecordList<T>* list, F&& item) {
    // Starts as an explicit array because a default json value is null, so an empty list would
    // otherwise print as null instead of [].
    nlohmann::json items = nlohmann::json::array();
    if (list != nullptr)
        for (const T& t : list->items()) items.push_back(item(t));
    return {{"capacity", list != nullptr ? list->capacity() : 0},
            {"version", list != nullptr ? list->version() : 0},
            {"items", std::move(items)}};
}

}  // namespace

nlohmann::json DataStateJson(const DataManager* dm) {
    nlohmann::json j = nlohmann::json::object();
    j["validSetup"] = dm != nullptr && dm->validSetup;
    j["currentLevel"] = dm != nullptr ? dm->currentLevel : 0;
    j["lastUnlockedChar"] = dm != nullptr ? dm->lastUnlockedChar : -1;
    j["unlockCount"] = dm != nullptr ? dm->unlockCount : 0;
    // Both branches must be json: the conditional operator needs one common type.
    j["currentHeightRecords"] = dm != nullptr ? nlohmann::json(dm->currentHeightRecords) : nlohmann::json::array();
    j["saveFailures"] = dm != nullptr ? dm->saveFailures() : 0;
    j["saveFailureReason"] = dm != nullptr ? dm->saveFailureReason() : std::string();
    // Null here has two causes, no manager or a manager without a main record, and both give a
    // null userData.
    const UserData* u = dm != nullptr ? dm->getMainData() : nullptr;
    if (u != nullptr)
        j["userData"] = {{"currentCharacter", u->currentCharacter},
                         {"recordHeight", u->recordHeight},
                         {"selectedLevel", u->selectedLevel},
                         {"selectedBackground", u->selectedBackground}};
    else
        j["userData"] = nullptr;
    // The member's address is taken only once dm is known to be non-null; ListJson handles the
    // null list.
    j["listCharacterData"] = ListJson(dm != nullptr ? &dm->listCharacterData : nullptr, [](const PlayerData& p) {
        return nlohmann::json{{"unlocked", p.unlocked}, {"name", p.name}};
    });
    j["listLevelData"] = ListJson(dm != nullptr ? &dm->listLevelData : nullptr, [](const LevelData& l) {
        return nlohmann::json{{"unlocked", l.unlocked}, {"levelWon", l.levelWon}, {"levelName", l.levelName},
                              {"levelTime", l.levelTime}, {"levelHeight", l.levelHeight}};
    });
    j["listHeightRecords"] = ListJson(dm != nullptr ? &dm->listHeightRecords : nullptr, [](const HeightRecords& h) {
        return nlohmann::json{{"unlocked", h.unlocked}, {"height", h.height}};
    });
    return j;
}

}  // namespace hh
