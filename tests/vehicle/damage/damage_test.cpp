// The damage model: impact scaling, dents (shape, limits, mirrored panels), wheels knocked out of
// place and torn off, panels that loosen and tear off, lamps, the flags around a collision and
// the exact repair.
#include <cmath>

#include "DamageFixture.h"
#include "engine/wheel/WheelCollider.h"
#include "vehicle/wheels/NUVEK_WheelCollider.h"

using namespace damage_test;
using engine::Vector3;

// The amounts noted beside the two hits both equal the impulse divided by 7500: 3000 gives 0.4 and
// 100000 gives 13.3. The minimum of 0.5 is therefore reached at 3750 N·s.
TEST_F(DamageTest, ImpulseIsScaledLimitedAndSmallOnesDoNothing) {
  NUVEK_Damage& d = *parts.damage;
  d.maximumDamage = 0.0f;  // unlimited, to see the full push
  const size_t front = IndexOf(parts.front);
  // IndexOf returns SIZE_MAX for a renderer the damage component does not hold, and MaxOffset
  // would then index outside its arrays.
  ASSERT_NE(front, SIZE_MAX);
  const Vector3 p = OnCar({0, 0.2f, 2.2f});

  d.OnCollision(Hit(3000.0f, p));  // 0.4: below the minimum of 0.5
  EXPECT_TRUE(d.repaired);
  EXPECT_FALSE(d.deformingNow);

  d.OnCollision(Hit(100000.0f, p));  // 13.3, limited to 10: the vertex at the contact moves 1 m
  // The collision only marks the car as deforming. The next frame finishes the dent and swaps
  // deformingNow for deformed, so the two flags are read on either side of Frame.
  EXPECT_TRUE(d.deformingNow);
  EXPECT_FALSE(d.repaired);
  Frame();
  EXPECT_FALSE(d.deformingNow);
  EXPECT_TRUE(d.deformed);
  // The panel has 32 cells over 1.6 m, so its grid has a vertex exactly at the contact, its
  // middle. That vertex takes the full push, 10 ÷ 10 = 1 m.
  EXPECT_NEAR(MaxOffset(parts, front), 1.0f, 1e-4f);
}

TEST_F(DamageTest, DentPushesTowardTheCentreAndFadesToTheEdge) {
  NUVEK_Damage& d = *parts.damage;
  d.maximumDamage = 0.0f;
  engine::Transform* panel = parts.front->transform();
  const Vector3 p = OnCar({0, 0.2f, 2.2f});
  const Vector3 centre = car.root->transform()->position();
  // This has to be a copy. A reference would follow the mesh and show no movement after the dent.
  const auto before = parts.front->mesh->vertices();
  // The panel is drawn at scale 1, so distances measured in its own frame are metres and can be
  // compared with deformationRadius.
  const Vector3 local = panel->InverseTransformPoint(p);

  d.Damage(4.0f, p);
  Frame();
  const auto& after = parts.front->mesh->vertices();
  // The push points from the contact to the root's origin, not along the panel's normal. In the
  // root's frame the contact is (0, 0.2, 2.2), so the 0.4 m push is about (0, -0.036, -0.398),
  // slightly downward as well as back.
  const Vector3 expected = -(p - centre).normalized() * 0.4f;  // i × multiplier ÷ 10
  for (size_t k = 0; k < before.size(); ++k) {
    const float dist = (before[k] - local).magnitude();
    const Vector3 moved = panel->TransformPoint(after[k]) - panel->TransformPoint(before[k]);
    if (dist < 1e-4f) {
      EXPECT_NEAR((moved - expected).magnitude(), 0.0f, 1e-4f) << "vertex at the contact";
    } else if (dist >= d.deformationRadius - 1e-4f) {
      EXPECT_LT(moved.magnitude(), 1e-4f) << "vertex " << k << " at or beyond the edge";
    } else {
      // The push fades linearly with distance: a vertex at half the radius moves 0.2 m, half of
      // the full 0.4 m. Only the length is checked here; the direction is checked at the contact
      // vertex.
      EXPECT_NEAR(moved.magnitude(), 0.4f * (1.0f - dist / d.deformationRadius), 1e-3f) << "vertex " << k;
    }
  }
}

