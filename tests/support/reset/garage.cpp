// No garage settings or vehicle list loaded.
#include "garage/QOB_PlayerVehicles.h"
#include "garage/QOB_Settings.h"
#include "support/reset/TestReset.h"

namespace {
const bool registered = RegisterTestReset(ResetLayer::Game, [] {
  QOB_Settings::ResetInstance();
  QOB_PlayerVehicles::ResetInstance();
});
}  // namespace
