/*
 * Registers the NUVEK_Clutch component with the engine's type registry.
 */
#include "vehicle/NUVEK_Clutch.h"

#include "engine/core/TypeRegistry.h"

NUVEK_REGISTER_COMPONENT(NUVEK_Clutch);
