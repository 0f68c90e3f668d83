/*
 * Registers the NUVEK_Gearbox component with the engine's type registry.
 */
#include "vehicle/NUVEK_Gearbox.h"

#include "engine/core/TypeRegistry.h"

NUVEK_REGISTER_COMPONENT(NUVEK_Gearbox);
