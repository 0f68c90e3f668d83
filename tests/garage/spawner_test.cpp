// The gameplay spawner and the scene flow: the selected vehicle appears drivable at the spawner,
// once, with its lamps for day or night; scene changes go by build index.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"
#include "garage/GarageFixture.h"
#include "garage/QOB.h"
#include "garage/QOB_Spawner.h"
#include "garage/QOB_UI_Button_Garage.h"
#include "vehicle/scene/NUVEK.h"
#include "vehicle/scene/NUVEK_SceneManager.h"

using engine::PlayerPrefs;

namespace {

// Spawner tests over three vehicles, with spawners and cars in a world of their own. Unless a test
// stores a selection, index 0 is spawned, so changes to templates[0] or playerVehicles[0] reach
// the spawned car.
class SpawnerTest : public GarageTest {
 public:
  void SetUp() override {
    GarageTest::SetUp();
    MakeVehicles(3);
  }
  // The callback fills in the fields while the component is being added. Fields set later through
  // the returned pointer still count if they are set before the first frame, when a Start spawner
  // acts.
  QOB_Spawner* MakeSpawner(QOB_Spawner::SpawnTime when, float delay = 0.0f, bool night = false) {
    engine::GameObject* go = world.CreateObject("Spawner");
    go->transform()->SetPosition({5.0f, 1.0f, 2.0f});
    return go->AddComponentWith<QOB_Spawner>([&](QOB_Spawner& s) {
      s.spawnTime = when;
      s.delayedTime = delay;
      s.isNight = night;
    });
  }
  // Counts the controllers in this world, whoever spawned them. The templates do not add to it:
  // one spawn gives exactly 1.
  int Cars() const { return static_cast<int>(world.FindObjectsOfType<NUVEK_CarController>().size()); }
  engine::World world;
};

TEST_F(SpawnerTest, TheSelectedVehicleAppearsOnceAtTheSpawner) {
  QOB::SetVehicle(2);
  QOB_Spawner* spawner = MakeSpawner(QOB_Spawner::SpawnTime::Start);
  world.Frame(0.02f);
  ASSERT_TRUE(spawner->spawnedPlayer);
  NUVEK_CarController* car = spawner->spawnedPlayer.get();
  EXPECT_EQ(car->name(), "Car2");
  EXPECT_TRUE(car->canControl);
  EXPECT_EQ(NUVEK_SceneManager::Instance()->activePlayerVehicle.get(), car);
  EXPECT_FLOAT_EQ(car->transform()->position().x, 5.0f);
  spawner->Spawn();  // prevented while its vehicle exists
  EXPECT_EQ(Cars(), 1);
  // With the guard off, a second call adds a car and points spawnedPlayer at it. The first car
  // stays in the world, hence two.
  spawner->preventSpawnIfPlayerExists = false;
  spawner->Spawn();
  EXPECT_EQ(Cars(), 2);
  EXPECT_NE(spawner->spawnedPlayer.get(), car);
  EXPECT_TRUE(Logged("NUVEK_Customizer couldn't found in the spawned vehicle."));
}

TEST_F(SpawnerTest, DayAndNightSetTheLowBeamsEitherWay) {
  for (bool night : {false, true}) {
    SCOPED_TRACE(night);
    // The template starts with the opposite of the wanted state, so the spawner has to write the
    // value both ways: for night = false the template's beams are on and must end up off.
    templates[0]->root->GetComponentInChildren<NUVEK_Lights>(true)->lowBeamHeadlights = !night;
    QOB_Spawner* spawner = MakeSpawner(QOB_Spawner::SpawnTime::Script, 0.0f, night);
    // In the second pass the first pass's car still exists, yet the new spawner spawns with its
    // guard at the default: the guard looks at the spawner's own vehicle.
    spawner->Spawn();
    ASSERT_TRUE(spawner->spawnedPlayer);
    EXPECT_EQ(spawner->spawnedPlayer->Lights()->lowBeamHeadlights, night);
  }
}

TEST_F(SpawnerTest, DelayedAndScriptSpawnersWait) {
  QOB_Spawner* delayed = MakeSpawner(QOB_Spawner::SpawnTime::Delayed, 0.0f);
  QOB_Spawner* script = MakeSpawner(QOB_Spawner::SpawnTime::Script);
  world.Frame(0.02f);  // the start call only begins the zero-second wait
  world.Frame(0.02f);
  world.Frame(0.02f);
  EXPECT_TRUE(delayed->spawnedPlayer);
  EXPECT_FALSE(script->spawnedPlayer);
  EXPECT_EQ(Cars(), 1);
  // A missing template is reported and spawns nothing.
  list->playerVehicles[0].vehicle = engine::Ref<NUVEK_CarController>();
  // This spawner has no vehicle yet, so the guard cannot be what stops the call; the empty list
  // entry is. The count stays 1 from the delayed spawner.
  script->Spawn();
  EXPECT_TRUE(Logged("Spawnable vehicle is null, check the player vehicles list!"));
  EXPECT_EQ(Cars(), 1);
}

// With keep false the spawned car takes over as the active player vehicle; with keep true the
// spawner stays empty and the arrived car remains active.
TEST_F(SpawnerTest, AVehicleAlreadyAtTheWheelKeepsItWhereTheSceneAsksSo) {
  for (bool keep : {false, true}) {
    SCOPED_TRACE(keep);
    NUVEK_CarController* arrived =
        NUVEK::SpawnMOX(templates[1]->root->GetComponent<NUVEK_CarController>(), {}, {}, true, true, true);
    QOB_Spawner* spawner = MakeSpawner(QOB_Spawner::SpawnTime::Start);
    spawner->keepPlayerAlreadyThere = keep;
    world.Frame(0.02f);
    EXPECT_EQ(static_cast<bool>(spawner->spawnedPlayer), !keep);
    EXPECT_EQ(NUVEK_SceneManager::Instance()->activePlayerVehicle.get() == arrived, keep);
    // Both cars go before the next pass, and the last case below needs nobody at the wheel.
    world.Destroy(arrived);
    if (spawner->spawnedPlayer) world.Destroy(spawner->spawnedPlayer->gameObject());
    world.Frame(0.02f);
  }
  // Nobody at the wheel: the garage's choice is spawned as usual.
  QOB_Spawner* spawner = MakeSpawner(QOB_Spawner::SpawnTime::Start);
  spawner->keepPlayerAlreadyThere = true;
  world.Frame(0.02f);
  EXPECT_TRUE(spawner->spawnedPlayer);
}

// Three scenes built in code: the garage and two gameplay scenes, each marked by one object.
class SceneFlowTest : public GarageTest {
 public:
  // Build indices follow the list: G is 0, A is 1, B is 2. Starting in A makes a load of index 0
  // or 2 show as a change of name.
  void SetUp() override {
    GarageTest::SetUp();
    MakeVehicles(1);
    world.SetBuildList({"G", "A", "B"});
    for (const char* name : {"G", "A", "B"})
      world.RegisterSceneBuilder(name, [](engine::World& w, const std::string& scene) {
        w.CreateObject("In " + scene);
        return true;
      });
    ASSERT_TRUE(world.LoadScene("A"));
  }
  /// Lets a started load finish and returns the active scene's name.
  std::string After() {
    world.Frame(0.02f);
    world.Frame(0.02f);
    return world.ActiveSceneName();
  }
  engine::World world;
};

TEST_F(SceneFlowTest, ScenesGoByBuildIndex) {
  QOB::StartGameplayScene();  // nothing chosen: the main-menu index, 0
  EXPECT_EQ(After(), "G");
  QOB::SetScene(2);
  QOB::StartGameplayScene();
  EXPECT_EQ(After(), "B");
  QOB::RestartGame();
  EXPECT_EQ(After(), "B");
  // Index 1 would be A, so arriving in G shows that MainMenu does not read this setting, unlike
  // StartGameplayScene with nothing chosen.
  settings->mainMenuSceneIndex = 1;
  QOB::MainMenu();  // always the first scene of the build
  EXPECT_EQ(After(), "G");
}

TEST_F(SceneFlowTest, ResetGameWipesTheStoreAndReloads) {
  // Moves the balance off its starting amount, so the 10000 at the end shows that the stored money
  // was wiped too.
  QOB::ChangeMoney(-9000);
  PlayerPrefs::SetString("Car0_Customization", "{}");
  QOB::ResetGame();
  // Checked before any frame runs: the wipe happens inside the call, while the reload finishes in
  // After().
  EXPECT_FALSE(PlayerPrefs::HasKey("Car0_Customization"));
  EXPECT_EQ(After(), "A");
  EXPECT_EQ(QOB::GetMoney(), 10000);
}

TEST_F(SceneFlowTest, TheGarageButtonStartsOneLoad) {
  auto* button = world.CreateObject("Garage Button")->AddComponent<QOB_UI_Button_Garage>();
  button->targetSceneIndex = 0;
  button->OnClick();
  auto first = button->loadingLevel;
  // No frame runs between the clicks, so the first load is still pending and the second click must
  // leave its handle unchanged.
  button->OnClick();
  EXPECT_EQ(button->loadingLevel, first);
  EXPECT_EQ(After(), "G");
}

}  // namespace
