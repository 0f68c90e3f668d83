/*
 * Registers the NUVEK_Visual_Dashboard component with the engine's type registry.
 */
#include "vehicle/addons/NUVEK_Visual_Dashboard.h"

#include "engine/core/TypeRegistry.h"

NUVEK_REGISTER_COMPONENT(NUVEK_Visual_Dashboard);
