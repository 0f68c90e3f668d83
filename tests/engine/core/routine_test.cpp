// Timed routines: when each kind of wait resumes, and when routines end.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/Time.h"
#include "engine/core/World.h"

using namespace engine;

namespace {
class Runner : public Component {
 public:
  std::vector<std::string> log;
  Routine Seconds(float s) {
    log.push_back("begin");
    co_await WaitForSeconds{s};
    log.push_back("after");
  }
  Routine OneFrame() {
    co_await WaitForFrame{};
    log.push_back("frame@" + std::to_string(Time::frameCount()));
  }
  Routine PhysicsThenEnd() {
    co_await WaitForPhysicsStep{};
    log.push_back(Time::inPhysicsStep() ? "physics" : "not-physics");
    co_await WaitForEndOfFrame{};
    log.push_back("end-of-frame");
  }
  // Starts another routine from inside its own resumption.
  Routine StartsAnother() {
    co_await WaitForFrame{};
    StartRoutine(PhysicsThenEnd());
  }
  void OnLateFrame() override { log.push_back("late"); }
};

class RoutineTest : public ::testing::Test {
 protected:
  World world;
};
}  // namespace

TEST_F(RoutineTest, RunsToFirstWaitInsideTheStartingCall) {
  auto* r = world.CreateObject("R")->AddComponent<Runner>();
  r->StartRoutine(r->Seconds(0.0f));
  EXPECT_EQ(r->log, (std::vector<std::string>{"begin"}));
}

TEST_F(RoutineTest, ZeroSecondsStillWaitsForALaterFrame) {
  auto* r = world.CreateObject("R")->AddComponent<Runner>();
  r->StartRoutine(r->Seconds(0.0f));
  world.Frame(0.0f);
  EXPECT_EQ(r->log, (std::vector<std::string>{"begin", "after", "late"})) << "resumed in the next frame, before the late hooks";
}

TEST_F(RoutineTest, WaitsGameSecondsAndStandsStillAtTimeScaleZero) {
  auto* r = world.CreateObject("R")->AddComponent<Runner>();
  r->StartRoutine(r->Seconds(1.0f));
  Time::SetTimeScale(0.0f);
  auto afters = [r] { return std::count(r->log.begin(), r->log.end(), "after"); };
  for (int i = 0; i < 100; ++i) world.Frame(0.1f);
  EXPECT_EQ(afters(), 0);
  Time::SetTimeScale(1.0f);
  world.RunFor(0.9f, 0.1f);
  EXPECT_EQ(afters(), 0);
  world.RunFor(0.2f, 0.1f);
  EXPECT_EQ(afters(), 1);
  Time::SetTimeScale(1.0f);
}

TEST_F(RoutineTest, PhysicsStepAndEndOfFrameWaits) {
  auto* r = world.CreateObject("R")->AddComponent<Runner>();
  r->StartRoutine(r->PhysicsThenEnd());
  world.Frame(0.01f);  // no physics step falls due in this frame
  EXPECT_TRUE(r->log.size() == 1 && r->log[0] == "late");
  world.Frame(0.02f);
  EXPECT_EQ(r->log, (std::vector<std::string>{"late", "physics", "late", "end-of-frame"}));
}

TEST_F(RoutineTest, EndsWithDeactivationButNotWithDisable) {
  GameObject* go = world.CreateObject("R");
  auto* r = go->AddComponent<Runner>();
  r->StartRoutine(r->Seconds(0.1f));
  r->SetEnabled(false);
  world.RunFor(0.2f, 0.05f);
  EXPECT_EQ(r->log.back(), "after") << "a disabled component's routines go on";
  r->log.clear();
  r->SetEnabled(true);
  r->StartRoutine(r->Seconds(0.1f));
  go->SetActive(false);
  go->SetActive(true);
  world.RunFor(0.3f, 0.05f);
  EXPECT_EQ(std::count(r->log.begin(), r->log.end(), "after"), 0);
  go->SetActive(false);
  EXPECT_EQ(r->StartRoutine(r->Seconds(0.1f)), 0u) << "refused on an inactive object";
}

TEST_F(RoutineTest, InvokeRepeatingRunsEverySecondOfGameTime) {
  auto* r = world.CreateObject("R")->AddComponent<Runner>();
  int calls = 0;
  r->InvokeRepeating([&] { ++calls; }, 0.0f, 1.0f);
  EXPECT_EQ(calls, 1);
  world.RunFor(3.05f, 0.05f);
  EXPECT_EQ(calls, 4);
}

// A pass skips the list when nothing in it can be due; the bound it keeps must hold for a shorter
// wait begun after a longer one, for a routine started while another resumes, and for a stopped
// routine, which leaves the list at the next pass.
TEST_F(RoutineTest, WaitsBegunAtAnyTimeEndOnTime) {
  auto* r = world.CreateObject("R")->AddComponent<Runner>();
  auto count = [r](const char* what) { return std::count(r->log.begin(), r->log.end(), what); };
  r->StartRoutine(r->Seconds(5.0f));
  world.RunFor(0.3f, 0.05f);
  r->StartRoutine(r->Seconds(0.5f));
  world.RunFor(0.4f, 0.05f);
  EXPECT_EQ(count("after"), 0);
  world.RunFor(0.15f, 0.05f);
  EXPECT_EQ(count("after"), 1) << "the later, shorter wait ended on time";

  r->StartRoutine(r->StartsAnother());
  world.Frame(0.01f);  // resumes and starts the physics wait; no step falls due in this frame
  EXPECT_EQ(count("physics"), 0);
  world.Frame(0.02f);
  EXPECT_EQ(count("physics"), 1);
  EXPECT_EQ(count("end-of-frame"), 1);

  const int before = world.RunningRoutineCount();
  const RoutineId id = r->StartRoutine(r->Seconds(100.0f));
  EXPECT_EQ(world.RunningRoutineCount(), before + 1);
  r->StopRoutine(id);
  world.Frame(0.001f);
  EXPECT_EQ(world.RunningRoutineCount(), before);
  world.RunFor(4.5f, 0.05f);
  EXPECT_EQ(count("after"), 2) << "the five-second wait";
}
