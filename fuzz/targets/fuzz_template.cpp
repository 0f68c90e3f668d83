// Templates (vehicles, props): an object tree with components and "@path" references.
#include "FuzzSupport.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/World.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::WriteResource("Fuzz.json", data, size);
  {
    engine::World world;
    if (auto t = engine::Assets::Load<engine::Template>("Fuzz")) world.Instantiate(t->root.get(), {}, engine::Quaternion::identity());
    fuzz::Forget();
  }
  return 0;
}
