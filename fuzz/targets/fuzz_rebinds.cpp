// "rebinds": the player's binding overrides as stored, applied to the game's own actions, read
// back and saved again.
#include "FuzzSupport.h"
#include "engine/input/InputActionCollection.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static engine::InputActionCollection* shipped = [] {
    fuzz::Root();
    auto* c = new engine::InputActionCollection();
    c->LoadFromFile(std::string(NUVEK_SOURCE_RESOURCES) + "/NUVEK_InputActions.json");
    return c;
  }();
  engine::InputActionCollection actions = *shipped;
  actions.Enable();
  if (actions.LoadBindingOverridesFromJson(fuzz::Text(data, size), "rebinds")) {
    const std::string again = actions.SaveBindingOverridesAsJson();
    actions.LoadBindingOverridesFromJson(again, "rebinds (saved again)");
  }
  actions.Disable();
  fuzz::Forget();
  return 0;
}
