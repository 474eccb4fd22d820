#include "platform/core/component.hpp"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

#include "platform/core/engine.hpp"

namespace hh {

std::string Component::TypeName() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    // The class name without its namespaces (template arguments are kept whole).
    const size_t angle = name.find('<');
    const size_t colons = name.rfind("::", angle);
    if (colons != std::string::npos) name.erase(0, colons + 2);
    return name;
}

Engine& Component::engine() const { return owner_->engine(); }

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // A component that waited for its start while off may start now.
    if (on && owner_ != nullptr) owner_->engine().OnStartMayBeDue();
}

void Component::StartRoutine(Routine routine) { engine().StartRoutine(*this, std::move(routine)); }

void Component::StopAllRoutines() { engine().StopRoutines(*this); }

}  // namespace hh
