/*
 * Collects a snapshot of the running game into one JSON object and writes such an object out as
 * text. BuildState reads the engine and the static DataManager instance, then asks one builder per
 * section; a null answer drops that key. The two steps are separate, so the browser's entry point
 * can call BuildState alone and turn the result into text itself.
 */
#include "app/state_dump.hpp"

#include "characters/characters_state.hpp"
#include "climb/climb_state.hpp"
#include "climb/ghost_state.hpp"
#include "climber/aim_state.hpp"
#include "data/data_manager.hpp"
#include "data/data_state.hpp"
#include "effects/pool_state.hpp"
#include "platform/core/engine.hpp"
#include "platform/storage/output_file.hpp"
#include "platform/storage/preference_store.hpp"
#include "sound/sound_state.hpp"
#include "ui/ui_state.hpp"
#include "winparty/party_state.hpp"

namespace hh {

nlohmann::json BuildState(Engine& engine) {
    nlohmann::json state = nlohmann::json::object();
    state["frame"] = engine.frame();
    state["scene"] = engine.sceneName();
    state["log"] = engine.log().Lines();
    // Starts as an object rather than a default null, so a store with no preferences still gives
    // an empty object.
    nlohmann::json prefs = nlohmann::json::object();
    for (const auto& [key, value] : engine.prefs().values()) prefs[key] = value;
    state["prefs"] = prefs;
    state["data"] = DataStateJson(DataManager::instance);
    // Each section is present only in a scene that has its component.
    if (nlohmann::json climb = ClimbStateJson(); !climb.is_null()) state["climb"] = std::move(climb);
    // The null test comes before the assignment because assigning a null would still create the
    // key.
    if (nlohmann::json ui = UiStateJson(engine); !ui.is_null()) state["ui"] = std::move(ui);
    if (nlohmann::json carousel = CarouselStateJson(); !carousel.is_null()) state["carousel"] = std::move(carousel);
    if (nlohmann::json dress = DressStateJson(); !dress.is_null()) state["dress"] = std::move(dress);
    if (nlohmann::json sound = SoundStateJson(); !sound.is_null()) state["sound"] = std::move(sound);
    if (nlohmann::json pool = PoolStateJson(); !pool.is_null()) state["pool"] = std::move(pool);
    if (nlohmann::json party = PartyStateJson(engine); !party.is_null()) state["party"] = std::move(party);
    if (nlohmann::json aim = AimStateJson(); !aim.is_null()) state["aim"] = std::move(aim);
    if (nlohmann::json ghost = GhostStateJson(); !ghost.is_null()) state["ghost"] = std::move(ghost);
    return state;
}

bool WriteStateFile(const std::string& path, const nlohmann::json& state, std::string& error) {
    // Indented by two spaces and closed with a newline, the same form handhold_state gives the
    // page.
    return WriteOutputFile(path, state.dump(2) + "\n", error);
}

}  // namespace hh