TEST_F(DamageTest, MaximumDamageLimitsEveryVertex) {
  NUVEK_Damage& d = *parts.damage;
  const Vector3 p = OnCar({0, 0.2f, 2.2f});
  // Without a limit the four blows would push the contact vertex by 1 m each. The limit applies to
  // the total distance from the undamaged place, so repeated blows cannot add up beyond 0.5 m.
  for (int n = 0; n < 4; ++n) d.Damage(10.0f, p);
  Frame();
  EXPECT_NEAR(MaxOffset(parts, IndexOf(parts.front)), 0.5f, 1e-4f);
}

TEST_F(DamageTest, MirroredPanelsDentInwardOnTheirOwnSide) {
  // Each door is hit at its middle from outside; both must go in (toward the centre line).
  struct Case {
    engine::MeshRenderer* door;
    float side;
  } cases[] = {{parts.doorLeft, -1.0f}, {parts.doorRight, 1.0f}};
  for (const Case& c : cases) {
    const Vector3 p = OnCar({0.95f * c.side, 0.2f, 0});
    const size_t i = IndexOf(c.door);
    ASSERT_NE(i, SIZE_MAX);
    parts.damage->Damage(3.0f, p);
    Frame();
    const auto& orig = parts.damage->originalMeshData[i].meshVerts;
    const auto& now = c.door->mesh->vertices();
    float inward = 0.0f;
    for (size_t k = 0; k < now.size(); ++k) {
      // Both positions go from the door's frame through the world into the root's frame. The doors
      // are turned opposite ways and one is mirrored, so their local axes cannot be compared
      // directly.
      const Vector3 moved = car.root->transform()->InverseTransformPoint(c.door->transform()->TransformPoint(now[k])) -
                            car.root->transform()->InverseTransformPoint(c.door->transform()->TransformPoint(orig[k]));
      // Multiplying by the side gives inward movement the same sign on both doors. On the left
      // door, side -1, a move of +0.29 in x counts as 0.29 inward.
      inward = std::max(inward, -moved.x * c.side);
      EXPECT_LE(moved.x * c.side, 1e-5f) << "vertex " << k << " pushed outward";
    }
    // A blow of 3 pushes 0.3 m toward the root's origin. From (0.95, 0.2, 0) about 0.29 m of that
    // is sideways, so 0.25 leaves a margin.
    EXPECT_GT(inward, 0.25f) << (c.side < 0 ? "left" : "right") << " door";
  }
}

// The tear-off distance is half of maximumDamage, 0.25 m with the default of 0.5. The two blows
// stop short of it and then pass it.
TEST_F(DamageTest, WheelsMoveAndTearOffPastHalfTheMaximum) {
  NUVEK_Damage& d = *parts.damage;
  NUVEK_WheelCollider* w = car.wheelFR;
  const Vector3 at = w->WheelCollider()->transform()->position();
  const Vector3 start = w->transform()->localPosition();
  // A drawn tyre, so the torn-off copy gets its collider from it.
  w->wheelModel->gameObject()->AddComponent<engine::MeshRenderer>()->mesh = Panel(0.6f, 4);

  d.Damage(5.0f, at);  // 0.1 m: moved, still on
  Frame();
  EXPECT_NEAR((w->transform()->localPosition() - start).magnitude(), 0.1f, 1e-3f);
  EXPECT_TRUE(w->WheelCollider()->enabled());

  d.wheelDamageMultiplier = 2.0f;
  d.Damage(5.0f, at);  // another 0.2 m: 0.3 m > 0.25 m tears it off
  // No frame runs after the second blow, so the wheel must come off within the Damage call itself.
  EXPECT_FALSE(w->WheelCollider()->enabled());
  engine::GameObject* holder = world.Find("Mesh Collider");
  ASSERT_NE(holder, nullptr) << "a free wheel copy with its collider";
  EXPECT_NE(holder->transform()->parent()->gameObject()->GetComponent<engine::Rigidbody>(), nullptr);
  EXPECT_NE(holder->GetComponent<engine::MeshCollider>(), nullptr);
}

