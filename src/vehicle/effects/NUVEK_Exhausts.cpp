#include "vehicle/effects/NUVEK_Exhausts.h"

#include "engine/core/TypeRegistry.h"

NUVEK_REGISTER_COMPONENT(NUVEK_Exhausts);
