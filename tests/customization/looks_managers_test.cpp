// The looks managers on the shipped sedan and truck, without drawing: what each change leaves in
// the vehicle's tree and in the stored record at the edges of the wheel, spoiler, siren, decal and
// neon operations.
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "CustomizationFixture.h"
#include "customization/NUVEK_ChangableWheels.h"
#include "customization/NUVEK_CustomizationLoadout.h"
#include "customization/NUVEK_Customizer.h"
#include "customization/NUVEK_VehicleUpgrade_DecalManager.h"
#include "customization/NUVEK_VehicleUpgrade_NeonManager.h"
#include "customization/NUVEK_VehicleUpgrade_Parts.h"
#include "customization/NUVEK_VehicleUpgrade_SirenManager.h"
#include "customization/NUVEK_VehicleUpgrade_SpoilerManager.h"
#include "customization/NUVEK_VehicleUpgrade_WheelManager.h"
#include "engine/core/Asset.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/wheel/WheelCollider.h"
#include "vehicle/framework/NUVEK_CarController.h"
#include "vehicle/wheels/NUVEK_WheelCollider.h"

using engine::GameObject;
using engine::Vector3;

class LooksManagersTest : public CustomizationTest {
 public:
  void SetUp() override {
    CustomizationTest::SetUp();
    std::vector<std::string> roots = {NUVEK_SOURCE_RESOURCES};
    const std::string generated = (std::filesystem::path(NUVEK_TEST_BINARY_DIR) / "generated").string();
    if (std::filesystem::is_directory(generated)) roots.push_back(generated);
    engine::Assets::SetRoots(roots);
  }
  void TearDown() override {
    CustomizationTest::TearDown();
    engine::Assets::SetRoots({});
  }

  /// The shipped vehicle `name` ("Sedan" or "Truck") with its customizer applied, storing every
  /// change as the garage has it.
  NUVEK_Customizer* Spawn(const std::string& name) {
    auto t = engine::Assets::Load<engine::Template>("vehicles/" + name);
    const NUVEK_CarController* original = t && t->root ? t->root->GetComponent<NUVEK_CarController>() : nullptr;
    if (!original) return nullptr;
    vehicle = world.Instantiate(original, Vector3(0, 0.6f, 0), engine::Quaternion::identity());
    world.Frame(1.0f / 60.0f);  // the customizer applies the record at the first frame
    NUVEK_Customizer* c = vehicle->Customizer();
    if (c) c->autoSave = true;
    engine::Log::ClearCaptured();
    return c;
  }
  std::string Stored() const { return engine::PlayerPrefs::GetString(vehicle->Customizer()->saveFileName); }
  NUVEK_CustomizationLoadout& Record() const { return *vehicle->Customizer()->GetLoadout(); }

  /// The active and the hidden children of a wheel model.
  static std::pair<int, int> Copies(engine::Transform* model) {
    int shown = 0, hidden = 0;
    for (engine::Transform* c : model->children()) (c->gameObject()->activeSelf() ? shown : hidden)++;
    return {shown, hidden};
  }

  NUVEK_CarController* vehicle = nullptr;  ///< the shipped one (the fixture's test sedan stays unbuilt)
};

TEST_F(LooksManagersTest, WheelsMinusOneChangesNothingAndTwoChangesLeaveTwoCopiesMirroredOnTheRight) {
  NUVEK_Customizer* c = Spawn("Sedan");
  ASSERT_NE(c, nullptr);
  NUVEK_VehicleUpgrade_WheelManager* wheels = c->WheelManager();
  ASSERT_NE(wheels, nullptr);
  ASSERT_GE(NUVEK_ChangableWheels::Instance()->wheels.size(), 4u);
  const auto& all = vehicle->AllWheelColliders();
  ASSERT_EQ(all.size(), 4u);
  std::vector<std::pair<int, int>> built;
  for (const auto& w : all) built.push_back(Copies(w->wheelModel.get()));

  // -1: nothing fitted, nothing stored, the record keeps its wheel.
  Record().wheel = 1;
  wheels->UpdateWheel(-1);
  EXPECT_EQ(Record().wheel, 1);
  EXPECT_EQ(Stored(), "");
  for (size_t i = 0; i < all.size(); ++i) EXPECT_EQ(Copies(all[i]->wheelModel.get()), built[i]);

  // An index beyond the table: one error naming it, nothing changes or is stored.
  wheels->UpdateWheel(9);
  ASSERT_EQ(engine::Log::Count(engine::LogLevel::Error), 1);
  EXPECT_EQ(engine::Log::Captured().back().text, "NUVEK_ChangableWheels doesn't have that wheelIndex numbered 9");
  EXPECT_EQ(Stored(), "");

  wheels->UpdateWheel(2);
  wheels->UpdateWheel(3);
  EXPECT_EQ(Record().wheel, 3);
  EXPECT_NE(Stored().find("\"wheel\":3"), std::string::npos) << Stored();
  for (size_t i = 0; i < all.size(); ++i) {
    engine::Transform* model = all[i]->wheelModel.get();
    // The built children and the first copy hidden, the second shown.
    EXPECT_EQ(Copies(model), std::make_pair(1, built[i].first + built[i].second + 1)) << i;
    engine::Transform* last = model->children().back();
    EXPECT_TRUE(last->gameObject()->activeSelf());
    const bool right = all[i]->transform()->localPosition().x > 0.0f;
    EXPECT_EQ(last->localScale().x < 0.0f, right) << i;
  }
}

