/*
 * Keeps one font file open at several pixel sizes, found by linear search and opened on a miss. A
 * failed open is not stored, so the next request for that size tries again.
 */
#include "platform/video/font_cache.hpp"

#include <SDL_ttf.h>

#include <algorithm>

namespace hh {

FontCache::FontCache() {
    ready_ = TTF_Init() == 0;  // reference-counted by SDL_ttf
    if (!ready_) error_ = TTF_GetError();
    fonts_.reserve(8);
}

FontCache::~FontCache() {
    // Fonts are closed first, while SDL_ttf is still up.
    for (auto& [size, font] : fonts_) TTF_CloseFont(font);
    if (ready_) TTF_Quit();
}

TTF_Font* FontCache::Get(int pixelSize) {
    if (!ready_) return nullptr;
    pixelSize = std::clamp(pixelSize, 1, 1000);
    for (const auto& [size, font] : fonts_)
        if (size == pixelSize) return font;
    // Window resizes keep asking for new sizes: keep the few most recent.
    if (fonts_.size() >= 16) {
        // Hits do not reorder the list, so the front is the size opened longest ago; pointers
        // handed out for it are invalid from here.
        TTF_CloseFont(fonts_.front().second);
        fonts_.erase(fonts_.begin());
    }
    TTF_Font* font = TTF_OpenFont(HANDHOLD_FONT_PATH, pixelSize);
    if (font == nullptr) {
        error_ = std::string("cannot open font ") + HANDHOLD_FONT_PATH + ": " + TTF_GetError();
        return nullptr;
    }
    fonts_.emplace_back(pixelSize, font);
    return font;
}

}  // namespace hh
