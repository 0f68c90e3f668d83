#include "vehicle/effects/NUVEK_PoliceLights.h"

#include "engine/core/TypeRegistry.h"

NUVEK_REGISTER_COMPONENT(NUVEK_PoliceLights);
