// The clock at zero, an empty log capture echoed as at start, no loaded asset and no resource
// folder (a test that loads assets names its folders).
#include "engine/core/Asset.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "support/reset/TestReset.h"

namespace {
const bool registered = RegisterTestReset(ResetLayer::EngineCore, [] {
  engine::Time::Reset();
  engine::Log::ClearCaptured();
  engine::Log::SetEcho(true);
  engine::Log::SetVerbose(false);
  engine::Assets::Clear();
  engine::Assets::SetRoots({});
});
}  // namespace
