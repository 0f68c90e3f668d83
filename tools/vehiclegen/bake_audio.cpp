// Writes the default sound records of a vehicle (the engine layers and every other sound with the
// settings' clips) as JSON, for make_vehicles.py to bake into the vehicle templates.
#include <cstdio>

#include "engine/core/Asset.h"
#include "engine/core/JsonReflect.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "vehicle/effects/NUVEK_Audio.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: bake_audio RESOURCE_DIR [MORE_ROOTS...]\n");
    return 2;
  }
  std::vector<std::string> roots(argv + 1, argv + argc);
  engine::Assets::SetRoots(roots);
  engine::World world;
  auto t = engine::Template::Create("Audio");
  auto* audio = t->root->AddComponent<NUVEK_Audio>();
  audio->ResetToDefaults();
  engine::JsonWriter writer;
  writer.enumNames = true;
  audio->Reflect(writer);
  std::printf("%s\n", writer.result().dump(1).c_str());
  return 0;
}
