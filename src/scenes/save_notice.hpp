// The notice of the "Main" scene that says when progress cannot be saved (see SaveNotice).
#pragma once

namespace hh {

class Engine;
class SaveNotice;

// Build after the screens, so that the notice draws over them.
SaveNotice& BuildSaveNotice(Engine& engine);

}  // namespace hh
