#include "vehicle/effects/NUVEK_Lod.h"

#include "engine/core/TypeRegistry.h"

NUVEK_REGISTER_COMPONENT(NUVEK_Lod);
