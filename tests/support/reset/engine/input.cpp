// No device input, every axis at 0, the cursor free and shown, no rebinding listening.
#include "engine/input/Input.h"
#include "support/reset/TestReset.h"

namespace {
const bool registered = RegisterTestReset(ResetLayer::EngineServices, [] { engine::Input::Reset(); });
}  // namespace
