// Rigid bodies, static scenery, teleports, activation and queries.
#include <btBulletDynamicsCommon.h>

#include "PhysicsScene.h"
#include "engine/core/Log.h"

using namespace physics_test;

namespace {
// Records where its object is shown during the late hook (after the frame's physics steps).
class PoseProbe : public Component {
 public:
  // The sample has to be taken inside the hook: once Frame returns, the transform holds the true
  // pose again, so reading it afterwards would miss what was shown.
  void OnLateFrame() override { shownX = transform()->position().x; }
  float shownX = 0.0f;
};
}  // namespace

// The Bullet build and its headers must agree on the precision: a mismatch links and runs but
// reads garbage, so check the numbers themselves.
TEST(PhysicsPrecision, SinglePrecisionBuildMatchesHeaders) {
  EXPECT_FALSE(btIsDoublePrecision());
  EXPECT_EQ(sizeof(btScalar), 4u);
  // Bullet's constructor stores the half extents less the collision margin and the getter adds the
  // margin back, so the same three numbers come out only if library and header agree on the
  // scalar's size.
  btBoxShape box(btVector3(1, 2, 3));
  const btVector3 half = box.getHalfExtentsWithMargin();
  EXPECT_FLOAT_EQ(half.x(), 1.0f);
  EXPECT_FLOAT_EQ(half.y(), 2.0f);
  EXPECT_FLOAT_EQ(half.z(), 3.0f);
}

using Bodies = PhysicsScene;

// The ground's top face is at y = 0, so a 1 m box rests with its centre at 0.5. Half a second of
// free fall takes it down about 1.2 m at 4.9 m/s; it lands just before one second, which leaves
// the second wait over two seconds to settle.
TEST_F(Bodies, BoxFallsAndRestsOnGround) {
  Ground();
  GameObject* box = Box("Crate", {0, 5, 0}, {1, 1, 1}, 10.0f);
  auto* rb = box->GetComponent<Rigidbody>();
  Seconds(0.5f);
  EXPECT_LT(box->transform()->position().y, 4.0f) << "falls";
  EXPECT_LT(rb->velocity().y, -3.0f);
  Seconds(3.0f);
  EXPECT_NEAR(box->transform()->position().y, 0.5f, 0.02f) << "rests on the ground's top face";
  EXPECT_LT(rb->velocity().magnitude(), 0.05f);
  EXPECT_LT(Quaternion::Angle(box->transform()->rotation(), Quaternion::identity()), 1.0f);
}

TEST_F(Bodies, TeleportReachesSimulationAndQueriesAndKeepsVelocity) {
  Ground();
  GameObject* box = Box("Crate", {0, 20, 0}, {1, 1, 1}, 1.0f);
  auto* rb = box->GetComponent<Rigidbody>();
  Seconds(0.5f);
  const float fallSpeed = rb->velocity().y;
  ASSERT_LT(fallSpeed, -3.0f);

  // No step runs between this move and the ray, so the query itself has to pick up the changed
  // transform. With the centre at y = 10 the top face is at 10.5.
  box->transform()->SetPosition({30, 10, 5});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({30, 50, 5}, Vector3::down(), hit)) << "a query right after the move sees it";
  EXPECT_EQ(hit.collider, box->GetComponent<BoxCollider>());
  EXPECT_NEAR(hit.point.y, 10.5f, 1e-3f);
  EXPECT_EQ(hit.rigidbody(), rb);

  Steps(1);
  const Vector3 p = box->transform()->position();
  EXPECT_NEAR(p.x, 30.0f, 1e-4f);
  EXPECT_NEAR(p.z, 5.0f, 1e-4f);
  // The step updates velocity first, then position: a fall speed of -4.9 becomes about -5.1, and
  // 5.1 × 0.02 s lowers the box by 0.10 m. Had the move zeroed the velocity, the drop would be
  // only 0.004 m.
  EXPECT_NEAR(p.y, 10.0f + (fallSpeed - 9.81f * kStep) * kStep, 1e-3f) << "velocity kept through the teleport";
  EXPECT_NEAR(rb->position().x, 30.0f, 1e-4f);
}

