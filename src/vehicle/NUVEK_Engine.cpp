/*
 * Registers the NUVEK_Engine component with the engine's type registry.
 */
#include "vehicle/NUVEK_Engine.h"

#include "engine/core/TypeRegistry.h"

NUVEK_REGISTER_COMPONENT(NUVEK_Engine);
