/*
 * Registers the NUVEK_Differential component with the engine's type registry.
 */
#include "vehicle/NUVEK_Differential.h"

#include "engine/core/TypeRegistry.h"

NUVEK_REGISTER_COMPONENT(NUVEK_Differential);
