/*
 * Registers the NUVEK_Stability component with the engine's type registry.
 */
#include "vehicle/NUVEK_Stability.h"

#include "engine/core/TypeRegistry.h"

NUVEK_REGISTER_COMPONENT(NUVEK_Stability);
