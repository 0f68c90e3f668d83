// The scene manager and the package's entry points: spawning, the player's vehicle and camera,
// vehicle-changed events, presets and controller types, timing settings, terrains.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "vehicle/scene/NUVEK.h"
#include "vehicle/framework/NUVEK_CarController.h"
#include "vehicle/drivetrain/NUVEK_Engine.h"
#include "vehicle/framework/NUVEK_Events.h"
#include "vehicle/drivetrain/NUVEK_Gearbox.h"
#include "vehicle/inputs/NUVEK_InputActions.h"
#include "vehicle/inputs/NUVEK_RebindSaveLoad.h"
#include "vehicle/scene/NUVEK_SceneManager.h"
#include "vehicle/framework/NUVEK_Settings.h"
#include "vehicle/wheels/NUVEK_WheelCollider.h"
#include "vehicle/addons/NUVEK_Damage.h"
#include "vehicle/addons/NUVEK_UIManager.h"
#include "vehicle/cameras/NUVEK_Camera.h"

using namespace engine;

namespace {

// Sedan template, settings and a world, with counters for the vehicle-changed events. Most tests
// create a manager first and spawn afterwards, because the manager learns of vehicles and cameras
// from the announcements they make when they are enabled.
class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetEcho(false);
    settings = std::make_shared<NUVEK_Settings>();
    settings->overrideBehavior = false;
    Assets::Add(typeid(NUVEK_Settings), "NUVEK_Settings", settings);
    // An empty action collection, so the bindings the manager loads and saves have a home.
    Assets::Add(typeid(NUVEK_InputActions), "NUVEK_InputActions", std::make_shared<NUVEK_InputActions>());
    // The template carries an engine because the spawn flag for a running engine is checked on it.
    // It has no gearbox and no damage component; the tests that need one add it themselves.
    sedan = Template::Create("Sedan");
    sedan->root->AddComponent<NUVEK_CarController>();
    sedan->AddObject("Engine")->AddComponent<NUVEK_Engine>();
    // Vehicle-changed events, counted with the vehicle they carried.
    NUVEK_Events::OnVehicleChanged.Subscribe(this, [this] { ++changed; });
    NUVEK_Events::OnVehicleChangedToVehicle.Subscribe(this, [this](NUVEK_CarController* v) { changedTo.push_back(v); });
  }
  // Each call makes a further object, even if the world already has a manager. Its creation hook
  // has run on return unless a batch is open.
  NUVEK_SceneManager* MakeManager() {
    return world.CreateObject("NUVEK_SceneManager")->AddComponent<NUVEK_SceneManager>();
  }
  // Fetched from the template on each call, so a component added to the sedan between two spawns
  // shows up in the later vehicle only.
  const NUVEK_CarController* SedanTemplate() const { return sedan->root->GetComponent<NUVEK_CarController>(); }
  NUVEK_CarController* Spawn(bool player, bool controllable, bool engineOn, Vector3 at = {}) {
    return NUVEK::SpawnMOX(SedanTemplate(), at, Quaternion::identity(), player, controllable, engineOn);
  }
  static bool Listed(const NUVEK_SceneManager* m, const NUVEK_CarController* v) {
    for (const auto& r : m->allVehicles)
      if (r == v) return true;
    return false;
  }

  std::shared_ptr<NUVEK_Settings> settings;
  std::shared_ptr<engine::Template> sedan;
  World world;
  int changed = 0;
  std::vector<NUVEK_CarController*> changedTo;
};

}  // namespace

TEST_F(SceneTest, SpawnFlagsDecideControlEngineAndPlayer) {
  NUVEK_SceneManager* m = MakeManager();
  m->registerLastVehicleAsPlayer = false;  // only the spawn flag registers
  struct Case {
    bool player, controllable, engineOn;
  } cases[] = {{false, false, false}, {true, true, true}, {false, true, false}, {true, false, true}};
  for (const Case& c : cases) {
    // Drops the player of the previous case, so each spawn starts from a scene without one.
    m->DeRegisterPlayer();
    NUVEK_CarController* v = Spawn(c.player, c.controllable, c.engineOn);
    ASSERT_NE(v, nullptr);
    EXPECT_NE(v, SedanTemplate()) << "a new, independent vehicle";
    EXPECT_TRUE(v->gameObject()->activeInHierarchy());
    EXPECT_EQ(v->canControl, c.controllable);
    EXPECT_EQ(v->Engine()->engineRunning, c.engineOn);
    // Compares two truth values: the new vehicle is the player exactly when the flag asked for it.
    EXPECT_EQ(m->activePlayerVehicle.get() == v, c.player);
    EXPECT_TRUE(Listed(m, v)) << "every spawned vehicle is listed";
  }
  // A missing template yields null even with every flag set, so the flags are not applied to a
  // vehicle that does not exist.
  EXPECT_EQ(NUVEK::SpawnMOX(nullptr, {}, Quaternion::identity(), true, true, true), nullptr);
}

