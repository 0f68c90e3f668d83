#pragma once
// A joint with six degrees of freedom between this object's body and a connected body (or the
// fixed world when none is set). Each of the three linear and three angular motions is locked,
// limited or free. Anchor and axes are read in this object's frame; the connected side takes the
// pose it has when the joint is made (or reconnected) as the joint's rest pose.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/ReflectTypes.h"
#include "engine/math/Vector.h"

namespace engine {

class Rigidbody;
class PhysicsJoint;

enum class ConfigurableJointMotion { Locked = 0, Limited = 1, Free = 2 };
enum class JointProjectionMode { None = 0, PositionAndRotation = 1 };

class ConfigurableJoint : public Component {
 public:
  ConfigurableJoint();
  ~ConfigurableJoint() override;

  // --- authored ---------------------------------------------------------------------------
  Ref<Rigidbody> connectedBody;            ///< empty: the joint holds the body to the world
  Vector3 anchor{};                        ///< joint origin in this object's frame, m
  Vector3 axis{1, 0, 0};                   ///< joint x axis (angular x turns about it)
  Vector3 secondaryAxis{0, 1, 0};          ///< joint y axis
  ConfigurableJointMotion xMotion = ConfigurableJointMotion::Free;
  ConfigurableJointMotion yMotion = ConfigurableJointMotion::Free;
  ConfigurableJointMotion zMotion = ConfigurableJointMotion::Free;
  ConfigurableJointMotion angularXMotion = ConfigurableJointMotion::Free;
  ConfigurableJointMotion angularYMotion = ConfigurableJointMotion::Free;
  ConfigurableJointMotion angularZMotion = ConfigurableJointMotion::Free;
  float linearLimit = 0.0f;                ///< m, each limited linear motion moves within ±this
  float lowAngularXLimit = 0.0f;           ///< degrees
  float highAngularXLimit = 0.0f;          ///< degrees
  float angularYLimit = 0.0f;              ///< degrees, ±
  float angularZLimit = 0.0f;              ///< degrees, ±
  JointProjectionMode projectionMode = JointProjectionMode::None;
  float projectionDistance = 0.1f;         ///< m of error before the body is put back
  float projectionAngle = 180.0f;          ///< degrees of error before the body is put back
  float connectedMassScale = 1.0f;         ///< 0: one-way, the joint moves this body and never the connected one
  bool configuredInWorldSpace = false;     ///< axis and secondary axis given in world space
  bool enableCollision = false;            ///< the two bodies collide with each other

  void Reflect(Reflector& r) override;

  /// Takes the connected side's present pose as the rest pose again (after moving things by hand).
  void ResetRestPose();
  /// True while the joint acts in the simulation.
  bool isActiveInSimulation() const;

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroyed() override;

  PhysicsJoint* backend() const { return joint_.get(); }

 private:
  friend class PhysicsSystem;
  std::unique_ptr<PhysicsJoint> joint_;
};

}  // namespace engine

NUVEK_ENUM(engine::ConfigurableJointMotion, "Locked", "Limited", "Free");
NUVEK_ENUM(engine::JointProjectionMode, "None", "PositionAndRotation");
