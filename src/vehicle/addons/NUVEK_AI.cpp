/*
 * Registers the NUVEK_AI component with the engine's type registry.
 */
#include "vehicle/addons/NUVEK_AI.h"

#include "engine/core/TypeRegistry.h"

NUVEK_REGISTER_COMPONENT(NUVEK_AI);
