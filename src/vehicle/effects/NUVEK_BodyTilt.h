#pragma once
// The body's lean in corners, for the eye only: the physics body stays as it is; an invisible
// anchor under the vehicle (at its centre of mass) rolls against the wheels' sideways sliding, and
// the visible body parts follow the anchor through their parent constraints (NUVEK_ParentConst,
// wired by NUVEK_BodyTilt_Anchor when the vehicle is built).
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "vehicle/framework/NUVEK_Component.h"

class NUVEK_BodyTilt_Anchor;

class NUVEK_BodyTilt : public NUVEK_Component {
 public:
  // --- run-time state -------------------------------------------------------------------------
  engine::Ref<NUVEK_BodyTilt_Anchor> _anchor;               ///< cached, see Anchor()
  engine::Vector2 currentAngle{0.0f, 0.0f};                 ///< degrees: x roll about forward, y pitch (always 0)
  engine::Quaternion rotation = engine::Quaternion::identity();  ///< target local rotation of the anchor

  // --- authored -------------------------------------------------------------------------------
  float maxTiltAngle = 2.0f;    ///< degrees, largest roll either side
  float tiltMultiplier = 1.0f;  ///< gain on the roll from sideways sliding

  // --- run-time state -------------------------------------------------------------------------
  float acceleration = 0.0f;  ///< latest mean sideways slip of the wheels (named for what it stands for)

  /// The anchor: found below this object or made on first use, and put at the centre of mass.
  NUVEK_BodyTilt_Anchor* Anchor();
  /// Levels the body at once.
  void Reload();

  /// The roll target from the wheels (what each physics step does).
  void UpdateTarget();
  /// Turns the anchor a step of `dt` seconds towards the target (what each frame does).
  void ApplyRotation(float dt);

  void Reflect(engine::Reflector& r) override;
  void OnPhysicsStep() override;
  void OnFrame() override;
};
