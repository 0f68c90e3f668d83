// The player camera's six modes on the Test Track: the change-camera command walks all of them
// (the scene carries the roadside and cinematic rigs), each gives its own picture, and the
// top-down view looks down on the vehicle, orthographic when asked.
#include <vector>

#include "VisualFixture.h"
#include "vehicle/cameras/NUVEK_CinematicCamera.h"
#include "vehicle/cameras/NUVEK_FixedCamera.h"

namespace visual {

using Mode = NUVEK_Camera::CameraMode;

namespace {
constexpr const char* kChangeCamera = "<Gamepad>/buttonNorth";
const char* const kModeNames[] = {"TPS", "FPS", "WHEEL", "FIXED", "CINEMATIC", "TOP"};
}  // namespace

TEST_F(TrackViewTest, ChangeCameraCommandWalksEveryMode) {
  Load("Test Track");
  AddViewMounts();
  NUVEK_Camera* cam = playerCamera();
  cam->useTopCameraMode = true;
  ASSERT_NE(NUVEK_Camera::FixedCamera(), nullptr) << "the scene has no roadside rig";
  ASSERT_NE(NUVEK_Camera::CinematicCamera(), nullptr) << "the scene has no cinematic rig";
  std::vector<Mode> seen;
  for (int i = 0; i < 6; ++i) {
    Press(kChangeCamera, 1.0f);
    Run(1.0f / 60.0f);
    Press(kChangeCamera, 0.0f);
    Run(0.1f);
    seen.push_back(cam->cameraMode);
  }
  const std::vector<Mode> cycle = {Mode::FPS, Mode::WHEEL, Mode::FIXED, Mode::CINEMATIC, Mode::TOP, Mode::TPS};
  EXPECT_EQ(seen, cycle);
}

TEST_F(TrackViewTest, EachCameraModeGivesADifferentView) {
  Load("Test Track", 2.5f);
  AddViewMounts();
  NUVEK_Camera* cam = playerCamera();
  engine::Camera* eye = cam->actualCamera.get();
  ASSERT_NE(eye, nullptr);
  const engine::Bounds bounds = engine::MeshRenderer::BoundsOfTree(car()->gameObject());
  std::vector<Image> views;
  for (int m = 0; m < 6; ++m) {
    const Mode mode = static_cast<Mode>(m);
    SCOPED_TRACE(kModeNames[m]);
    cam->ChangeCamera(mode);
    Run(0.5f);
    views.push_back(Shoot());
    Keep(std::string("mode_") + kModeNames[m]);
    ASSERT_EQ(cam->cameraMode, mode);
    // Where the engine camera is, for each mode.
    const Vector3 at = eye->transform()->position();
    switch (mode) {
      case Mode::TPS:
        EXPECT_FALSE(bounds.Contains(at)) << "the chase stands outside the vehicle";
        EXPECT_LT(car()->transform()->InverseTransformPoint(at).z, 0.0f) << "behind it";
        break;
      case Mode::FPS:
      case Mode::WHEEL: {
        engine::Bounds near = bounds;
        near.Expand(0.6f);
        EXPECT_TRUE(near.Contains(at)) << "on the vehicle's mount";
        break;
      }
      case Mode::FIXED:
        EXPECT_TRUE(eye->transform()->IsChildOf(NUVEK_Camera::FixedCamera()->transform()));
        break;
      case Mode::CINEMATIC:
        EXPECT_TRUE(eye->transform()->IsChildOf(NUVEK_Camera::CinematicCamera()->transform()));
        break;
      case Mode::TOP:
        EXPECT_LT(eye->transform()->forward().y, -0.5f) << "looks down";
        break;
    }
  }
  // Every pair of views differs by more than rounding and small motion.
  for (size_t a = 0; a < views.size(); ++a)
    for (size_t b = a + 1; b < views.size(); ++b)
      EXPECT_GT(ImageDifference(views[a], views[b]), 0.04f) << kModeNames[a] << " and " << kModeNames[b];
}

TEST_F(TrackViewTest, TopDownIsOrthographicWhenAsked) {
  Load("Test Track");
  NUVEK_Camera* cam = playerCamera();
  engine::Camera* eye = cam->actualCamera.get();
  ASSERT_NE(eye, nullptr);
  const engine::Bounds bounds = engine::MeshRenderer::BoundsOfTree(car()->gameObject());
  for (bool ortho : {false, true}) {
    SCOPED_TRACE(ortho ? "orthographic" : "perspective");
    cam->useOrthoForTopCamera = ortho;
    cam->ChangeCamera(Mode::TOP);
    Run(0.5f);
    Shoot();
    if (ortho) Keep("mode_TOP_orthographic");
    EXPECT_EQ(eye->orthographic, ortho);
    EXPECT_EQ(engine::Camera::main(), eye);
    EXPECT_LT(eye->transform()->forward().y, -0.5f) << "looks down";
    // The vehicle at rest sits in the middle of the picture, and its pixels differ from the
    // ground around it.
    const Region body = RegionAt(bounds.center, 8);
    ASSERT_GT(body.size, 0);
    EXPECT_NEAR(body.x + body.size / 2, kWidth / 2, 4);
    EXPECT_NEAR(body.y + body.size / 2, kHeight / 2, 4);
    for (float dx : {-4.0f, 4.0f}) {
      const Region ground = RegionAt(OnCar({dx, -0.45f, 0.0f}), 8);
      ASSERT_GT(ground.size, 0);
      EXPECT_GT(ColorDistance(body.mean, ground.mean), 0.3f) << "beside it at " << dx << " m";
    }
    // Parallel projection: a point off the middle lands where one 30 m further along the view
    // does, and a metre across is (half the picture height / orthographicSize) pixels. In
    // perspective the further point moves towards the middle.
    const engine::Transform* view = eye->transform();
    const Vector3 p = bounds.center + view->right() * 3.0f, q = p + view->forward() * 30.0f;
    Vector3 sp, sq, sr;
    ASSERT_TRUE(eye->WorldToScreenPoint(p, sp) && eye->WorldToScreenPoint(q, sq));
    ASSERT_TRUE(eye->WorldToScreenPoint(p + view->right(), sr));
    if (ortho) {
      EXPECT_NEAR(sp.x, sq.x, 0.5f);
      EXPECT_NEAR(sp.y, sq.y, 0.5f);
      EXPECT_NEAR(sr.x - sp.x, 0.5f * kHeight / eye->orthographicSize, 0.1f);
      EXPECT_NEAR(eye->orthographicSize, cam->minimumOrtSize, 0.5f) << "at rest, the narrowest view";
    } else {
      EXPECT_GT(sp.x - sq.x, 2.0f);
    }
    cam->ChangeCamera(Mode::TPS);
    Run(0.2f);
  }
}

}  // namespace visual
