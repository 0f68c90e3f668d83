// The views a player sees first, compared with the game's reference pictures (tests/reference):
// the chase view by day and by night, the hood view, the garage with each of its vehicles and a
// close view of a painted body. scripts/update-references makes the pictures again (see
// ReferencePictures.h).
#include <string>

#include "ReferencePictures.h"
#include "VisualFixture.h"
#include "garage/QOB.h"
#include "garage/QOB_PlayerVehicles.h"
#include "garage/QOB_SceneManager.h"
#include "vehicle/lights/NUVEK_Lights.h"

namespace visual {

namespace {

// "vehicles/Police(Clone)" -> "police"
std::string ShortName(std::string name) {
  if (const size_t slash = name.rfind('/'); slash != std::string::npos) name = name.substr(slash + 1);
  if (const size_t paren = name.find('('); paren != std::string::npos) name = name.substr(0, paren);
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name;
}

}  // namespace

TEST_F(TrackViewTest, ReferenceChaseViews) {
  struct Case {
    const char* scene;
    const char* picture;
    bool highBeams;
  };
  for (const Case& c : {Case{"Test Track", "chase_day", false}, Case{"Test Track Night", "chase_night", false},
                        Case{"Test Track Night", "chase_night_high_beams", true}}) {
    SCOPED_TRACE(c.picture);
    NewWorld();
    Load(c.scene, 1.5f);
    if (c.highBeams) {
      car()->Lights()->highBeamHeadlights = true;
      Run(0.5f);
    }
    Shoot();
    Keep(c.picture);
    MatchReference(picture(), c.picture);
  }
}

TEST_F(TrackViewTest, ReferenceHoodViews) {
  for (const char* scene : {"Test Track", "Test Track Night"}) {
    SCOPED_TRACE(scene);
    NewWorld();
    Load(scene);
    AddViewMounts();
    playerCamera()->ChangeCamera(NUVEK_Camera::CameraMode::FPS);
    Run(0.5f);
    Shoot();
    const std::string name = std::string("hood_") + (std::string(scene) == "Test Track" ? "day" : "night");
    Keep(name);
    MatchReference(picture(), name);
  }
}

// The painted side of the sedan from a step away, the sun and sky on its panels.
TEST_F(TrackViewTest, ReferencePaintedBody) {
  Load("Test Track");
  playerCamera()->SetEnabled(false);
  engine::Camera* cam = engine::Camera::main();
  ASSERT_NE(cam, nullptr);
  const Vector3 eye = OnCar({-2.6f, 0.9f, 1.9f}), target = OnCar({0.0f, 0.1f, 0.3f});
  cam->transform()->SetPositionAndRotation(eye, engine::Quaternion::LookRotation(target - eye, Vector3::up()));
  Run(0.1f);
  Shoot();
  Keep("paint_close");
  MatchReference(picture(), "paint_close");
}

TEST_F(TrackViewTest, ReferenceGarageVehicles) {
  ASSERT_TRUE(world_->LoadScene("Garage"));
  Run(1.5f);
  QOB_SceneManager* garage = QOB_SceneManager::Instance();
  ASSERT_NE(garage, nullptr);
  ASSERT_EQ(QOB_PlayerVehicles::Count(), 5) << "the garage lists five vehicles";
  for (int i = 0; i < QOB_PlayerVehicles::Count(); ++i) {
    const NUVEK_CarController* vehicle = QOB::VehicleTemplate(i);
    ASSERT_NE(vehicle, nullptr) << i;
    const std::string name = "garage_" + ShortName(vehicle->name());
    SCOPED_TRACE(name);
    garage->selectedVehicleIndex = i;
    garage->EnableVehicle();
    Run(1.0f);
    Shoot();
    Keep(name);
    MatchReference(picture(), name);
  }
}

}  // namespace visual
