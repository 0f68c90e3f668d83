// Hook order, activation and destruction of components.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

using namespace engine;

namespace {
// One list shared by the components below, so it shows the order of hooks across objects. Being
// global, it also keeps the entries of components that have since been destroyed.
std::vector<std::string> g_log;

// Logs creation, enabling, start and destruction by tag, but only counts physics steps and frames.
// Tests can therefore run any number of frames and still compare the whole log exactly.
class Probe : public Component {
 public:
  Probe() = default;
  // A tag passed here is in place before OnCreate runs. On an active object, a tag assigned after
  // AddComponent comes too late for the creation entries; tests that do so clear the log
  // afterwards or add the component while the object is inactive.
  explicit Probe(std::string t) : tag(std::move(t)) {}
  std::string tag;
  bool disableInCreate = false;
  void OnCreate() override {
    g_log.push_back(tag + ":create");
    // Switches the component off after its creation but before its first enable, the case in which
    // neither enable nor disable may be reported.
    if (disableInCreate) SetEnabled(false);
  }
  void OnEnable() override { g_log.push_back(tag + ":enable"); }
  void OnDisable() override { g_log.push_back(tag + ":disable"); }
  void OnStart() override { g_log.push_back(tag + ":start"); }
  void OnDestroyed() override { g_log.push_back(tag + ":destroy"); }
  void OnPhysicsStep() override { ++steps; }
  void OnFrame() override { ++frames; }
  // Tag and flag are reflected so that copies made from a template carry them; the copy test reads
  // the tags in its log. The counters are left out, since they belong to one instance.
  void Reflect(Reflector& r) override {
    Component::Reflect(r);
    r.Field("tag", tag);
    r.Field("disableInCreate", disableInCreate);
  }
  int steps = 0, frames = 0;
};
NUVEK_REGISTER_COMPONENT(Probe);

// Components with only one of the step hooks each: the loops must still reach them, in order.
class FrameOnly : public Component {
 public:
  explicit FrameOnly(std::string t = "") : tag(std::move(t)) {}
  std::string tag;
  void OnFrame() override { g_log.push_back(tag + ":frame"); }
};
class LateOnly : public Component {
 public:
  explicit LateOnly(std::string t = "") : tag(std::move(t)) {}
  std::string tag;
  void OnLateFrame() override { g_log.push_back(tag + ":late"); }
};

class LifecycleTest : public ::testing::Test {
 protected:
  // The previous test's world ends after that test's body, and its components may still log as
  // they go. Clearing here keeps such entries out of the next test.
  void SetUp() override { g_log.clear(); }
  World world;
};
}  // namespace

TEST_F(LifecycleTest, CopyRunsAllCreationHooksBeforeAnyEnable) {
  auto t = Template::Create("Car");
  t->root->AddComponent<Probe>()->tag = "root";
  GameObject* child = t->AddObject("Child");
  child->AddComponent<Probe>()->tag = "child";
  EXPECT_TRUE(g_log.empty()) << "templates never receive hooks";

  world.Instantiate(t->root.get(), Vector3::zero(), Quaternion::identity());
  // Creation runs through the whole copied tree, parent first, before anything is enabled. An
  // OnEnable may therefore count on each OnCreate in the copy having run.
  EXPECT_EQ(g_log, (std::vector<std::string>{"root:create", "child:create", "root:enable", "child:enable"}));

  g_log.clear();
  world.Frame(0.02f);
  // Start hooks wait for the next frame. OnFrame runs too but leaves no entry, as Probe only
  // counts it.
  EXPECT_EQ(g_log, (std::vector<std::string>{"root:start", "child:start"}));
}

TEST_F(LifecycleTest, DisabledInCreationGetsNoEnableOrDisable) {
  GameObject* go = world.CreateObject("A");
  go->AddComponent<Probe>("a");
  world.Frame(0.02f);
  g_log.clear();
  GameObject* b = world.CreateObject("B");
  // Made inactive first, so that creation is put off until the tag and the flag below are set.
  // Activating the object then runs OnCreate, which disables the component.
  b->SetActive(false);
  auto* q = b->AddComponent<Probe>();
  q->tag = "q";
  q->disableInCreate = true;
  b->SetActive(true);
  world.Frame(0.02f);
  world.Destroy(b);
  world.Frame(0.02f);
  // There is no start entry either: a component that is never enabled is never started, yet it is
  // still told of its destruction.
  EXPECT_EQ(g_log, (std::vector<std::string>{"q:create", "q:destroy"}));
}