TEST_F(SceneTest, TemplateStoredInactiveWakesUpOnSpawn) {
  NUVEK_SceneManager* m = MakeManager();
  // Copies of an inactive template start out inactive, so their hooks and the announcement to the
  // manager wait until the spawn activates them.
  sedan->root->SetActive(false);
  NUVEK_CarController* v = Spawn(true, true, true, {3, 0, 5});
  ASSERT_NE(v, nullptr);
  EXPECT_TRUE(v->gameObject()->activeSelf());
  EXPECT_EQ(v->transform()->position(), Vector3(3, 0, 5));
  EXPECT_TRUE(Listed(m, v)) << "its spawn announcement ran on activation";
  EXPECT_EQ(m->activePlayerVehicle.get(), v);
}

TEST_F(SceneTest, SpawnedVehicleReachesTheManagerAndTheCamera) {
  // Camera and manager built in one batch, camera first: the manager subscribes in its creation
  // hook, before the camera announces itself in its enable hook.
  world.BeginBatch();
  auto* camera = world.CreateObject("NUVEKCamera")->AddComponent<NUVEK_Camera>();
  NUVEK_SceneManager* m = MakeManager();
  // The hooks of both objects run here, creation hooks before enable hooks. Although the camera
  // was built first, the manager is already listening when it announces itself.
  world.EndBatch();
  ASSERT_EQ(m->activePlayerCamera.get(), camera);

  // Registration reaches manager and camera within the call itself; just the changed events wait
  // for a frame.
  NUVEK_CarController* v = Spawn(true, true, true);
  EXPECT_EQ(m->activePlayerVehicle.get(), v);
  EXPECT_EQ(camera->cameraTarget.playerVehicle.get(), v);
  EXPECT_EQ(changed, 0) << "the change is announced in the manager's next frame step";
  world.Frame(0.02f);
  EXPECT_EQ(changed, 1);
  ASSERT_EQ(changedTo.size(), 1u);
  EXPECT_EQ(changedTo[0], v);

  // Letting go of the vehicle also takes control away from it, as the last check shows.
  NUVEK::DeRegisterPlayerVehicle();
  EXPECT_EQ(camera->cameraTarget.playerVehicle.get(), nullptr) << "the camera lets go";
  EXPECT_FALSE(v->canControl);
}

TEST_F(SceneTest, ThreeSpawnsInOneFrameLeaveTheThirdAsPlayerWithOneAnnouncement) {
  NUVEK_SceneManager* m = MakeManager();
  // The player flag is off for all three, so it is the manager's registerLastVehicleAsPlayer that
  // moves the role along with each announcement.
  NUVEK_CarController* a = Spawn(false, true, true, {0, 0, 0});
  NUVEK_CarController* b = Spawn(false, true, true, {5, 0, 0});
  NUVEK_CarController* c = Spawn(false, true, true, {10, 0, 0});
  EXPECT_EQ(m->allVehicles.size(), 3u);
  EXPECT_TRUE(Listed(m, a) && Listed(m, b) && Listed(m, c));
  EXPECT_EQ(m->activePlayerVehicle.get(), c) << "registerLastVehicleAsPlayer";
  world.Frame(0.02f);
  // The second frame shows that the announcement is not repeated. Since the manager looks for a
  // change in its frame step, a and b, which held the role between frames, are not announced.
  world.Frame(0.02f);
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(changedTo, std::vector<NUVEK_CarController*>{c});
}

