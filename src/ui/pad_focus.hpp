// A game controller on the screens: a focus that the D-pad moves from button to button and A
// presses (the focus navigation of console menus).
//
// While a menu is open - in "Main" any panel but the climb's own (the menu, the level panels,
// the character select) or an end-of-climb button; in a scene without a climb (the dance party),
// always - the focus sits on one of the shown, interactable, uncovered buttons. A D-pad press
// (the platform turns a push of the left stick into one) moves it to the nearest such button
// in that direction; A presses it with a tap at its centre, through the same input path as a
// finger (Input::FocusTap), so the press lands the frame after, as a replayed `button` line's
// does. The focused button wears a frame (Button::SetFocused). All of it only once a controller
// is in use (Input::padActive): a touch or mouse player never sees a focus. While the focus is
// not shown, a controller's first press only brings it up.
//
// Where the focus lands when the buttons change: on the same panel (a switch trading places with
// its pair), on the button nearest where it was; on another panel, on the button it last had
// there in this visit of the menus, else the current level's button in a level panel, else the
// button nearest the middle of the canvas. Back in the climb the visit is over and forgotten.
// An end-of-climb button takes A only kEndHold after it shows: a player leaping with A as the
// climb ends does not press it unseen.
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"
#include "platform/core/static_instance.hpp"

namespace hh {

class Button;

class PadFocus : public ComponentOf<PadFocus>, public StaticInstance<PadFocus> {
public:
    static constexpr float kEndHold = 0.5f;  // seconds

    std::string TypeName() const override { return "PadFocus"; }
    void OnCreate() override { SetInstance(this); }
    void OnTick(float dt) override;

    // The object name of the button the focus is shown on; empty while none is.
    const std::string& focusedName() const { return shownName_; }

private:
    struct Candidate {
        Button* button;
        Rect rect;  // on the reference canvas, as laid out for the screen (anchors applied)
        long long serial;
        long long root;  // serial of its topmost ancestor: the panel it belongs to
    };
    // Fills candidates_ (and rects_, their rects) from buttons_: the shown, interactable buttons
    // not covered at their centre by one drawn later.
    void GatherCandidates();
    int Arrive(const std::vector<Candidate>& candidates) const;
    void Show(const Candidate* focus);

    long long focus_ = -1;      // serial of the focused button's object; -1: none yet
    long long focusRoot_ = -1;  // and of its panel
    Vec2 focusCentre_;          // where it was last (canvas)
    std::vector<long long> visited_;  // buttons focused in this visit of the menus, latest last
    std::string shownName_;
    bool shown_ = false;        // the focus was drawn after the last tick
    long long endSince_ = -1;   // the frame an end-of-climb button appeared; -1: none shows
    // Gathered afresh each tick that needs them (kept only so that their room is reused): every
    // button of the scene, those drawn, the candidates and their rects.
    std::vector<Button*> buttons_;
    std::vector<Button*> drawn_;
    std::vector<Candidate> candidates_;
    std::vector<Rect> rects_;
};

// Spatial navigation over `rects` (reference pixels, y up): the index of the rectangle to go to
// from `rects[from]` when `dir` is pushed ((1, 0) right, (0, 1) up, ...), or `from` when none lies
// that way. A rectangle counts as lying that way when both its edges across `dir` are past the
// matching edges of the one at `from`. Of those, one that overlaps it across the push (in its
// "beam") wins, the nearest along the push, then the best centred; else the nearest by a distance
// that weighs the way along the push well above the way across.
int NextInDirection(const std::vector<Rect>& rects, int from, Vec2 dir);

}  // namespace hh
