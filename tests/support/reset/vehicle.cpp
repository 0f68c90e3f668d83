// No settings, ground materials or action assets installed, no listener on the vehicle events and
// commands, no service of another part of the game plugged into the wheels or the scene manager.
#include "support/reset/TestReset.h"
#include "vehicle/framework/NUVEK_Events.h"
#include "vehicle/framework/NUVEK_GroundMaterials.h"
#include "vehicle/framework/NUVEK_Settings.h"
#include "vehicle/inputs/NUVEK_InputActions.h"
#include "vehicle/inputs/NUVEK_InputManager.h"
#include "vehicle/inputs/NUVEK_RebindSaveLoad.h"
#include "vehicle/scene/NUVEK_SceneManager.h"
#include "vehicle/wheels/NUVEK_WheelCollider.h"

namespace {
const bool registered = RegisterTestReset(ResetLayer::Game, [] {
  NUVEK_Settings::ResetInstance();
  NUVEK_GroundMaterials::ResetInstance();
  NUVEK_InputActions::ResetInstance();
  NUVEK_RebindSaveLoad::ResetState();
  NUVEK_Events::ClearAll();
  NUVEK_InputManager::ClearEvents();
  NUVEK_InputManager::mobileInputsSource = nullptr;
  NUVEK_SceneManagerServices::Reset();
  NUVEK_WheelServices::Reset();
});
}  // namespace
