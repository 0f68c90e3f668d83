// Trigger and collision hooks: who receives them, how often, and what the records hold.
#include <string>
#include <vector>

#include "PhysicsScene.h"

using namespace physics_test;

namespace {

// Counts the contact hooks its object receives.
class ContactLog : public Component {
 public:
  // The first row counts trigger hooks and the second row collision hooks, so a test can show that
  // one kind fired without the other.
  int enter = 0, stay = 0, exit = 0;
  int start = 0, stayed = 0, end = 0;
  std::vector<std::string> entered;  // names of the other colliders' objects
  // Kept as a copy, since the record arrives by reference and the tests read it many steps later.
  Collision firstStart;
  float maxImpulse = 0.0f;
  void OnTriggerEnter(Collider* other) override {
    ++enter;
    entered.push_back(other->gameObject()->name);
  }
  void OnTriggerStay(Collider*) override { ++stay; }
  void OnTriggerExit(Collider*) override { ++exit; }
  void OnCollisionStart(const Collision& c) override {
    // The post-increment makes this true for the first start only, so later touches do not
    // overwrite the record.
    if (start++ == 0) firstStart = c;
    maxImpulse = std::max(maxImpulse, c.impulse.magnitude());
  }
  void OnCollisionStay(const Collision& c) override {
    ++stayed;
    maxImpulse = std::max(maxImpulse, c.impulse.magnitude());
  }
  void OnCollisionEnd(const Collision&) override { ++end; }
};

using Contacts = PhysicsScene;

}  // namespace

// The zone spans y = 4 to 6, so the 1 m crate overlaps it while its centre is between 6.5 and 3.5.
// Falling from 9 it is inside from about 0.71 s to 1.06 s, some 17 steps: one enter, many stays,
// one exit.
TEST_F(Contacts, TriggerReportsEnterStayExitOncePerPair) {
  GameObject* zone = Box("Zone", {0, 5, 0}, {4, 2, 4});
  zone->GetComponent<BoxCollider>()->isTrigger = true;
  auto* log = zone->AddComponent<ContactLog>();
  GameObject* crate = Box("Crate", {0, 9, 0}, {1, 1, 1}, 1.0f);
  auto* crateLog = crate->AddComponent<ContactLog>();
  Seconds(3.0f);  // falls through the zone
  EXPECT_EQ(log->enter, 1);
  EXPECT_GT(log->stay, 3);
  EXPECT_EQ(log->exit, 1);
  ASSERT_EQ(log->entered.size(), 1u);
  EXPECT_EQ(log->entered[0], "Crate");
  EXPECT_EQ(crateLog->enter, 0) << "only the trigger's own object hears it";
  EXPECT_EQ(crateLog->start, 0) << "a trigger is no collision";
  EXPECT_LT(crate->transform()->position().y, 0.0f) << "triggers push nothing";
}

TEST_F(Contacts, StaticZoneAgainstStaticSceneryReportsNothing) {
  Ground();
  // The zone reaches 1 m below the ground's top face, so the two do overlap. Neither has a
  // Rigidbody, and such a pair is not reported.
  GameObject* zone = Box("Zone", {0, 0, 0}, {4, 2, 4});
  zone->GetComponent<BoxCollider>()->isTrigger = true;
  auto* log = zone->AddComponent<ContactLog>();
  Seconds(0.5f);
  EXPECT_EQ(log->enter, 0);
}

TEST_F(Contacts, EveryColliderOfAVehicleEntersOnceAndTriggersSeeEachOther) {
  GameObject* zone = Box("Zone", {0, 0, 0}, {6, 4, 6});
  zone->GetComponent<BoxCollider>()->isTrigger = true;
  auto* zoneLog = zone->AddComponent<ContactLog>();
  // A body with two solid child colliders and a child trigger, parked inside the zone.
  GameObject* car = world->CreateObject("Car");
  car->transform()->SetPosition({0, 0, 10});
  auto* rb = car->AddComponent<Rigidbody>();
  rb->useGravity = false;
  // Box takes a world position even when a parent is given: the car stands at z = 10 and its parts
  // are placed around that point.
  Box("Cabin", {0, 0.5f, 10}, {1, 1, 1}, 0.0f, car->transform());
  Box("Bumper", {0, 0, 11}, {1, 0.3f, 0.3f}, 0.0f, car->transform());
  GameObject* hook = Box("Hook", {0, 0, 9}, {0.2f, 0.2f, 0.2f}, 0.0f, car->transform());
  hook->GetComponent<BoxCollider>()->isTrigger = true;
  auto* hookLog = hook->AddComponent<ContactLog>();
  // One step with the car outside the zone makes the move that follows a real entry.
  Steps(1);
  car->transform()->SetPosition({0, 0, 0});
  Steps(3);
  EXPECT_EQ(zoneLog->enter, 3) << "cabin, bumper and hook each enter once";
  // The step that reports the enter reports no stay, so three steps give one enter and two stays
  // for each of three colliders: 3 × 2 = 6.
  EXPECT_EQ(zoneLog->stay, 6);
  EXPECT_EQ(hookLog->enter, 1) << "trigger against trigger: the other way round too";
  ASSERT_EQ(hookLog->entered.size(), 1u);
  EXPECT_EQ(hookLog->entered[0], "Zone");
  car->SetActive(false);
  Steps(2);
  EXPECT_EQ(zoneLog->exit, 0) << "a vanished collider's pair is dropped without hooks";
  // Deactivation made the zone forget the three pairs, so the same colliders count as new ones: 3
  // + 3 = 6 enters.
  car->SetActive(true);
  Steps(1);
  EXPECT_EQ(zoneLog->enter, 6) << "back in, it enters again";
}