TEST_F(LifecycleTest, ToggleEnabledRunsEnableAndDisableEachTime) {
  GameObject* go = world.CreateObject("A");
  auto* p = go->AddComponent<Probe>();
  p->tag = "p";
  // Drops the creation entries, which were logged while the tag was still empty.
  g_log.clear();
  p->SetEnabled(false);
  p->SetEnabled(true);
  EXPECT_EQ(g_log, (std::vector<std::string>{"p:disable", "p:enable"}));
}

TEST_F(LifecycleTest, DeactivatingAParentDisablesTheSubtreeAndStopsItsHooks) {
  GameObject* parent = world.CreateObject("Parent");
  GameObject* child = world.CreateObject("Child", parent->transform());
  auto* p = child->AddComponent<Probe>("c");
  world.Frame(0.02f);
  const int frames = p->frames;
  parent->SetActive(false);
  // The child's own switch stays on; only its state in the hierarchy follows the parent. That is
  // why reactivating the parent is enough to bring it back.
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_TRUE(child->activeSelf());
  world.Frame(0.02f);
  EXPECT_EQ(p->frames, frames);
  parent->SetActive(true);
  world.Frame(0.02f);
  EXPECT_EQ(p->frames, frames + 1);
  // Coming back brings only another enable; creation and start happen once.
  EXPECT_EQ(g_log, (std::vector<std::string>{"c:create", "c:enable", "c:start", "c:disable", "c:enable"}));
}

TEST_F(LifecycleTest, ObjectMadeInactiveGetsCreationOnFirstActivation) {
  GameObject* go = world.CreateObject("A");
  go->SetActive(false);
  go->AddComponent<Probe>()->tag = "a";
  world.Frame(0.02f);
  EXPECT_TRUE(g_log.empty());
  go->SetActive(true);
  world.Frame(0.02f);
  EXPECT_EQ(g_log, (std::vector<std::string>{"a:create", "a:enable", "a:start"}));
}

TEST_F(LifecycleTest, DestroyedObjectIsFoundUntilTheEndOfThePhaseThenReferencesAreEmpty) {
  GameObject* go = world.CreateObject("Doomed");
  auto* p = go->AddComponent<Probe>();
  Ref<Probe> ref(p);
  Ref<GameObject> objRef(go);
  world.Destroy(go);
  // Destroy only marks the object. References hold until the end of the phase and turn empty after
  // the frame below, so code running in the same phase can still use them.
  EXPECT_TRUE(ref) << "removal waits for the end of the phase";
  EXPECT_TRUE(go->IsDestroyed());
  world.Frame(0.02f);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(objRef);
  EXPECT_EQ(world.Find("Doomed"), nullptr);
}

TEST_F(LifecycleTest, DelayedDestroyWaitsGameTime) {
  GameObject* go = world.CreateObject("Later");
  Ref<GameObject> r(go);
  world.Destroy(go, 0.5f);
  // The checks stand at 0.4 and 0.6 seconds, two frames either side of the 0.5 limit, so rounding
  // in the added frame times cannot decide the result.
  world.RunFor(0.4f, 0.05f);
  EXPECT_TRUE(r);
  world.RunFor(0.2f, 0.05f);
  EXPECT_FALSE(r);
}

TEST_F(LifecycleTest, PhysicsStepsFollowGameTimeAndStopAtTimeScaleZero) {
  GameObject* go = world.CreateObject("A");
  auto* p = go->AddComponent<Probe>();
  world.RunFor(1.0f, 1.0f / 60.0f);
  // One second of game time in steps of 0.02 gives 50, though 60 frames were run: steps follow
  // time and not frames.
  EXPECT_EQ(p->steps, 50);
  Time::SetTimeScale(0.0f);
  for (int i = 0; i < 30; ++i) world.Frame(1.0f / 60.0f);
  EXPECT_EQ(p->steps, 50);
  // The time scale belongs to Time and not to the fixture's world, so it is put back for the tests
  // that follow.
  Time::SetTimeScale(1.0f);
}

TEST_F(LifecycleTest, FrameTimeIsTheStepLengthInsidePhysicsHooks) {
  struct Measure : Component {
    // -1 marks a hook that never ran, which no real frame time could be mistaken for.
    float inStep = -1, inFrame = -1;
    void OnPhysicsStep() override { inStep = Time::deltaTime(); }
    void OnFrame() override { inFrame = Time::deltaTime(); }
  };
  GameObject* go = world.CreateObject("A");
  auto* m = go->AddComponent<Measure>();
  // A frame of 0.05 holds two steps of 0.02. Inside a step the frame time reads as 0.02, and it
  // must be back at 0.05 when OnFrame runs.
  world.Frame(0.05f);
  EXPECT_FLOAT_EQ(m->inStep, 0.02f);
  EXPECT_FLOAT_EQ(m->inFrame, 0.05f);
}

