// The game controllers, through SDL's game controller API (a desktop's pads and the browser's
// Gamepad API alike). Each controller plugged in is opened - those present at the start too -
// and closed when it is pulled out. Its buttons going down become Input::PressPad by name
// (kPadButtons), read by their place on the pad ("A" the bottom face button whatever its label
// says). The left stick is a second D-pad: a push past kStickPress from the middle is one press
// of the D-pad direction it leans most, and the next push counts only once the stick came back
// inside kStickRelease, so a held stick never repeats.
#pragma once

#include <string>
#include <vector>

struct _SDL_GameController;
typedef struct _SDL_GameController SDL_GameController;
union SDL_Event;

namespace hh {

class Input;

class GamePads {
public:
    // Of the stick's full travel (32767).
    static constexpr float kStickPress = 0.6f;
    static constexpr float kStickRelease = 0.35f;

    // Starts SDL's game controller subsystem; without it (error() says why) there are no pads
    // and the game plays on without them.
    GamePads();
    ~GamePads();
    GamePads(const GamePads&) = delete;
    GamePads& operator=(const GamePads&) = delete;

    // Takes one event: a controller plugged in or out, a button going down, the left stick
    // moving. Returns false for an event that is not a controller's (left for the caller).
    bool Handle(const SDL_Event& e, Input& input);

    int count() const { return static_cast<int>(pads_.size()); }
    // Why there are no pads; empty when the subsystem is up.
    const std::string& error() const { return error_; }

private:
    enum class Lean { None, Up, Down, Left, Right };
    struct Pad {
        SDL_GameController* handle;  // owned
        int id;                      // SDL's joystick instance id
        int x = 0, y = 0;            // the left stick, SDL's units (y down)
        Lean lean = Lean::None;      // the push that has been counted, until the stick comes back
    };
    void Open(int deviceIndex);
    void Close(int id);
    Pad* Find(int id);
    static void Stick(Pad& pad, Input& input);

    std::vector<Pad> pads_;
    std::string error_;
    bool up_ = false;
};

}  // namespace hh