TEST_F(SceneTest, DisabledAndReenabledVehicleLeavesAndRejoins) {
  NUVEK_SceneManager* m = MakeManager();
  NUVEK_CarController* a = Spawn(false, true, true);
  NUVEK_CarController* b = Spawn(false, true, true);
  world.Frame(0.02f);
  // Takes effect at once, with no frame in between: a leaves the list, while b keeps the player's
  // role it won by spawning last.
  a->gameObject()->SetActive(false);
  EXPECT_FALSE(Listed(m, a));
  EXPECT_TRUE(Listed(m, b));
  EXPECT_EQ(m->activePlayerVehicle.get(), b);
  a->gameObject()->SetActive(true);
  EXPECT_TRUE(Listed(m, a));
  // Two and not three: coming back adds the vehicle once.
  EXPECT_EQ(m->allVehicles.size(), 2u);
  EXPECT_EQ(m->activePlayerVehicle.get(), a) << "the last vehicle to announce itself becomes the player's";
  world.Frame(0.02f);
  // One entry for each frame step that found a new player: b after the spawns, a after its return.
  EXPECT_EQ(changedTo, (std::vector<NUVEK_CarController*>{b, a}));

  world.Destroy(b->gameObject());
  // Destruction is completed during a frame, so the list is checked after one has run.
  world.Frame(0.02f);
  EXPECT_EQ(m->allVehicles.size(), 1u);
}

TEST_F(SceneTest, DeRegisteringKeepsTheLastVehicleSoReRegisteringIsSilent) {
  NUVEK_SceneManager* m = MakeManager();
  NUVEK_CarController* v = Spawn(true, true, true);
  world.Frame(0.02f);
  ASSERT_EQ(changed, 1);
  NUVEK::DeRegisterPlayerVehicle();
  EXPECT_EQ(m->activePlayerVehicle.get(), nullptr);
  EXPECT_FALSE(v->canControl);
  // Gives the manager's frame step the chance to see that there is no player. It must neither
  // announce that nor forget the last vehicle.
  world.Frame(0.02f);
  EXPECT_EQ(m->lastActivePlayerVehicle.get(), v);
  EXPECT_EQ(changed, 1) << "the player's vehicle becoming none raises nothing";
  // The manager compares with lastActivePlayerVehicle, which still holds v, so taking it back is
  // no change, although control is handed over again.
  NUVEK::RegisterPlayerVehicle(v, true);
  world.Frame(0.02f);
  EXPECT_EQ(changed, 1) << "the same vehicle again is no change";
  EXPECT_TRUE(v->canControl);
}

TEST_F(SceneTest, GarageRegistrationTurnsControlAndEngineOff) {
  NUVEK_SceneManager* m = MakeManager();
  // Keeps the spawn from making the vehicle the player, so the registration below is what does it.
  m->registerLastVehicleAsPlayer = false;
  NUVEK_CarController* v = Spawn(false, true, true);
  // The vehicle was spawned with control and engine on, so both being off afterwards comes from
  // this call: the second argument is control, the third the engine.
  NUVEK::RegisterPlayerVehicle(v, false, false);
  EXPECT_EQ(m->activePlayerVehicle.get(), v);
  EXPECT_FALSE(v->canControl);
  EXPECT_FALSE(v->Engine()->engineRunning);
  NUVEK::SetControl(v, true);
  NUVEK::SetEngine(v, true);
  EXPECT_TRUE(v->canControl);
  EXPECT_TRUE(v->Engine()->engineRunning);
}

TEST_F(SceneTest, AutomaticGearOnlyWithAGearbox) {
  MakeManager();
  NUVEK_CarController* plain = Spawn(false, true, true);
  NUVEK::SetAutomaticGear(plain, true);  // no gearbox: nothing to change, nothing breaks
  EXPECT_EQ(plain->Gearbox(), nullptr);

  // Added after the first spawn, so plain stays without a gearbox while the next vehicle has one.
  sedan->AddObject("Gearbox")->AddComponent<NUVEK_Gearbox>()->transmissionType = TransmissionType::Automatic;
  NUVEK_CarController* v = Spawn(false, true, true);
  // The bool form chooses between two types, false for Manual and true for Automatic; other types
  // need the overload that takes the enum.
  NUVEK::SetAutomaticGear(v, false);
  EXPECT_EQ(v->Gearbox()->transmissionType, TransmissionType::Manual);
  NUVEK::SetAutomaticGear(v, true);
  EXPECT_EQ(v->Gearbox()->transmissionType, TransmissionType::Automatic);
  NUVEK::SetAutomaticGear(v, TransmissionType::Automatic_DNRP);
  EXPECT_EQ(v->Gearbox()->transmissionType, TransmissionType::Automatic_DNRP);
}

