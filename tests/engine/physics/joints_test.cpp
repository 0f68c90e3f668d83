// Configurable joints: motions, limits, connected bodies and the one-way follow.
#include "PhysicsScene.h"
#include "engine/physics/ConfigurableJoint.h"

using namespace physics_test;

namespace {

using Joints = PhysicsScene;
using M = ConfigurableJointMotion;

// Gives all three axes the same motion; a Limited axis still takes its range from linearLimit,
// which the caller sets.
void SetLinear(ConfigurableJoint* j, M m) { j->xMotion = j->yMotion = j->zMotion = m; }
void SetAngular(ConfigurableJoint* j, M m) { j->angularXMotion = j->angularYMotion = j->angularZMotion = m; }

}  // namespace

TEST_F(Joints, AddingAJointAddsABody) {
  GameObject* go = world->CreateObject("Hook");
  // The object has no Rigidbody beforehand, so the one found next can only come from adding the
  // joint.
  go->AddComponent<ConfigurableJoint>();
  EXPECT_NE(go->GetComponent<Rigidbody>(), nullptr);
}

// No connectedBody is set in any case, so the joint holds the box to a fixed point in the world.
// The free case drops ½ × 9.81 × 2² = 19.6 m.
TEST_F(Joints, MotionsHoldOrFreeTheBodyAgainstTheWorld) {
  struct Case {
    const char* what;
    M linear, angular;
    float linearLimit;
    float expectedDrop;  // m after two seconds
  };
  const Case cases[] = {
      {"all locked: stays", M::Locked, M::Locked, 0.0f, 0.0f},
      {"limited: drops to the limit", M::Limited, M::Locked, 0.5f, 0.5f},
      {"free: falls", M::Free, M::Free, 0.0f, 19.6f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The old world has to go first: a plain assignment would construct the new one while the old
    // one still exists.
    world.reset();
    world = std::make_unique<World>();
    GameObject* box = Box("Box", {0, 30, 0}, {1, 1, 1}, 2.0f);
    auto* j = box->AddComponent<ConfigurableJoint>();
    SetLinear(j, c.linear);
    SetAngular(j, c.angular);
    j->linearLimit = c.linearLimit;
    Seconds(2.0f);
    // Free fall gets the wider tolerance because fixed steps overshoot the formula: 100 steps of
    // 0.02 s add up to about 19.8 m instead of 19.6.
    EXPECT_NEAR(30.0f - box->transform()->position().y, c.expectedDrop, c.expectedDrop > 10.0f ? 0.5f : 0.02f);
    EXPECT_TRUE(j->isActiveInSimulation());
  }
}

TEST_F(Joints, PendulumKeepsItsAnchorAndSwings) {
  GameObject* bob = Box("Bob", {0, 5, 0}, {0.5f, 0.5f, 0.5f}, 1.0f);
  auto* j = bob->AddComponent<ConfigurableJoint>();
  // The anchor is in the bob's own space, so it sits at world (0, 7, 0), the point the loop checks
  // after each step.
  j->anchor = {0, 2, 0};  // 2 m above the bob
  SetLinear(j, M::Locked);
  SetAngular(j, M::Free);
  Steps(1);
  bob->GetComponent<Rigidbody>()->SetVelocity({3, 0, 0});
  float highest = 0.0f;
  for (int i = 0; i < 100; ++i) {
    Steps(1);
    const Vector3 anchor = bob->transform()->TransformPoint(j->anchor);
    ASSERT_NEAR((anchor - Vector3{0, 7, 0}).magnitude(), 0.0f, 0.02f) << "step " << i;
    // The peak is tracked over all 100 steps because the bob has swung back by the end. A speed of
    // 3 m/s gives a rise of 9 / 19.62 = 0.46 m.
    highest = std::max(highest, bob->transform()->position().y);
  }
  EXPECT_NEAR(highest - 5.0f, 9.0f / (2.0f * 9.81f), 0.05f) << "swings up to v²/2g";
}

TEST_F(Joints, LockedToAConnectedBodyTheyMoveAsOne) {
  GameObject* a = Box("A", {0, 10, 0}, {1, 1, 1}, 1.0f);
  GameObject* b = Box("B", {2, 10, 0}, {1, 1, 1}, 1.0f);
  auto* j = a->AddComponent<ConfigurableJoint>();
  j->connectedBody = b->GetComponent<Rigidbody>();
  SetLinear(j, M::Locked);
  SetAngular(j, M::Locked);
  b->GetComponent<Rigidbody>()->SetVelocity({0, 0, 4});
  Seconds(1.0f);
  // Pushing one end also sets the pair turning, so the check uses the distance and the midpoint,
  // which do not depend on the angle. The momentum of 4 kg·m/s over 2 kg moves the midpoint at 2
  // m/s.
  EXPECT_NEAR((a->transform()->position() - b->transform()->position()).magnitude(), 2.0f, 0.02f);
  const float middle = 0.5f * (a->transform()->position().z + b->transform()->position().z);
  EXPECT_NEAR(middle, 2.0f, 0.05f) << "B's momentum is shared: the pair's centre moves at 2 m/s";
  EXPECT_GT(a->transform()->position().z, 0.5f) << "A was pulled along";
  EXPECT_LT(a->transform()->position().y, 7.0f) << "together they fall";

  // Free every motion: the pair comes apart.
  SetLinear(j, M::Free);
  // The motions are changed on a joint already in use, and the new setting has to take effect in
  // the following steps.
  SetAngular(j, M::Free);
  b->GetComponent<Rigidbody>()->SetVelocity({0, 0, 4});
  a->GetComponent<Rigidbody>()->SetVelocity({0, 0, 0});
  Seconds(0.5f);
  EXPECT_GT((a->transform()->position() - b->transform()->position()).magnitude(), 2.5f);
}

TEST_F(Joints, MassScaleZeroFollowsTheConnectedBodyOneWay) {
  GameObject* car = Box("Car", {0, 5, 0}, {2, 1, 4}, 100.0f);
  auto* carBody = car->GetComponent<Rigidbody>();
  carBody->useGravity = false;
  GameObject* part = Box("Bumper", {0, 5, 2.5f}, {2, 0.5f, 0.5f}, 1000.0f);
  auto* j = part->AddComponent<ConfigurableJoint>();
  j->connectedBody = carBody;
  SetLinear(j, M::Locked);
  SetAngular(j, M::Locked);
  // With a scale of zero the joint treats the car as immovable, so corrections go to the part
  // alone. If the momentum were shared, the car would slow from 5 m/s to about 500 / 1100 = 0.45.
  j->connectedMassScale = 0.0f;
  j->projectionMode = JointProjectionMode::PositionAndRotation;
  // Zero distance and angle leave no error that projection tolerates, which is what allows the 1
  // mm checks below.
  j->projectionDistance = 0.0f;
  j->projectionAngle = 0.0f;
  Steps(1);
  carBody->SetVelocity({0, 0, 5});
  carBody->SetAngularVelocity({0, 1, 0});
  Seconds(1.0f);
  // The car travels and turns about 1 rad during the second, so the part is compared in the car's
  // own space, where it should still be at its starting offset of (0, 0, 2.5).
  const Vector3 offset = car->transform()->InverseTransformPoint(part->transform()->position());
  EXPECT_NEAR(offset.x, 0.0f, 1e-3f);
  EXPECT_NEAR(offset.y, 0.0f, 1e-3f);
  EXPECT_NEAR(offset.z, 2.5f, 1e-3f) << "held exactly where the joint holds it";
  EXPECT_NEAR(carBody->velocity().magnitude(), 5.0f, 0.05f) << "the heavy part does not drag the car";
  EXPECT_NEAR(part->GetComponent<Rigidbody>()->angularVelocity().y, 1.0f, 0.05f);
}
