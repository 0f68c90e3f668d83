#pragma once
// Base of the package's scene components that are not parts of a vehicle (cameras, stations,
// trailers, skid marks, managers), and of its interface components.
#include "engine/core/GameObject.h"
#include "vehicle/framework/NUVEK_GroundMaterials.h"
#include "vehicle/framework/NUVEK_Settings.h"

class NUVEK_GenericComponent : public engine::Component {
 public:
  NUVEK_Settings* NUVEKSettings() {
    if (!_NUVEKSettings) _NUVEKSettings = NUVEK_Settings::Instance();
    return _NUVEKSettings;
  }
  NUVEK_GroundMaterials* NUVEKGroundMaterials() {
    if (!_NUVEKGroundMaterials) _NUVEKGroundMaterials = NUVEK_GroundMaterials::Instance();
    return _NUVEKGroundMaterials;
  }

 protected:
  NUVEK_Settings* _NUVEKSettings = nullptr;
  NUVEK_GroundMaterials* _NUVEKGroundMaterials = nullptr;
};

class NUVEK_UIComponent : public engine::Component {
 public:
  NUVEK_Settings* NUVEKSettings() {
    if (!_NUVEKSettings) _NUVEKSettings = NUVEK_Settings::Instance();
    return _NUVEKSettings;
  }

 protected:
  NUVEK_Settings* _NUVEKSettings = nullptr;
};
