/*
 * Walks the engine's objects and their components once, gathering sprite pointers; both public
 * functions share the walk, and a flag lifts the activity test and leaves sprite renderers out.
 */
#include "platform/video/shown_sprites.hpp"

#include <algorithm>

#include "platform/core/engine.hpp"
#include "platform/video/button.hpp"
#include "platform/video/panel.hpp"
#include "platform/video/sprite_renderer.hpp"

namespace hh {

namespace {

// `all`: inactive objects too, and only the UI's images.
std::vector<const Sprite*> Collect(const Engine& engine, bool all) {
    // Plain pointers that own nothing: each is good only while something else keeps its sprite
    // alive.
    std::vector<const Sprite*> shown;
    const auto add = [&shown](const Sprite* s) {
        // Drops null and repeats but keeps first-seen order: A, B, A gives A, B.
        if (s != nullptr && std::find(shown.begin(), shown.end(), s) == shown.end()) shown.push_back(s);
    };
    for (const auto& o : engine.objects()) {
        // Destroyed objects are passed over in both modes.
        if (o->destroyed() || (!all && !o->activeInHierarchy())) continue;
        for (int i = 0; i < o->componentCount(); ++i) {
            const Component& c = o->component(i);
            if (const auto* r = dynamic_cast<const SpriteRenderer*>(&c)) {
                if (r->enabled() && !all) add(r->sprite().get());
            } else if (const auto* p = dynamic_cast<const Panel*>(&c)) {
                add(p->sprite.get());
            } else if (const auto* b = dynamic_cast<const Button*>(&c)) {
                add(b->image().get());
            }
        }
    }
    return shown;
}

}  // namespace

std::vector<const Sprite*> ShownSprites(const Engine& engine) { return Collect(engine, false); }

std::vector<const Sprite*> UiSprites(const Engine& engine) { return Collect(engine, true); }

}  // namespace hh
