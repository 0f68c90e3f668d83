// Scenes: a list of object nodes, built into a world (no frame runs: that is the simulation's
// business, and a broken file must already be caught here).
#include "FuzzSupport.h"
#include "engine/core/World.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::WriteResource("scenes/Fuzz.json", data, size);
  {
    engine::World world;
    world.LoadScene("Fuzz");
    fuzz::Forget();
  }
  return 0;
}