TEST_F(Bodies, ChildTeleportOfWholeHierarchyMovesStaticScenery) {
  // A static collider under a moved parent moves with it.
  GameObject* parent = world->CreateObject("Gate");
  Box("Bar", {0, 1, 0}, {2, 0.2f, 0.2f}, 0.0f, parent->transform());
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 5, 0}, Vector3::down(), hit));
  // Only the parent's transform is written and the bar's local pose stays the same, so the
  // collider has to follow the hierarchy, and do so before any step has run.
  parent->transform()->SetPosition({10, 0, 0});
  EXPECT_FALSE(Physics::Raycast({0, 5, 0}, Vector3::down(), hit));
  EXPECT_TRUE(Physics::Raycast({10, 5, 0}, Vector3::down(), hit));
}

TEST_F(Bodies, DeactivatedBodiesNeitherFallNorCollide) {
  Ground();
  GameObject* box = Box("Crate", {0, 5, 0}, {1, 1, 1}, 1.0f);
  GameObject* wall = Box("Shelf", {5, 2, 0}, {2, 0.2f, 2});
  // Placed above the shelf, whose top is at 2.1: a working shelf would stop this box at y = 2.35,
  // while without it the box reaches the ground and ends at 0.25.
  GameObject* dropped = Box("Dropped", {5, 4, 0}, {0.5f, 0.5f, 0.5f}, 1.0f);
  box->SetActive(false);
  wall->SetActive(false);
  Seconds(1.5f);
  EXPECT_FLOAT_EQ(box->transform()->position().y, 5.0f) << "an inactive body stays put";
  EXPECT_LT(dropped->transform()->position().y, 1.0f) << "an inactive shelf catches nothing";
  RaycastHit hit;
  // The ray starts above the crate still hanging at y = 5, so the crate would be the first hit if
  // its collider were still in the world.
  ASSERT_TRUE(Physics::Raycast({0, 10, 0}, Vector3::down(), hit));
  EXPECT_EQ(hit.collider->gameObject()->name, "Ground") << "queries do not see inactive colliders";

  box->SetActive(true);
  Seconds(1.0f);
  EXPECT_LT(box->transform()->position().y, 4.0f) << "back in the simulation it falls";
  wall->SetActive(true);
  EXPECT_TRUE(Physics::Raycast({5, 10, 0}, Vector3::down(), hit));
  EXPECT_EQ(hit.collider->gameObject(), wall);
}

TEST_F(Bodies, DestroyedBodyLeavesItsCollidersAsScenery) {
  GameObject* box = Box("Crate", {0, 5, 0}, {1, 1, 1}, 1.0f);
  // Only the component goes; the object and its collider remain. There is no ground here, so a
  // body still being simulated would have dropped almost 5 m in the second that follows.
  world->Destroy(box->GetComponent<Rigidbody>());
  Seconds(1.0f);
  EXPECT_FLOAT_EQ(box->transform()->position().y, 5.0f);
  RaycastHit hit;
  EXPECT_TRUE(Physics::Raycast({0, 10, 0}, Vector3::down(), hit));
  EXPECT_EQ(hit.rigidbody(), nullptr);
}

TEST_F(Bodies, CompoundOfChildCollidersWithCentreOfMassAndForces) {
  GameObject* root = world->CreateObject("Dumbbell");
  auto* rb = root->AddComponent<Rigidbody>();
  rb->mass = 2.0f;
  rb->useGravity = false;
  rb->angularDrag = 0.0f;
  Box("Left", {-1, 0, 0}, {0.5f, 0.5f, 0.5f}, 0.0f, root->transform());
  Box("Right", {1, 0, 0}, {0.5f, 0.5f, 0.5f}, 0.0f, root->transform());
  EXPECT_NEAR(rb->centerOfMass().magnitude(), 0.0f, 1e-5f);
  // For two solid 1 kg cubes of 0.5 m, inertia about x is 2 × 0.25 / 6 = 0.083. About y each cube
  // adds 1 kg × (1 m)², giving 2.083, some 25 times as much.
  const Vector3 inertia = rb->inertiaTensor();
  EXPECT_GT(inertia.y, inertia.x * 5.0f) << "the two ends make yaw far heavier than roll";

  // A push at one end spins it; a central push does not.
  rb->AddForceAtPosition({0, 0, 10}, {1, 0, 0}, ForceMode::Impulse);
  // An impulse shows in the velocity at once, without a step: 10 N·s on 2 kg is 5 m/s. Its arm of
  // 1 m along x turns the body toward negative y.
  EXPECT_NEAR(rb->velocity().z, 5.0f, 1e-4f);
  EXPECT_LT(rb->angularVelocity().y, -0.1f) << "r × F about +y";
  rb->SetAngularVelocity({});
  rb->SetVelocity({});
  // This torque takes effect in the next step, unlike the impulse above. The body was brought to
  // rest first, so the 0.06 rad/s expected afterwards comes from this call alone.
  rb->AddTorque({0, 3, 0}, ForceMode::Acceleration);
  Steps(1);
  EXPECT_NEAR(rb->angularVelocity().y, 3.0f * kStep, 1e-4f) << "acceleration mode ignores inertia";
  rb->SetCenterOfMass({1, 0, 0});
  // The step turned the body by only about 0.0012 rad, too little to shorten the 1 m offset along
  // x noticeably.
  EXPECT_NEAR(rb->worldCenterOfMass().x, root->transform()->position().x + 1.0f, 1e-4f);
}

