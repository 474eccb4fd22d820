// The sprites a frame drawn now would show: those of the enabled sprite renderers, panels and
// buttons of active objects. The first frame decodes them side by side before it draws
// (Assets::DecodeNow) instead of one after another inside the draw.
#pragma once

#include <vector>

namespace hh {

class Engine;
class Sprite;

// Each sprite once, in the order of the objects; may include a few that end up covered.
std::vector<const Sprite*> ShownSprites(const Engine& engine);
// The images of every panel and button of the scene, shown or not: the art of the screens a
// player may open at any moment (the menu), for the background decode to take first.
std::vector<const Sprite*> UiSprites(const Engine& engine);

}  // namespace hh
