#include "platform/video/backend.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/video/headless_backend.hpp"
#include "platform/video/web_backend.hpp"
#include "platform/video/windowed_backend.hpp"

namespace hh {

std::unique_ptr<Backend> Backend::CreateWindowed(int width, int height, Log& log, std::string* error) {
#ifdef __EMSCRIPTEN__
    // In the browser the window is the page's canvas, sized by the page.
    (void)width;
    (void)height;
    return CreateWebBackend(log, error);
#else
    return WindowedBackend::Create(width, height, log, error);
#endif
}

std::unique_ptr<Backend> Backend::CreateHeadless(int width, int height, Log& log) {
    return HeadlessBackend::Create(width, height, log);
}

bool Backend::SaveRendererPng(SDL_Renderer* renderer, const std::string& path, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error != nullptr) *error = why;
        return false;
    };
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || w <= 0 || h <= 0)
        return fail(std::string("no frame to read: ") + SDL_GetError());
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (shot == nullptr) return fail(SDL_GetError());
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, shot->pixels, shot->pitch) != 0) {
        SDL_FreeSurface(shot);
        return fail(std::string("cannot read the frame: ") + SDL_GetError());
    }
    // The PNG has no alpha to speak of: the frame is opaque.
    for (int y = 0; y < h; ++y) {
        auto* row = static_cast<Uint8*>(shot->pixels) + y * shot->pitch;
        for (int x = 0; x < w; ++x) row[x * 4 + 3] = 255;
    }
    const std::string temp = path + ".tmp";
    const int saved = IMG_SavePNG(shot, temp.c_str());
    SDL_FreeSurface(shot);
    if (saved != 0) {
        std::remove(temp.c_str());
        return fail("cannot write " + temp + ": " + IMG_GetError());
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::remove(temp.c_str());
        return fail("cannot replace " + path + ": " + ec.message());
    }
    return true;
}

}  // namespace hh
