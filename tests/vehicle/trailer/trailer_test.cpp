// The trailer and its coupling on the shipped truck and trailer templates, on the flat test
// ground: coupling by touch, the cool-down, the detach command, the legs, the wheels' brakes and
// models, and the couplings that must not happen.
#include <gtest/gtest.h>

#include "engine/core/Asset.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/wheel/WheelCollider.h"
#include "vehicle/framework/NUVEK_CarController.h"
#include "vehicle/framework/NUVEK_OtherAddons.h"
#include "vehicle/inputs/NUVEK_InputManager.h"
#include "vehicle/scene/NUVEK.h"
#include "vehicle/trailer/NUVEK_TrailerAttacher.h"
#include "vehicle/trailer/NUVEK_TruckTrailer.h"
#include "support/ShippedResources.h"

using engine::Quaternion;
using engine::Vector3;

namespace {

class TrailerTest : public ::testing::Test {
 protected:
  engine::World world;
  NUVEK_CarController* truck = nullptr;

  void SetUp() override {
    UseShippedResources();
    ASSERT_TRUE(world.LoadScene("Flat Test"));
  }

  NUVEK_CarController* SpawnTruck(Vector3 at) {
    auto t = engine::Assets::Load<engine::Template>("vehicles/Truck");
    truck = NUVEK::SpawnMOX(t->root->GetComponent<NUVEK_CarController>(), at, Quaternion::identity(), true, true, true);
    return truck;
  }
  /// A trailer whose hitch stands `gap` m behind the truck's (or at z = 0 without a truck).
  NUVEK_TruckTrailer* SpawnTrailer(float gap, float x = 0.0f, float z = 0.0f) {
    auto t = engine::Assets::Load<engine::Template>("vehicles/Trailer");
    if (truck) z = truck->transform()->position().z - 3.45f - gap - 3.7f;
    return world.Instantiate(t->root->GetComponent<NUVEK_TruckTrailer>(), {x, 1.25f, z}, Quaternion::identity());
  }
  NUVEK_TrailerAttacher* Hitch() { return truck->OtherAddonsManager()->TrailAttacher(); }
};

TEST_F(TrailerTest, TouchCouplesDetachUncouplesAndTheCoolDownRefusesAQuickRecoupling) {
  SpawnTruck({0, 1.0f, 0});
  NUVEK_TruckTrailer* trailer = SpawnTrailer(0.0f);  // the triggers overlap from the start
  world.RunFor(0.5f);
  ASSERT_EQ(trailer->carController.get(), truck);
  EXPECT_EQ(Hitch()->attachedTrailer.get(), trailer);
  EXPECT_TRUE(trailer->attached);
  EXPECT_FALSE(trailer->legs->activeSelf());
  EXPECT_EQ(trailer->joint->xMotion, engine::ConfigurableJointMotion::Locked);

  // The driver's detach command: free joint, legs down, wheels braked.
  world.RunFor(0.6f);  // the coupling's own cool-down has run out
  NUVEK_InputManager::TrailDetach();
  world.RunFor(0.1f);
  EXPECT_EQ(trailer->carController.get(), nullptr);
  EXPECT_FALSE(trailer->joint->connectedBody);
  EXPECT_EQ(trailer->joint->angularXMotion, engine::ConfigurableJointMotion::Free);
  EXPECT_TRUE(trailer->legs->activeSelf());
  // Coupling again within the second: refused; after it: taken.
  trailer->AttachTrailer(truck);
  EXPECT_EQ(trailer->carController.get(), nullptr);
  world.RunFor(1.0f);
  trailer->AttachTrailer(truck);
  EXPECT_EQ(trailer->carController.get(), truck);
}

TEST_F(TrailerTest, AnUncoupledTrailerStandsOnItsLegsAndWheels) {
  SpawnTruck({0, 1.0f, 0});
  NUVEK_TruckTrailer* trailer = SpawnTrailer(0.0f);
  world.RunFor(1.2f);
  trailer->DetachTrailer();
  // The truck drives off; the trailer settles level enough on its legs and stays put.
  truck->transform()->SetPosition({0, 1.0f, 30.0f});
  world.RunFor(5.0f);
  const Vector3 p = trailer->transform()->position();
  world.RunFor(5.0f);
  // It stays where it was left; a slow creep of the braked wheels' tyre model remains (about
  // 1 cm/s on the flat), well below a roll.
  EXPECT_LT((trailer->transform()->position() - p).magnitude(), 0.15f);
  EXPECT_LT(trailer->rigid->velocity().magnitude(), 0.05f);
  EXPECT_GT(trailer->transform()->up().y, 0.98f);
  EXPECT_GT(p.y, 0.9f);  // the nose rests on the legs, not on the ground
  for (NUVEK_TruckTrailer::TrailerWheel& w : trailer->trailerWheels) {
    EXPECT_TRUE(w.wheelCollider->isGrounded());
    EXPECT_EQ(w.wheelCollider->brakeTorque, NUVEK_TruckTrailer::kParkingBrake);
  }
}

TEST_F(TrailerTest, AJointConnectedFromTheStartCouplesWithoutAnyTouch) {
  SpawnTruck({0, 1.0f, 0});
  auto t = engine::Assets::Load<engine::Template>("vehicles/Trailer");
  NUVEK_TruckTrailer* trailer = world.Instantiate(t->root->GetComponent<NUVEK_TruckTrailer>(), {0, 1.25f, -40.0f},
                                                  Quaternion::identity());
  trailer->GetComponent<engine::ConfigurableJoint>()->connectedBody = truck->Rigid();
  world.RunFor(0.1f);
  EXPECT_EQ(trailer->carController.get(), truck);
  // The joint loses its body while the truck is still noted: the wheels brake and get no drive.
  trailer->joint->connectedBody = nullptr;
  world.RunFor(0.1f);
  EXPECT_FALSE(trailer->attached);
  for (NUVEK_TruckTrailer::TrailerWheel& w : trailer->trailerWheels) {
    EXPECT_EQ(w.wheelCollider->brakeTorque, NUVEK_TruckTrailer::kParkingBrake);
    EXPECT_EQ(w.wheelCollider->motorTorque, 0.0f);
  }
}

TEST_F(TrailerTest, TwoTrailersTouchingCoupleNothing) {
  NUVEK_TruckTrailer* a = SpawnTrailer(0.0f, 0.0f, 0.0f);
  // b turned about so that the two drawbar tips meet.
  auto t = engine::Assets::Load<engine::Template>("vehicles/Trailer");
  NUVEK_TruckTrailer* b = world.Instantiate(t->root->GetComponent<NUVEK_TruckTrailer>(), {0, 1.25f, 7.4f},
                                            Quaternion::Euler(0, 180, 0));
  world.RunFor(0.5f);
  EXPECT_EQ(a->carController.get(), nullptr);
  EXPECT_EQ(b->carController.get(), nullptr);
}

TEST_F(TrailerTest, AtRestTheWheelModelsStayAndAMissingModelSwitchesTheTrailerOff) {
  NUVEK_TruckTrailer* trailer = SpawnTrailer(0.0f);
  world.RunFor(2.0f);
  trailer->rigid->SetKinematic(true);  // held still: at rest by the trailer's own test
  world.RunFor(0.1f);
  ASSERT_TRUE(trailer->isSleeping);
  engine::Transform* model = trailer->trailerWheels[0].wheelModel.get();
  model->SetPosition(model->position() + Vector3{0, 5, 0});
  const Vector3 moved = model->position();
  world.RunFor(0.1f);
  EXPECT_EQ(model->position(), moved);

  trailer->trailerWheels[1].wheelModel = nullptr;
  trailer->rigid->SetKinematic(false);
  trailer->rigid->SetVelocity({0, 0, 1});  // awake: the models are placed again
  engine::Log::ClearCaptured();
  world.RunFor(0.05f);
  EXPECT_FALSE(trailer->enabled());
  bool logged = false;
  for (const auto& e : engine::Log::Captured())
    logged |= e.text == "Trailer wheel of the Trailer is missing wheel model. This wheel is disabled";
  EXPECT_TRUE(logged);
}

}  // namespace
