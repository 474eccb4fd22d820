// A UI panel: its rect filled with `color`, or with `sprite` stretched over it and tinted.
#pragma once

#include <memory>

#include "platform/video/ui_element.hpp"

namespace hh {

class Sprite;

class Panel : public ComponentOf<Panel, UiElement> {
public:
    Color color = Color::White();
    std::shared_ptr<Sprite> sprite;  // optional
};

}  // namespace hh