TEST_F(Bodies, KinematicBodyIsMovedByCodeAndPushesOthers) {
  Ground();
  GameObject* pusher = Box("Pusher", {-3, 0.5f, 0}, {1, 1, 1}, 10.0f);
  auto* prb = pusher->GetComponent<Rigidbody>();
  prb->SetKinematic(true);
  GameObject* crate = Box("Crate", {0, 0.5f, 0}, {1, 1, 1}, 1.0f);
  Seconds(0.5f);
  // Each step moves the pusher 0.04 m, or 2 m/s. The gap between the facing sides is 2 m, so
  // contact comes after about 50 steps and the other 50 do the shoving.
  for (int i = 0; i < 100; ++i) {
    pusher->transform()->SetPosition(pusher->transform()->position() + Vector3{0.04f, 0, 0});
    Steps(1);
  }
  EXPECT_NEAR(pusher->transform()->position().y, 0.5f, 1e-4f) << "gravity does not move it";
  EXPECT_GT(crate->transform()->position().x, 0.3f) << "it shoves the crate along";
}

TEST_F(Bodies, InterpolationShowsPoseBetweenSteps) {
  GameObject* box = Box("Crate", {0, 0, 0}, {1, 1, 1}, 1.0f);
  auto* probe = box->AddComponent<PoseProbe>();
  auto* rb = box->GetComponent<Rigidbody>();
  rb->useGravity = false;
  rb->SetInterpolation(RigidbodyInterpolation::Interpolate);
  Steps(1);
  rb->SetVelocity({10, 0, 0});
  world->Frame(kStep);  // one step: 0 -> 0.2 m
  EXPECT_NEAR(rb->position().x, 0.2f, 1e-4f);
  // Half a step of time runs no physics step, so the shown pose lies halfway between the last two
  // simulated ones, 0 and 0.2. Smoothing therefore shows the body up to one step late.
  world->Frame(kStep * 0.5f);  // half way to the next step
  EXPECT_NEAR(probe->shownX, 0.1f, 1e-4f) << "shown between the last two steps";
  EXPECT_NEAR(box->transform()->position().x, 0.2f, 1e-5f) << "after the frame the true pose is back";
  rb->SetInterpolation(RigidbodyInterpolation::None);
  // This second half completes a full step, so the simulation advances from 0.2 to 0.4 m and the
  // probe sees that pose directly.
  world->Frame(kStep * 0.5f);
  EXPECT_NEAR(probe->shownX, 0.4f, 1e-4f) << "without smoothing the last step's pose";
}

