/*
 * Hands the run over with a single scene request at start.
 */
#include "boot/start_up.hpp"

#include "platform/core/engine.hpp"

namespace hh {

void StartUp::OnStart() { engine().LoadScene("Main"); }

}  // namespace hh
