#pragma once
// The wheel designs every vehicle can fit ("NUVEK_ChangableWheels" in the resource folder),
// loaded once and kept for the run. The position in `wheels` is the wheel index of the
// customization record.
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/ReflectTypes.h"

struct NUVEK_ChangableWheel {
  /// A wheel template: renderers only, active, tyre diameter its largest dimension.
  engine::Ref<engine::GameObject> wheel;
  void Reflect(engine::Reflector& r) { r.Field("wheel", wheel); }
};

class NUVEK_ChangableWheels : public engine::Asset {
 public:
  std::vector<NUVEK_ChangableWheel> wheels;

  void Reflect(engine::Reflector& r) override { r.Field("wheels", wheels); }
  /// The asset, loaded on first use; null (with the loader's error) when it is missing.
  static NUVEK_ChangableWheels* Instance();
  static void ResetInstance();

 private:
  static inline std::shared_ptr<NUVEK_ChangableWheels> instance;
};