TEST_F(Bodies, RaycastsSortedFilteredByLayerAndTriggers) {
  GameObject* near = Box("Near", {0, 0, 2}, {1, 1, 1});
  GameObject* mid = Box("Mid", {0, 0, 5}, {1, 1, 1});
  GameObject* zone = Box("Zone", {0, 0, 8}, {1, 1, 1});
  // The trigger flag here and the layer below are plain field writes after creation, and the first
  // query has to honour them although no step has run.
  zone->GetComponent<BoxCollider>()->isTrigger = true;
  GameObject* far = Box("Far", {0, 0, 11}, {1, 1, 1});
  mid->layer = 8;

  auto all = Physics::RaycastAll({0, 0, 0}, Vector3::forward(), 100.0f);
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(all[0].collider->gameObject(), near);
  EXPECT_EQ(all[1].collider->gameObject(), mid);
  EXPECT_EQ(all[2].collider->gameObject(), zone);
  EXPECT_EQ(all[3].collider->gameObject(), far);
  EXPECT_NEAR(all[0].distance, 1.5f, 1e-3f);
  EXPECT_NEAR(all[0].normal.z, -1.0f, 1e-3f);

  // The mask clears bit 8, which drops Mid, and ignoring triggers drops Zone.
  auto skipping = Physics::RaycastAll({0, 0, 0}, Vector3::forward(), 100.0f, ~(1u << 8), QueryTriggers::Ignore);
  ASSERT_EQ(skipping.size(), 2u);
  EXPECT_EQ(skipping[0].collider->gameObject(), near);
  EXPECT_EQ(skipping[1].collider->gameObject(), far);

  // Near's front face is 1.5 m away and Mid's is 4.5 m away, so a 4 m ray reaches just the first.
  EXPECT_EQ(Physics::RaycastAll({0, 0, 0}, Vector3::forward(), 4.0f).size(), 1u) << "max distance";
  auto line = Physics::LinecastAll({0, 0, 12}, {0, 0, 0}, 0xFFFFFFFFu, QueryTriggers::Ignore);
  ASSERT_EQ(line.size(), 3u);
  EXPECT_EQ(line[0].collider->gameObject(), far) << "sorted from the line's start";

  RaycastHit hit;
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, Vector3::back(), hit));
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, Vector3::zero(), hit)) << "no direction, no hit";
}

TEST_F(Bodies, LayerMatrixAndPerColliderExclusionKeepPairsApart) {
  Ground();
  GameObject* ghost = Box("Ghost", {0, 3, 0}, {1, 1, 1}, 1.0f);
  GameObject* part = Box("Part", {4, 3, 0}, {1, 1, 1}, 1.0f);
  GameObject* plain = Box("Plain", {8, 3, 0}, {1, 1, 1}, 1.0f);
  ghost->layer = 10;
  // The pair is given as (10, 0) and read back as (0, 10): the matrix is symmetric.
  Physics::IgnoreLayerCollision(10, 0);
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(0, 10));
  // The exclusion is a bit mask of layers, so bit 0 stands for the ground's layer 0. The boxes
  // stand 4 m apart so that they do not touch one another and blur the result.
  part->GetComponent<BoxCollider>()->excludeLayers = 1u << 0;
  Seconds(2.0f);
  EXPECT_LT(ghost->transform()->position().y, -1.0f) << "layer matrix: falls through the ground";
  EXPECT_LT(part->transform()->position().y, -1.0f) << "exclusion: falls through the ground";
  EXPECT_NEAR(plain->transform()->position().y, 0.5f, 0.02f);
}

TEST_F(Bodies, BadShapesAreReportedAndCollideWithNothing) {
  GameObject* go = world->CreateObject("Broken");
  auto* mesh = go->AddComponent<MeshCollider>();
  // Index 7 points past the two vertices given, so the triangle cannot be built.
  mesh->SetMesh({{0, 0, 0}, {1, 0, 0}}, {0, 1, 7});
  auto* terrain = world->CreateObject("Hills")->AddComponent<TerrainCollider>();
  terrain->resolution = 4;
  // A resolution of 4 calls for 4 × 4 = 16 samples, and one is given.
  terrain->heights = {0.5f};
  Steps(1);
  EXPECT_TRUE(Log::Contains(LogLevel::Warning, "Mesh collider on Broken"));
  EXPECT_TRUE(Log::Contains(LogLevel::Warning, "Terrain collider on Hills"));
  RaycastHit hit;
  EXPECT_FALSE(Physics::Raycast({0.5f, 5, 0}, Vector3::down(), hit));
}

