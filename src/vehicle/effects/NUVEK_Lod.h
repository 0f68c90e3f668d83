#pragma once
// Distance level of detail: the farther the vehicle is from the main camera, the more of its
// costly components are switched off (0 everything on; 1 wheels no longer placed or marking,
// lamps, aerodynamics, stability, damage and wheel blur off; 2 and 3 the sound off too). The level
// is applied only when it changes, or every frame while a force flag is on.
#include <vector>

#include "vehicle/framework/NUVEK_Component.h"

class NUVEK_WheelCollider;
class NUVEK_Lights;
class NUVEK_Audio;
class NUVEK_AeroDynamics;
class NUVEK_Stability;
class NUVEK_Damage;
class NUVEK_WheelBlur;

class NUVEK_Lod : public NUVEK_Component {
 public:
  // --- run-time state (cached at creation) ----------------------------------------------------
  std::vector<engine::Ref<NUVEK_WheelCollider>> wheelColliders;
  engine::Ref<NUVEK_Lights> lights;
  engine::Ref<NUVEK_Audio> audios;
  engine::Ref<NUVEK_AeroDynamics> aeroDynamics;
  engine::Ref<NUVEK_Stability> stability;
  engine::Ref<NUVEK_Damage> damage;
  engine::Ref<NUVEK_WheelBlur> wheelBlur;

  // --- authored -------------------------------------------------------------------------------
  bool forceToFirstLevel = false;   ///< always level 0
  bool forceToLatestLevel = false;  ///< always level 2

  // --- run-time state -------------------------------------------------------------------------
  int currentLODLevel = 0;      ///< 0..3
  int currentLODLevel_Old = 0;  ///< the level last seen

  // --- authored -------------------------------------------------------------------------------
  float lodFactor = 0.8f;  ///< 0..1, larger keeps detail farther out

  /// Scale of the distance thresholds, 0.5..1.5.
  float LODFactor() const;
  /// Level for a camera `distance` m away.
  int LevelAt(float distance) const;
  /// Switches the cached components for `level`.
  void ApplyLevel(int level);
  /// Back to level 0, applied.
  void Reload();

  void Reflect(engine::Reflector& r) override;
  void OnCreate() override;
  void OnEnable() override;
  void OnStart() override;
  void OnFrame() override;

 private:
  void Cache();
  int LevelFromDistance() const;
};
