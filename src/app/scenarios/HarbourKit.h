#pragma once
// Shared by the harbour's scenarios: the scenario's vehicle takes the place of the scene's own
// truck (which is removed), at a pose on the harbour's flat ground.
#include "app/scenarios/ScenarioKit.h"

/// Starts `d` in the harbour at (x, z) facing `heading` degrees, the player's vehicle, settled.
bool StartInHarbour(ScenarioDriver& d, ScenarioContext& ctx, float x, float z, float heading);
