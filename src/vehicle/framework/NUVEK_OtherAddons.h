#pragma once
// The add-on holder: optional extras on its own direct children.
#include "vehicle/framework/NUVEK_Component.h"

class NUVEK_Nos;
class NUVEK_Visual_Dashboard;
class NUVEK_Exterior_Cameras;
class NUVEK_Exhausts;
class NUVEK_AI;
class NUVEK_Recorder;
class NUVEK_TrailerAttacher;
class NUVEK_Limiter;
class NUVEK_WheelBlur;
class NUVEK_FuelTank;
class NUVEK_BodyTilt;

class NUVEK_OtherAddons : public NUVEK_Component {
 public:
  NUVEK_Nos* Nos();
  void SetNos(NUVEK_Nos* v);
  NUVEK_Visual_Dashboard* Dashboard();
  void SetDashboard(NUVEK_Visual_Dashboard* v);
  NUVEK_Exterior_Cameras* ExteriorCameras();
  void SetExteriorCameras(NUVEK_Exterior_Cameras* v);
  NUVEK_Exhausts* Exhausts();
  void SetExhausts(NUVEK_Exhausts* v);
  NUVEK_AI* AI();
  void SetAI(NUVEK_AI* v);
  NUVEK_Recorder* Recorder();
  void SetRecorder(NUVEK_Recorder* v);
  NUVEK_TrailerAttacher* TrailAttacher();
  void SetTrailAttacher(NUVEK_TrailerAttacher* v);
  NUVEK_Limiter* Limiter();
  void SetLimiter(NUVEK_Limiter* v);
  NUVEK_WheelBlur* WheelBlur();
  void SetWheelBlur(NUVEK_WheelBlur* v);
  /// Defined with the fuel tank (customization/NUVEK_FuelTank.cpp).
  NUVEK_FuelTank* FuelTank();
  void SetFuelTank(NUVEK_FuelTank* v);
  /// The fuel tank's fill ratio (0..1), 0 without a tank: for the driving screen's gauge. The fuel
  /// tank lives above the vehicle package, so its own file plugs in the reading (`fuelFillReader`);
  /// without it linked in every vehicle reads as having no tank.
  float FuelFillAmount() { return fuelFillReader ? fuelFillReader(*this) : 0.0f; }
  static inline float (*fuelFillReader)(NUVEK_OtherAddons&) = nullptr;
  NUVEK_BodyTilt* BodyTilt();
  void SetBodyTilt(NUVEK_BodyTilt* v);

  engine::Ref<NUVEK_Nos> _nos;
  engine::Ref<NUVEK_Visual_Dashboard> _dashboard;
  engine::Ref<NUVEK_Exterior_Cameras> _exteriorCameras;
  engine::Ref<NUVEK_Exhausts> _exhausts;
  engine::Ref<NUVEK_AI> _AI;
  engine::Ref<NUVEK_Recorder> _recorder;
  engine::Ref<NUVEK_TrailerAttacher> _trailerAttacher;
  engine::Ref<NUVEK_Limiter> _limiter;
  engine::Ref<NUVEK_WheelBlur> _wheelBlur;
  engine::Ref<NUVEK_FuelTank> _fuelTank;
  engine::Ref<NUVEK_BodyTilt> _bodyTilt;
};

/// Stores an add-on in the holder's slot, or switches it off when the vehicle has no holder.
template <class T>
void NUVEK_FileAddon(T* addon, NUVEK_OtherAddons* holder, void (NUVEK_OtherAddons::*set)(T*)) {
  if (holder) {
    (holder->*set)(addon);
  } else {
    addon->SetEnabled(false);
  }
}
