/*
 * Decodes an image file with SDL and packs it into one integer per pixel, dropping alpha.
 */
#include "support/png_image.hpp"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

namespace hh::test {

Image ReadPng(const std::string& path) {
    Image img;
    SDL_Surface* raw = IMG_Load(path.c_str());
    if (raw == nullptr) return img;
    // RGBA32 fixes the byte order in memory as R, G, B, A on any CPU, which the indexing below
    // relies on.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (rgba == nullptr) return img;
    img.w = rgba->w;
    img.h = rgba->h;
    img.rgb.reserve(static_cast<size_t>(img.w) * static_cast<size_t>(img.h));
    for (int y = 0; y < img.h; ++y) {
        // Rows can be padded, so step by pitch, not w * 4.
        const auto* row = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch;
        for (int x = 0; x < img.w; ++x) img.rgb.push_back((row[x * 4] << 16) | (row[x * 4 + 1] << 8) | row[x * 4 + 2]);
    }
    SDL_FreeSurface(rgba);
    return img;
}

}  // namespace hh::test
