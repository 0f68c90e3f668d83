#pragma once
// The front bounce: while on, both front wheel models ride up and down together on a sine of game
// time about their start places; turned off, they go back to their start heights. BounceButton flips it on the
// player's car.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

class FrontBounce : public engine::Component {
 public:
  // --- authored ------------------------------------------------------------------------------
  engine::Ref<engine::Transform> frontLeftWheel;   ///< front-left wheel model
  engine::Ref<engine::Transform> frontRightWheel;  ///< front-right wheel model
  float bounceHeight = 0.15f;                      ///< m, amplitude
  float bounceSpeed = 6.0f;                        ///< rad/s of the sine
  // --- run-time state ------------------------------------------------------------------------
  bool isBouncing = false;
  float startY_FL = 0.0f;  ///< m, local height of the front-left model at start
  float startY_FR = 0.0f;  ///< m, local height of the front-right model at start

  void ToggleBounce() { isBouncing = !isBouncing; }

  void Reflect(engine::Reflector& r) override;
  void OnStart() override;
  /// Late, after the wheels have placed their models this frame, so the bounce shows.
  void OnLateFrame() override;

 private:
  engine::Vector3 startFL_{}, startFR_{};  ///< m, the models' local places at start
  bool wasBouncing_ = false;               ///< bounced last frame
  const engine::Transform* startParents_[2] = {nullptr, nullptr};  ///< the models' parents when taken

  void RememberStart();
};

/// The interface button of the bounce: flips the bounce of the car tagged "PlayerCar".
class BounceButton : public engine::Component {
 public:
  void ToggleActiveCarBounce();
};
