#include "platform/video/key_names.hpp"

#include <SDL.h>

#include <algorithm>

namespace hh {

namespace {

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

bool Printable(std::string_view s) {
    return std::none_of(s.begin(), s.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7f;
    });
}

}  // namespace

std::string KeyName(std::string_view name) {
    if (name == "WheelUp" || name == "WheelDown") return std::string(name);
    const std::string s(name);  // SDL reads a C string: a NUL would cut the name short
    if (s.empty() || !Printable(s)) return {};
    // Both calls only look up SDL's tables; neither needs SDL_Init. SDL folds case and takes
    // any single character as the key of that character; only a name that comes back the same
    // but for its case is one the window can report.
    const SDL_Keycode key = SDL_GetKeyFromName(s.c_str());
    if (key == SDLK_UNKNOWN) return {};
    std::string reported = SDL_GetKeyName(key);
    return SameIgnoringCase(reported, s) ? reported : std::string();
}

}  // namespace hh