TEST_F(SceneTest, SetBehaviorSelectsThePresetForEveryController) {
  // Four entries make 3 the last valid index. The threshold of the chosen preset is changed so
  // that its arrival in the gearboxes can be recognised.
  settings->behaviorTypes.resize(4);
  settings->behaviorTypes[3].gearShiftingThreshold = 0.33f;
  sedan->AddObject("Gearbox")->AddComponent<NUVEK_Gearbox>();
  MakeManager();
  NUVEK_CarController* a = Spawn(false, true, true);
  NUVEK_CarController* b = Spawn(false, true, true);
  // Changes the settings and logs, but does not touch the vehicles directly. Each controller takes
  // the preset up by itself later, which is why time has to pass before the thresholds are
  // compared.
  NUVEK::SetBehavior(3);
  EXPECT_TRUE(settings->overrideBehavior);
  EXPECT_EQ(settings->behaviorSelectedIndex, 3);
  EXPECT_TRUE(Log::Contains(LogLevel::Info, "Behavior has been changed to 3"));
  world.RunFor(0.1f, 0.02f);  // presets apply after the next physics step
  EXPECT_FLOAT_EQ(a->Gearbox()->shiftThreshold, 0.33f);
  EXPECT_FLOAT_EQ(b->Gearbox()->shiftThreshold, 0.33f);
}

TEST_F(SceneTest, SetMobileControllerLogsTheTypeByName) {
  // Works on the settings alone, so neither a manager nor a vehicle is needed.
  NUVEK::SetMobileController(MobileController::SteeringWheel);
  EXPECT_EQ(settings->mobileController, MobileController::SteeringWheel);
  EXPECT_TRUE(Log::Contains(LogLevel::Info, "Mobile Controller has been changed to SteeringWheel"));
}

TEST_F(SceneTest, RepairAsksTheDamageComponent) {
  NUVEK_SceneManager* m = MakeManager();
  NUVEK_CarController* plain = Spawn(false, true, true);
  NUVEK::Repair(plain);  // no damage component: nothing happens
  sedan->AddObject("Damage")->AddComponent<NUVEK_Damage>();
  NUVEK_CarController* a = Spawn(false, true, true);
  NUVEK_CarController* b = Spawn(false, true, true);
  // b spawned last and so holds the player's role, which the call without an argument below
  // depends on.
  ASSERT_EQ(m->activePlayerVehicle.get(), b);
  NUVEK::Repair(a);
  // repairNow is a request that the component works off later. No frame has run since the call, so
  // the flag is still up, and on this vehicle only.
  EXPECT_TRUE(a->Damage()->repairNow);
  EXPECT_FALSE(b->Damage()->repairNow);
  NUVEK::Repair();
  EXPECT_TRUE(b->Damage()->repairNow) << "the player's vehicle";
}

TEST_F(SceneTest, TimingSettingsApplyAtCreation) {
  struct Case {
    bool overrideStep, overrideFPS;
    float expectedStep;
    int expectedFPS;
  } cases[] = {{true, true, 0.01f, 30}, {false, false, 0.02f, -1}};
  for (const Case& c : cases) {
    // Step and frame rate are global and outlive a manager. Without this the second case would
    // find 0.01 and 30 left by the first and could not show that the manager leaves them alone.
    Time::SetFixedDeltaTime(0.02f);
    Time::SetTargetFrameRate(-1);
    settings->overrideFixedTimeStep = c.overrideStep;
    // The values are the same in both cases, so the override switches alone decide whether they
    // are applied.
    settings->fixedTimeStep = 0.01f;
    settings->overrideFPS = c.overrideFPS;
    settings->maxFPS = 30;
    GameObject* go = world.CreateObject("Manager");
    // Applied in the creation hook, so the checks follow directly without a frame.
    go->AddComponent<NUVEK_SceneManager>();
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), c.expectedStep);
    EXPECT_EQ(Time::targetFrameRate(), c.expectedFPS);
    world.Destroy(go);
    world.Frame(0.02f);
  }
}

