/*
 * Registers the NUVEK_Limiter component with the engine's type registry.
 */
#include "vehicle/NUVEK_Limiter.h"

#include "engine/core/TypeRegistry.h"

NUVEK_REGISTER_COMPONENT(NUVEK_Limiter);
