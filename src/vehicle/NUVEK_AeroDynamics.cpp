/*
 * Registers the NUVEK_AeroDynamics component with the engine's type registry.
 */
#include "vehicle/NUVEK_AeroDynamics.h"

#include "engine/core/TypeRegistry.h"

NUVEK_REGISTER_COMPONENT(NUVEK_AeroDynamics);
