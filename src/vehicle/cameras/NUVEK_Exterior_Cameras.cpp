/*
 * Registers NUVEK_Exterior_Cameras as a component and defines no methods for it.
 */
#include "vehicle/cameras/NUVEK_Exterior_Cameras.h"

#include "engine/core/TypeRegistry.h"

NUVEK_REGISTER_COMPONENT(NUVEK_Exterior_Cameras);
