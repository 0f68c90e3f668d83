/*
 * Registers the NUVEK_Light component with the engine's type registry.
 */
#include "vehicle/NUVEK_Light.h"

#include "engine/core/TypeRegistry.h"

NUVEK_REGISTER_COMPONENT(NUVEK_Light);