TEST_F(SceneTest, BindingsLoadAtCreationAndSaveWhenDisabled) {
  // A one-action collection; the stored text moves its key to X.
  auto actions = std::make_shared<NUVEK_InputActions>();
  ASSERT_TRUE(actions->inputActions.LoadFromJson(
      R"({"name":"NUVEK_InputActions","maps":[{"name":"Vehicle","id":"map","actions":[{"name":"Throttle",
          "id":"throttle","type":"Value","expectedControlType":"Axis",
          "bindings":[{"id":"key","path":"<Keyboard>/w","groups":"Keyboard"}]}]}]})",
      "test actions"));
  // Replaces the empty collection from SetUp. The instance has to be reset as well, or a
  // collection fetched earlier would stay in use.
  Assets::Add(typeid(NUVEK_InputActions), "NUVEK_InputActions", actions);
  NUVEK_InputActions::ResetInstance();
  // The entry names its target by action path and binding id, and both have to match the
  // collection above for the override to take hold.
  const std::string stored =
      R"({"bindings":[{"action":"Vehicle/Throttle","id":"key","path":"<Keyboard>/x","interactions":"","processors":""}]})";
  for (bool autoSaveLoad : {true, false}) {
    // Stored preferences, the remembered save and load state and the overrides all survive a
    // manager, so the second pass needs them cleared. Otherwise overrides loaded in the first
    // would still be there with the setting off.
    PlayerPrefs::DeleteAll();
    NUVEK_RebindSaveLoad::ResetState();
    actions->inputActions.RemoveAllBindingOverrides();
    PlayerPrefs::SetString("rebinds", stored);
    settings->autoSaveLoadInputRebind = autoSaveLoad;
    NUVEK_SceneManager* m = MakeManager();
    EXPECT_EQ(actions->inputActions.HasBindingOverrides(), autoSaveLoad) << "loaded as the manager is created";
    // Removed before disabling, so a key found afterwards can only have been written by the save.
    PlayerPrefs::DeleteKey("rebinds");
    m->SetEnabled(false);
    EXPECT_EQ(PlayerPrefs::HasKey("rebinds"), autoSaveLoad) << "saved when it is disabled";
    world.Destroy(m->gameObject());
    world.Frame(0.02f);
  }
}

TEST_F(SceneTest, TelemetryPanelIsCopiedAtTheOriginWhenAsked) {
  auto panel = Template::Create("NUVEKTelemetry");
  // Placed away from the origin, so a copy at zero shows that the manager sets the position and
  // does not take over the template's.
  panel->root->transform()->SetPosition({4, 5, 6});
  settings->NUVEKTelemetry = panel->root.get();
  settings->useTelemetry = false;
  MakeManager();
  // A template is not part of the world, so Find returning null means that no copy was made.
  EXPECT_EQ(world.Find("NUVEKTelemetry"), nullptr);
  settings->useTelemetry = true;
  MakeManager();
  GameObject* copy = world.Find("NUVEKTelemetry");
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->transform()->position(), Vector3::zero());
}

TEST_F(SceneTest, CameraAndInterfaceAnnouncementsAndTheMainCamera) {
  NUVEK_SceneManager* m = MakeManager();
  auto* canvas = world.CreateObject("Canvas")->AddComponent<NUVEK_UIManager>();
  // Raised by hand with the canvas as its argument, which is how the manager receives the
  // interface.
  NUVEK_Events::OnNUVEKUISpawned.Raise(canvas);
  EXPECT_EQ(m->activePlayerCanvas.get(), canvas);

  GameObject* camObj = world.CreateObject("Main Camera");
  auto* cam = camObj->AddComponent<Camera>();
  cam->isMain = true;
  // The main camera is not announced to the manager; it is looked up, so a frame has to pass
  // first.
  world.Frame(0.02f);
  EXPECT_EQ(m->activeMainCamera.get(), cam);
}

TEST_F(SceneTest, ManagerIsFoundOrMadeAndDestroyedManagersStopListening) {
  NUVEK_SceneManager* placed = MakeManager();
  EXPECT_EQ(NUVEK_SceneManager::Instance(), placed);
  world.Destroy(placed->gameObject());
  world.Frame(0.02f);
  // Shows that a destroyed manager gives up its subscription, so later spawns do not call into it.
  EXPECT_EQ(NUVEK_Events::OnNUVEKSpawned.ListenerCount(), 0);
  EXPECT_EQ(NUVEK_SceneManager::Existing(), nullptr);
  // Existing only reports a manager, while Instance creates one when there is none. The spawn
  // below proves that the created one listens like a placed one.
  NUVEK_SceneManager* made = NUVEK_SceneManager::Instance();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->gameObject()->name, "NUVEK_SceneManager");
  NUVEK_CarController* v = Spawn(true, true, true);
  EXPECT_TRUE(Listed(made, v));
}

