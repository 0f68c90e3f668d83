#pragma once
// Our suspension-and-tyre primitive. It sits on a child object (the mount) of a vehicle body and
// acts on that body: a cast along the mount's down axis over suspension distance plus radius;
// spring, damper and target position; wheel spin from motor torque, brake torque and the tyre's
// reaction; forward and sideways slip through friction curves, combined in a friction ellipse.
#include "engine/core/Component.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Collider.h"

namespace engine {

class Rigidbody;
class Collider;
class PhysicsSystem;
class PhysicsBody;

/// Tyre friction: the coefficient rises from (0, 0) to the extremum, moves to the asymptote, then
/// stays flat. Force = coefficient × stiffness × load.
struct WheelFrictionCurve {
  float extremumSlip = 0.4f;    ///< slip of the peak (forward: slip ratio; sideways: lateral / forward speed)
  float extremumValue = 1.0f;   ///< coefficient at the peak
  float asymptoteSlip = 0.8f;   ///< slip from which the coefficient stays flat
  float asymptoteValue = 0.5f;  ///< coefficient when sliding
  float stiffness = 1.0f;       ///< multiplier of the whole curve (the ground's grip)
  /// Coefficient at a slip (sign ignored), before the stiffness.
  float Evaluate(float slip) const;
  void Reflect(Reflector& r);
};

/// Suspension spring. It pushes the wheel toward the target position along the travel (0 = fully
/// extended, body highest; 1 = fully compressed); under load the wheel sits a further
/// load / spring deeper. It never pulls.
struct JointSpring {
  float spring = 35000.0f;      ///< N/m
  float damper = 4500.0f;       ///< N·s/m
  float targetPosition = 0.5f;  ///< 0..1 along the travel
  void Reflect(Reflector& r);
};

/// The last ground contact of a wheel. A zero point means no contact.
struct WheelHit {
  Vector3 point{};        ///< world contact point
  Vector3 normal{};       ///< world ground normal
  Vector3 forwardDir{};   ///< wheel heading laid onto the ground
  Vector3 sidewaysDir{};  ///< the wheel's right on the ground
  Collider* collider = nullptr;
  float force = 0.0f;         ///< suspension force, N
  float forwardSlip = 0.0f;   ///< > 0 when the tread moves forward faster than the ground
  float sidewaysSlip = 0.0f;  ///< > 0 when the contact patch moves toward the wheel's right
};

class WheelCollider : public Collider {
 public:
  // --- set by data, in the order Reflect() lists them ------------------------------------------
  float mass = 20.0f;                 ///< kg, spin inertia = mass × radius² / 2
  float radius = 0.35f;               ///< m
  float wheelDampingRate = 0.25f;     ///< N·m of spin damping per rad/s
  float suspensionDistance = 0.3f;    ///< m of travel
  float forceAppPointDistance = 0.0f; ///< m above the wheel's lowest point where forces act
  Vector3 center{};                   ///< top of the travel (wheel centre fully compressed), in the mount's frame
  JointSpring suspensionSpring;       ///< N/m, N·s/m and target position of the suspension
  WheelFrictionCurve forwardFriction;  ///< tyre grip along the heading (slip ratio)
  WheelFrictionCurve sidewaysFriction{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};  ///< tyre grip across (lateral / forward speed)

  void Reflect(Reflector& r) override;

  // --- run-time inputs, set by the game each step ---------------------------------------------
  float motorTorque = 0.0f;  ///< N·m, positive drives forward
  float brakeTorque = 0.0f;  ///< N·m, always opposes rotation and can hold the wheel at rest
  float steerAngle = 0.0f;   ///< degrees, positive turns right

  /// Signed rev/min, positive rolling forward.
  float rpm() const { return rpm_; }
  bool isGrounded() const { return grounded_; }
  /// The last ground contact; false (and an empty hit) when the wheel is in the air.
  bool GetGroundHit(WheelHit& hit) const;
  /// Centre and rotation (steer and spin included) of the wheel for its visual model.
  void GetWorldPose(Vector3& position, Quaternion& rotation) const;
  /// Body mass carried by this wheel, kg.
  float sprungMass() const { return sprungMass_; }
  /// Suspension travel used, 0 = fully compressed, 1 = fully extended or airborne.
  float travel() const { return travel_; }
  /// Sub-stepping of the tyre model; below speedThreshold (m/s) stepsBelow, above it stepsAbove.
  void ConfigureVehicleSubsteps(float speedThreshold, int stepsBelow, int stepsAbove);

  ~WheelCollider() override;
  void OnEnable() override;
  void OnDisable() override;

  /// One step of this wheel alone: ground cast, suspension and tyre forces on its body. The
  /// physics system runs the same two halves for all wheels of a body together, before the body
  /// is integrated, so that each wheel knows its share of the body's mass.
  void Simulate(float dt);

 protected:
  Bounds LocalBounds() const override { return Bounds(center, Vector3(radius * 0.6f, radius * 2.0f, radius * 2.0f)); }

 private:
  // --- run-time state -----------------------------------------------------------------------
  float rpm_ = 0.0f;              // rev/min, signed, positive rolling forward
  float angularVelocity_ = 0.0f;  // rad/s
  float spinAngle_ = 0.0f;        // degrees, for the pose
  bool grounded_ = false;         // touching ground this step
  float travel_ = 1.0f;           // 0 = fully compressed, 1 = fully extended or airborne
  float compression_ = 0.0f;      // m of travel used this step
  float lastCompression_ = 0.0f;  // m of travel used the step before (for the damper)
  float sprungMass_ = 0.0f;       // kg of the body carried by this wheel
  WheelHit hit_{};                // last ground contact
  float substepThreshold_ = 5.0f; // m/s, speed where the sub-step count changes
  int substepsBelow_ = 1;         // tyre sub-steps below substepThreshold_
  int substepsAbove_ = 1;         // tyre sub-steps above it

  friend class PhysicsSystem;
  /// Ground cast and suspension force (first half of a step).
  void UpdateSuspension(float dt);
  /// Wheel spin and tyre forces, with this wheel's share of the body's mass (second half).
  /// `forwardMass`: the body mass this wheel must stop along its heading when its brake holds
  /// (braked wheels share the whole body between them; 0 = sprungMass).
  void UpdateTyre(float dt, float sprungMass, float forwardMass = 0.0f);
  void ClearContact();

  PhysicsSystem* system_ = nullptr;  // while registered
  PhysicsBody* body_ = nullptr;      // body the wheel acts on, set by the system
  bool registered_ = false;
  float suspensionForce_ = 0.0f;     // N along the contact normal this step
  Vector3 top_{};                    // world top of the travel this step
  Vector3 up_{0, 1, 0};              // mount's up this step
};

}  // namespace engine
