// The cosmetic parts on the Test Track's sedan as the player sees them: three loadouts (paint,
// wheels, spoiler, neon, decals, siren) seen from behind on the left, each different where its
// parts are, and the vehicle as built again after every manager's Restore().
#include <memory>
#include <string>

#include "customization/PaintColors.h"
#include "content/visual/VisualFixture.h"
#include "customization/NUVEK_Customizer.h"
#include "customization/NUVEK_VehicleUpgrade_DecalManager.h"
#include "customization/NUVEK_VehicleUpgrade_NeonManager.h"
#include "customization/NUVEK_VehicleUpgrade_PaintManager.h"
#include "customization/NUVEK_VehicleUpgrade_SirenManager.h"
#include "customization/NUVEK_VehicleUpgrade_SpoilerManager.h"
#include "customization/NUVEK_VehicleUpgrade_WheelManager.h"
#include "engine/render/Material.h"

namespace visual {

namespace {

struct Loadout {
  const char* name;
  paints::PaintColor paint;
  int wheel, spoiler, neon, decal, siren;
};

// Where each part shows, in the sedan's own frame (origin 0.45 m above the ground).
const Vector3 kDoor{-0.93f, 0.2f, 0.3f};          // left door, under the side decal
const Vector3 kRearFender{-0.86f, 0.35f, -1.9f};  // paint only
const Vector3 kWheelRim{-0.9f, -0.25f, -1.48f};   // rear left wheel's rim, below and behind the hub
const Vector3 kNeon{-1.25f, -0.42f, 0.6f};        // the ground beside the left sills
const Vector3 kRoof{-0.27f, 1.12f, -0.25f};       // the siren's red half

}  // namespace

class CustomizationLooksTest : public TrackViewTest {
 public:
  NUVEK_Customizer* customizer() const { return car()->Customizer(); }

  /// Holds the brake and puts the main camera behind the car on its left, looking at it, in one
  /// place for every picture.
  void Frame3Quarter() {
    Press("<Gamepad>/buttonSouth", 1.0f);  // the handbrake: the foot brake reverses at rest
    playerCamera()->SetEnabled(false);
    engine::Camera* cam = engine::Camera::main();
    ASSERT_NE(cam, nullptr);
    const Vector3 eye = OnCar({-4.6f, 1.6f, -5.2f}), at = OnCar({0.0f, 0.2f, -0.2f});
    cam->transform()->SetPositionAndRotation(eye, engine::Quaternion::LookRotation(at - eye, Vector3::up()));
  }

  void Apply(const Loadout& l) {
    NUVEK_Customizer* c = customizer();
    c->PaintManager()->Paint(paints::PaintValue(l.paint));
    c->WheelManager()->UpdateWheel(l.wheel);
    c->SpoilerManager()->Upgrade(l.spoiler);
    NUVEK_VehicleUpgrade_NeonManager* neon = c->NeonManager();
    neon->Upgrade(neon->neons.at(static_cast<size_t>(l.neon)));
    NUVEK_VehicleUpgrade_DecalManager* decals = c->DecalManager();
    for (int place = 0; place < 4; ++place) decals->Upgrade(place, decals->decals.at(static_cast<size_t>(l.decal)));
    c->SirenManager()->Upgrade(l.siren);
  }

  void RestoreAll() {
    NUVEK_Customizer* c = customizer();
    c->PaintManager()->Restore();
    c->WheelManager()->Restore();
    c->SpoilerManager()->Restore();
    c->NeonManager()->Restore();
    c->DecalManager()->Restore();
    c->SirenManager()->Restore();
  }

