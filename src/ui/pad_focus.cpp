#include "ui/pad_focus.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "data/data_manager.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/input.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/video/button.hpp"
#include "ui/ui_control.hpp"

namespace hh {

namespace {

// Buttons focused in one visit of the menus that are remembered, at most.
constexpr size_t kVisitedKept = 16;
// Out of the beam the nearest is the one of least kAlongWeight * along^2 + across^2 (along: the
// gap between the near edges, across: between the centres): a step further ahead costs far more
// than one further aside, so the next row is taken before the row beyond it.
constexpr float kAlongWeight = 13.0f;
// The middle of the reference canvas.
constexpr Vec2 kCanvasMiddle{540.0f, 960.0f};

bool Shown(const SceneObject* o) { return o != nullptr && o->activeInHierarchy(); }

Vec2 Centre(const Rect& r) { return {r.x + r.w * 0.5f, r.y + r.h * 0.5f}; }

// The D-pad's directions on the canvas (y up); {0, 0} for any other button.
Vec2 Direction(std::string_view pad) {
    if (pad == "DpadUp") return {0.0f, 1.0f};
    if (pad == "DpadDown") return {0.0f, -1.0f};
    if (pad == "DpadLeft") return {-1.0f, 0.0f};
    if (pad == "DpadRight") return {1.0f, 0.0f};
    return {};
}

// What the screens show, as the focus sees them.
struct Screens {
    bool menu = false;  // buttons to work with the focus
    bool end = false;   // an end-of-climb button among them
};

Screens Look() {
    const UIControl* ui = UIControl::instance;
    if (ui == nullptr) return {true, false};  // no climb in this scene: its screen is all buttons
    Screens s;
    s.end = Shown(ui->buttonDie) || Shown(ui->buttonNext) || Shown(ui->buttonUnlock);
    s.menu = s.end || Shown(ui->panelMenu) || Shown(ui->panelSelect) || Shown(ui->panelLevelSelect) ||
             Shown(ui->panelChallenges);
    return s;
}

long long RootOf(const SceneObject& o) {
    const SceneObject* top = &o;
    while (top->parent() != nullptr) top = top->parent();
    return top->serial();
}

// A rectangle's extent along one axis, as the interval [lo, hi], with that axis pointing `dir`'s
// way (so "further" is always larger).
struct Extent {
    float lo, hi;
};
Extent Along(const Rect& r, Vec2 dir) {
    if (dir.x > 0.0f) return {r.x, r.x + r.w};
    if (dir.x < 0.0f) return {-(r.x + r.w), -r.x};
    if (dir.y > 0.0f) return {r.y, r.y + r.h};
    return {-(r.y + r.h), -r.y};
}
Extent Across(const Rect& r, Vec2 dir) { return dir.x != 0.0f ? Extent{r.y, r.y + r.h} : Extent{r.x, r.x + r.w}; }

}  // namespace

int NextInDirection(const std::vector<Rect>& rects, int from, Vec2 dir) {
    if (from < 0 || from >= static_cast<int>(rects.size()) || (dir.x == 0.0f && dir.y == 0.0f)) return from;
    const Rect& src = rects[static_cast<size_t>(from)];
    const Extent srcAlong = Along(src, dir), srcAcross = Across(src, dir);
    const float srcMiddle = (srcAcross.lo + srcAcross.hi) * 0.5f;
    int best = from;
    bool bestInBeam = false;
    float bestKey = 0.0f, bestTie = 0.0f;
    for (int i = 0; i < static_cast<int>(rects.size()); ++i) {
        if (i == from) continue;
        const Rect& r = rects[static_cast<size_t>(i)];
        const Extent along = Along(r, dir), across = Across(r, dir);
        if (!(along.lo > srcAlong.lo && along.hi > srcAlong.hi)) continue;  // not that way
        const bool inBeam = across.lo < srcAcross.hi && across.hi > srcAcross.lo;
        const float gap = std::max(0.0f, along.lo - srcAlong.hi);
        const float aside = std::fabs((across.lo + across.hi) * 0.5f - srcMiddle);
        // In the beam: nearest along, then best centred. Out of it: one weighted distance.
        const float key = inBeam ? gap : kAlongWeight * gap * gap + aside * aside;
        const float tie = inBeam ? aside : 0.0f;
        const bool better = best == from || (inBeam && !bestInBeam) ||
                            (inBeam == bestInBeam && (key < bestKey || (key == bestKey && tie < bestTie)));
        if (!better) continue;
        best = i;
        bestInBeam = inBeam;
        bestKey = key;
        bestTie = tie;
    }
    return best;
}

void PadFocus::GatherCandidates() {
    // Shown buttons in drawing order: a later one covers an earlier one where they overlap, as
    // for a touch (ButtonAt).
    drawn_.clear();
    for (Button* b : buttons_)
        if (b->enabled() && b->object().activeInHierarchy()) drawn_.push_back(b);
    candidates_.clear();
    rects_.clear();
    // As laid out on this screen: an edge's buttons keep to their edge on a tall one.
    const Vec2 screen = engine().input().screenSize();
    for (size_t i = 0; i < drawn_.size(); ++i) {
        Button& b = *drawn_[i];
        if (!b.interactable()) continue;
        const Rect rect = b.CanvasRect(screen.x, screen.y);
        const Vec2 centre = Centre(rect);
        const bool covered =
            std::any_of(drawn_.begin() + static_cast<std::ptrdiff_t>(i) + 1, drawn_.end(),
                        [&](const Button* over) { return over->CanvasRect(screen.x, screen.y).Contains(centre); });
        if (covered) continue;
        candidates_.push_back({&b, rect, b.object().serial(), RootOf(b.object())});
        rects_.push_back(rect);
    }
}

int PadFocus::Arrive(const std::vector<Candidate>& candidates) const {
    const auto nearest = [&](Vec2 to, long long root) {
        int best = -1;
        float bestDistance = 0.0f;
        for (int i = 0; i < static_cast<int>(candidates.size()); ++i) {
            const Candidate& c = candidates[static_cast<size_t>(i)];
            if (root >= 0 && c.root != root) continue;
            const float d = (Centre(c.rect) - to).LengthSquared();
            if (best < 0 || d < bestDistance) {
                best = i;
                bestDistance = d;
            }
        }
        return best;
    };
    const auto find = [&](long long serial) {
        for (int i = 0; i < static_cast<int>(candidates.size()); ++i)
            if (candidates[static_cast<size_t>(i)].serial == serial) return i;
        return -1;
    };
    // The same panel: the button that took the place of the focused one, or the nearest.
    if (focus_ >= 0)
        if (const int same = nearest(focusCentre_, focusRoot_); same >= 0) return same;
    for (auto it = visited_.rbegin(); it != visited_.rend(); ++it)
        if (const int i = find(*it); i >= 0) return i;
    // A level panel opens on the level the next climb plays.
    const UIControl* ui = UIControl::instance;
    const DataManager* dm = DataManager::instance;
    if (ui != nullptr && dm != nullptr) {
        const int level = dm->GetCurrentLevel();
        if (level >= 0 && static_cast<size_t>(level) < ui->levelButtons.size())
            if (const Button* b = ui->levelButtons[static_cast<size_t>(level)])
                if (const int i = find(b->object().serial()); i >= 0) return i;
    }
    return nearest(kCanvasMiddle, -1);
}

void PadFocus::Show(const Candidate* focus) {
    for (Button* b : buttons_) b->SetFocused(focus != nullptr && b == focus->button);
    shown_ = focus != nullptr;
    shownName_ = focus != nullptr ? focus->button->object().name() : std::string();
    if (focus == nullptr) return;
    focus_ = focus->serial;
    focusRoot_ = focus->root;
    focusCentre_ = Centre(focus->rect);
    std::erase(visited_, focus_);
    visited_.push_back(focus_);
    if (visited_.size() > kVisitedKept) visited_.erase(visited_.begin());
}

void PadFocus::OnTick(float /*dt*/) {
    Input& input = engine().input();
    const Screens screens = Look();
    if (!screens.end) {
        endSince_ = -1;
    } else if (endSince_ < 0) {
        endSince_ = engine().frame();
    }
    if (!screens.menu) {
        // Back in the climb: this visit of the menus is over.
        focus_ = -1;
        visited_.clear();
    }
    const bool working = screens.menu && input.padActive();
    if (!working && !shown_) return;  // nothing drawn, nothing to take down

    buttons_.clear();
    for (const auto& o : engine().objects()) {
        if (o->destroyed()) continue;
        for (int i = 0; i < o->componentCount(); ++i)
            if (auto* b = dynamic_cast<Button*>(&o->component(i))) buttons_.push_back(b);
    }
    if (!working) {
        Show(nullptr);
        return;
    }
    GatherCandidates();
    const std::vector<Candidate>& candidates = candidates_;
    int at = -1;
    for (int i = 0; i < static_cast<int>(candidates.size()); ++i)
        if (candidates[static_cast<size_t>(i)].serial == focus_) at = i;
    if (at < 0 && !candidates.empty()) at = Arrive(candidates);

    // A focus that was not on screen only comes up: the player has not seen where it is yet.
    if (shown_ && at >= 0) {
        for (const std::string& pad : input.padDown()) at = NextInDirection(rects_, at, Direction(pad));
        const bool held = screens.end && static_cast<double>(engine().frame() - endSince_) * Engine::kFixedStep < kEndHold;
        if (input.GetPadDown("A") && !held) {
            const Vec2 screen = input.screenSize();
            const Rect r = candidates[static_cast<size_t>(at)].button->ScreenRect(screen.x, screen.y);
            input.FocusTap(Centre(r));
        }
    }
    Show(at >= 0 ? &candidates[static_cast<size_t>(at)] : nullptr);
}

}  // namespace hh
