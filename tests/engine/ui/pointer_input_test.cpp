// Pointers read from the devices: a click or a tap that goes down and up between two frames (a
// desktop click is often that fast, a test tool's always) must still reach the widget.
#include <gtest/gtest.h>

#include "engine/input/InputDeviceState.h"
#include "engine/ui/Button.h"
#include "engine/ui/PointerInput.h"
#include "UiFixture.h"

using namespace engine;
using namespace engine::ui;

TEST(PointerInput, APressAndReleaseWithinOneFrameBecomeDownThenUp) {
  InputDeviceState d;
  PointerInput in;
  std::vector<PointerSample> out;
  d.BeginFrame();
  d.SetMousePosition({100, 200});
  d.SetMouseButton(0, true);
  d.SetMouseButton(0, false);
  in.Read(d, out);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_TRUE(out[0].down);
  EXPECT_FALSE(out[1].down);
  EXPECT_EQ(out[1].id, kMousePointerId);

  // Held across frames: one sample per frame, as before.
  d.BeginFrame();
  d.SetMouseButton(0, true);
  in.Read(d, out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_TRUE(out[0].down);
  // Let go and pressed again within one frame: up, then down.
  d.BeginFrame();
  d.SetMouseButton(0, false);
  d.SetMouseButton(0, true);
  in.Read(d, out);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_FALSE(out[0].down);
  EXPECT_TRUE(out[1].down);

  // A finger's tap within one frame; the mouse (held) is left out while a finger is on the screen.
  d.BeginFrame();
  d.TouchDown(7, {300, 300});
  d.TouchUp(7, {300, 300});
  in.Read(d, out);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_TRUE(out[0].down);
  EXPECT_FALSE(out[1].down);
  EXPECT_EQ(out[0].id, out[1].id);
}

TEST_F(UiFixture, AClickWithinOneFrameClicksTheButton) {
  auto* button = Widget("Button", {0, 0}, {200, 80})->AddComponent<Button>();
  int clicks = 0;
  button->onClick.AddListener(this, [&] { ++clicks; });
  Step();
  pointers = {{kMousePointerId, {640, 360}, true}, {kMousePointerId, {640, 360}, false}};
  Step();
  EXPECT_EQ(clicks, 1);
  pointers = {{kMousePointerId, {640, 360}, false}};
  Step();
  EXPECT_EQ(clicks, 1);
}
