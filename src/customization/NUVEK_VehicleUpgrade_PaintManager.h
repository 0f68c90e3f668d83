#pragma once
// Paints the body: every painter recolours its body material on the vehicle's renderers, and the
// fitted spoilers take the same colour.
#include <vector>

#include "customization/NUVEK_UpgradeComponent.h"
#include "engine/math/Color.h"

class NUVEK_VehicleUpgrade_PaintManager : public NUVEK_UpgradeComponent {
 public:
  engine::Color color = engine::Color::white();  ///< the paint applied now
  void Reflect(engine::Reflector& r) override;
};
