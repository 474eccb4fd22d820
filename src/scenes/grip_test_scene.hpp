// The "GripTest" scene (developers only): the grip placer with its two rings, a camera moved by
// Page Up / Page Down or the mouse wheel, and a body carrying SwingTest.
#pragma once

namespace hh {

class Engine;

void BuildGripTestScene(Engine& engine);

}  // namespace hh
