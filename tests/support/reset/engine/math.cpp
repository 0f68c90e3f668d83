// The shared random stream starts from the game's seed again.
#include "engine/math/Random.h"
#include "support/reset/TestReset.h"

namespace {
constexpr uint64_t kGameSeed = 12345;  // what Random::Global() starts from
const bool registered = RegisterTestReset(ResetLayer::EngineCore, [] { engine::Random::Global().Seed(kGameSeed); });
}  // namespace
