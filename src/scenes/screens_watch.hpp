// The bar shown while a best climb plays again: across the top strip, what plays and the way
// out; under it, the verdict at the end. Its controller (ClimbWatch) lives on the bar's object.
#pragma once

namespace hh {

class ClimbWatch;
class Engine;

ClimbWatch& BuildWatchBar(Engine& engine);

}  // namespace hh