namespace {
// A flat terrain of 2 × 2 height samples; with `data` off it has no height data at all.
TerrainCollider* MakeTerrain(World& world, const std::string& name, bool data) {
  auto* t = world.CreateObject(name)->AddComponent<TerrainCollider>();
  if (data) {
    t->resolution = 2;
    t->heights = {0, 0, 0, 0};
    // Width and height differ, so a mix-up of the two axes would show in the recorded sizes and
    // weights.
    t->layerMapWidth = 2;
    t->layerMapHeight = 3;
    t->layerCount = 2;
    t->layerWeights.assign(2 * 3 * 2, 0.0f);
    // The weights lie row by row along z, then x, then layer: (2 × 2 + 1) × 2 + 1 = 11, the last
    // of the 12 values. The rest stay 0.
    t->layerWeights[(2 * 2 + 1) * 2 + 1] = 1.0f;  // z 2, x 1, layer 1
  }
  return t;
}
}  // namespace

TEST_F(SceneTest, TerrainsAreCollectedAfterTwoPhysicsSteps) {
  TerrainCollider* ground = MakeTerrain(world, "Ground", true);
  NUVEK_SceneManager* m = MakeManager();
  // A single frame of 0.02 s is too short for the two physics steps that the collection waits for;
  // the run below is long enough.
  world.Frame(0.02f);
  EXPECT_FALSE(m->terrainsInitialized);
  world.RunFor(0.1f, 0.02f);
  ASSERT_TRUE(m->terrainsInitialized);
  ASSERT_EQ(m->terrains.size(), 1u);
  const NUVEK_SceneManager::Terrains& rec = m->terrains[0];
  EXPECT_EQ(rec.terrain.get(), ground);
  EXPECT_EQ(rec.alphamapWidth, 2);
  EXPECT_EQ(rec.alphamapHeight, 3);
  EXPECT_FLOAT_EQ(rec.mNumTextures, 2.0f);
  EXPECT_FLOAT_EQ(rec.Splatmap(2, 1, 1), 1.0f);
  EXPECT_FLOAT_EQ(rec.Splatmap(2, 1, 0), 0.0f);
  // With three rows, z 3 is the first one outside. Its index would be (3 × 2 + 0) × 2 = 12, one
  // past the end, and the lookup answers 0 instead of reading there.
  EXPECT_FLOAT_EQ(rec.Splatmap(3, 0, 0), 0.0f) << "outside the map";
  EXPECT_TRUE(NUVEK_WheelServices::TerrainsInitialized()) << "the wheels see the collected terrains";
  EXPECT_EQ(NUVEK_WheelServices::Terrains(), std::vector<TerrainCollider*>{ground});
}

TEST_F(SceneTest, TerrainWithoutDataTurnsTerrainLookupOffForTheScene) {
  MakeTerrain(world, "Hills", true);
  // Created after a complete terrain, so one without data is enough to switch the lookup off for
  // both, and the error names just the one at fault.
  MakeTerrain(world, "Valley", false);
  NUVEK_SceneManager* m = MakeManager();
  world.RunFor(0.2f, 0.02f);
  EXPECT_FALSE(m->terrainsInitialized);
  EXPECT_FALSE(NUVEK_WheelServices::TerrainsInitialized());
  EXPECT_TRUE(Log::Contains(LogLevel::Error, "Terrain data of the Valley is missing! Check the terrain data..."));
  EXPECT_FALSE(Log::Contains(LogLevel::Error, "Terrain data of the Hills"));
}

TEST_F(SceneTest, NoTerrainsLeaveTerrainLookupOff) {
  // A scene without terrains is an ordinary case: the lookup stays off as with missing data, but
  // nothing is logged as an error.
  NUVEK_SceneManager* m = MakeManager();
  world.RunFor(0.2f, 0.02f);
  EXPECT_FALSE(m->terrainsInitialized);
  EXPECT_TRUE(m->allTerrains.empty());
  EXPECT_EQ(Log::Count(LogLevel::Error), 0);
}
