// The legacy input axes (resources/InputAxes.json), then one update of them.
#include "FuzzSupport.h"
#include "engine/input/InputAxes.h"
#include "engine/input/InputDeviceState.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Root();
  engine::InputAxes axes;
  if (axes.LoadFromJson(fuzz::Text(data, size), "Fuzz.json")) {
    engine::InputDeviceState devices;
    axes.Update(devices, 1.0f / 60.0f);
  }
  fuzz::Forget();
  return 0;
}