  struct Look {
    Color door, fender, wheel, spoiler, neon, roof;
  };
  /// The middle of the fitted spoiler's renderer, or the trunk lid without one.
  Vector3 SpoilerPoint() const {
    for (auto* m : car()->GetComponentsInChildren<engine::MeshRenderer>())
      if (m->gameObject()->name.rfind("Spoiler_", 0) == 0) return m->bounds().center;
    return OnCar({0.0f, 0.6f, -1.8f});
  }
  /// The mean colour of a picture taken from the same camera where `world` lands.
  Color RegionIn(const Image& image, Vector3 world, int size) const {
    int x = 0, y = 0;
    if (!Project(world, x, y)) return {};
    return image.Average(x - size / 2, y - size / 2, size, size);
  }
  Look Measure() const {
    return {RegionAt(OnCar(kDoor), 5).mean,    RegionAt(OnCar(kRearFender), 4).mean,
            RegionAt(OnCar(kWheelRim), 3).mean, RegionAt(SpoilerPoint(), 4).mean,
            RegionAt(OnCar(kNeon), 6).mean,     RegionAt(OnCar(kRoof), 3).mean};
  }
};

TEST_F(CustomizationLooksTest, ThreeLoadoutsDifferWhereTheirPartsAreAndRestoreBringsTheCarBack) {
  Load("Test Track");
  ASSERT_NE(customizer(), nullptr);
  Frame3Quarter();
  Run(1.0f);  // at rest on the brake
  Shoot();
  Keep("looks_built");
  const Image built = picture();
  const Vector3 where = car()->transform()->position();
  const Look base = Measure();

  const Loadout loadouts[] = {
      {"blue", paints::PaintColor::Blue, 1, 1, 0, 1, 0},
      {"orange", paints::PaintColor::Orange, 2, 2, 1, 2, -1},
      {"green", paints::PaintColor::Green, 3, 0, 2, 3, 0},
  };
  Look seen[3];
  Color builtSpoiler[3];
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(loadouts[i].name);
    Apply(loadouts[i]);
    Run(0.1f);
    Shoot();
    Keep(std::string("looks_") + loadouts[i].name);
    seen[i] = Measure();
    builtSpoiler[i] = RegionIn(built, SpoilerPoint(), 4);
  }
  // Each part's region differs between the loadouts and from the car as built.
  auto differs = [](Color a, Color b) { return ColorDistance(a, b) > 0.12f; };
  // The neon's light on sunlit asphalt: light adds up as light, so a weak lamp shows less by day
  // than on a dark surface, most of all a red one (one channel).
  auto neonDiffers = [](Color a, Color b) { return ColorDistance(a, b) > 0.08f; };
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(loadouts[i].name);
    EXPECT_TRUE(differs(seen[i].fender, base.fender)) << "paint";
    EXPECT_TRUE(differs(seen[i].spoiler, builtSpoiler[i])) << "spoiler";
    EXPECT_TRUE(neonDiffers(seen[i].neon, base.neon)) << "neon";
    EXPECT_TRUE(differs(seen[i].door, base.door)) << "decal";
    for (int j = i + 1; j < 3; ++j) {
      EXPECT_TRUE(differs(seen[i].fender, seen[j].fender)) << "paint against " << loadouts[j].name;
      EXPECT_TRUE(neonDiffers(seen[i].neon, seen[j].neon)) << "neon against " << loadouts[j].name;
      EXPECT_TRUE(differs(seen[i].door, seen[j].door)) << "decal against " << loadouts[j].name;
      EXPECT_TRUE(differs(seen[i].wheel, seen[j].wheel)) << "wheel against " << loadouts[j].name;
    }
  }
  // The siren bar stands on the roof in the first and third, not in the second.
  EXPECT_TRUE(differs(seen[0].roof, seen[1].roof));
  EXPECT_TRUE(differs(seen[2].roof, seen[1].roof));

  RestoreAll();
  Run(0.1f);
  Shoot();
  Keep("looks_restored");
  const float back = ImageDifference(built, picture());
  EXPECT_LT((car()->transform()->position() - where).magnitude(), 0.01f) << "the car stood still";
  RecordProperty("restored_difference", std::to_string(back));
  EXPECT_LT(back, 0.004f) << "the restored car looks as built";
  const Look again = Measure();
  for (auto [a, b] : {std::pair{again.fender, base.fender}, std::pair{again.spoiler, base.spoiler},
                      std::pair{again.neon, base.neon}, std::pair{again.door, base.door},
                      std::pair{again.wheel, base.wheel}, std::pair{again.roof, base.roof}})
    EXPECT_LT(ColorDistance(a, b), 0.03f);
}

}  // namespace visual
