#include "climb/ghost_state.hpp"

#include "climb/ghost_control.hpp"

namespace hh {

nlohmann::json GhostStateJson() {
    const GhostControl* ghost = GhostControl::instance;
    if (ghost == nullptr) return nullptr;
    nlohmann::json state = nlohmann::json::object();
    state["on"] = ghost->on();
    state["level"] = ghost->level();
    const ClimbRecord* record = ghost->record();
    // A record that did not win has a time too: from its first leap to its fall.
    state["recordTime"] = record != nullptr ? nlohmann::json(record->time()) : nlohmann::json();
    state["recordHeight"] = record != nullptr ? nlohmann::json(record->height) : nlohmann::json();
    state["split"] = ghost->split() ? nlohmann::json(*ghost->split()) : nlohmann::json();
    return state;
}

}  // namespace hh
