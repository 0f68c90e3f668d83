// The sedan's front as the player sees it close up: whole, dented after blows to the nose, and
// whole again after the repair.
#include <chrono>
#include <thread>

#include "VisualFixture.h"
#include "engine/render/Mesh.h"
#include "vehicle/addons/NUVEK_Damage.h"
#include "vehicle/scene/NUVEK.h"

namespace visual {

namespace {
// Mean difference of two pictures inside a square around `centre` (pixels), 0..1.
float RegionDifference(const Image& a, const Image& b, int cx, int cy, int half) {
  double sum = 0.0;
  int n = 0;
  for (int y = std::max(0, cy - half); y < std::min(a.height, cy + half); ++y)
    for (int x = std::max(0, cx - half); x < std::min(a.width, cx + half); ++x, ++n)
      for (int c = 0; c < 3; ++c) {
        const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(a.width) + static_cast<size_t>(x)) * 4 + c;
        sum += std::abs(int(a.rgba[i]) - int(b.rgba[i]));
      }
  return n ? static_cast<float>(sum / (3.0 * 255.0 * n)) : 0.0f;
}
}  // namespace

TEST_F(TrackViewTest, FrontDentsInACrashAndIsWholeAfterRepair) {
  Load("Test Track");
  NUVEK_CarController* v = car();
  NUVEK_Damage* damage = v->Damage();
  ASSERT_NE(damage, nullptr) << "the sedan carries the damage model";
  // With spare cores the dents' vertex copies run on worker threads and land on a later frame;
  // on a loaded machine that can take more frames than usual, so the pictures wait for them.
  auto settleBackgroundCopies = [&] {
    for (int i = 0; i < 2000 && damage->BusyInBackground(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      Frame(false);
    }
  };
  // A camera riding with the car, ahead of its left front corner, looking back at the nose.
  playerCamera()->gameObject()->SetActive(false);
  engine::GameObject* eye = world_->CreateObject("Crash Camera", v->transform());
  eye->transform()->SetLocalPosition({-1.6f, 0.9f, 4.6f});
  eye->transform()->SetLocalRotation(engine::Quaternion::LookRotation(Vector3{0.0f, 0.2f, 2.2f} - Vector3{-1.6f, 0.9f, 4.6f}));
  eye->AddComponentWith<engine::Camera>([](engine::Camera& c) {
    c.isMain = true;
    c.fieldOfView = 50.0f;
  });
  Run(0.2f);
  const Image whole = Shoot();
  Keep("crash_front_whole");
  int cx = 0, cy = 0;
  ASSERT_TRUE(Project(OnCar({0.0f, 0.2f, 2.3f}), cx, cy)) << "the nose is in view";

  // Two blows into the nose, left of the middle and at the left corner, as a barrier gives them.
  damage->Damage(6.0f, OnCar({-0.3f, 0.1f, 2.45f}));
  damage->Damage(6.0f, OnCar({-0.75f, 0.3f, 2.3f}));
  Run(0.2f);
  settleBackgroundCopies();
  const Image dented = Shoot();
  Keep("crash_front_dented");
  const float change = RegionDifference(whole, dented, cx, cy, 40);
  RecordProperty("front_change_dented", std::to_string(change));
  EXPECT_GT(change, 0.02f) << "the dent shows on the nose";

  NUVEK::Repair(v);
  Run(0.3f);  // the repair's copies land within a few frames
  settleBackgroundCopies();
  EXPECT_TRUE(damage->repaired);
  const Image repaired = Shoot();
  Keep("crash_front_repaired");
  const float left = RegionDifference(whole, repaired, cx, cy, 40);
  RecordProperty("front_change_repaired", std::to_string(left));
  EXPECT_LT(left, change * 0.25f) << "the repaired nose looks as it did";
}

}  // namespace visual
