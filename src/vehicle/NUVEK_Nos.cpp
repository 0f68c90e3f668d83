/*
 * Registers the NUVEK_Nos component with the engine's type registry.
 */
#include "vehicle/NUVEK_Nos.h"

#include "engine/core/TypeRegistry.h"

NUVEK_REGISTER_COMPONENT(NUVEK_Nos);
