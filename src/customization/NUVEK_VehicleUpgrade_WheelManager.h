#pragma once
// Fits the wheels of the NUVEK_ChangableWheels table to every wheel of the vehicle: a copy of the
// chosen design goes under each wheel model, scaled to that wheel's own radius, and the earlier
// ones are hidden.
#include "customization/NUVEK_UpgradeComponent.h"

class NUVEK_VehicleUpgrade_WheelManager : public NUVEK_UpgradeComponent {
 public:
  int wheelIndex = -1;  ///< fitted entry of the table, -1 the vehicle's own wheels
  /// A hidden copy of the vehicle's own wheel model, made on first use.
  engine::Ref<engine::GameObject> defaultWheelObj;

  engine::GameObject* DefaultWheelObj();
  /// Fits the record's wheel, if any.
  void Initialize() override;
  using NUVEK_UpgradeComponent::Initialize;
  /// Fits entry `index` of the table and records it; -1 changes nothing.
  void UpdateWheel(int index);
  /// The same without recording.
  void UpdateWheelWithoutSave(int index);
  /// Puts a copy of `wheelTemplate` under every wheel model, scaled to the wheel collider's radius
  /// and mirrored on the right; with `applyRadius` the collider takes the fitted copy's measure
  /// (its own radius again, up to rounding).
  void ChangeWheels(engine::GameObject* wheelTemplate, bool applyRadius);
  /// The vehicle's own wheels back; records nothing.
  void Restore() override;

  /// The largest half-extent of the template's mesh renderers at identity rotation; 0 without any.
  static float RadiusOf(engine::GameObject* wheelTemplate);

  void Reflect(engine::Reflector& r) override;

 private:
  bool Fit(int index);
};
