/*
 * Registers the NUVEK_Input component with the engine's type registry.
 */
#include "vehicle/NUVEK_Input.h"

#include "engine/core/TypeRegistry.h"

NUVEK_REGISTER_COMPONENT(NUVEK_Input);
