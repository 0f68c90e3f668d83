#pragma once
// The track views with the scene's canvases painted over them, at 640x360: there the canvas draws
// at half its reference size, so labels are 9 to 17 pixels high and a lamp badge 29 x 15. Drawn
// frames paint the interface only while the painter is handed to the interface system.
#include "VisualFixture.h"
#include "engine/render/ScreenPainter.h"

namespace visual {

class CanvasViewTest : public TrackViewTest {
 public:
  static constexpr int kWidth = 640, kHeight = 360;

  static void SetUpTestSuite() {
    OpenWindow(kWidth, kHeight);
    if (!renderer_) return;
    painter_ = new engine::ScreenPainter();
    painter_->Initialize();
  }
  static void TearDownTestSuite() {
    delete painter_;
    painter_ = nullptr;
    TrackViewTest::TearDownTestSuite();
  }

 protected:
  static inline engine::ScreenPainter* painter_ = nullptr;
};

}  // namespace visual
