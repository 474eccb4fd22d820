/*
 * Keeps touches from frame to frame, and key and controller presses for a single frame. BeginFrame
 * has to run before a frame's input is fed, since it ages the touches and empties the per-frame
 * lists. The press, move and release methods look a finger up through Find, which passes over
 * ended touches: these stay readable until the next BeginFrame, while their finger id is free for
 * a new touch.
 */
#include "platform/core/input.hpp"

#include <algorithm>

namespace hh {

Input::Input() {
    touches_.reserve(16);
    releaseNext_.reserve(16);
    keysDown_.reserve(8);
    padDown_.reserve(8);
    began_.reserve(16);
}

bool Input::GetKeyDown(std::string_view name) const {
    return std::find(keysDown_.begin(), keysDown_.end(), name) != keysDown_.end();
}

bool Input::GetPadDown(std::string_view name) const {
    return std::find(padDown_.begin(), padDown_.end(), name) != padDown_.end();
}

Touch* Input::Find(int fingerId) {
    for (Touch& t : touches_)
        if (t.fingerId == fingerId && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) return &t;
    return nullptr;
}

void Input::BeginFrame() {
    std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (Touch& t : touches_)
        if (t.phase == TouchPhase::Began || t.phase == TouchPhase::Moved) t.phase = TouchPhase::Stationary;
    // Runs after the erase above, so that a touch ended here stays in the list for this whole
    // frame. If a finger was released twice in its first frame, the second entry finds no live
    // touch and the first position stands.
    for (const Pending& p : releaseNext_) {
        if (Touch* t = Find(p.fingerId)) {
            t->phase = TouchPhase::Ended;
            t->position = p.position;
        }
    }
    releaseNext_.clear();
    keysDown_.clear();
    padDown_.clear();
    began_.clear();
}

void Input::PressTouch(int fingerId, Vec2 pixels) {
    if (Find(fingerId) != nullptr) return;
    touches_.push_back(Touch{fingerId, TouchPhase::Began, pixels, pixels});
    began_.push_back(pixels);
    padActive_ = false;  // the player has a finger (or the mouse) on the screen now
}

void Input::MoveTouch(int fingerId, Vec2 pixels) {
    Touch* t = Find(fingerId);
    if (t == nullptr || t->position == pixels) return;
    t->position = pixels;
    // A touch that moves in its first frame stays Began, so readers don't miss its start.
    if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
}

void Input::ReleaseTouch(int fingerId, Vec2 pixels) {
    Touch* t = Find(fingerId);
    if (t == nullptr) return;
    if (t->phase == TouchPhase::Began) {
        releaseNext_.push_back({fingerId, pixels});
        return;
    }
    t->phase = TouchPhase::Ended;
    t->position = pixels;
}

int Input::PressNewTouch(Vec2 pixels) {
    const int id = nextTapId_++;
    // Ids run from 1000 to 1000000 and then start over at 1000.
    if (nextTapId_ > 1000000) nextTapId_ = 1000;
    PressTouch(id, pixels);
    return id;
}

int Input::Tap(Vec2 pixels) {
    const int id = PressNewTouch(pixels);
    ReleaseTouch(id, pixels);
    return id;
}

void Input::DropAllBut(const std::vector<int>& keep) {
    const auto kept = [&](int id) { return std::find(keep.begin(), keep.end(), id) != keep.end(); };
    std::erase_if(touches_, [&](const Touch& t) { return !kept(t.fingerId); });
    // A release left behind here would end a later touch that reuses the finger id.
    std::erase_if(releaseNext_, [&](const Pending& p) { return !kept(p.fingerId); });
    keysDown_.clear();
    padDown_.clear();
    began_.clear();
}

void Input::PressKey(std::string_view name) { keysDown_.emplace_back(name); }

void Input::PressPad(std::string_view name) {
    padDown_.emplace_back(name);
    padActive_ = true;
}

void Input::FocusTap(Vec2 pixels) {
    // PressTouch adds nothing when the id is still live, and back() would then be some other
    // touch.
    const size_t before = touches_.size();
    Tap(pixels);
    if (touches_.size() > before) touches_.back().overButton = true;
    padActive_ = true;
}

void Input::Clear() {
    touches_.clear();
    releaseNext_.clear();
    keysDown_.clear();
    padDown_.clear();
    began_.clear();
    padActive_ = false;
}

}  // namespace hh