// Each unit of impact costs 5 points of strength, starting from 100: 6 units leave 70, 4 more
// leave 50, and 9.9 more leave 0.5, which still holds the panel on.
TEST_F(DamageTest, PanelLoosensAtHalfStrengthAndTearsOffOnlyAtZero) {
  NUVEK_DetachablePart& hood = *parts.hood;
  ASSERT_TRUE(hood.enabled());
  // The fixture sets this axis to Limited. The part locks it while the panel is firm and gives the
  // authored setting back once it loosens.
  EXPECT_EQ(hood.Joint()->angularXMotion, engine::ConfigurableJointMotion::Locked);
  hood.OnCollision(6.0f);
  EXPECT_FLOAT_EQ(hood.strength, 70.0f);
  EXPECT_EQ(hood.Joint()->angularXMotion, engine::ConfigurableJointMotion::Locked);
  hood.OnCollision(4.0f);  // 10 units in all: strength 50, loose on its authored hinge
  EXPECT_FLOAT_EQ(hood.strength, 50.0f);
  EXPECT_EQ(hood.Joint()->angularXMotion, engine::ConfigurableJointMotion::Limited);
  hood.OnCollision(9.9f);
  EXPECT_FALSE(hood.broken);
  hood.OnCollision(0.1f);  // strength 0: off
  EXPECT_TRUE(hood.broken);
  EXPECT_EQ(hood.transform()->parent(), nullptr);
  world.RunFor(5.1f);
  // The object is switched off, not destroyed, so the reference stays valid here.
  EXPECT_FALSE(hood.gameObject()->activeSelf()) << "hidden after deactiveAfterSeconds";
}

TEST_F(DamageTest, RepairRestoresEveryVertexWheelPanelAndLamp) {
  NUVEK_Damage& d = *parts.damage;
  // Parent and places are noted before the first blow, because a panel that tears off loses its
  // parent.
  const engine::Transform* hoodParent = parts.hood->transform()->parent();
  const Vector3 hoodPlace = parts.hood->transform()->localPosition();
  const Vector3 wheelPlace = car.wheelFL->transform()->localPosition();
  std::vector<std::vector<Vector3>> before;
  for (const auto& mr : d.meshFilters) before.push_back(mr->mesh->vertices());

  for (int n = 0; n < 3; ++n) d.Damage(10.0f, OnCar({-0.6f, 0.2f, 2.2f}));
  Frame();
  d.Damage(10.0f, car.wheelFL->WheelCollider()->transform()->position());
  Frame();
  ASSERT_TRUE(parts.headLeft->broken);
  // The panel may be torn off or just weakened by these blows; either state gives the repair
  // something to undo.
  ASSERT_TRUE(parts.hood->broken || parts.hood->strength < 100.0f);
  ASSERT_FALSE(car.wheelFL->WheelCollider()->enabled());

  // Setting the flag is only a request; the repair is carried out during the next frame.
  d.repairNow = true;
  Frame();
  EXPECT_TRUE(d.repaired);
  for (size_t i = 0; i < d.meshFilters.size(); ++i) EXPECT_EQ(d.meshFilters[i]->mesh->vertices(), before[i]) << i;
  EXPECT_EQ(car.wheelFL->transform()->localPosition(), wheelPlace);
  EXPECT_TRUE(car.wheelFL->WheelCollider()->enabled());
  EXPECT_FALSE(parts.headLeft->broken);
  EXPECT_FLOAT_EQ(parts.headLeft->strength, 100.0f);
  EXPECT_FALSE(parts.hood->broken);
  EXPECT_FLOAT_EQ(parts.hood->strength, 100.0f);
  EXPECT_EQ(parts.hood->transform()->parent(), hoodParent);
  EXPECT_EQ(parts.hood->transform()->localPosition(), hoodPlace);
  EXPECT_EQ(parts.hood->Joint()->angularXMotion, engine::ConfigurableJointMotion::Locked);
  EXPECT_TRUE(parts.hood->bolted()) << "a repaired panel rides on the body again";
}

