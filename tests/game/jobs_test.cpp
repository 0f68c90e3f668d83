// The money account, job zones and trailer deliveries: what they pay, when, what the labels say,
// and that the account outlives a scene load while the stored garage money is never touched.
#include <gtest/gtest.h>

#include <string>

#include "Logged.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Text.h"
#include "game/JobManager.h"
#include "game/JobTrigger.h"
#include "game/MoneyManager.h"
#include "game/MoneyUI.h"
#include "game/TrailerJob.h"
#include "support/ShippedResources.h"

namespace {

class JobsTest : public ::testing::Test {
 protected:
  engine::World world;
  // The world owns the component and this is a plain pointer to it; it stays usable after a scene
  // load only because the account survives the load, which one of the tests checks.
  MoneyManager* account = nullptr;

  void SetUp() override {
    UseShippedResources();
    account = world.CreateObject("MoneyManager")->AddComponent<MoneyManager>();
    world.CreateObject("JobManager")->AddComponent<JobManager>();
    // Clearing comes last, so messages logged while the managers are set up cannot satisfy or
    // spoil a test's log checks.
    engine::Log::ClearCaptured();
  }
};

TEST_F(JobsTest, SpendingTakesOnlyWhatThereIs) {
  account->AddMoney(300);
  EXPECT_TRUE(Logged("Money Added: 300 | Total: 300"));
  // One more than the balance is refused and takes nothing, not even the 300 that is there; the
  // balance check after it proves this.
  EXPECT_FALSE(account->SpendMoney(301));
  EXPECT_TRUE(Logged("Not enough money! Needed: 301 | Available: 300"));
  EXPECT_EQ(account->GetMoney(), 300);
  EXPECT_TRUE(account->SpendMoney(300));  // exactly what there is
  EXPECT_TRUE(Logged("Money Spent: 300 | Remaining: 0"));
  EXPECT_EQ(account->GetMoney(), 0);
}

TEST_F(JobsTest, TheFirstAccountOutlivesSceneLoadsAndALaterOneRemovesItself) {
  account->AddMoney(1200);
  ASSERT_TRUE(world.LoadScene("Empty"));
  world.RunFor(0.05f);
  ASSERT_EQ(MoneyManager::Instance.get(), account);
  // A scene that brings its own account: the newcomer goes, the amount stays.
  engine::GameObject* second = world.CreateObject("MoneyManager");
  second->AddComponent<MoneyManager>();
  // Running on for a few frames lets the newcomer finish removing itself before the accounts are
  // counted.
  world.RunFor(0.05f);
  EXPECT_EQ(MoneyManager::Instance.get(), account);
  EXPECT_EQ(world.FindObjectsOfType<MoneyManager>().size(), 1u);
  auto* ui = world.CreateObject("Money UI")->AddComponent<MoneyUI>();
  auto* label = world.CreateObject("Money")->AddComponent<engine::ui::Text>();
  ui->moneyText = label;
  world.RunFor(0.05f);
  // The label shows the 1200 added before the load, so it reads the surviving account and not a
  // fresh one starting at zero.
  EXPECT_EQ(label->text, "R1200");
}

TEST_F(JobsTest, AJobZonePaysPlayerCollidersOnEveryEntryAndNothingElse) {
  // 77 is a marker value: it differs from anything the zone pays, so a write to the stored money
  // would show at the end.
  engine::PlayerPrefs::SetInt("Money", 77);
  auto* zone = world.CreateObject("Zone")->AddComponent<JobTrigger>();
  engine::GameObject* body = world.CreateObject("Body");
  body->tag = "Player";
  auto* player = body->AddComponent<engine::BoxCollider>();
  auto* stranger = world.CreateObject("Crate")->AddComponent<engine::BoxCollider>();
  // The handler is called directly, so no physics step or real overlap is needed. The crate has no
  // Player tag and must cause neither a payment nor a log line.
  zone->OnTriggerEnter(stranger);
  EXPECT_EQ(account->money, 0);
  EXPECT_TRUE(engine::Log::Captured().empty());
  zone->OnTriggerEnter(player);
  zone->OnTriggerEnter(player);
  // Two entries at 500 each make 1000, so the zone keeps no memory of having paid already.
  EXPECT_EQ(account->money, 1000);
  EXPECT_TRUE(Logged("Job completed! Earned R500"));
  EXPECT_TRUE(Logged("Player entered job zone. Reward: R500"));
  EXPECT_EQ(engine::PlayerPrefs::GetInt("Money"), 77);  // the garage's stored money is another account
}

TEST(TrailerJobLabel, RoundsHalvesToTheEvenMetre) {
  // 2.5 and 3.5 together pin the rule down: rounding halves up would give 3 and 4, rounding them
  // down 2 and 3, and only rounding to even gives 2 and 4.
  const std::pair<double, const char*> cases[] = {
      {2.5, "Distance: 2m"}, {3.5, "Distance: 4m"}, {41.49, "Distance: 41m"}, {0.0, "Distance: 0m"}};
  for (const auto& [metres, text] : cases) EXPECT_EQ(TrailerJob::DistanceLabel(metres), text) << metres;
}

class DeliveryTest : public JobsTest {
 protected:
  engine::GameObject* trailer = nullptr;
  engine::GameObject* goal = nullptr;
  engine::ui::Text* label = nullptr;
  TrailerJob* job = nullptr;

