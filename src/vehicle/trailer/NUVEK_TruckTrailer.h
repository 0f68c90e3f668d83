#pragma once
// A towed trailer: its own body and wheels, held to the towing vehicle's body by the configurable
// joint on its root while coupled. Coupling starts at the attachers' touch (NUVEK_TrailerAttacher);
// the driver's detach command and the dashboard button call DetachTrailer(). While coupled the
// wheels roll free and the support legs are hidden; uncoupled, the wheels brake and the trailer
// stands on its legs. Each change starts a one-second cool-down in which no coupling is taken.
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Vector.h"
#include "vehicle/framework/NUVEK_GenericComponent.h"

namespace engine {
class ConfigurableJoint;
class Rigidbody;
class Transform;
class WheelCollider;
}  // namespace engine
class NUVEK_CarController;
class NUVEK_TrailerAttacher;

class NUVEK_TruckTrailer : public NUVEK_GenericComponent {
 public:
  /// One wheel of the trailer: the engine wheel collider and the transform of its visible model.
  struct TrailerWheel {
    engine::Ref<engine::WheelCollider> wheelCollider;
    engine::Ref<engine::Transform> wheelModel;

    void Torque(float torque);  ///< motor torque, N·m
    void Brake(float torque);   ///< brake torque, N·m
    void Reflect(engine::Reflector& r);
  };

  /// The joint's six motion modes (0 locked, 1 limited, 2 free), in the order x, y, z, angular x, y, z.
  struct JointRestrictions {
    int motionX = 2, motionY = 2, motionZ = 2;
    int angularMotionX = 2, angularMotionY = 2, angularMotionZ = 2;

    void Get(const engine::ConfigurableJoint* joint);  ///< copies the joint's modes
    void Set(engine::ConfigurableJoint* joint) const;  ///< writes these modes into the joint
    static void Reset(engine::ConfigurableJoint* joint);  ///< every mode of the joint free
  };

  /// Brake torque on every wheel while not towed, N·m.
  static constexpr float kParkingBrake = 5000.0f;

  // --- authored ---------------------------------------------------------------------------------
  engine::Ref<NUVEK_CarController> carController;   ///< the towing vehicle while coupled
  engine::Ref<engine::Rigidbody> rigid;              ///< the trailer's body (found at start)
  engine::Ref<engine::ConfigurableJoint> joint;      ///< the coupling joint on the root (found at start)
  std::vector<TrailerWheel> trailerWheels;
  engine::Ref<engine::Transform> COM;                ///< centre of mass marker
  engine::Ref<engine::GameObject> legs;              ///< support legs, shown while uncoupled
  // --- run-time state ---------------------------------------------------------------------------
  bool isSleeping = false;   ///< at rest this frame (speed and angular speed below 0.01)
  float timer = 0.0f;        ///< s, coupling cool-down, 0..1
  engine::Ref<NUVEK_TrailerAttacher> attacher;       ///< the trailer's own coupling trigger
  bool attached = false;     ///< the joint has a connected body (each physics step)
  JointRestrictions jointRestrictions;               ///< the joint's motion modes as authored

  /// Couples to `vehicle` unless the cool-down runs.
  void AttachTrailer(NUVEK_CarController* vehicle);
  /// Uncouples from the towing vehicle.
  void DetachTrailer();

  void Reflect(engine::Reflector& r) override;
  void OnStart() override;
  void OnPhysicsStep() override;
  void OnFrame() override;

 private:
  /// Starts the player camera's distance fitting on the pair, or on its own target when a is null.
  void Focus(engine::Transform* a, engine::Transform* b);
  /// Hands the joint its authored axes turned into world space by the trailer's present pose.
  void PlaceAxes();

  engine::Vector3 localAxis_{1, 0, 0};           // the joint's axes in the trailer's frame
  engine::Vector3 localSecondaryAxis_{0, 1, 0};
};
