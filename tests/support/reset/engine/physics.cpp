// Every layer pair collides and gravity pulls down at 9.81 m/s².
#include "engine/physics/Physics.h"
#include "support/reset/TestReset.h"

namespace {
const bool registered = RegisterTestReset(ResetLayer::EngineServices, [] {
  engine::Physics::ResetLayerCollisions();
  engine::Physics::SetGravity({0.0f, -9.81f, 0.0f});
});
}  // namespace
