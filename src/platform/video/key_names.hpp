// The names of the keys that can go down (Input::PressKey): SDL's key names as the window
// reports them for the keyboard layout ("A", "1", "Space", "Escape", "Left", "Left Shift",
// "Keypad Enter", ...) and the mouse wheel's "WheelUp" and "WheelDown".
#pragma once

#include <string>
#include <string_view>

namespace hh {

// The exact name a key goes down with, for a name spelled in any case ("space" -> "Space");
// empty when no key has that name (a control byte in a name is none).
std::string KeyName(std::string_view name);

}  // namespace hh