  void SetUp() override {
    JobsTest::SetUp();
    engine::GameObject* group = world.CreateObject("Depot");
    // The trailer needs a parent because TrailerJob takes having one as being attached; the Depot
    // object serves only for that.
    trailer = world.CreateObject("Trailer", group->transform());
    goal = world.CreateObject("Goal");
    label = world.CreateObject("Distance")->AddComponent<engine::ui::Text>();
    job = world.CreateObject("Job")->AddComponentWith<TrailerJob>([&](TrailerJob& j) {
      j.trailer = trailer;
      j.destination = goal->transform();
      j.distanceText = label;
    });
  }
  // The trailer is left at the origin, so the goal's x position is also the distance between them.
  void PlaceGoal(float metres) { goal->transform()->SetPosition({metres, 0, 0}); }
};

TEST_F(DeliveryTest, TenMetresDeliversOnceAndTenPointZeroOneDoesNot) {
  engine::PlayerPrefs::SetInt("Money", 5);
  // At 10.01 m the label already rounds to 10m but nothing is delivered, so the limit is tested on
  // the exact distance and not on the rounded one. Exactly 10 m counts as arrived.
  PlaceGoal(10.01f);
  world.RunFor(0.05f);
  EXPECT_TRUE(job->trailerAttached);
  EXPECT_FALSE(job->jobCompleted);
  EXPECT_EQ(label->text, "Distance: 10m");
  EXPECT_TRUE(Logged("Trailer attached! Deliver it to the destination."));
  PlaceGoal(10.0f);
  world.RunFor(0.05f);
  EXPECT_TRUE(job->jobCompleted);
  EXPECT_TRUE(Logged("Delivery complete! You earned R200"));
  // Many more frames pass after the delivery; a job that paid again on a later frame would leave
  // more than 200 in the account.
  world.RunFor(0.5f);
  EXPECT_EQ(world.Find("Trailer"), nullptr);
  EXPECT_EQ(account->money, 200);
  EXPECT_EQ(label->text, "");
  EXPECT_EQ(engine::PlayerPrefs::GetInt("Money"), 5);
}

TEST_F(DeliveryTest, ATrailerWithoutAParentWaitsWithAnEmptyLabel) {
  trailer->transform()->SetParent(nullptr);
  // The old text proves that the waiting job clears the label itself, since a new label might be
  // empty anyway.
  label->text = "old";
  // One metre is well inside the delivery range, so the missing parent is the only thing holding
  // the payment back.
  PlaceGoal(1.0f);
  world.RunFor(0.1f);
  EXPECT_FALSE(job->trailerAttached);
  EXPECT_EQ(label->text, "");
  EXPECT_EQ(account->money, 0);
}

}  // namespace