// A whole panel is only a child of the car: no body, collider or joint of its own in the
// simulation. The blow that loosens it brings them back, moving with the car, and a repair puts
// the panel back in its place with them switched off again.
TEST_F(DamageTest, WholePanelRidesOnTheBodyUntilLoosenedAndAgainAfterRepair) {
  NUVEK_DetachablePart& hood = *parts.hood;
  engine::Rigidbody* hoodBody = hood.Rigid();
  engine::Collider* hoodBox = hood.GetComponent<engine::Collider>();
  ASSERT_TRUE(hoodBody && hoodBox && hood.Joint());
  const Vector3 place = hood.transform()->localPosition();
  // True if even one of the three is on, so a false result proves all of them off. The loosened
  // panel is checked with && instead, because there all three must be on.
  auto switchedOn = [&] { return hoodBody->enabled() || hoodBox->enabled() || hood.Joint()->enabled(); };
  EXPECT_TRUE(hood.bolted());
  EXPECT_FALSE(switchedOn());

  car.body->SetVelocity({0, 0, 12});
  // The spin makes the velocity check stricter. A point 1.6 m ahead of the centre of mass also
  // moves sideways at 0.5 × 1.6 = 0.8 m/s, so a panel given only the car's linear velocity would
  // fail.
  car.body->SetAngularVelocity({0, 0.5f, 0});
  hood.OnCollision(6.0f);  // weakened, still firm
  EXPECT_TRUE(hood.bolted());
  hood.OnCollision(4.0f);  // strength 50: loose
  EXPECT_FALSE(hood.bolted());
  EXPECT_TRUE(hoodBody->enabled() && hoodBox->enabled() && hood.Joint()->enabled());
  const Vector3 carHere = car.body->GetPointVelocity(hood.transform()->position());
  EXPECT_LT((hoodBody->velocity() - carHere).magnitude(), 1e-3f) << "the loose panel keeps the car's motion";
  Frame();
  EXPECT_TRUE(hood.Joint()->isActiveInSimulation());
  EXPECT_LT((hood.transform()->position() - car.root->transform()->TransformPoint({0, 0.5f, 1.6f})).magnitude(), 0.3f)
      << "held on its hinge, not left behind";

  // The part is repaired directly here, without going through the damage component's repairNow.
  hood.OnRepair();
  EXPECT_TRUE(hood.bolted());
  EXPECT_FALSE(switchedOn());
  EXPECT_EQ(hood.transform()->localPosition(), place);
  EXPECT_FLOAT_EQ(hood.strength, 100.0f);
}

TEST_F(DamageTest, CollisionsFromFilteredLayersAndDisabledComponentsDoNothing) {
  NUVEK_Damage& d = *parts.damage;
  const Vector3 p = OnCar({0, 0.2f, 2.2f});
  // At 50000 N·s the blow is far above the minimum, so only the filter or the disabled state can
  // be what stops it.
  engine::Collision c = Hit(50000.0f, p);
  c.gameObject->layer = 5;
  // Every layer except 5 stays allowed; the barrier was just put on layer 5.
  d.damageFilter = ~(1u << 5);
  d.OnCollision(c);
  EXPECT_TRUE(d.repaired);
  // The filter is opened to all layers again, so the second refusal can only come from the
  // component being disabled.
  d.damageFilter = 0xFFFFFFFFu;
  d.SetEnabled(false);
  d.OnCollision(c);
  EXPECT_TRUE(d.repaired);
}
