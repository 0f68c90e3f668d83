// Materials: shader, blend mode, colours and property tables.
#include "FuzzSupport.h"
#include "engine/render/MaterialLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Root();
  engine::MaterialFromJsonText(fuzz::Text(data, size), "Fuzz.json");
  fuzz::Forget();
  return 0;
}
