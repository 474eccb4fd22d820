#include "platform/video/game_pads.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/core/input.hpp"

namespace hh {

namespace {

constexpr float kStickTravel = 32767.0f;

// The name Input knows a controller button by; nullptr for one the game does not use.
const char* ButtonName(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A: return "A";
        case SDL_CONTROLLER_BUTTON_B: return "B";
        case SDL_CONTROLLER_BUTTON_X: return "X";
        case SDL_CONTROLLER_BUTTON_Y: return "Y";
        case SDL_CONTROLLER_BUTTON_START: return "Start";
        case SDL_CONTROLLER_BUTTON_BACK: return "Back";
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return "DpadUp";
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return "DpadDown";
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return "DpadLeft";
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return "DpadRight";
        default: return nullptr;
    }
}

}  // namespace

GamePads::GamePads() {
    // Buttons by their place on the pad: a pad that prints "B" on its bottom button still leaps
    // with it, as the bottom button does on every other pad.
    SDL_SetHint(SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS, "0");
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        error_ = SDL_GetError();
        return;
    }
    up_ = true;
    // SDL also announces these with a plug-in event each; Open takes a pad once.
    for (int i = 0; i < SDL_NumJoysticks(); ++i) Open(i);
}

GamePads::~GamePads() {
    for (const Pad& p : pads_) SDL_GameControllerClose(p.handle);
    if (up_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

GamePads::Pad* GamePads::Find(int id) {
    const auto it = std::find_if(pads_.begin(), pads_.end(), [id](const Pad& p) { return p.id == id; });
    return it != pads_.end() ? &*it : nullptr;
}

void GamePads::Open(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;  // a joystick SDL has no button layout for
    if (Find(SDL_JoystickGetDeviceInstanceID(deviceIndex)) != nullptr) return;
    SDL_GameController* handle = SDL_GameControllerOpen(deviceIndex);
    if (handle == nullptr) return;
    pads_.push_back(Pad{handle, SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(handle))});
}

void GamePads::Close(int id) {
    const auto it = std::find_if(pads_.begin(), pads_.end(), [id](const Pad& p) { return p.id == id; });
    if (it == pads_.end()) return;
    SDL_GameControllerClose(it->handle);
    pads_.erase(it);
}

void GamePads::Stick(Pad& pad, Input& input) {
    const float x = static_cast<float>(pad.x) / kStickTravel, y = static_cast<float>(pad.y) / kStickTravel;
    const float reach = std::max(std::abs(x), std::abs(y));
    if (pad.lean != Lean::None) {
        if (reach < kStickRelease) pad.lean = Lean::None;
        return;
    }
    if (reach <= kStickPress) return;
    if (std::abs(x) >= std::abs(y)) {
        pad.lean = x > 0 ? Lean::Right : Lean::Left;
    } else {
        pad.lean = y > 0 ? Lean::Down : Lean::Up;  // SDL's y grows downward
    }
    switch (pad.lean) {
        case Lean::Up: input.PressPad("DpadUp"); break;
        case Lean::Down: input.PressPad("DpadDown"); break;
        case Lean::Left: input.PressPad("DpadLeft"); break;
        case Lean::Right: input.PressPad("DpadRight"); break;
        case Lean::None: break;
    }
}

bool GamePads::Handle(const SDL_Event& e, Input& input) {
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED:
            Open(e.cdevice.which);  // a device index
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            Close(e.cdevice.which);  // an instance id
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
            if (Find(e.cbutton.which) != nullptr)
                if (const char* name = ButtonName(e.cbutton.button)) input.PressPad(name);
            return true;
        case SDL_CONTROLLERAXISMOTION: {
            Pad* pad = Find(e.caxis.which);
            if (pad == nullptr) return true;
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) pad->x = e.caxis.value;
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) pad->y = e.caxis.value;
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX || e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) Stick(*pad, input);
            return true;
        }
        case SDL_CONTROLLERBUTTONUP:
        case SDL_CONTROLLERDEVICEREMAPPED:
            return true;
        default:
            return false;
    }
}

}  // namespace hh
