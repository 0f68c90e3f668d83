// Input actions: maps, actions, bindings, composites, interactions and processors.
#include "FuzzSupport.h"
#include "engine/input/InputActionCollection.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Root();
  engine::InputActionCollection actions;
  if (actions.LoadFromJson(fuzz::Text(data, size), "Fuzz.json")) {
    actions.Enable();
    actions.Disable();
  }
  fuzz::Forget();
  return 0;
}
