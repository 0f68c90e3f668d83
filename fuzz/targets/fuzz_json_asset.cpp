// Settings assets: the vehicle settings read through their field list, and the same file as a
// generic JSON asset of another type, through the real file loader.
#include "FuzzSupport.h"
#include "vehicle/framework/NUVEK_Settings.h"
#include "vehicle/inputs/NUVEK_InputActions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::WriteResource("Fuzz.json", data, size);
  engine::Assets::Load<NUVEK_Settings>("Fuzz");
  engine::Assets::Load<NUVEK_InputActions>("Fuzz");
  fuzz::Forget();
  return 0;
}
