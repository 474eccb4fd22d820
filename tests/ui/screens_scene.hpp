// The real game booted in-process (test::ClimbScene) with helpers for the screens of "Main":
// opening a level from any scene, a key press, and telling where a restart led.
#pragma once

#include <string>
#include <string_view>

#include "climb/climb_scene.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/storage/preference_store.hpp"
#include "ui/ui_control.hpp"

namespace hh::test {

struct ScreensScene : ClimbScene {
    static constexpr const char* kMarker = "ui-test-marker";

    UIControl& ui() { return *UIControl::instance; }
    PreferenceStore& prefs() { return engine.prefs(); }

    // Selects `level` and opens "Main" on it, from whatever scene is open.
    void Open(int level) {
        data().ChangeLevel(level);
        engine.LoadScene("Main");
        Run(2);
    }
    // One frame with `key` down.
    void Key(std::string_view key) {
        engine.input().BeginFrame();
        engine.input().PressKey(key);
        engine.Step();
    }

    // From here on, scene loads and the dance party's log line are watched: a scene load
    // destroys the marker.
    void Mark() {
        engine.log().Clear();
        engine.CreateObject(kMarker);
    }
    bool Reloaded() const { return engine.Find(kMarker) == nullptr; }
    bool LogMentions(std::string_view word) {
        for (const std::string& line : engine.log().Lines())
            if (line.find(word) != std::string::npos) return true;
        return false;
    }

    enum class Route { Stayed, Restarted, DanceParty };
    // Steps the frame in which scene requests take effect and tells where the ones made since
    // Mark() led. While the dance party scene is not there, asking for it logs a line and the
    // climb stays.
    Route StepAndRoute() {
        Run(1);
        if (engine.sceneName() == "WinScene") return Route::DanceParty;
        if (!Reloaded() && LogMentions("WinScene")) return Route::DanceParty;
        if (Reloaded() && engine.sceneName() == "Main" && !LogMentions("WinScene")) return Route::Restarted;
        return Route::Stayed;
    }

    // Seen on screen (the object and every parent active).
    static bool Shown(const SceneObject* o) { return o != nullptr && o->activeInHierarchy(); }
    // The object's own switch, for those that sit on a panel which may be closed (the sound
    // pair and the dance party button live in the menu).
    static bool On(const SceneObject* o) { return o != nullptr && o->activeSelf(); }
};

}  // namespace hh::test