TEST_F(LooksManagersTest, AFittedWheelTakesTheVehiclesOwnSize) {
  for (const char* name : {"Sedan", "Truck"}) {
    SCOPED_TRACE(name);
    NUVEK_Customizer* c = Spawn(name);
    ASSERT_NE(c, nullptr);
    const auto& all = vehicle->AllWheelColliders();
    ASSERT_FALSE(all.empty());
    const float own = all[0]->WheelCollider()->radius;
    c->WheelManager()->UpdateWheelWithoutSave(1);
    for (const auto& w : all) {
      EXPECT_NEAR(w->WheelCollider()->radius, own, 1e-3f);
      // The shown copy's tyre is as tall as the wheel.
      engine::Transform* copy = w->wheelModel->children().back();
      const engine::Bounds b = engine::MeshRenderer::BoundsOfTree(copy->gameObject());
      EXPECT_NEAR(b.extents.y, own, 0.01f);
    }
    c->WheelManager()->Restore();
    for (const auto& w : all) EXPECT_NEAR(w->WheelCollider()->radius, own, 1e-3f);
    world.Destroy(vehicle->gameObject());
    world.Frame(1.0f / 60.0f);
  }
}

TEST_F(LooksManagersTest, SpoilersAndSirensAtMinusOneAndEnableAll) {
  NUVEK_Customizer* c = Spawn("Sedan");
  ASSERT_NE(c, nullptr);
  NUVEK_VehicleUpgrade_SpoilerManager* spoilers = c->SpoilerManager();
  NUVEK_VehicleUpgrade_SirenManager* sirens = c->SirenManager();
  ASSERT_GE(spoilers->spoilers.size(), 3u);
  ASSERT_FALSE(sirens->sirens.empty());

  spoilers->Upgrade(1);
  EXPECT_EQ(Record().spoiler, 1);
  // -1 hides every spoiler and leaves the record as it was.
  spoilers->Upgrade(-1);
  EXPECT_EQ(Record().spoiler, 1);
  for (const auto& s : spoilers->spoilers) EXPECT_FALSE(s->gameObject()->activeSelf());
  // Showing them all shows those not chosen too.
  spoilers->EnableAll();
  for (const auto& s : spoilers->spoilers) EXPECT_TRUE(s->gameObject()->activeSelf());

  sirens->Upgrade(0);
  EXPECT_TRUE(sirens->sirens[0]->gameObject()->activeSelf());
  // A siren's -1 hides them and is recorded.
  sirens->Upgrade(-1);
  EXPECT_EQ(Record().siren, -1);
  EXPECT_NE(Stored().find("\"siren\":-1"), std::string::npos) << Stored();
  for (const auto& s : sirens->sirens) EXPECT_FALSE(s->gameObject()->activeSelf());
}

TEST_F(LooksManagersTest, DecalsAndNeonFindTheLastPlaceOfAMaterialAndDecalLocationFourOnlyRecords) {
  NUVEK_Customizer* c = Spawn("Sedan");
  ASSERT_NE(c, nullptr);
  NUVEK_VehicleUpgrade_DecalManager* decals = c->DecalManager();
  NUVEK_VehicleUpgrade_NeonManager* neon = c->NeonManager();
  ASSERT_GE(decals->decals.size(), 4u);
  ASSERT_GE(neon->neons.size(), 4u);

  // A list holding one material at places 1 and 3 gives 3; one it does not hold gives -1.
  auto m = decals->decals[1];
  decals->decals[3] = m;
  EXPECT_EQ(decals->FindMaterialIndex(m), 3);
  EXPECT_EQ(decals->FindMaterialIndex(nullptr), -1);
  auto n = neon->neons[1];
  neon->neons[3] = n;
  EXPECT_EQ(neon->FindMaterialIndex(n), 3);
  EXPECT_EQ(neon->FindMaterialIndex(decals->decals[0]), -1);

  // Location 4 is none of the four: nothing is shown or set, but the record is stored.
  const int front = decals->index_decalFront, back = decals->index_decalBack;
  const int left = decals->index_decalLeft, right = decals->index_decalRight;
  auto shownPlaces = [&] {
    std::vector<bool> shown;
    for (auto* place : {decals->decalFront.get(), decals->decalBack.get(), decals->decalLeft.get(), decals->decalRight.get()})
      shown.push_back(place && place->gameObject()->activeSelf());
    return shown;
  };
  const std::vector<bool> shown = shownPlaces();
  ASSERT_EQ(Stored(), "");
  decals->Upgrade(4, m);
  EXPECT_NE(Stored(), "");
  EXPECT_EQ(decals->index_decalFront, front);
  EXPECT_EQ(decals->index_decalBack, back);
  EXPECT_EQ(decals->index_decalLeft, left);
  EXPECT_EQ(decals->index_decalRight, right);
  EXPECT_EQ(shownPlaces(), shown);
}
