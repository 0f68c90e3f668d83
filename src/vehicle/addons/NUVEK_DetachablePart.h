#pragma once
// A body panel held on the vehicle by a configurable joint (bonnet, boot lid, a door, a bumper).
// Impacts reported by the damage model wear its strength down: at the loose point the joint takes
// its authored motions (the bonnet swings, a door hangs open), at the detach point the part tears
// off and falls away, and is hidden a few seconds later. A repair bolts it back where it belongs.
//
// While it is bolted on (whole, locked, its joint a one-way hold) a panel is nothing but a child of
// the vehicle's model: its body, collider and joint are switched off, so a car with eight panels
// costs the physics what a car without them does. The first blow that loosens or tears it off
// switches them on again, the panel moving with the car at that instant; a repair bolts it back.
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "engine/physics/ConfigurableJoint.h"
#include "vehicle/framework/NUVEK_Component.h"

namespace engine {
class Rigidbody;
class Collider;
class Transform;
}  // namespace engine

/// The settings of a configurable joint as authored, with the place of the joint's object, so a
/// part that tore off can be put back and held as before.
struct NUVEK_Joint {
  engine::Ref<engine::Rigidbody> connectedBody;  ///< the vehicle's body the part hangs on
  engine::Vector3 anchor{};                      ///< in the part's frame, m
  engine::Vector3 axis{1, 0, 0};
  engine::ConfigurableJointMotion jointMotionAngularX = engine::ConfigurableJointMotion::Free;
  engine::ConfigurableJointMotion jointMotionAngularY = engine::ConfigurableJointMotion::Free;
  engine::ConfigurableJointMotion jointMotionAngularZ = engine::ConfigurableJointMotion::Free;
  engine::ConfigurableJointMotion jointMotionX = engine::ConfigurableJointMotion::Free;
  engine::ConfigurableJointMotion jointMotionY = engine::ConfigurableJointMotion::Free;
  engine::ConfigurableJointMotion jointMotionZ = engine::ConfigurableJointMotion::Free;
  float linearLimit = 0.0f;        ///< m
  float lowAngularXLimit = 0.0f;   ///< degrees
  float highAngularXLimit = 0.0f;  ///< degrees
  float angularYLimit = 0.0f;      ///< degrees
  float angularZLimit = 0.0f;      ///< degrees
  engine::Vector3 orgLocalPosition{};       ///< the part's place under its parent
  engine::Quaternion orgLocalRotation{};
  engine::Ref<engine::Transform> orgParent;  ///< the part's authored parent

  /// Copies the joint's settings and its object's local pose and parent.
  void GetProperties(engine::ConfigurableJoint* joint);
  /// Puts the joint's object back under its parent at its place, then writes the settings back,
  /// projecting position and rotation with no slack.
  void SetProperties(engine::ConfigurableJoint* joint);
  /// The stored motions on the joint (what "loose" means for this part).
  void ApplyMotions(engine::ConfigurableJoint* joint) const;
  static void LockPart(engine::ConfigurableJoint* joint);
  static void LoosePart(engine::ConfigurableJoint* joint);
};

class NUVEK_DetachablePart : public NUVEK_Component {
 public:
  enum class DetachablePartType { Hood = 0, Trunk = 1, Door = 2, Bumper_F = 3, Bumper_R = 4, Other = 5 };

  // --- authored -------------------------------------------------------------------------------
  engine::Ref<engine::ConfigurableJoint> joint;  ///< holds the part on the body (Joint), found on first use
  engine::Ref<engine::Rigidbody> rigid;          ///< the part's body (Rigid), found on first use
  NUVEK_Joint jointProperties;                   ///< the joint's settings as authored
  engine::Ref<engine::Transform> COM;            ///< optional centre of mass
  std::vector<engine::Ref<engine::Collider>> partColliders;  ///< found at creation
  DetachablePartType partType = DetachablePartType::Hood;
  bool lockAtStart = true;          ///< lock the joint at creation
  float strength = 100.0f;          ///< current strength
  float orgStrength = 100.0f;       ///< strength at creation, restored by a repair
  bool isDetachable = true;         ///< the part can tear off
  bool broken = false;              ///< the part has torn off
  int loosePoint = 50;              ///< at or below this strength the joint is loosened
  int detachPoint = 0;              ///< at or below this strength a detachable part tears off
  float deactiveAfterSeconds = 5.0f;  ///< s, a torn-off part is hidden after this
  engine::Vector3 addTorqueAfterLoose{};  ///< torque on a loose part, scaled by its forward speed

  engine::ConfigurableJoint* Joint();
  engine::Rigidbody* Rigid();

  /// Impact of strength `impulse` reported by the damage model.
  void OnCollision(float impulse);
  /// Loosens or tears off the part by its strength.
  void CheckJoint();
  /// Back on the body, whole, locked.
  void OnRepair();
  /// True while the panel rides on the body with no body, collider or joint of its own.
  bool bolted() const { return bolted_; }
  void Reload() {}

  void Reflect(engine::Reflector& r) override;
  void OnCreate() override;
  void OnFrame() override;

 private:
  /// Whole and held locked and one-way on another body: nothing for the physics to do.
  bool CanBolt();
  /// Switches the body, colliders and joint off; the panel stays where its parent carries it.
  void Bolt();
  /// Switches them on again (every collider of the part), moving as the vehicle's body moves here.
  void Unbolt();

  engine::RoutineId hideRoutine_ = 0;  ///< the pending hide of a torn-off part
  bool bolted_ = false;                ///< body, colliders and joint switched off (Bolt)
};

NUVEK_ENUM(NUVEK_DetachablePart::DetachablePartType, "Hood", "Trunk", "Door", "Bumper_F", "Bumper_R", "Other");
