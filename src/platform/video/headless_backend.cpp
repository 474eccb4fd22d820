/*
 * Draws frames into memory through SDL's software renderer, so they can be saved as PNG without a
 * window. If SDL gives no renderer, the backend still exists: drawing does nothing and saving a
 * screenshot reports an error.
 */
#include "platform/video/headless_backend.hpp"

#include <SDL.h>

#include <algorithm>

#include "platform/core/log.hpp"
#include "platform/video/renderer.hpp"

namespace hh {

// Sizes below 1 become 1. A surface whose renderer failed is still handed over, and the destructor
// frees it.
std::unique_ptr<HeadlessBackend> HeadlessBackend::Create(int width, int height, Log& log) {
    width = std::max(1, width);
    height = std::max(1, height);
    // Surfaces and the software renderer need no video driver.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = surface != nullptr ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (sdl == nullptr) log.Write(std::string("headless: no offscreen renderer, frames are not drawn: ") + SDL_GetError());
    return std::make_unique<HeadlessBackend>(width, height, surface, sdl);
}

HeadlessBackend::HeadlessBackend(int width, int height, SDL_Surface* surface, SDL_Renderer* renderer)
    : width_(width), height_(height), surface_(surface), sdl_(renderer) {
    if (sdl_ != nullptr) renderer_ = std::make_unique<Renderer>(sdl_);
}

// Teardown runs against creation order: Renderer's destructor destroys textures belonging to sdl_,
// and sdl_ draws into surface_, so each goes before what it uses.
HeadlessBackend::~HeadlessBackend() {
    renderer_.reset();
    if (sdl_ != nullptr) SDL_DestroyRenderer(sdl_);
    if (surface_ != nullptr) SDL_FreeSurface(surface_);
}

bool HeadlessBackend::PollEvents(Input&) { return true; }

void HeadlessBackend::Draw(Engine& engine) {
    if (renderer_) renderer_->Draw(engine);
}

bool HeadlessBackend::SaveScreenshot(const std::string& path, std::string* error) {
    if (sdl_ == nullptr) {
        if (error != nullptr) *error = "headless: no offscreen renderer";
        return false;
    }
    return SaveRendererPng(sdl_, path, error);
}

}  // namespace hh
