#pragma once
// Shared set-up for the input tests: a clean input state and quiet log per test, and a frame step
// that mirrors the application's order (begin, device events, update).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/InputControl.h"
#include "engine/input/InputDeviceState.h"

namespace input_test {

class InputTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Log::SetEcho(false); }
  /// One input frame: devices changed by `events`, then processed with `dt` seconds.
  static void Frame(const std::function<void(engine::InputDeviceState&)>& events = {}, float dt = 1.0f / 60.0f) {
    engine::Input::BeginFrame();
    if (events) events(engine::Input::Devices());
    engine::Input::Update(dt);
  }
  /// Sets a control by path as a device would.
  static void Set(engine::InputDeviceState& d, const std::string& path, float value) {
    const engine::InputControl* c = engine::FindControl(path);
    ASSERT_NE(c, nullptr) << path;
    d.SetControl(*c, {value, 0.0f});
  }
  static int Errors() { return engine::Log::Count(engine::LogLevel::Error); }
  static int Warnings() { return engine::Log::Count(engine::LogLevel::Warning); }
};

}  // namespace input_test