TEST_F(Bodies, TerrainHeightFieldMatchesItsSamples) {
  auto* go = world->CreateObject("Hills");
  // The terrain extends from its object's position toward +x and +z, so this offset centres the 20
  // m field on the origin.
  go->transform()->SetPosition({-10, 0, -10});
  auto* terrain = go->AddComponent<TerrainCollider>();
  terrain->resolution = 3;
  terrain->size = {20, 4, 20};
  // Samples are fractions of size.y: the middle one, index 4 of 3 × 3, is 1 × 4 m high. Samples
  // lie 10 m apart.
  terrain->heights = {0, 0, 0, 0, 1, 0, 0, 0, 0};  // a peak of 4 m in the middle
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 10, 0}, Vector3::down(), hit));
  EXPECT_NEAR(hit.point.y, 4.0f, 1e-3f);
  EXPECT_NEAR(terrain->SampleHeight({0, 0, 0}), 4.0f, 1e-4f);
  ASSERT_TRUE(Physics::Raycast({5, 10, 0}, Vector3::down(), hit));
  EXPECT_NEAR(hit.point.y, terrain->SampleHeight({5, 0, 0}), 0.05f);
  ASSERT_TRUE(Physics::Raycast({-9, 10, -9}, Vector3::down(), hit));
  // The tolerance is wide because the height inside a cell depends on which diagonal splits it: 1
  // m in from the corner on both axes gives 0 or 0.4 m.
  EXPECT_NEAR(hit.point.y, 0.0f, 0.5f);
}

TEST_F(Bodies, MovingAChildColliderReshapesItsBody) {
  GameObject* root = Box("Cart", {0, 0, 0}, {1, 1, 1}, 1.0f);
  auto* rb = root->GetComponent<Rigidbody>();
  rb->useGravity = false;
  GameObject* arm = Box("Arm", {3, 0, 0}, {1, 1, 1}, 0.0f, root->transform());
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({3, 5, 0}, Vector3::down(), hit));
  EXPECT_EQ(hit.collider->gameObject(), arm);
  EXPECT_EQ(hit.rigidbody(), rb) << "a child without its own body is part of the parent's";
  // Two boxes of equal size at x = 0 and x = 3 put the centre of mass midway, at 1.5.
  EXPECT_NEAR(rb->centerOfMass().x, 1.5f, 1e-4f);
  arm->transform()->SetLocalPosition({0, 0, 3});
  EXPECT_FALSE(Physics::Raycast({3, 5, 0}, Vector3::down(), hit));
  ASSERT_TRUE(Physics::Raycast({0, 5, 3}, Vector3::down(), hit));
  EXPECT_EQ(hit.collider->gameObject(), arm);
  EXPECT_NEAR(rb->centerOfMass().z, 1.5f, 1e-4f);
  // A Bullet body's origin is its centre of mass, so when the arm shifts that centre, the object's
  // pose has to be offset to match or the cart would jump.
  EXPECT_NEAR(root->transform()->position().x, 0.0f, 1e-5f) << "the object stays where it is";
}

TEST_F(Bodies, KinematicSwitchOffHandsTheBodyBackToGravity) {
  GameObject* box = Box("Crate", {0, 10, 0}, {1, 1, 1}, 1.0f);
  auto* rb = box->GetComponent<Rigidbody>();
  rb->SetKinematic(true);
  Seconds(0.5f);
  EXPECT_FLOAT_EQ(box->transform()->position().y, 10.0f);
  // From rest, half a second of fall is about 1.2 m, which puts the box near 8.8.
  rb->SetKinematic(false);
  Seconds(0.5f);
  EXPECT_LT(box->transform()->position().y, 9.0f);
}

TEST_F(Bodies, SleepingBodyWakesWhenItsFloorIsMovedAway) {
  GameObject* floor = Box("Floor", {0, -0.5f, 0}, {10, 1, 10});
  GameObject* box = Box("Crate", {0, 0.5f, 0}, {1, 1, 1}, 1.0f);
  auto* rb = box->GetComponent<Rigidbody>();
  Seconds(4.0f);
  ASSERT_TRUE(rb->IsSleeping());
  // A sleeping body is not moved by the simulation, so the crate would hang at 0.5 unless moving
  // the static floor wakes it. Awake, it falls about 4.9 m in the next second.
  floor->transform()->SetPosition({50, -0.5f, 0});
  Seconds(1.0f);
  EXPECT_LT(box->transform()->position().y, -2.0f) << "nothing holds it any more";
}
