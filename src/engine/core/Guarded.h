#pragma once
// Hooks are game code: a throw is logged with the component and the hook, and the frame or the
// physics step goes on.
#include <exception>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Log.h"

namespace engine {

/// Calls `f`, the `hook` of component `c` ("frame", "collision enter"...), catching what it throws.
template <class F>
void Guarded(Component* c, const char* hook, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    Log::Error(std::string("Exception in ") + hook + " of " + c->ToString() + ": " + e.what());
  } catch (...) {
    Log::Error(std::string("Exception in ") + hook + " of " + c->ToString() + ".");
  }
}

}  // namespace engine
