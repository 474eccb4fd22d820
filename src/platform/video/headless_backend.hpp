// The headless backend: no window, no SDL video subsystem. Frames go through SDL's software
// renderer into an offscreen surface of the requested size; events are never polled.
#pragma once

#include <memory>

#include "platform/video/backend.hpp"

struct SDL_Surface;

namespace hh {

class Renderer;

class HeadlessBackend : public Backend {
public:
    static std::unique_ptr<HeadlessBackend> Create(int width, int height, Log& log);
    ~HeadlessBackend() override;

    bool PollEvents(Input& input) override;
    void Draw(Engine& engine) override;
    void Present() override {}
    bool SaveScreenshot(const std::string& path, std::string* error) override;
    Vec2 screenSize() const override { return {static_cast<float>(width_), static_cast<float>(height_)}; }
    bool headless() const override { return true; }
    const Renderer::Stats* drawStats() const override { return renderer_ ? &renderer_->stats() : nullptr; }
    Renderer* renderer() override { return renderer_.get(); }

    HeadlessBackend(int width, int height, SDL_Surface* surface, SDL_Renderer* renderer);

private:
    int width_;
    int height_;
    SDL_Surface* surface_;    // owned
    SDL_Renderer* sdl_;       // owned; draws into surface_
    std::unique_ptr<Renderer> renderer_;  // nullptr when SDL could not make one
};

}  // namespace hh
