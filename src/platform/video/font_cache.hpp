// The UI font (DejaVu Sans) opened at the pixel sizes in use. Owns the SDL_ttf library
// reference while it lives.
#pragma once

#include <string>
#include <utility>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace hh {

class FontCache {
public:
    FontCache();
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    // The font at `pixelSize` (clamped to 1..1000), opened on first use; nullptr when the font
    // file cannot be opened (see error()).
    TTF_Font* Get(int pixelSize);
    const std::string& error() const { return error_; }

private:
    bool ready_ = false;
    std::string error_;
    std::vector<std::pair<int, TTF_Font*>> fonts_;
};

}  // namespace hh
