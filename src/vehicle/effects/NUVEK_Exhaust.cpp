#include "vehicle/effects/NUVEK_Exhaust.h"

#include "engine/core/TypeRegistry.h"

NUVEK_REGISTER_COMPONENT(NUVEK_Exhaust);