TEST_F(LifecycleTest, SearchOrdersAndInactiveOption) {
  GameObject* root = world.CreateObject("Root");
  GameObject* a = world.CreateObject("A", root->transform());
  GameObject* b = world.CreateObject("B", root->transform());
  GameObject* a1 = world.CreateObject("A1", a->transform());
  // Probes are added in the order a1, b, root, so the expected order root, a1, b can only come
  // from walking the tree, each branch to its end before the next.
  a1->AddComponent<Probe>()->tag = "a1";
  b->AddComponent<Probe>()->tag = "b";
  root->AddComponent<Probe>()->tag = "root";
  auto all = root->GetComponentsInChildren<Probe>();
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0]->tag, "root");
  EXPECT_EQ(all[1]->tag, "a1");
  EXPECT_EQ(all[2]->tag, "b");
  a->SetActive(false);
  EXPECT_EQ(root->GetComponentsInChildren<Probe>().size(), 2u);
  EXPECT_EQ(root->GetComponentsInChildren<Probe>(true).size(), 3u);
  // The search begins at the object itself. A1 is inactive through its parent A, so its own probe
  // is passed over unless inactive objects are asked for.
  EXPECT_EQ(a1->GetComponentInParent<Probe>()->tag, "root") << "inactive objects are skipped";
  EXPECT_EQ(a1->GetComponentInParent<Probe>(true)->tag, "a1");
}

TEST_F(LifecycleTest, SurvivorsOutliveSceneLoads) {
  world.RegisterSceneBuilder("One", [](World& w, const std::string&) {
    w.CreateObject("SceneObject");
    return true;
  });
  world.LoadScene("One");
  GameObject* keeper = world.CreateObject("Keeper");
  world.DontDestroyOnLoad(keeper);
  Ref<GameObject> k(keeper);
  Ref<GameObject> s(world.Find("SceneObject"));
  // Makes sure there was an object to lose; an empty reference here would let the later check pass
  // for nothing.
  ASSERT_TRUE(s);
  world.LoadScene("One");
  EXPECT_TRUE(k);
  EXPECT_FALSE(s);
  // The second load builds a new object under the same name, so Find succeeds although the
  // reference to the first one is empty.
  EXPECT_NE(world.Find("SceneObject"), nullptr);
}

TEST_F(LifecycleTest, StepHooksReachEveryClassThatHasThemInHierarchyOrder) {
  GameObject* a = world.CreateObject("A");
  a->AddComponent<FrameOnly>("a");
  GameObject* b = world.CreateObject("B", a->transform());
  b->AddComponent<LateOnly>("b");
  b->AddComponent<FrameOnly>("c");
  world.Frame(0.02f);
  // All frame hooks come before any late hook: c is logged ahead of b, although b was added first
  // to the same object.
  EXPECT_EQ(g_log, (std::vector<std::string>{"a:frame", "c:frame", "b:late"}));

  // Added later, on the first object: joins the loops at its place in the hierarchy.
  g_log.clear();
  a->AddComponent<LateOnly>("d");
  a->AddComponent<FrameOnly>("e");
  world.Frame(0.02f);
  world.Frame(0.02f);
  // On the first object, e follows a in order of addition and both precede c below it; the late
  // hooks sort the same way. Two frames show that the order holds and that nothing is called
  // twice.
  const std::vector<std::string> frame = {"a:frame", "e:frame", "c:frame", "d:late", "b:late"};
  std::vector<std::string> twice = frame;
  twice.insert(twice.end(), frame.begin(), frame.end());
  EXPECT_EQ(g_log, twice);
}

// Worlds ended out of the order they were made in: the current world falls back to one still alive.
TEST(WorldCurrent, FallsBackOnlyToLiveWorlds) {
  auto a = std::make_unique<World>();
  auto b = std::make_unique<World>();
  auto c = std::make_unique<World>();
  EXPECT_EQ(World::Current(), c.get());
  b.reset();  // not current: c must no longer fall back to it
  EXPECT_EQ(World::Current(), c.get());
  // With b already gone, the current world must skip it and become a.
  c.reset();
  EXPECT_EQ(World::Current(), a.get());
  auto d = std::make_unique<World>();
  a.reset();  // the oldest, under d
  d.reset();
  EXPECT_EQ(World::Current(), nullptr);
}
