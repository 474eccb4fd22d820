#include "platform/video/backend.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <unistd.h>

#include "platform/storage/output_file.hpp"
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
    // PATH.tmp is made fresh (a planted link of that name is removed, never written through),
    // and the rename replaces only a regular file or a link.
    const std::string temp = path + ".tmp";
    const int fd = CreateFreshFile(temp);
    std::FILE* const file = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
    if (file == nullptr) {
        const std::string why = std::strerror(errno);
        SDL_FreeSurface(shot);
        if (fd >= 0) {
            ::close(fd);
            std::remove(temp.c_str());
        }
        return fail("cannot write " + temp + ": " + why);
    }
    SDL_RWops* const out = SDL_RWFromFP(file, SDL_TRUE);  // closes `file` with itself
    if (out == nullptr) std::fclose(file);
    const int saved = out != nullptr ? IMG_SavePNG_RW(shot, out, 1) : -1;
    SDL_FreeSurface(shot);
    if (saved != 0) {
        std::remove(temp.c_str());
        return fail("cannot write " + temp + ": " + IMG_GetError());
    }
    std::string why;
    if (!ReplaceWithTemp(temp, path, why)) return fail("cannot replace " + why);
    return true;
}

}  // namespace hh