TEST_F(Contacts, CollisionHooksReachTheBodysObjectWithImpulseAndPoint) {
  GameObject* ground = Ground();
  auto* groundLog = ground->AddComponent<ContactLog>();
  GameObject* root = world->CreateObject("Crate");
  root->transform()->SetPosition({2, 3, 0});
  root->AddComponent<Rigidbody>()->mass = 5.0f;
  // The collider sits on a child while the Rigidbody and the log are on the root, so the log fills
  // only if the hooks go to the body's object.
  Box("Shell", {2, 3, 0}, {1, 1, 1}, 0.0f, root->transform());
  auto* log = root->AddComponent<ContactLog>();
  Seconds(2.0f);
  EXPECT_EQ(log->start, 1);
  EXPECT_GT(log->stayed, 10);
  EXPECT_EQ(log->end, 0);
  const Collision& c = log->firstStart;
  EXPECT_EQ(c.gameObject, ground);
  EXPECT_EQ(c.rigidbody, nullptr);
  ASSERT_FALSE(c.contacts.empty());
  // A fall of 2.5 m ends at √(2 × 9.81 × 2.5) = 7 m/s, which is 0.14 m in one step; the contact
  // may first be seen that deep.
  EXPECT_NEAR(c.firstPoint().y, 0.0f, 0.15f) << "first touch: up to one step of 7 m/s deep";
  EXPECT_NEAR(c.firstPoint().x, 2.0f, 0.6f);
  EXPECT_GT(c.contacts[0].normal.y, 0.9f) << "the normal points toward the receiver";
  EXPECT_GT(c.impulse.y, 0.0f);
  // The value is the other side's velocity less the receiver's: 0 - (-7) = +7 along y.
  EXPECT_GT(c.relativeVelocity.y, 5.0f) << "seen from the falling crate the ground comes up at it";
  // Landing from 2.5 m: about m·v = 5 × 7 N·s at the first touch.
  EXPECT_GT(log->maxImpulse, 20.0f);
  EXPECT_EQ(groundLog->start, 1) << "static scenery hears it on its own object";

  // Lifting the crate clear of the ground ends the contact, and both sides hear of it, unlike the
  // trigger pairs dropped on deactivation.
  root->transform()->SetPosition({2, 10, 0});
  Steps(2);
  EXPECT_EQ(log->end, 1);
  EXPECT_EQ(groundLog->end, 1);
}

TEST_F(Contacts, HookThatDestroysTheOtherObjectIsSafe) {
  class Crusher : public Component {
   public:
    void OnTriggerEnter(Collider* other) override { world()->Destroy(other->gameObject()); }
  };
  GameObject* zone = Box("Zone", {0, 0, 0}, {4, 4, 4});
  zone->GetComponent<BoxCollider>()->isTrigger = true;
  zone->AddComponent<Crusher>();
  // The log shares the zone with the Crusher and reads the other object's name in its own enter
  // hook. Both enters can be logged only if a destroyed object stays readable until the hooks of
  // that step are done.
  auto* log = zone->AddComponent<ContactLog>();
  Box("A", {0, 0, 0}, {1, 1, 1}, 1.0f);
  Box("B", {0.5f, 0, 0}, {1, 1, 1}, 1.0f);
  Steps(3);
  EXPECT_EQ(log->enter, 2);
  // By the end of the three steps the requested destruction has been carried out and the names no
  // longer resolve.
  EXPECT_EQ(world->Find("A"), nullptr);
  EXPECT_EQ(world->Find("B"), nullptr);
}
