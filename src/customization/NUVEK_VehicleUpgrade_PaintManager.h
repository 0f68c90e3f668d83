#pragma once
// Paints the body: every painter recolours its body material on the vehicle's renderers, and the
// fitted spoilers take the same colour.
#include <vector>

#include "customization/NUVEK_UpgradeComponent.h"
#include "engine/math/Color.h"

class NUVEK_VehicleUpgrade_Paint;

class NUVEK_VehicleUpgrade_PaintManager : public NUVEK_UpgradeComponent {
 public:
  std::vector<engine::Ref<NUVEK_VehicleUpgrade_Paint>> paints;  ///< the painters (vehicle data)
  engine::Color color = engine::Color::white();  ///< the paint applied now
  /// Each painter's colour as built, in the order of paints (taken at each Initialize()).
  std::vector<engine::Color> defaultColors;

  /// Paints the record's colour unless it is the unset paint, then notes the built colours.
  void Initialize() override;
  using NUVEK_UpgradeComponent::Initialize;
  /// Every painter and the spoilers take the colour; the change is recorded.
  void Paint(engine::Color newColor);
  /// The same without recording.
  void PaintWithoutSave(engine::Color newColor);
  /// The built colours back; records nothing.
  void Restore() override;
  /// Fills paints with every painter at or below the manager (vehicle set-up).
  void GetAllPainters();

  void Reflect(engine::Reflector& r) override;

 private:
  bool PaintAll(engine::Color newColor);
};
