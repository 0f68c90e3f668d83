#pragma once
// A rigid body on a scene object. Colliders on the object and on its children (that have no body
// of their own) form its shape. Velocities are world space, m/s and rad/s.
#include <memory>

#include "engine/core/Component.h"
#include "engine/math/Quaternion.h"

namespace engine {

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };
enum class RigidbodyInterpolation { None, Interpolate, Extrapolate };

class PhysicsBody;  // backend state, private to the physics module

class Rigidbody : public Component {
 public:
  Rigidbody();
  ~Rigidbody() override;

  // --- authored ---------------------------------------------------------------------------
  float mass = 1.0f;               ///< kg
  float drag = 0.0f;               ///< linear damping, 1/s
  float angularDrag = 0.05f;       ///< angular damping, 1/s
  float maxAngularVelocity = 7.0f; ///< rad/s
  bool useGravity = true;
  bool isKinematic = false;        ///< moved only by code
  RigidbodyInterpolation interpolation = RigidbodyInterpolation::None;
  bool automaticCenterOfMass = true;
  Vector3 centerOfMassLocal{};     ///< used when automaticCenterOfMass is off

  void Reflect(Reflector& r) override;

  // --- state --------------------------------------------------------------------------------
  Vector3 velocity() const;
  void SetVelocity(Vector3 v);
  Vector3 angularVelocity() const;
  void SetAngularVelocity(Vector3 w);
  float GetMass() const { return mass; }
  void SetMass(float kg);
  void SetDrag(float d);
  void SetAngularDrag(float d);
  void SetMaxAngularVelocity(float w);
  void SetKinematic(bool k);
  void SetUseGravity(bool g);
  void SetInterpolation(RigidbodyInterpolation i);
  /// Centre of mass in the body's local frame.
  Vector3 centerOfMass() const;
  void SetCenterOfMass(Vector3 local);
  Vector3 worldCenterOfMass() const;
  /// Principal moments of inertia, kg·m².
  Vector3 inertiaTensor() const;
  Vector3 position() const;
  Quaternion rotation() const;
  /// Velocity of the body at a world point.
  Vector3 GetPointVelocity(Vector3 worldPoint) const;
  bool IsSleeping() const;
  void WakeUp();

  // --- forces -------------------------------------------------------------------------------
  // Force and Acceleration act over the next physics step (torque in Acceleration mode adds to the
  // spin directly, whatever the inertia); Impulse and VelocityChange change the velocities at once.
  void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
  void AddRelativeForce(Vector3 localForce, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode = ForceMode::Force);
  void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
  void AddRelativeTorque(Vector3 localTorque, ForceMode mode = ForceMode::Force);
  /// Moves a kinematic body (or teleports a dynamic one) to the pose for the next step.
  void MovePosition(Vector3 p);
  void MoveRotation(const Quaternion& q);

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroyed() override;

  PhysicsBody* backend() const { return body_.get(); }

 private:
  std::unique_ptr<PhysicsBody> body_;
};

}  // namespace engine

NUVEK_ENUM(engine::RigidbodyInterpolation, "None", "Interpolate", "Extrapolate");
