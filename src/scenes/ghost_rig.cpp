#include "scenes/ghost_rig.hpp"

#include "climb/ghost_control.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/video/sprite_renderer.hpp"
#include "platform/video/text_label.hpp"
#include "scenes/screen_parts.hpp"

namespace hh {

namespace {

// --- Editor-set values of the ghost (world units are metres; the view is 10 wide) -----------

// The figure stands in the sky beside the right side post (which covers 3.0 to 3.6), where no
// part of the climber ever goes: the view's strip from 3.6 to 5.0 holds it, a little smaller
// than the climber (the figure's art is the climber's size with its arms raised).
constexpr float kFigureX = 4.3f;
constexpr float kFigureScale = 0.9f;
// Behind the climber's parts (orders 1 to 4 on the same layer), half seen.
constexpr const char* kFigureLayer = "Player";
constexpr int kFigureOrder = 0;
constexpr Color kFigureColor{1.0f, 1.0f, 1.0f, 0.45f};
// The split: in the sky strip left of the wall (-5.0 to -3.6), level with the marker's number
// (which stands on the wall just right of the left side post), so it never covers the climber,
// who has just reached that height. Its text starts at the view's left edge: "+0.4 s" at this
// size fills the strip, a longer one ("-32.5 s") runs on over the post, never off the screen.
constexpr Vec2 kSplitAt{-3.95f, 0.0f};  // the label's centre; it is 2 m wide, so it starts at -4.95
constexpr float kSplitWidth = 216.0f;   // reference pixels (108 a metre)
constexpr float kSplitHeight = 90.0f;
constexpr float kSplitFontSize = 48.0f;
constexpr float kSplitTime = 2.0f;  // s

}  // namespace

GhostControl& BuildGhost(Engine& e, const std::vector<std::shared_ptr<Sprite>>& figures, Camera* camera) {
    SceneObject& root = e.CreateObject("GhostControl");
    GhostControl& ghost = root.AddComponent<GhostControl>();

    SceneObject& figure = e.CreateSpriteObject("GhostFigure", figures.empty() ? nullptr : figures.front());
    figure.SetLocalScale({kFigureScale, kFigureScale});
    SpriteRenderer& sr = *figure.GetComponent<SpriteRenderer>();
    sr.sortingLayerName = kFigureLayer;
    sr.sortingOrder = kFigureOrder;
    sr.color = kFigureColor;
    figure.SetActive(false);
    ghost.figure = &figure;
    ghost.figures = figures;
    ghost.figureOffset = {kFigureX, 0.0f};

    TextLabel& split = AddLabel(e, "GhostSplit", nullptr, {0, 0, kSplitWidth, kSplitHeight}, "",
                                OnArt(kSplitFontSize, TextAlignX::Left));
    split.object().SetActive(false);
    ghost.splitLabel = &split;
    ghost.cam = camera;
    ghost.splitAt = kSplitAt;
    ghost.splitTime = kSplitTime;
    return ghost;
}

}  // namespace hh
